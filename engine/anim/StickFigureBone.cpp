/*
 * Registers StickFigureBone as a component and lists its five shape fields by name in the field
 * table.
 */
#include "engine/anim/StickFigureBone.h"

namespace sky {

StickFigureBone::~StickFigureBone() = default;

SKY_COMPONENT(StickFigureBone, "StickFigureBone") {
  fields.Add("shape", &StickFigureBone::shape).Add("offset", &StickFigureBone::offset);
  fields.Add("axis", &StickFigureBone::axis).Add("length", &StickFigureBone::length);
  fields.Add("radius", &StickFigureBone::radius);
}

}  // namespace sky
