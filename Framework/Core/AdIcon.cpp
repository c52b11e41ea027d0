/*
 * Chooses once, at Awake, which of two markers a rewarded button shows for the target store; an
 * object lacking the image or the text child is left without it.
 */
#include "Framework/Core/AdIcon.h"

#include "Framework/Core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/ui/Image.h"

namespace sky {

SKY_COMPONENT(AdIcon, "AdIcon") {}

void AdIcon::Awake() {
  const bool googlePlay = App::GetTargetStore() == App::Store::GOOGLE_PLAY;
  if (auto* image = gameObject().GetComponent<ui::Image>()) image->SetEnabled(!googlePlay);
  if (Transform* text = transform().Find(TEXT_CHILD)) text->gameObject().SetActive(googlePlay);
}

}  // namespace sky
