#pragma once
// The skin packs of the game, authored in "Configs/SkinsConfig". The skins manager copies them when it is
// created; the asset itself is never changed.
#include <vector>

#include "Framework/Skins/SkinPack.h"

namespace sky {
template <class T>
class FieldTable;

struct SkinsConfig {
  static constexpr const char* RESOURCE_PATH = "Configs/SkinsConfig";

  std::vector<SkinPack> skinPacks;

  [[nodiscard]] const std::vector<SkinPack>& GetSkinPacks() const { return skinPacks; }

  static void Describe(sky::FieldTable<SkinsConfig>& fields);
};

}  // namespace sky
