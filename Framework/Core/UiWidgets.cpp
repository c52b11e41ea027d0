/*
 * Keeps a few pieces of UI in step with other state by writing straight into the image, text and
 * rect components of its own objects and their descendants. Two widgets act once, on a call or
 * when enabled. The loading screen polls instead: each frame it reads the resource queue's
 * progress and the scene transition's state and redraws its bar. Once the game scene is current it
 * copies the overlay's alpha, and it destroys itself when the overlay canvas is off.
 */
#include "Framework/Core/UiWidgets.h"

#include <algorithm>

#include "Framework/Core/App.h"
#include "Framework/Core/ResourceManager.h"
#include "Framework/Core/SafeAreaUiElement.h"
#include "Framework/Core/SceneTransitionManager.h"
#include "Framework/Core/UiFind.h"
#include "engine/core/Engine.h"
#include "engine/data/Registry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace sky {

SKY_COMPONENT(ColoredUiElement, "ColoredUiElement") {}
SKY_COMPONENT(TiledTextureRawImage, "TiledTextureRawImage") {}
SKY_COMPONENT(LoadingUi, "LoadingUi") {}

namespace {

// The version the build reports; a loading screen shows it for support questions.
constexpr const char* APP_VERSION = "1.0";
// The loading bar's fill sits this far inside its track.
constexpr float FILL_INSET = 6;

}  // namespace

void ColoredUiElement::SetColor(const Color& color) {
  if (auto* image = gameObject().GetComponent<ui::Image>()) image->color = color;
  if (auto* text = gameObject().GetComponent<ui::Text>()) text->color = color;
}

void TiledTextureRawImage::OnEnable() {
  auto* raw = gameObject().GetComponent<ui::RawImage>();
  if (raw == nullptr) return;
  const Vector2 size = rectTransform().size();
  // Written as a negated comparison so that a NaN height is turned away along with zero and
  // negative ones, before the division.
  if (!(size.y > 0)) return;
  // A 400 by 100 rect with a uvRect height of 1 gets a width of 400 / 100 * 0.5 = 2, so a wider
  // rect shows more of the texture instead of stretching it.
  raw->uvRect.width = size.x / size.y * 0.5f * raw->uvRect.height;
}

void LoadingUi::Awake() {
  UiBehaviour::Awake();
  rectTransform().StretchToParent();
  // The screen spans the scene switch, as the overlay does.
  if (transform().parent() == nullptr) Engine::Current().DontDestroyOnLoad(&gameObject());
  if (Transform* version = FindDescendant(transform(), "Version")) {
    GameObject& object = version->gameObject();
    SafeAreaUiElement* safe = object.GetComponent<SafeAreaUiElement>();
    if (safe == nullptr) safe = object.AddComponent<SafeAreaUiElement>();
    safe->Adjust();
    if (auto* text = object.GetComponent<ui::Text>()) text->text = APP_VERSION;
    object.SetActive(true);
  }
  // Drawn from the first frame, before any manager has started.
  Refresh();
}

void LoadingUi::Update() {
  Refresh();
}

void LoadingUi::Refresh() {
  if (Transform* background = FindDescendant(transform(), "Background")) {
    if (auto* image = background->gameObject().GetComponent<ui::Image>())
      image->color = App::GetTransitionColor().WithAlpha(1);
  }
  const ResourceManager* resources = ResourceManager::instance.Get();
  shownProgress_ = resources != nullptr ? resources->GetLoadingProgress() : 0;
  if (Transform* fill = FindDescendant(transform(), "Fill")) {
    ui::RectTransform& rect = ui::RectTransform::Of(fill->gameObject());
    const Transform* bar = fill->parent();
    // A bar 300 wide leaves a track of 300 - 2 * 6 = 288. At half progress the fill is 144 wide;
    // at 0.05 it would be 14.4, which a fill 20 tall raises to 20.
    const float track =
        bar != nullptr ? ui::RectTransform::Of(bar->gameObject()).size().x - 2 * FILL_INSET : 0;
    // Never narrower than tall, so both ends stay round.
    rect.sizeDelta.x = std::max(rect.sizeDelta.y, shownProgress_ * track);
    // The minimum width would leave a dot at zero progress, so the image stays off until something
    // has loaded.
    if (auto* image = fill->gameObject().GetComponent<ui::Image>()) image->SetEnabled(shownProgress_ > 0);
  }
  const SceneTransitionManager* transition = SceneTransitionManager::instance.Get();
  if (transition == nullptr) return;
  // A latch: nothing here clears it, so the fade carries on even if currentScene changes later.
  if (transition->currentScene == SceneTransitionManager::Scene::GAME) uncovering_ = true;
  if (!uncovering_) return;
  if (auto* group = gameObject().GetComponent<ui::CanvasGroup>())
    group->alpha = transition->GetOverlayAlpha();
  if (!transition->IsOverlayCanvasEnabled()) GameObject::Destroy(&gameObject());
}

}  // namespace sky
