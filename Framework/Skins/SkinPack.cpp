/*
 * Registers the authored fields of a skin pack and finds its skins by id, searching the collection
 * and the custom skins separately.
 */
#include "Framework/Skins/SkinPack.h"

#include "engine/data/Registry.h"

namespace sky {

SKY_STRUCT(SkinPack) {
  fields.Add("id", &SkinPack::id)
      .Add("skins", &SkinPack::skins)
      .Add("customSkins", &SkinPack::customSkins)
      .Add("prices", &SkinPack::prices)
      .Add("menuRotation", &SkinPack::menuRotation)
      .Add("menuElementAnimation", &SkinPack::menuElementAnimation)
      .Add("legacySaveFile", &SkinPack::legacySaveFile);
}

namespace {

// The return type follows the constness of the list. The first match wins, and the pointer is
// valid only until the vector reallocates.
template <class Skins>
auto FindIn(Skins& skins, std::string_view skinId) -> decltype(&skins.front()) {
  for (auto& skin : skins)
    if (skin.id == skinId) return &skin;
  return nullptr;
}

}  // namespace

UnlockableSkin* SkinPack::FindSkin(std::string_view skinId) {
  return FindIn(skins, skinId);
}

const UnlockableSkin* SkinPack::FindSkin(std::string_view skinId) const {
  return FindIn(skins, skinId);
}

UnlockableSkin* SkinPack::FindCustomSkin(std::string_view skinId) {
  return FindIn(customSkins, skinId);
}

}  // namespace sky
