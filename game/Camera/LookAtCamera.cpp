#include "game/Camera/LookAtCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/render/Camera.h"

namespace sky {

SKY_COMPONENT(LookAtCamera, "LookAtCamera") {}

namespace {

// Closer than this the direction to the camera is noise; the last rotation is kept.
constexpr float MIN_FACING_DISTANCE = 1e-4f;

}  // namespace

void LookAtCamera::Start() {
  if (sky::Camera* camera = sky::Camera::main()) cameraTransform = &camera->gameObject();
}

void LookAtCamera::LateUpdate() {
  const sky::GameObject* camera = cameraTransform.Get();
  if (camera == nullptr) return;
  sky::Transform& self = transform();
  // Faces show on an object's -z side (3D text reads that way), so +z points away from the camera.
  const sky::Vector3 away = self.position() - camera->transform().position();
  if (away.Magnitude() < MIN_FACING_DISTANCE) return;
  self.SetRotation(sky::Quaternion::LookRotation(away));
}

}  // namespace sky
