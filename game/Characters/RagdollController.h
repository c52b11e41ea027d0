#pragma once
// Hands a knocked-down character's skeleton to physics and back. Knocked, every bone body turns dynamic
// and the animator lets go; the root object follows the flying hips each physics step. Once the body has
// settled (or after at most five seconds) the bodies turn kinematic again, the get-up clip chosen by how
// the figure landed starts, and for a short while each frame blends from the pose the ragdoll left into
// the animation, with the root lowered onto the ground. A character that has failed (it is falling off the
// world) never gets up.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Routine.h"
#include "engine/core/Vector.h"
#include "engine/tween/Tween.h"

namespace sky {
class Animator;
class GameObject;
class Rigidbody;
class Transform;
template <class T>
class FieldTable;

class Character;

// Marks an attachment under the skeleton (a hat, a carried block, a label) that the ragdoll neither
// simulates nor blends: it keeps whatever pose its own code gives it.
class NotBodyPart final : public sky::Component {
 public:
  static void Describe(sky::FieldTable<NotBodyPart>& fields);
};

class RagdollController : public sky::Component {
 public:
  enum class RagdollState : int32_t { ANIMATED = 0, RAGDOLLED = 1, BLEND_TO_ANIM = 2 };

  // The pose a bone had when the ragdoll ended, blended away over the get-up.
  struct BodyPart {
    sky::Ref<sky::GameObject> transform;
    sky::Vector3 storedPosition{};
    sky::Quaternion storedRotation{};
  };

  static constexpr float RAGDOLL_TO_MECANIM_BLEND_TIME = 0.2f;
  static constexpr float MECANIM_TO_GET_UP_TRANSITION_TIME = 0.0f;
  static constexpr float GET_UP_ANIMATION_DURATION = 0.45f;
  static constexpr float MIN_KNOCKOUT_TIME = 0.1f;
  static constexpr float MAX_KNOCKOUT_TIME = 5.0f;
  static constexpr float STAND_UP_MAX_VELOCITY = 0.25f;
  // The ground-height ray of the blend starts this far above the root and reaches this far.
  static constexpr float GROUND_RAY_LIFT = 20.0f;
  static constexpr float GROUND_RAY_LENGTH = 35.0f;

  [[nodiscard]] static constexpr float GetMinKnockoutTime() { return MIN_KNOCKOUT_TIME; }
  [[nodiscard]] static constexpr float GetStandUpMaxVelocity() { return STAND_UP_MAX_VELOCITY; }

  RagdollState ragdollState = RagdollState::ANIMATED;
  sky::Ref<sky::Animator> animator;
  sky::Vector3 rootLocalPosition{};
  sky::Vector3 ragdolledHipPosition{};
  sky::Vector3 ragdolledHeadPosition{};
  sky::Vector3 ragdolledFeetPosition{};
  std::vector<BodyPart> bodyParts;
  float ragdollingEndTime = -100;
  sky::Vector3 lastPosition{};
  sky::Vector3 movement{};
  sky::Tween ragdollToAnimationYTween;
  sky::Ref<Character> character;

  // True while physics drives the bones and while the get-up blends out of the ragdoll pose.
  [[nodiscard]] bool Ragdolled() const { return ragdollState != RagdollState::ANIMATED; }
  // true: only from ANIMATED, the bodies go limp. false: only from RAGDOLLED, the get-up begins.
  void SetRagdolled(bool ragdolled);
  // The ragdoll routine of one knock: limp, then up again once settled. Several may run at once.
  void SetRagdolledInternal(bool force);
  // The get-up routine: ends the ragdoll and keeps other characters off for the knock-down interval.
  void DeactivateRagdollInternal();
  // The character's movement resumes a moment after the blend.
  void StartMovementComponent();
  // Every body of the skeleton kinematic (animated) or free (simulated).
  void SetKinematic(bool value);

  // The skeleton's bodies (attachments under NotBodyPart excluded), hips first; gathered when the
  // controller starts.
  [[nodiscard]] const std::vector<sky::Ref<sky::Rigidbody>>& Bodies() const { return bodies_; }
  [[nodiscard]] sky::Transform* HipsBone() const;

  static void Describe(sky::FieldTable<RagdollController>& fields);

 protected:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  sky::Routine RagdollRoutine();
  sky::Routine GetUpRoutine();
  // Gathers the skeleton once, when the controller starts or at an earlier knock.
  void EnsureSkeleton();
  void GatherSkeleton();
  [[nodiscard]] float HipsSpeed() const;
  [[nodiscard]] float AnimatorSpeed() const;
  // The root under the flying hips, the hips back at their place under the root.
  void FollowHips();
  void StoreRagdollPose();
  // First blend frame: the root turned and moved under the body so that the get-up clip starts where the
  // ragdoll lies.
  void PlaceRootUnderBody();
  void BlendBodyParts(float ragdollWeight);
  void CorrectRootHeight();
  // Someone else put the root elsewhere since the blend last touched it (a revive, the podium): the
  // stored pose goes with it and the root stays where it was put.
  void FollowExternalRootMove();
  void RememberRootPose();

  std::vector<sky::Ref<sky::Rigidbody>> bodies_;
  bool started_ = false;
  bool firstBlendFrame_ = false;
  bool rootPlacedByOthers_ = false;
  sky::Vector3 expectedRootPosition_{};
  sky::Quaternion expectedRootRotation_{};
  // Each get-up starts a new immunity; only the newest one may end it.
  uint32_t immunityGeneration_ = 0;
};

}  // namespace sky
