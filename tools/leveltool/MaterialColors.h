#pragma once
// Reading colours out of the assets as the game does: a material's "_Color" written inline or in a material
// file, as "#rrggbb" or "#rrggbbaa". The level check and the colour-contrast check share these, so both read
// a colour the same way.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Color.h"

namespace sky::leveltool {

// The material property that holds a renderer's colour.
inline constexpr const char* COLOR_FIELD = "_Color";

// The JSON file `name` under `assetsDir` (read with the game's limits); nothing, and a problem named by
// `name`, when it cannot be.
[[nodiscard]] std::optional<nlohmann::json> ReadAssetJson(const std::string& assetsDir,
                                                          const std::string& name,
                                                          std::vector<std::string>& problems);

// "#rrggbb" or "#rrggbbaa"; nothing for any other text.
[[nodiscard]] std::optional<Color> ParseHexColor(const std::string& text);

// The colour of a material entry: inline ({"colors": {"_Color": "#rrggbb"}}) or a material file's path.
[[nodiscard]] std::optional<Color> MaterialColor(const nlohmann::json& material, const std::string& assetsDir,
                                                 std::vector<std::string>& problems);

}  // namespace sky::leveltool
