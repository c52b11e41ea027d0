#pragma once
// The level's progress bar: the fill grows with the level's progress, and a marker shows the best progress
// reached on this level so far (from 10 %). Its ends show the level number and the next one.
#include "Framework/Core/UiElement.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace sky {

class ProgressBar : public UiElement {
 public:
  static void Describe(FieldTable<ProgressBar>& fields);

  static constexpr int MARKER_MIN_PERCENT = 10;  // a best of 9 % or less shows no marker
  static constexpr float FILL_SECONDS = 0.3f;
  static constexpr float MARKER_SECONDS = 0.01f;

  [[nodiscard]] int highscore() const { return highscore_; }
  [[nodiscard]] ui::Image* fill() const { return fill_.Get(); }

  void Awake() override;
  // Back to an empty bar for the level being played.
  void Initialise();
  void OnLevelProgressChanged(float progress);

 private:
  Ref<ui::Image> fill_;
  Ref<GameObject> highscoreMarker_;
  Ref<ui::Text> highscorePercentage_;
  Ref<ui::CanvasGroup> highscoreGroup_;
  int highscore_ = 0;
  Tween fillTweener_;
};

}  // namespace sky
