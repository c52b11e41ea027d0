/*
 * Places the camera on an orbit round its target and keeps background, fog and clipping in step
 * with the game. GetHorizontal turns the target's x into a swing angle that both the position and
 * the angle formulas use, so the camera keeps facing the target as it swings. While ShouldFollow
 * allows it, LateUpdate applies that pose each frame; OnInit, SetTarget and the skin preview place
 * the camera directly or through a glide. The glide handle and the preview flag hold the late
 * follow back, so that two writers don't compete for the transform.
 */
#include "game/Camera/CameraController.h"

#include <cmath>

#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTypes.h"
#include "engine/tween/Tweens.h"
#include "game/Flow/GameManager.h"
#include "game/Race/RacePlayer.h"
#include "game/Race/RaceState.h"

namespace sky {

// initialFarClipPlane and initialViewSize stay out of the table because Awake takes them from the
// camera.
SKY_COMPONENT(CameraController, "CameraController") {
  fields.Add("distance", &CameraController::distance)
      .Add("vertical", &CameraController::vertical)
      .Add("horizontal", &CameraController::horizontal)
      .Add("verticalOffset", &CameraController::verticalOffset)
      .Add("target", &CameraController::target)
      .Add("cam", &CameraController::cam)
      .Add("material", &CameraController::material);
}

namespace {

// Nothing of the world lies this close, so the occluded camera draws only its background.
constexpr float OCCLUDED_FAR_CLIP_PLANE = 1;

[[nodiscard]] bool IsOver(GameManager::State state) {
  return state == GameManager::State::WON || state == GameManager::State::FAILED;
}

}  // namespace

// ---- geometry -------------------------------------------------------------------------------------------

float CameraController::GetHorizontal(float targetX) const {
  // With the race over the swing is zero, which puts the camera straight behind its target
  // wherever that stands.
  if (IsOver(GameManager::CurrentState())) return 0;
  // Linear up to FULL_SWING_OFFSET and constant beyond it: with horizontal at 25, a target at x =
  // 10 gives 12.5 degrees, and one at x = 20 or x = 35 gives 25.
  return sky::Mathf::Clamp(targetX, -FULL_SWING_OFFSET, FULL_SWING_OFFSET) * horizontal / FULL_SWING_OFFSET;
}

// A point on the sphere of radius `distance` round the target: `vertical` down from straight up, swung `h`
// round the vertical axis from straight behind (-z).
sky::Vector3 CameraController::GetInitialPosition(float targetX) const {
  // With distance 14, vertical 50 and a target at x = 0 the result is about (0, 9.0, -10.7): an
  // offset from the target, not a world position.
  const float h = GetHorizontal(targetX) * sky::Mathf::DEG_TO_RAD;
  const float v = vertical * sky::Mathf::DEG_TO_RAD;
  return {distance * std::sin(v) * std::sin(h), distance * std::cos(v),
          -distance * std::sin(v) * std::cos(h)};
}

// Pitch is the complement of `vertical`, as that angle is measured from straight up: 50 gives a
// downward tilt of 40 degrees. The yaw is the negated swing, since a camera moved to the right has
// to turn left to face the target. verticalOffset tilts the view without moving the camera.
sky::Vector3 CameraController::GetInitialAngle(float targetX) const {
  return {90 - vertical + verticalOffset, -GetHorizontal(targetX), 0};
}

// The target's x counts twice: it shifts the whole orbit and sets the swing on it. Without a
// target the orbit is centred on the world's origin.
sky::Vector3 CameraController::GetPosition() const {
  const sky::GameObject* followed = target.Get();
  if (followed == nullptr) return GetInitialPosition(0);
  const sky::Vector3 at = followed->transform().position();
  return at + GetInitialPosition(at.x);
}

sky::Vector3 CameraController::GetAngle() const {
  const sky::GameObject* followed = target.Get();
  return GetInitialAngle(followed != nullptr ? followed->transform().position().x : 0);
}

// ---- life cycle -----------------------------------------------------------------------------------------

void CameraController::Awake() {
  // A camera set through the template wins; the lookup on this object only fills an empty field.
  if (!cam) cam = gameObject().GetComponent<sky::Camera>();
  if (sky::Camera* camera = cam.Get()) {
    initialFarClipPlane = camera->farClipPlane;
    initialViewSize = camera->orthographicSize;
  } else {
    sky::Log::Warning("CameraController: no camera on this object; background and clipping stay as they are",
                      this);
  }
}

// Awake has read the far clip plane by now, so the handler that ends an occlusion has the camera's
// own value to put back.
void CameraController::Start() {
  EventManager::Listen<Events::Core::Init>(this, [this] { OnInit(); });
  EventManager::Listen<Events::Progression::Revive>(this, [this] { StopAllRoutines(); });
  EventManager::Listen<Events::UI::WorldOccluded>(this, [this] {
    if (sky::Camera* camera = cam.Get()) camera->farClipPlane = OCCLUDED_FAR_CLIP_PLANE;
  });
  EventManager::Listen<Events::UI::WorldNoLongerOccluded>(this, [this] {
    if (sky::Camera* camera = cam.Get()) camera->farClipPlane = initialFarClipPlane;
  });
  EventManager::Listen<Events::Skins::SkinPreviewStart>(this, [this] { OnSkinPreviewStart(); });
  EventManager::Listen<Events::Skins::SkinPreviewEnd>(this, [this] { OnSkinPreviewEnd(); });
}

// Background and fog take the same colour every frame, so distant geometry fades into the
// background without a visible edge, even while the material's colour changes. Without a material
// both are left alone.
void CameraController::Update() {
  if (!material) return;
  const sky::Color color = material->color();
  if (sky::Camera* camera = cam.Get()) camera->backgroundColor = color;
  sky::RenderSettings::Current().fogColor = color;
}

// Following goes on after a win or a failure, not only while playing. It pauses during a skin
// preview and during a glide, since each of these places the camera itself.
bool CameraController::ShouldFollow() const {
  const GameManager::State state = GameManager::CurrentState();
  if (state != GameManager::State::PLAYING && !IsOver(state)) return false;
  if (!target || inSkinPreview_ || glide_.IsActive()) return false;
  const sky::RaceState* race = sky::RaceState::Current();
  const sky::RacePlayer* player = race != nullptr ? sky::RacePlayerOf(race->player) : nullptr;
  // Once the player has fallen the camera stays and watches the fall.
  return player != nullptr && !player->HasFailed();
}

// Runs after the Update calls of the frame, so a target moved there is followed without lagging a
// frame.
void CameraController::LateUpdate() {
  if (!ShouldFollow()) return;
  sky::Transform& self = transform();
  const sky::Vector3 goal = GetPosition();
  const sky::Vector3 now = self.position();
  // x and z are taken over at once, while y covers a tenth of the remaining gap per frame: a step
  // up of 1 leaves 0.9 after one frame and 0.81 after two. This softens jumps and stairs.
  self.SetPosition({goal.x, now.y + (goal.y - now.y) * VERTICAL_FOLLOW, goal.z});
  self.SetLocalEulerAngles(GetAngle());
}

// ---- placing --------------------------------------------------------------------------------------------

void CameraController::StopMotion() {
  glide_.Kill();
  sky::Tweens::KillTweensOf(transform());
  StopAllRoutines();
}

void CameraController::PlaceAt(sky::Vector3 position, sky::Vector3 angles) {
  sky::Transform& self = transform();
  self.SetPosition(position);
  self.SetLocalEulerAngles(angles);
}

// Ignores the target, which may still stand where the last level left it, and clears the preview
// flag so that following can resume.
void CameraController::OnInit() {
  StopMotion();
  inSkinPreview_ = false;
  PlaceAt(GetInitialPosition(0), GetInitialAngle(0));
}

// A null target is allowed: the camera then goes to the pose round the origin. The old glide is
// killed in both cases, so that it can't pull the camera towards its own end pose.
void CameraController::SetTarget(sky::Transform* newTarget, bool animate) {
  target = newTarget != nullptr ? &newTarget->gameObject() : nullptr;
  glide_.Kill();
  if (!animate) {
    PlaceAt(GetPosition(), GetAngle());
    return;
  }
  // The glide aims at the target's pose of each frame, not the one of this moment, so that it ends exactly
  // where the late follow takes over even when the target keeps moving.
  const sky::Vector3 fromPosition = transform().position();
  const sky::Quaternion fromRotation = transform().localRotation();
  // Shared by the getter and the setter below; the tween's callbacks outlive this call, so a local
  // variable would not do.
  auto progress = std::make_shared<float>(0.0f);
  // Kept in glide_ so that ShouldFollow sees it running. At t = 0.5 the camera is halfway between
  // its starting pose and the pose the target asks for in that very frame.
  glide_ = sky::Tweens::To(
      &gameObject(), [progress] { return *progress; },
      [this, progress, fromPosition, fromRotation](float t) {
        *progress = t;
        sky::Transform& self = transform();
        self.SetPosition(sky::Vector3::LerpUnclamped(fromPosition, GetPosition(), t));
        self.SetLocalRotation(
            sky::Quaternion::SlerpUnclamped(fromRotation, sky::Quaternion::Euler(GetAngle()), t));
      },
      1.0f, TARGET_GLIDE_DURATION);
}

void CameraController::OnSkinPreviewStart() {
  StopMotion();
  // Set before the jump and cleared only by OnSkinPreviewEnd or OnInit; otherwise LateUpdate would
  // bring the camera back on the next frame.
  inSkinPreview_ = true;
  PlaceAt(GetInitialPosition(0) + sky::Vector3{SKIN_PREVIEW_OFFSET_X, 0, 0}, GetInitialAngle(0));
}

// Returns in one jump to the target's present pose, which may differ from the one before the
// preview.
void CameraController::OnSkinPreviewEnd() {
  inSkinPreview_ = false;
  PlaceAt(GetPosition(), GetAngle());
}

}  // namespace sky
