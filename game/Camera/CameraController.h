#pragma once
// Keeps the main camera on an orbit behind its target, swinging sideways as the target moves across the
// level so that the view opens towards the side the player runs to. Also paints background and fog, stops
// drawing the world while a full-screen menu covers it, and jumps away to the skin-preview stage.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "engine/tween/Tween.h"

namespace sky {
class Camera;
class GameObject;
class Material;
class Transform;
template <class T>
class FieldTable;

class CameraController : public sky::Component {
 public:
  static constexpr float FULL_SWING_OFFSET = 20.0f;
  static constexpr float TARGET_GLIDE_DURATION = 0.5f;
  static constexpr float VERTICAL_FOLLOW = 0.1f;
  static constexpr float SKIN_PREVIEW_OFFSET_X = 1000.0f;

  float distance = 14;
  float vertical = 50;
  float horizontal = 25;
  float verticalOffset = 0;
  float initialFarClipPlane = 1000;
  float initialViewSize = 5;
  // The followed object (a scene handle: transforms are reached through their objects).
  sky::Ref<sky::GameObject> target;
  sky::Ref<sky::Camera> cam;
  std::shared_ptr<sky::Material> material;

  void SetTarget(sky::Transform* newTarget, bool animate);
  [[nodiscard]] sky::Vector3 GetPosition() const;
  [[nodiscard]] sky::Vector3 GetAngle() const;
  [[nodiscard]] sky::Vector3 GetInitialPosition(float targetX) const;
  [[nodiscard]] sky::Vector3 GetInitialAngle(float targetX) const;
  [[nodiscard]] float GetHorizontal(float targetX) const;

  static void Describe(sky::FieldTable<CameraController>& fields);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void OnInit();
  void PlaceAt(sky::Vector3 position, sky::Vector3 angles);
  void StopMotion();
  void OnSkinPreviewStart();
  void OnSkinPreviewEnd();
  [[nodiscard]] bool ShouldFollow() const;

  // Glides the camera from where it was to the target's live pose; the late follow waits for it.
  sky::Tween glide_;
  // The camera stands at the skin-preview stage; following would pull it back into the level.
  bool inSkinPreview_ = false;
};

}  // namespace sky
