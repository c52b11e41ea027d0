#include "Framework/Core/UiWidgets.h"

#include "Framework/Core/SafeAreaUiElement.h"
#include "Framework/Core/UiFind.h"
#include "engine/data/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace sky {

SKY_COMPONENT(ColoredUiElement, "ColoredUiElement") {}
SKY_COMPONENT(TiledTextureRawImage, "TiledTextureRawImage") {}
SKY_COMPONENT(LoadingUi, "LoadingUi") {}

namespace {

// The version the build reports; a loading screen shows it for support questions.
constexpr const char* APP_VERSION = "1.0";

}  // namespace

void ColoredUiElement::SetColor(const Color& color) {
  if (auto* image = gameObject().GetComponent<ui::Image>()) image->color = color;
  if (auto* text = gameObject().GetComponent<ui::Text>()) text->color = color;
}

void TiledTextureRawImage::OnEnable() {
  auto* raw = gameObject().GetComponent<ui::RawImage>();
  if (raw == nullptr) return;
  const Vector2 size = rectTransform().size();
  if (!(size.y > 0)) return;
  raw->uvRect.width = size.x / size.y * 0.5f * raw->uvRect.height;
}

void LoadingUi::Awake() {
  UiBehaviour::Awake();
  rectTransform().StretchToParent();
  Transform* version = FindDescendant(transform(), "Version");
  if (version == nullptr) return;
  GameObject& object = version->gameObject();
  SafeAreaUiElement* safe = object.GetComponent<SafeAreaUiElement>();
  if (safe == nullptr) safe = object.AddComponent<SafeAreaUiElement>();
  safe->Adjust();
  if (auto* text = object.GetComponent<ui::Text>()) text->text = APP_VERSION;
  object.SetActive(true);
}

}  // namespace sky
