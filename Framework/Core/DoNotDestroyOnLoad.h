#pragma once
// Marks its object (the root it belongs to) to survive scene loads, once it starts.
#include "engine/core/Component.h"

namespace sky {
template <class T>
class FieldTable;

class DoNotDestroyOnLoad : public sky::Component {
 public:
  void Start() override;

  static void Describe(sky::FieldTable<DoNotDestroyOnLoad>& fields);
};

}  // namespace sky
