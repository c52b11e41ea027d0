/*
 * Registers the pooled-object component and its id as an authored field.
 */
#include "Framework/Core/ReusableObject.h"

#include "engine/data/Registry.h"

SKY_COMPONENT(ReusableObject, "ReusableObject") {
  fields.Add("id", &ReusableObject::id);
}
