/*
 * Connects the physics components and their value types to JSON. The two codecs translate layer
 * masks and constraint flags, reading several spellings and writing names where they can. The
 * field tables pair each name with a getter and setter, or with a member directly, and concrete
 * colliders and joints pull in the shared tables through Inherit. RegisterPhysicsTypes then
 * requires each concrete component under the name its table declares.
 */
#include "engine/physics/PhysicsTypes.h"

#include <string>

#include "engine/data/ComponentRequirement.h"
#include "engine/data/FieldProperty.h"
#include "engine/data/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"

namespace sky {
namespace {

constexpr uint8_t ALL_CONSTRAINTS = static_cast<uint8_t>(RigidbodyConstraints::FreezeAll);
// Also sets the order in which Write lists the flags of an unnamed combination.
constexpr RigidbodyConstraints SINGLE_CONSTRAINTS[] = {
    RigidbodyConstraints::FreezePositionX, RigidbodyConstraints::FreezePositionY,
    RigidbodyConstraints::FreezePositionZ, RigidbodyConstraints::FreezeRotationX,
    RigidbodyConstraints::FreezeRotationY, RigidbodyConstraints::FreezeRotationZ};

// Adds one layer to out and keeps what is already there, so the entries of a list build up a union
// and repeats do no harm. A number here is a layer number: 8 sets bit 8, which is 256. On failure
// out is left as it was.
bool ReadLayer(const Json& in, LayerMask& out, ReadContext& context) {
  if (in.is_string()) {
    const std::string& name = in.get_ref<const std::string&>();
    int layer = LayerMask::NameToLayer(name);
    if (layer < 0) return context.Fail("unknown layer \"" + name + "\"");
    out = out | LayerMask::Only(layer);
    return true;
  }
  int layer = 0;
  if (!FieldCodec<int>::Read(in, layer, context)) return false;
  if (layer < 0 || layer >= LAYER_COUNT)
    return context.Fail("layer " + std::to_string(layer) + " is out of range (0.." +
                        std::to_string(LAYER_COUNT - 1) + ")");
  out = out | LayerMask::Only(layer);
  return true;
}

// Reads one name or number and merges it into bits. The two vectors are filled from the same enum
// entries in step, so a name and its value share an index.
bool ReadOneConstraint(const Json& in, uint8_t& bits, ReadContext& context) {
  std::vector<std::string_view> names;
  std::vector<int64_t> values;
  for (const EnumName<RigidbodyConstraints>& entry : EnumNamesOf<RigidbodyConstraints>()) {
    names.push_back(entry.name);
    values.push_back(static_cast<int64_t>(entry.value));
  }
  int64_t number = 0;
  if (!ReadEnum(in, names, values, true, number, context)) return false;
  // Checked while still 64 bits wide, because the cast below would turn 257 into 1.
  if (number < 0 || number > ALL_CONSTRAINTS)
    return context.Fail("value " + std::to_string(number) + " is out of range");
  bits |= static_cast<uint8_t>(number);
  return true;
}

}  // namespace

// The result is gathered in a local mask and copied to out at the end, so a bad entry halfway
// through a list leaves the target unchanged. An empty list is valid and means no layers.
bool FieldCodec<LayerMask>::Read(const Json& in, LayerMask& out, ReadContext& context) {
  LayerMask mask;
  if (in.is_array()) {
    for (size_t i = 0; i < in.size(); ++i) {
      // Holds the entry's index in the context while that entry is read, and ends with the
      // iteration.
      ReadContext::FieldScope scope(context, i);
      if (!ReadLayer(in[i], mask, context)) return false;
    }
  } else if (in.is_string()) {
    if (!ReadLayer(in, mask, context)) return false;
  } else if (in.is_number()) {
    // A number outside a list is the whole bit mask, not a layer number: 8 means layer 3 here,
    // while [8] means layer 8.
    if (!FieldCodec<uint32_t>::Read(in, mask.value, context)) return false;
  } else {
    return FailExpected(context, "a layer name, a list of layers or a number", in);
  }
  out = mask;
  return true;
}

Json FieldCodec<LayerMask>::Write(const LayerMask& value, WriteContext&) {
  // The full mask is written as 4294967295 before names are considered, even if all 32 layers have
  // one.
  if (value == LayerMask::All()) return value.value;
  Json names = Json::array();
  for (int layer = 0; layer < LAYER_COUNT; ++layer) {
    if (!value.Contains(layer)) continue;
    std::string name = LayerMask::LayerToName(layer);
    // One unnamed layer turns the whole result into a number. With the built-in names, layers 0
    // and 4 give ["Default", "Water"], but layers 0 and 3 give 9. An empty mask gives an empty
    // list, which Read accepts. Names come from the table live at this moment, so reading them
    // back needs a table that still knows them.
    if (name.empty()) return value.value;
    names.push_back(name);
  }
  return names;
}

// A value outside a list is treated like a list of one. The bits are collected locally, so out
// changes only when every entry was read.
bool FieldCodec<RigidbodyConstraints>::Read(const Json& in, RigidbodyConstraints& out, ReadContext& context) {
  uint8_t bits = 0;
  if (in.is_array()) {
    for (size_t i = 0; i < in.size(); ++i) {
      ReadContext::FieldScope scope(context, i);
      if (!ReadOneConstraint(in[i], bits, context)) return false;
    }
  } else if (!ReadOneConstraint(in, bits, context)) {
    return false;
  }
  out = static_cast<RigidbodyConstraints>(bits);
  return true;
}

Json FieldCodec<RigidbodyConstraints>::Write(const RigidbodyConstraints& value, WriteContext&) {
  // Exact matches come first, so a combination with its own name is saved as that one string.
  // FreezePositionX together with FreezePositionY has no name and falls through to a list of the
  // two.
  for (const EnumName<RigidbodyConstraints>& entry : EnumNamesOf<RigidbodyConstraints>())
    if (entry.value == value) return std::string(entry.name);
  Json flags = Json::array();
  for (RigidbodyConstraints flag : SINGLE_CONSTRAINTS) {
    if (!HasConstraint(value, flag)) continue;
    // The name is taken from the same enum entries that ReadOneConstraint searches, so each listed
    // flag can be read back.
    for (const EnumName<RigidbodyConstraints>& entry : EnumNamesOf<RigidbodyConstraints>())
      if (entry.value == flag) flags.push_back(std::string(entry.name));
  }
  return flags;
}

SKY_STRUCT(MeshColliderShape) {
  // These are bound to the members directly and nothing is checked here; that happens when the
  // finished shape reaches SetMesh.
  fields.Add("vertices", &MeshColliderShape::vertices).Add("indices", &MeshColliderShape::indices);
}

// ---- colliders --------------------------------------------------------------------------------------------

// Collider and Joint are abstract: their fields reach templates through the concrete types.
SKY_STRUCT(Collider) {
  // Every collider table below takes these two over with Inherit, so a field added here appears in
  // all of them.
  AddProperty(fields, "isTrigger", &Collider::isTrigger, &Collider::SetIsTrigger);
  AddProperty(fields, "center", &Collider::center, &Collider::SetCenter);
}

SKY_COMPONENT(BoxCollider, "BoxCollider") {
  fields.Inherit<Collider>();
  AddProperty(fields, "size", &BoxCollider::size, &BoxCollider::SetSize);
}

SKY_COMPONENT(SphereCollider, "SphereCollider") {
  fields.Inherit<Collider>();
  AddProperty(fields, "radius", &SphereCollider::radius, &SphereCollider::SetRadius);
}

SKY_COMPONENT(CapsuleCollider, "CapsuleCollider") {
  fields.Inherit<Collider>();
  AddProperty(fields, "radius", &CapsuleCollider::radius, &CapsuleCollider::SetRadius);
  AddProperty(fields, "height", &CapsuleCollider::height, &CapsuleCollider::SetHeight);
  AddProperty(fields, "direction", &CapsuleCollider::direction, &CapsuleCollider::SetDirection);
}

SKY_COMPONENT(MeshCollider, "MeshCollider") {
  fields.Inherit<Collider>();
  // One field for both arrays: the indices are checked against the vertices they come with.
  AddProperty(
      fields, "mesh",
      [](const MeshCollider& collider) {
        // Copies both arrays, so the returned shape stays independent of later changes to the
        // collider.
        return MeshColliderShape{collider.vertices(), collider.indices()};
      },
      [](MeshCollider& collider, MeshColliderShape shape) {
        // The shape is this function's own copy, so its arrays can be moved on. SetMesh may drop
        // triangles, so the getter can return fewer indices than the data held.
        collider.SetMesh(std::move(shape.vertices), std::move(shape.indices));
      });
}

SKY_COMPONENT(CharacterController, "CharacterController") {
  fields.Inherit<Collider>();
  // The step offset is clamped to the capsule, so the capsule comes first.
  AddProperty(fields, "radius", &CharacterController::radius, &CharacterController::SetRadius);
  AddProperty(fields, "height", &CharacterController::height, &CharacterController::SetHeight);
  AddProperty(fields, "stepOffset", &CharacterController::stepOffset, &CharacterController::SetStepOffset);
  AddProperty(fields, "slopeLimit", &CharacterController::slopeLimit, &CharacterController::SetSlopeLimit);
  AddProperty(fields, "skinWidth", &CharacterController::skinWidth, &CharacterController::SetSkinWidth);
  AddProperty(fields, "minMoveDistance", &CharacterController::minMoveDistance,
              &CharacterController::SetMinMoveDistance);
}

// ---- bodies and joints ------------------------------------------------------------------------------------

SKY_COMPONENT(Rigidbody, "Rigidbody") {
  AddProperty(fields, "mass", &Rigidbody::mass, &Rigidbody::SetMass);
  AddProperty(fields, "isKinematic", &Rigidbody::isKinematic, &Rigidbody::SetIsKinematic);
  AddProperty(fields, "useGravity", &Rigidbody::useGravity, &Rigidbody::SetUseGravity);
  AddProperty(fields, "drag", &Rigidbody::drag, &Rigidbody::SetDrag);
  AddProperty(fields, "angularDrag", &Rigidbody::angularDrag, &Rigidbody::SetAngularDrag);
  AddProperty(fields, "maxAngularVelocity", &Rigidbody::maxAngularVelocity,
              &Rigidbody::SetMaxAngularVelocity);
  AddProperty(fields, "constraints", &Rigidbody::constraints, &Rigidbody::SetConstraints);
}

SKY_STRUCT(Joint) {
  // Bound to the member itself, unlike the two fields after it, so no setter runs when it is read
  // from data.
  fields.Add("connectedBody", &Joint::connectedBody_);
  AddProperty(fields, "anchor", &Joint::anchor, &Joint::SetAnchor);
  AddProperty(fields, "enableCollision", &Joint::enableCollision, &Joint::SetEnableCollision);
}

SKY_COMPONENT(FixedJoint, "FixedJoint") {
  // Has no fields of its own, but without this line the shared joint fields would be missing from
  // its table.
  fields.Inherit<Joint>();
}

SKY_COMPONENT(ConeTwistJoint, "ConeTwistJoint") {
  fields.Inherit<Joint>();
  AddProperty(fields, "axis", &ConeTwistJoint::axis, &ConeTwistJoint::SetAxis);
  AddProperty(fields, "swingAxis", &ConeTwistJoint::swingAxis, &ConeTwistJoint::SetSwingAxis);
  AddProperty(fields, "swingLimit1", &ConeTwistJoint::swingLimit1, &ConeTwistJoint::SetSwingLimit1);
  AddProperty(fields, "swingLimit2", &ConeTwistJoint::swingLimit2, &ConeTwistJoint::SetSwingLimit2);
  AddProperty(fields, "twistLimit", &ConeTwistJoint::twistLimit, &ConeTwistJoint::SetTwistLimit);
}

// Each name must match the one in that type's SKY_COMPONENT block, and a new component needs an
// entry here as well as its block. Collider and Joint are absent because they have only shared
// field tables and no component name.
void RegisterPhysicsTypes() {
  RequireComponentType<BoxCollider>("BoxCollider");
  RequireComponentType<SphereCollider>("SphereCollider");
  RequireComponentType<CapsuleCollider>("CapsuleCollider");
  RequireComponentType<MeshCollider>("MeshCollider");
  RequireComponentType<CharacterController>("CharacterController");
  RequireComponentType<Rigidbody>("Rigidbody");
  RequireComponentType<FixedJoint>("FixedJoint");
  RequireComponentType<ConeTwistJoint>("ConeTwistJoint");
}

}  // namespace sky
