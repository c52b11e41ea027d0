#pragma once
// A chest-room key hidden on a stage in place of a block. It bobs and rocks until the player runs through
// it; opponents leave it be. Taking it counts it once, however long the touch lasts.
#include <functional>

#include "Framework/Core/ReusableObject.h"
#include "engine/core/Object.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"
#include "engine/tween/Tween.h"

namespace sky {
class GameObject;
template <class T>
class FieldTable;

class KeyController : public ReusableObject {
 public:
  // The key stands at scale 2, so its model's local travel is half of these in the world.
  static constexpr float Y_MOVEMENT = 0.5f;  // world metres of the bob
  static constexpr float MOVE_DURATION = 2;  // seconds up (and as many down)
  static constexpr float ANGLE_CHANGE = 30;  // degrees of the whole rock, about its local z
  static constexpr float ROTATE_DURATION = 1.1560694f;

  // Where a taken key appears to the player: the inventory effects fly a key from this world position to
  // the key counter. Unset, a key is still counted; it only does not fly.
  using KeyPickedUpHook = std::function<void(sky::Vector3 worldPosition)>;
  static void SetKeyPickedUpHook(KeyPickedUpHook hook);

  bool initialized = false;
  sky::Ref<sky::GameObject> model;  // child "Model"
  sky::Vector3 initialModelPosition{};
  bool collected = false;

  // Remembers the model and its pose (the first time the key is handed out).
  void Init();
  void OnStart() override;
  void OnRecycle() override;
  // The player took it: marks it, raises AddKey, hands its position to the hook and switches it off.
  // False (nothing done) when it was taken already.
  bool Collect();

  static void Describe(sky::FieldTable<KeyController>& fields);

 protected:
  void Start() override;

 private:
  void StartMotion();
  void StopMotion();

  sky::Quaternion initialModelRotation_ = sky::Quaternion::Identity();
  sky::Tween bob_;
  sky::Tween rock_;
  bool moving_ = false;
};

}  // namespace sky
