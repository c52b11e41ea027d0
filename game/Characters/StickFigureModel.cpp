#include "game/Characters/StickFigureModel.h"

#include <array>
#include <cmath>

#include "engine/anim/HumanBone.h"
#include "engine/anim/StickFigureBone.h"
#include "engine/anim/StickFigureSkeleton.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "game/Characters/RagdollController.h"

namespace sky {

SKY_COMPONENT(StickFigureModel, "StickFigureModel") {
  fields.Add("bodyColor", &StickFigureModel::bodyColor).Add("scale", &StickFigureModel::scale);
  fields.Add("ragdoll", &StickFigureModel::ragdoll)
      .Add("ragdollMass", &StickFigureModel::ragdollMass)
      .Add("boneDrag", &StickFigureModel::boneDrag)
      .Add("boneAngularDrag", &StickFigureModel::boneAngularDrag)
      .Add("boneMaxAngularVelocity", &StickFigureModel::boneMaxAngularVelocity)
      .Add("colliderRadiusScale", &StickFigureModel::colliderRadiusScale);
}

namespace {

// The drawn shape of a bone lives on a child of the bone, so that the animator (which writes the bones'
// local poses) and the shape's own offset never fight.
constexpr const char* SHAPE_OBJECT_NAME = "Shape";
constexpr const char* MATERIAL_NAME = "StickFigure";
constexpr int CAPSULE_SEGMENTS = 12;
constexpr int CAPSULE_CAP_RINGS = 4;
constexpr int SPHERE_SEGMENTS = 20;
constexpr int SPHERE_RINGS = 14;

sky::MeshSpec ShapeSpec(const sky::StickFigureBone& bone) {
  sky::MeshSpec spec;
  if (bone.shape == sky::StickFigureShape::SPHERE) {
    spec = sky::MeshSpec::For(sky::MeshPrimitive::Sphere);
    spec.radius = bone.radius;
    spec.segments = SPHERE_SEGMENTS;
    spec.rings = SPHERE_RINGS;
    return spec;
  }
  spec = sky::MeshSpec::For(sky::MeshPrimitive::Capsule);
  spec.radius = bone.radius;
  // The primitive's height runs tip to tip; the bone's length runs between the centres of the caps.
  spec.height = bone.length + 2.0f * bone.radius;
  spec.segments = CAPSULE_SEGMENTS;
  spec.rings = CAPSULE_CAP_RINGS;
  return spec;
}

// The shape object of every bone that has a StickFigureBone, with its renderer.
void AddShape(sky::GameObject& boneObject, const sky::StickFigureBone& bone,
              const std::shared_ptr<sky::Material>& material) {
  sky::GameObject* shape = sky::GameObject::Create(SHAPE_OBJECT_NAME, &boneObject.transform());
  shape->SetLayer(boneObject.layer());
  shape->transform().SetLocalPosition(bone.Center());
  // Capsule primitives stand along +y; the bone's capsule runs along its axis.
  if (bone.shape == sky::StickFigureShape::CAPSULE && bone.axis.SqrMagnitude() > 0)
    shape->transform().SetLocalRotation(sky::Quaternion::FromToRotation(sky::Vector3::Up(), bone.axis));
  shape->AddComponent<sky::MeshRenderer>(sky::SharedMesh(ShapeSpec(bone)), material);
}

bool IsShape(const sky::MeshRenderer& renderer) {
  const sky::Transform* bone = renderer.transform().parent();
  return renderer.gameObject().name() == SHAPE_OBJECT_NAME && bone != nullptr &&
         bone->gameObject().GetComponent<sky::StickFigureBone>() != nullptr;
}

// ---- the ragdoll ---------------------------------------------------------------------------------------

using sky::HumanBone;

constexpr const char* BONE_LAYER_NAME = "Bone";
constexpr const char* HEADGEAR_NAME = "Headgear";
constexpr sky::Vector3 UP{0, 1, 0};
constexpr sky::Vector3 DOWN{0, -1, 0};
constexpr sky::Vector3 FORWARD{0, 0, 1};

// Joint limits, degrees either way from the rest pose: swing1 swings the bone forward and back, swing2
// sideways, twist turns it about itself.
struct JointLimits {
  float swing1, swing2, twist;
};

// One simulated body: the bone it sits on; its share of the figure's mass (legs heavy and the upper body
// light: a knock, the same impulse on every body, throws the top further and the figure topples over); a
// bone without a body of its own whose shape it carries too (or its own bone again); the body it hangs
// from (itself for the hips) and the joint to it. `restBend` (euler degrees) is the bone's pose in the
// joint's rest, so that a half-bent knee may fold back fully and not at all forwards.
struct RagdollBody {
  HumanBone bone;
  float massShare;
  HumanBone carries;
  HumanBone parent;
  sky::Vector3 twistAxis;
  JointLimits limits;
  sky::Vector3 restBend;
};

// Parents before children, hips first: bodies write their poses back in this order.
constexpr std::array<RagdollBody, 11> RAGDOLL_BODIES = [] {
  using enum HumanBone;
  return std::array<RagdollBody, 11>{{
      {HIPS, 0.15f, SPINE, HIPS, UP, {}, {}},
      {CHEST, 0.10f, NECK, HIPS, UP, {30, 20, 20}, {}},
      {HEAD, 0.07f, HEAD, CHEST, UP, {35, 25, 35}, {}},
      {LEFT_UPPER_ARM, 0.05f, LEFT_UPPER_ARM, CHEST, DOWN, {85, 80, 30}, {}},
      {LEFT_LOWER_ARM, 0.03f, LEFT_HAND, LEFT_UPPER_ARM, DOWN, {60, 5, 10}, {-60, 0, 0}},
      {RIGHT_UPPER_ARM, 0.05f, RIGHT_UPPER_ARM, CHEST, DOWN, {85, 80, 30}, {}},
      {RIGHT_LOWER_ARM, 0.03f, RIGHT_HAND, RIGHT_UPPER_ARM, DOWN, {60, 5, 10}, {-60, 0, 0}},
      {LEFT_UPPER_LEG, 0.14f, LEFT_UPPER_LEG, HIPS, DOWN, {65, 30, 15}, {-25, 0, 0}},
      {LEFT_LOWER_LEG, 0.12f, LEFT_FOOT, LEFT_UPPER_LEG, DOWN, {55, 5, 5}, {55, 0, 0}},
      {RIGHT_UPPER_LEG, 0.14f, RIGHT_UPPER_LEG, HIPS, DOWN, {65, 30, 15}, {-25, 0, 0}},
      {RIGHT_LOWER_LEG, 0.12f, RIGHT_FOOT, RIGHT_UPPER_LEG, DOWN, {55, 5, 5}, {55, 0, 0}},
  }};
}();

constexpr float MassShareTotal() {
  float total = 0;
  for (const RagdollBody& body : RAGDOLL_BODIES)
    total += body.massShare;
  return total;
}
static_assert(MassShareTotal() > 0.999f && MassShareTotal() < 1.001f, "the shares make up the whole figure");

int DominantAxis(sky::Vector3 v) {
  const float x = std::fabs(v.x), y = std::fabs(v.y), z = std::fabs(v.z);
  if (x >= y && x >= z) return 0;
  return y >= z ? 1 : 2;
}

// A collider on `body` for the drawn shape of `bone` (the bone itself or one riding on it), placed from the
// skeleton's rest pose.
void AddBoneCollider(sky::GameObject& body, const sky::Transform& bone, const sky::StickFigureBone& shape,
                     float radiusScale) {
  const sky::Transform& bodyTransform = body.transform();
  auto toBody = [&](sky::Vector3 point) {
    return bodyTransform.InverseTransformPoint(bone.TransformPoint(point));
  };
  const float radius = shape.radius * radiusScale;
  if (shape.shape == sky::StickFigureShape::SPHERE) {
    auto* sphere = body.AddComponent<sky::SphereCollider>();
    sphere->SetCenter(toBody(shape.offset));
    sphere->SetRadius(radius);
    return;
  }
  const sky::Vector3 start = toBody(shape.offset);
  const sky::Vector3 end = toBody(shape.EndPoint());
  auto* capsule = body.AddComponent<sky::CapsuleCollider>();
  // Capsules lie along a local axis; a slanted bone (the foot) takes the nearest one.
  capsule->SetDirection(DominantAxis(end - start));
  capsule->SetCenter((start + end) * 0.5f);
  capsule->SetRadius(radius);
  capsule->SetHeight(sky::Vector3::Distance(start, end) + 2.0f * radius);
}

}  // namespace

void StickFigureModel::BuildRagdoll() {
  const sky::HumanBoneTransforms bones = sky::FindHumanBones(transform());
  auto boneObject = [&](HumanBone bone) -> sky::GameObject* {
    sky::Transform* t = bones[sky::HumanBoneIndex(bone)];
    return t != nullptr ? &t->gameObject() : nullptr;
  };
  for (const RagdollBody& spec : RAGDOLL_BODIES)
    if (boneObject(spec.bone) == nullptr) {
      sky::Log::Warning("StickFigureModel: the skeleton lacks a bone; the figure gets no ragdoll", this);
      return;
    }
  const int boneLayer = sky::PhysicsLayers::NameToLayer(BONE_LAYER_NAME);
  if (boneLayer < 0)
    sky::Log::Warning("StickFigureModel: no \"Bone\" layer; the bones keep the figure's", this);

  for (const RagdollBody& spec : RAGDOLL_BODIES) {
    sky::GameObject& object = *boneObject(spec.bone);
    if (boneLayer >= 0) object.SetLayer(boneLayer);
    auto* body = object.AddComponent<sky::Rigidbody>();
    body->SetIsKinematic(true);  // animated until knocked down
    body->SetMass(ragdollMass * spec.massShare);
    body->SetDrag(boneDrag);
    body->SetAngularDrag(boneAngularDrag);
    body->SetMaxAngularVelocity(boneMaxAngularVelocity);
    const int carriedCount = spec.carries == spec.bone ? 1 : 2;
    const std::array<HumanBone, 2> carried{spec.bone, spec.carries};
    for (int i = 0; i < carriedCount; ++i) {
      const sky::GameObject* carrier = boneObject(carried[static_cast<size_t>(i)]);
      const auto* shape = carrier != nullptr ? carrier->GetComponent<sky::StickFigureBone>() : nullptr;
      if (shape != nullptr) AddBoneCollider(object, carrier->transform(), *shape, colliderRadiusScale);
    }
  }

  // Joints take the pose they are built in as their rest: build them with knees and elbows half bent.
  for (const RagdollBody& spec : RAGDOLL_BODIES)
    boneObject(spec.bone)->transform().SetLocalEulerAngles(spec.restBend);
  for (const RagdollBody& spec : RAGDOLL_BODIES) {
    if (spec.parent == spec.bone) continue;  // the hips hang from nothing
    sky::GameObject& object = *boneObject(spec.bone);
    auto* joint = object.AddComponent<sky::ConeTwistJoint>();
    joint->SetConnectedBody(boneObject(spec.parent)->GetComponent<sky::Rigidbody>());
    joint->SetAnchor(sky::Vector3::Zero());  // a bone turns about its own origin
    joint->SetAxis(spec.twistAxis);
    joint->SetSwingAxis(FORWARD);
    joint->SetSwingLimit1(spec.limits.swing1);
    joint->SetSwingLimit2(spec.limits.swing2);
    joint->SetTwistLimit(spec.limits.twist);
  }
  sky::Physics::SyncTransforms();
  for (const RagdollBody& spec : RAGDOLL_BODIES)
    boneObject(spec.bone)->transform().SetLocalRotation(sky::Quaternion::Identity());
}

void StickFigureModel::Awake() {
  sky::GameObject& root = gameObject();
  if (root.transform().Find(sky::HumanBoneName(sky::HumanBone::HIPS)) != nullptr) {
    // A copy of a built figure (pools clone objects) already has its bones and shapes: gather the shapes
    // onto one material again, as a clone may have given each renderer its own.
    for (sky::MeshRenderer* renderer : root.GetComponentsInChildren<sky::MeshRenderer>(true)) {
      if (!IsShape(*renderer)) continue;
      if (!material_) material_ = renderer->sharedMaterial() ? renderer->sharedMaterial()->Copy() : nullptr;
      if (!material_) material_ = sky::Material::Create(sky::Shader::Lit, bodyColor, MATERIAL_NAME);
      renderer->SetSharedMaterial(material_);
    }
    if (!material_) material_ = sky::Material::Create(sky::Shader::Lit, bodyColor, MATERIAL_NAME);
    FinishSkeleton();
    return;
  }
  const sky::StickFigureProportions proportions =
      scale > 0 ? sky::StickFigureProportions{}.Scaled(scale) : sky::StickFigureProportions{};
  if (scale <= 0)
    sky::Log::Warning("StickFigureModel: scale must be positive; the default figure is built", this);
  const sky::HumanBoneTransforms bones = sky::BuildStickFigureSkeleton(root, proportions);
  material_ = sky::Material::Create(sky::Shader::Lit, bodyColor, MATERIAL_NAME);
  for (sky::Transform* boneTransform : bones) {
    if (boneTransform == nullptr) continue;
    sky::GameObject& boneObject = boneTransform->gameObject();
    if (const auto* bone = boneObject.GetComponent<sky::StickFigureBone>())
      AddShape(boneObject, *bone, material_);
  }
  FinishSkeleton();
}

void StickFigureModel::FinishSkeleton() {
  sky::Transform* head = sky::FindHumanBones(transform())[sky::HumanBoneIndex(HumanBone::HEAD)];
  sky::Transform* headgear = head != nullptr ? head->Find(HEADGEAR_NAME) : nullptr;
  // Hats ride on the head as they are; the ragdoll's blend leaves them alone.
  if (headgear != nullptr && headgear->gameObject().GetComponent<NotBodyPart>() == nullptr)
    headgear->gameObject().AddComponent<NotBodyPart>();
  sky::Transform* hips = sky::FindHumanBones(transform())[sky::HumanBoneIndex(HumanBone::HIPS)];
  // A copy of a figure with its ragdoll has its bodies already.
  if (ragdoll && hips != nullptr && hips->gameObject().GetComponent<sky::Rigidbody>() == nullptr)
    BuildRagdoll();
}

void StickFigureModel::SetColor(const sky::Color& color) {
  // A fresh copy, so that figures built from one template (or sharing a material) keep their own colours.
  material_ = material_ ? material_->Copy() : sky::Material::Create(sky::Shader::Lit, color);
  material_->name = MATERIAL_NAME;
  material_->SetColor(color);
  bodyColor = color;
  for (sky::MeshRenderer* renderer : gameObject().GetComponentsInChildren<sky::MeshRenderer>(true))
    if (IsShape(*renderer)) renderer->SetSharedMaterial(material_);
}

}  // namespace sky
