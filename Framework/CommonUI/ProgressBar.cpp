/*
 * Drives the level's progress bar: the fill, the best-so-far marker and the two level numbers.
 * Awake looks up the parts and subscribes, then Initialise empties the bar and places the marker,
 * as it does again at each Core::Init. Progress events then tween the fill from wherever it
 * stands. fillTweener_ is shared by both paths, and each kills it first so that two tweens do not
 * fight over fillAmount.
 */
#include "Framework/CommonUI/ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <string>
#include "Framework/Core/UiFind.h"

#include "Framework/CommonUI/HudText.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Progression/LevelManager.h"
#include "engine/data/Registry.h"
#include "engine/tween/Tweens.h"

namespace sky {

SKY_COMPONENT(ProgressBar, "ProgressBar") {
  fields.Inherit<UiElement>();
}

void ProgressBar::Awake() {
  UiElement::Awake();
  if (Transform* fill = FindDescendant(transform(), "Fill"))
    fill_ = fill->gameObject().GetComponent<ui::Image>();
  if (ui::Image* fill = fill_.Get()) fill->fillAmount = 0;
  if (Transform* marker = FindDescendant(transform(), "HighscoreMarker")) {
    highscoreMarker_ = &marker->gameObject();
    highscoreGroup_ = marker->gameObject().GetComponent<ui::CanvasGroup>();
    // The marker is hidden through its group's alpha, so one is added when the object has none.
    if (!highscoreGroup_) highscoreGroup_ = marker->gameObject().AddComponent<ui::CanvasGroup>();
    if (Transform* text = marker->Find("Rectangle/Text"))
      highscorePercentage_ = text->gameObject().GetComponent<ui::Text>();
  }
  EventManager::Listen<Events::Core::Init>(this, [this] { Initialise(); });
  EventManager::Listen<Events::Progression::LevelProgressChanged>(
      this,
      [this](const Events::Progression::LevelProgressChanged& e) { OnLevelProgressChanged(e.progress); });
  Initialise();
}

void ProgressBar::Initialise() {
  // The running fill tween must go before the reset, or its next step would overwrite the 0.
  fillTweener_.Kill();
  if (ui::Image* fill = fill_.Get()) fill->fillAmount = 0;
  const LevelManager* levels = LevelManager::instance.Get();
  const bool challenge = levels != nullptr && levels->isChallengeActivated;
  ui::CanvasGroup* markerGroup = highscoreGroup_.Get();
  if (challenge) {
    // The challenge's number is not known here yet; the bar then counts from the common level.
    highscore_ = 0;
    if (markerGroup) markerGroup->alpha = 0;
  } else {
    // The stored percentage is held to 0..100, which keeps the marker within the bar's width.
    const int best = levels ? std::clamp(levels->currentLevelMaxProgressPercent, 0, 100) : 0;
    // A best of 9 gives highscore_ 0 and a hidden marker; a best of 10 gives 10 and a visible one.
    highscore_ = best >= MARKER_MIN_PERCENT ? best : 0;
    if (markerGroup) markerGroup->alpha = best >= MARKER_MIN_PERCENT ? 1.0f : 0.0f;
    if (GameObject* marker = highscoreMarker_.Get(); marker && fill_) {
      const float width = fill_->rectTransform().rect().width;
      Ref<ui::RectTransform> markerRect(&ui::RectTransform::Of(*marker));
      // Measures x from the bar's centre: with width 200, a best of 55 gives 110 - 100 = 10, and a
      // best of 0 gives the left end, -100.
      const float x = float(best) / 100.0f * width - width / 2;
      Tweens::To(
          marker, [markerRect] { return markerRect ? markerRect->anchoredPosition.x : 0.0f; },
          [markerRect](float v) {
            if (ui::RectTransform* rt = markerRect.Get()) rt->anchoredPosition.x = v;
          },
          x, MARKER_SECONDS)
          .SetUpdate(true);
    }
    if (ui::Text* text = highscorePercentage_.Get()) text->text = std::to_string(highscore_) + "%";
  }
  const int level = levels ? levels->commonLevelNumber : 1;
  SetChildText(*this, "CurrentLevel", std::to_string(level));
  SetChildText(*this, "NextLevel", std::to_string(level + 1));
}

void ProgressBar::OnLevelProgressChanged(float progress) {
  fillTweener_.Kill();
  ui::Image* fill = fill_.Get();
  if (fill == nullptr) return;
  // This has to come before the clamp, since std::clamp hands a NaN straight back. The old tween
  // is already dead here, so the bar rests where it was.
  if (!std::isfinite(progress)) return;
  progress = std::clamp(progress, 0.0f, 1.0f);
  Ref<ui::Image> target(fill);
  fillTweener_ = Tweens::To(
                     fill, [target] { return target ? target->fillAmount : 0.0f; },
                     [target](float v) {
                       if (ui::Image* image = target.Get()) image->fillAmount = v;
                     },
                     progress, FILL_SECONDS)
                     .SetUpdate(true);
}

}  // namespace sky
