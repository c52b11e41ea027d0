#pragma once
// The visible model of a block, exchangeable by block skin: its pick-up trigger, the solid collider used only
// while it lies loose as a dropped block, and which material of which renderer shows the team colour.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sky {
class Collider;
class MeshRenderer;
template <class T>
class FieldTable;

class Block : public sky::Component {
 public:
  struct ColorableMeshRenderer {
    sky::Ref<sky::MeshRenderer> meshRenderer;
    int materialIndex = 0;
    static void Describe(sky::FieldTable<ColorableMeshRenderer>& fields);
  };

  sky::Ref<sky::Collider> trigger;
  sky::Ref<sky::Collider> physicsCollider;
  ColorableMeshRenderer colorable;

  static void Describe(sky::FieldTable<Block>& fields);
};

}  // namespace sky
