#pragma once
// The hand that shows how to steer: from the first tap it traces an endless figure of eight over the
// screen, and it goes away half a second after the player first moves.
#include "Framework/Core/UiElement.h"
#include "engine/core/Routine.h"
#include "engine/core/Vector.h"

namespace sky {

class TutorialTouch : public UiElement {
 public:
  static void Describe(FieldTable<TutorialTouch>& fields);

  static constexpr float LOOP_SECONDS = 2;
  static constexpr int PATH_RESOLUTION = 10;
  static constexpr float CONTROL_REACH = 0.75f;  // of the loop's width
  static constexpr float HIDE_DELAY = 0.5f;
  static constexpr float KILL_DELAY = 1;

  void Awake() override;
  void OnLevelInit();
  void OnLevelStart();
  void OnPlayerStart();

 private:
  Routine HideRoutine();
  [[nodiscard]] Transform* Hand() const;

  Vector3 initialPosition_{};
};

}  // namespace sky
