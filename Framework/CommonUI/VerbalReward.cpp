/*
 * Pops a random praise word up and fades it out, then asks the main UI manager to hide the
 * element. ShowMessage picks the list and size by tier, and ShowWord runs the animation. sequence_
 * holds the current run, which a new word cuts short.
 */
#include "Framework/CommonUI/VerbalReward.h"

#include <algorithm>

#include "Framework/CommonUI/HudText.h"
#include "Framework/Core/CRandom.h"
#include "Framework/Core/UiManagerBase.h"
#include "engine/data/Registry.h"
#include "engine/tween/Tweens.h"

namespace sky {

SKY_COMPONENT(VerbalReward, "VerbalReward") {
  fields.Inherit<UiElement>();
}

namespace {

std::string_view Pick(std::span<const std::string_view> words) {
  const int index = Utils::CRandom::Range(0, int(words.size()));
  // The clamp keeps a drawn index inside the list: for three words, a 3 would become 2. The list
  // must not be empty, as the upper bound would then be -1.
  return words[size_t(std::clamp(index, 0, int(words.size()) - 1))];
}

}  // namespace

void VerbalReward::ShowMessage(int tier) {
  if (tier == 2) {
    ShowWord(Pick(VERBAL_REWARDS_TIER_2), 1, 1);
  } else if (tier == 1) {
    ShowWord(Pick(VERBAL_REWARDS_TIER_1), 1, 0.75f);
  }
}

void VerbalReward::ShowWord(std::string_view message, float duration, float scale) {
  // Killing the old run first keeps its fade and its closing Hide from hitting the new word.
  sequence_.Kill();
  ui::Text* text = ChildText(*this, "Text");
  if (text == nullptr) return;
  word_ = std::string(message);
  text->text = word_;
  // An earlier fade may have left the label partly or wholly transparent.
  text->color.a = 1;
  Transform& t = text->transform();
  t.SetLocalScale({0, 0, 1});
  Ref<ui::Text> label(text);
  Ref<VerbalReward> self(this);
  Sequence sequence = Tweens::NewSequence();
  // The word grows for 0.25 s, then fades for duration seconds. InQuint starts slowly: halfway
  // through the fade the alpha is still about 0.97, so the word stays readable.
  sequence.Append(Tweens::Scale(t, Vector3{scale, scale, 1}, POP_SECONDS))
      .Append(Tweens::FadeTo(
                  text, [label] { return label ? label->color : Color{}; },
                  [label](Color c) {
                    if (ui::Text* l = label.Get()) l->color = c;
                  },
                  0, duration)
                  .SetEase(Ease::InQuint))
      .OnComplete([self] {
        VerbalReward* reward = self.Get();
        if (reward == nullptr) return;
        if (UiManagerBase* main = UiManagerBase::Main()) main->Hide(reward, false, true);
      });
  sequence.SetTarget(this);
  sequence_ = sequence;
}

}  // namespace sky
