#pragma once
// A ladder on a ladder bridge: climbed instead of walked. The player snaps onto it, climbs with the stick
// pushed forward while its blocks last, and steps off at the top.
#include "engine/core/Component.h"

namespace sky {
template <class T>
class FieldTable;
}

class Ladder : public sky::Component {
 public:
  // Called when a bridge with a ladder is completed: every ladder of the stage stops taking blocks.
  void ActiveBlock();
  bool blocked = false;

  static void Describe(sky::FieldTable<Ladder>& fields);
};
