#include "Framework/Skins/SkinTemplateColor.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Framework/Core/CColor.h"
#include "Framework/Skins/UnlockableSkin.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/data/Template.h"
#include "engine/render/MeshRenderer.h"

namespace sky {

namespace {

// Far below the world, in case anything ever draws an inactive object.
constexpr sky::Vector3 PROBE_POSITION{0, -10000, 0};

struct RememberedColor {
  // Held so that the template cannot be freed and its address reused by another one.
  std::shared_ptr<const sky::Template> source;
  sky::Color color;
};

std::vector<RememberedColor>& RememberedColors() {
  static std::vector<RememberedColor> colors;
  return colors;
}

std::optional<sky::Color> ReadFirstRendererColor(const sky::Template& source) {
  // Built under an inactive holder: no component of the template wakes up, nothing is drawn or simulated.
  sky::GameObject* holder = sky::GameObject::Create("SkinColorProbe");
  holder->SetActive(false);
  holder->transform().SetPosition(PROBE_POSITION);
  std::optional<sky::Color> color;
  if (sky::GameObject* model = sky::Resources::Instantiate(source, &holder->transform())) {
    const auto* renderer = model->GetComponentInChildren<sky::MeshRenderer>(true);
    if (renderer != nullptr && renderer->sharedMaterial() != nullptr)
      color = renderer->sharedMaterial()->GetColor(Utils::CColor::COLOR);
  }
  sky::Engine::Current().DestroyImmediate(holder);
  return color;
}

}  // namespace

sky::Color SkinTemplateColor(const UnlockableSkin& skin) {
  std::shared_ptr<const sky::Template> source = skin.GetTemplate().Shared();
  if (source == nullptr) {
    sky::Log::Warning("Skin \"" + skin.GetId() + "\" has no template to take a colour from; white is used");
    return sky::Color::White();
  }
  for (const RememberedColor& remembered : RememberedColors())
    if (remembered.source == source) return remembered.color;
  std::optional<sky::Color> color = ReadFirstRendererColor(*source);
  if (!color) {
    sky::Log::Warning("Skin \"" + skin.GetId() + "\": template \"" + skin.GetTemplate().path() +
                      "\" has no mesh renderer with a material; white is used");
  }
  // A template without a colour is remembered too, so it is built and reported only once.
  RememberedColors().push_back({std::move(source), color.value_or(sky::Color::White())});
  return RememberedColors().back().color;
}

}  // namespace sky
