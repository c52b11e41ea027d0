/*
 * Registers the pooled-object component, with its id as the one field.
 */
#include "Framework/Core/ReusableObject.h"

#include "engine/data/Registry.h"

namespace sky {

SKY_COMPONENT(ReusableObject, "ReusableObject") {
  fields.Add("id", &ReusableObject::id);
}

}  // namespace sky
