#pragma once
// Marks a ground collider on which no block is laid out.
#include "engine/core/Component.h"

namespace sky {
template <class T>
class FieldTable;

class NotCollectiblePlace : public sky::Component {
 public:
  static void Describe(sky::FieldTable<NotCollectiblePlace>& fields);
};

}  // namespace sky
