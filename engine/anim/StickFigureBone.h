#pragma once
// What one bone of a stick figure looks like, for whoever draws it or gives it a collider: a capsule from
// `offset` along `axis` for `length`, or a sphere of `radius` centred at `offset`, in the bone's own space.
// The animation library only records the shape; it draws nothing.
#include "engine/core/Component.h"
#include "engine/core/Vector.h"
#include "engine/data/Registry.h"

namespace sky {

enum class StickFigureShape { CAPSULE, SPHERE };
SKY_ENUM(StickFigureShape, {"CAPSULE", StickFigureShape::CAPSULE}, {"SPHERE", StickFigureShape::SPHERE})

class StickFigureBone final : public Component {
 public:
  StickFigureShape shape = StickFigureShape::CAPSULE;
  Vector3 offset{};        // capsule start / sphere centre, bone space
  Vector3 axis{0, -1, 0};  // capsule direction, bone space, unit length
  float length = 0;        // capsule length between the centres of its end caps
  float radius = 0.05f;

  // Far end of the capsule (the sphere's centre for a sphere), bone space.
  [[nodiscard]] Vector3 EndPoint() const {
    return shape == StickFigureShape::CAPSULE ? offset + axis * length : offset;
  }
  // Middle of the shape, bone space: where a collider for it is centred.
  [[nodiscard]] Vector3 Center() const { return (offset + EndPoint()) * 0.5f; }

  // Out of line, so that any use of the type links the file that registers it for templates and clones.
  ~StickFigureBone() override;

  static void Describe(FieldTable<StickFigureBone>& fields);
};

}  // namespace sky
