#pragma once
// The physics library in data files: its components by name (RegisterPhysicsTypes), the codecs of its value
// types and the names of its enums. In a template:
//
//   { "type": "Rigidbody", "mass": 2, "constraints": ["FreezeRotation", "FreezePositionY"] }
//   { "type": "BoxCollider", "center": [0, 0.5, 0], "size": [4, 1, 4], "isTrigger": true }
//   { "type": "ConeTwistJoint", "connectedBody": "Spine/Chest", "swingLimit1": 30 }
//   { "type": "MeshCollider",
//     "mesh": { "vertices": [[0, 0, 0], [0, 0, 1], [1, 0, 0]], "indices": [0, 1, 2] } }
//   "layerMask": ["Default", "Ground"]    (also a layer name, a list of names and numbers, or the bits)
//
// Fields are set through the components' setters, so data is checked and clamped as code is. A field of one
// of these types in another library's table needs this header, so that every file sees the same codec and
// the same enum names.
#include <cstdint>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/data/FieldCodec.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/Rigidbody.h"

namespace sky {

template <class T>
class FieldTable;

// Makes sure every physics component is registered (and linked into the program). Call once at start-up,
// before the first template is built; calling it again does no harm. A missing type is logged as an error.
void RegisterPhysicsTypes();

SKY_ENUM(ForceMode, {"Force", ForceMode::Force}, {"Acceleration", ForceMode::Acceleration},
         {"Impulse", ForceMode::Impulse}, {"VelocityChange", ForceMode::VelocityChange})

SKY_ENUM(QueryTriggerInteraction, {"Ignore", QueryTriggerInteraction::Ignore},
         {"Collide", QueryTriggerInteraction::Collide})

// Single flags and the named combinations; any other combination is written as a list of single flags.
SKY_ENUM(RigidbodyConstraints, {"None", RigidbodyConstraints::None},
         {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
         {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
         {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
         {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
         {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
         {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
         {"FreezePosition", RigidbodyConstraints::FreezePosition},
         {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
         {"FreezeAll", RigidbodyConstraints::FreezeAll})

// A layer name ("Ground"), a list of layer names and layer numbers (["Default", 8]), or the bits as one
// number. Saved as the list of names when every layer in it has one, else as the number.
template <>
struct FieldCodec<LayerMask> {
  static bool Read(const Json& in, LayerMask& out, ReadContext& context);
  static Json Write(const LayerMask& value, WriteContext& context);
};

// A name, a number or a list of them, combined.
template <>
struct FieldCodec<RigidbodyConstraints> {
  static bool Read(const Json& in, RigidbodyConstraints& out, ReadContext& context);
  static Json Write(const RigidbodyConstraints& value, WriteContext& context);
};

// What a MeshCollider's "mesh" holds: vertices in the object's local space and three indices per triangle.
struct MeshColliderShape {
  std::vector<Vector3> vertices;
  std::vector<int> indices;
  static void Describe(FieldTable<MeshColliderShape>& fields);
};

}  // namespace sky
