#pragma once
// The component every pooled object carries: the template it was made from, an optional id under which that
// template can also be asked for, and the hooks a pool calls when it hands the object out and takes it back.
// Derived kinds (road-map chunks, gems, keys) restore their own state in those hooks.
#include <string>

#include "engine/core/Component.h"
#include "engine/data/ResourceRef.h"

namespace sky {

class ReusableObject : public sky::Component {
 public:
  std::string id;                   // authored; empty: only the template finds it
  sky::TemplateRef objectTemplate;  // set by the pool that made it; empty: never handed out again

  // After the object was created or taken from a pool.
  virtual void OnStart() {}
  // When it has been returned, before it is deactivated.
  virtual void OnRecycle() {}

  static void Describe(sky::FieldTable<ReusableObject>& fields);
};

}  // namespace sky
