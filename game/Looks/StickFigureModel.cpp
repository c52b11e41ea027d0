#include "game/Looks/StickFigureModel.h"

#include "engine/anim/HumanBone.h"
#include "engine/anim/StickFigureBone.h"
#include "engine/anim/StickFigureSkeleton.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"

SKY_COMPONENT(StickFigureModel, "StickFigureModel") {
  fields.Add("bodyColor", &StickFigureModel::bodyColor).Add("scale", &StickFigureModel::scale);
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

}  // namespace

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
