#pragma once
// One pack of skins, one kind of look ("color", "hat", "block"), as the skins configuration describes it.
// The order of `skins` is the display order; the first skin is the one every player starts with.
#include <string>
#include <string_view>
#include <vector>

#include "Framework/Skins/SkinsMenuPageElement.h"
#include "Framework/Skins/UnlockableSkin.h"
#include "engine/core/Vector.h"

namespace sky {
template <class T>
class FieldTable;

using SkinList = std::vector<UnlockableSkin>;

struct SkinPack {
  std::string id;  // also called the skin type
  SkinList skins;
  // Looks of the pack outside the collection: never locked, saved or shown in the menu.
  std::vector<UnlockableSkin> customSkins;
  // Gem price of a skin by skins-menu page; pages past the end use the last price.
  std::vector<int> prices;
  sky::Vector3 menuRotation;  // Euler degrees
  SkinsMenuPageElement::SkinAnimation menuElementAnimation = SkinsMenuPageElement::SkinAnimation::ROTATE;
  // The file this pack was saved in before all packs shared "skins.bin"; empty when it never had one.
  std::string legacySaveFile;

  // Null when the pack has no skin of that id.
  [[nodiscard]] UnlockableSkin* FindSkin(std::string_view skinId);
  [[nodiscard]] const UnlockableSkin* FindSkin(std::string_view skinId) const;
  [[nodiscard]] UnlockableSkin* FindCustomSkin(std::string_view skinId);
  // The starting skin; null for a pack without skins.
  [[nodiscard]] UnlockableSkin* FirstSkin() { return skins.empty() ? nullptr : &skins.front(); }

  static void Describe(sky::FieldTable<SkinPack>& fields);
};

}  // namespace sky
