#include "game/Looks/CharacterColorManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "Framework/Core/CColor.h"
#include "Framework/Core/CRandom.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/Singleton.h"
#include "Framework/Skins/SkinTemplateColor.h"
#include "Framework/Skins/SkinsManager.h"
#include "Framework/Skins/UnlockableSkin.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"

namespace sky {

const sky::Color CharacterColorManager::GRAY{0.6f, 0.6f, 0.6f, 1.0f};
const sky::Color CharacterColorManager::BONUS{0.8469539f, 0.0f, 1.0f, 1.0f};
sky::Ref<CharacterColorManager> CharacterColorManager::instance;

SKY_COMPONENT(CharacterColorManager, "CharacterColorManager") {}

namespace {

constexpr const char* COLOR_SKIN_TYPE = "color";

// Without a skins collection (tools, tests) the player takes the first of these and the opponents draw from
// the others; they are pairwise more than 30 apart.
constexpr std::array<sky::Color, CharacterColorManager::OPPONENT_COLOR_SKIN_COUNT> FALLBACK_PALETTE = {
    sky::Color::FromHex(0xE8303E),  // red
    sky::Color::FromHex(0x2F6FEB),  // blue
    sky::Color::FromHex(0x3CC850),  // green
    sky::Color::FromHex(0xFFD21E),  // yellow
    sky::Color::FromHex(0xD81BD8),  // magenta
    sky::Color::FromHex(0x22C7E8),  // cyan
};

// Hue, saturation and value in [0, 1] to RGB (the usual six-sector formula).
sky::Color FromHsv(float hue, float saturation, float value) {
  float h = (hue - std::floor(hue)) * 6.0f;
  int sector = std::min(static_cast<int>(h), 5);
  float f = h - static_cast<float>(sector);
  float p = value * (1 - saturation);
  float q = value * (1 - saturation * f);
  float t = value * (1 - saturation * (1 - f));
  switch (sector) {
    case 0:
      return {value, t, p, 1};
    case 1:
      return {q, value, p, 1};
    case 2:
      return {p, value, t, 1};
    case 3:
      return {p, q, value, 1};
    case 4:
      return {t, p, value, 1};
    default:
      return {value, p, q, 1};
  }
}

}  // namespace

void CharacterColorManager::Awake() {
  Singleton::SetInstance(this, instance);
  EventManager::Listen<Events::Core::Init>(this, [this] { OnInit(); });
}

void CharacterColorManager::Start() {
  // A manager created after the level's Init (tools, tests) still has a palette to draw from.
  if (!initialised_) OnInit();
}

void CharacterColorManager::OnInit() {
  initialised_ = true;
  const sky::Color playerColor = GetPlayerSkinColor();
  availableColors.clear();
  usedColors.assign(1, playerColor);

  SkinsManager* skins = SkinsManager::instance.Get();
  for (int index = 0; index < OPPONENT_COLOR_SKIN_COUNT; ++index) {
    sky::Color candidate = FALLBACK_PALETTE[static_cast<size_t>(index)];
    if (skins != nullptr) {
      const UnlockableSkin* skin = skins->GetSkin(COLOR_SKIN_TYPE, index);
      if (skin == nullptr) continue;
      candidate = SkinTemplateColor(*skin);
    }
    if (AreColorsDistinct(candidate, playerColor)) availableColors.push_back(candidate);
  }
}

sky::Color CharacterColorManager::GetPlayerSkinColor() {
  SkinsManager* skins = SkinsManager::instance.Get();
  if (skins == nullptr) return FALLBACK_PALETTE[0];
  const UnlockableSkin* skin = skins->GetCurrentSkin(COLOR_SKIN_TYPE);
  if (skin == nullptr) {
    sky::Log::Warning("CharacterColorManager: the player has no colour skin; the default colour is used");
    return FALLBACK_PALETTE[0];
  }
  return SkinTemplateColor(*skin);
}

sky::Color CharacterColorManager::GetRandomColor() {
  if (availableColors.empty()) return GenerateDistinctColor();
  const size_t index = static_cast<size_t>(Utils::CRandom::Index(static_cast<int>(availableColors.size())));
  const sky::Color drawn = availableColors[index];
  availableColors.erase(availableColors.begin() + static_cast<std::ptrdiff_t>(index));
  // Colours too close to the drawn one would make two teams look alike.
  std::erase_if(availableColors, [&drawn](const sky::Color& c) { return !AreColorsDistinct(c, drawn); });
  usedColors.push_back(drawn);
  return drawn;
}

// More opponents than distinct colour skins: rather than leave the level half-built, make up a colour. Random
// bright hues are tried and the one farthest from every colour in use (and from the grey of dropped blocks)
// wins; the first one that is clearly distinct ends the search.
sky::Color CharacterColorManager::GenerateDistinctColor() {
  sky::Log::Warning("CharacterColorManager: no distinct opponent colour is left; a generated colour is used",
                    this);
  auto nearestInUse = [this](const sky::Color& candidate) {
    float nearest = ColorsDistance(candidate, GRAY);
    for (const sky::Color& used : usedColors)
      nearest = std::min(nearest, ColorsDistance(candidate, used));
    return nearest;
  };
  sky::Color best = FromHsv(Utils::CRandom::Range(0.0f, 1.0f), 0.85f, 0.9f);
  float bestDistance = nearestInUse(best);
  for (int attempt = 1; attempt < GENERATED_COLOR_TRIES && bestDistance <= DISTINCT_DISTANCE; ++attempt) {
    sky::Color candidate = FromHsv(Utils::CRandom::Range(0.0f, 1.0f), Utils::CRandom::Range(0.5f, 1.0f),
                                   Utils::CRandom::Range(0.45f, 1.0f));
    float distance = nearestInUse(candidate);
    if (distance > bestDistance) {
      best = candidate;
      bestDistance = distance;
    }
  }
  if (bestDistance <= DISTINCT_DISTANCE)
    sky::Log::Warning("CharacterColorManager: the generated colour is close to one in use (distance " +
                          std::to_string(bestDistance) + ")",
                      this);
  usedColors.push_back(best);
  return best;
}

float CharacterColorManager::ColorsDistance(const sky::Color& a, const sky::Color& b) {
  using Lab = Utils::CColor::LABColor;
  return Lab::Distance(Lab::FromColor(a), Lab::FromColor(b));
}

bool CharacterColorManager::AreColorsDistinct(const sky::Color& a, const sky::Color& b) {
  return ColorsDistance(a, b) > DISTINCT_DISTANCE;
}

}  // namespace sky
