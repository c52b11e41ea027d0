/*
 * Finds and decodes the colour of a material, whether it is written inline or kept in its own
 * file. MaterialColor resolves the entry through ReadAssetJson and passes the text to
 * ParseHexColor. Only a file that cannot be read adds a problem; a missing or malformed colour
 * just gives nothing, and the caller must report it.
 */
#include "tools/leveltool/MaterialColors.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "tools/leveltool/JsonFile.h"

namespace sky::leveltool {
namespace {

using Json = nlohmann::json;

}  // namespace

std::optional<Json> ReadAssetJson(const std::string& assetsDir, const std::string& name,
                                  std::vector<std::string>& problems) {
  std::string problem;
  std::optional<Json> document = ReadJsonFile((std::filesystem::path(assetsDir) / name).string(), problem);
  if (!document) problems.push_back(name + ": " + problem);
  return document;
}

std::optional<Color> ParseHexColor(const std::string& text) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
  uint8_t bytes[4] = {0, 0, 0, 255};
  // Each pair starts at an odd index, so i / 2 maps 1, 3, 5, 7 to bytes 0 to 3. "#ff8000" gives
  // 255, 128, 0 and keeps the preset alpha of 255.
  for (size_t i = 1; i < text.size(); i += 2) {
    unsigned value = 0;
    auto [end, error] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
    // from_chars stops at the first character that is no hex digit, so "1g" would pass as 1
    // without the test of `end`.
    if (error != std::errc() || end != text.data() + i + 2) return std::nullopt;
    bytes[i / 2] = static_cast<uint8_t>(value);
  }
  return Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

std::optional<Color> MaterialColor(const Json& material, const std::string& assetsDir,
                                   std::vector<std::string>& problems) {
  const Json* described = &material;
  // Declared outside the branch because `described` may point into it until the end.
  std::optional<Json> file;
  if (material.is_string()) {
    file = ReadAssetJson(assetsDir, material.get<std::string>() + ".json", problems);
    if (!file) return std::nullopt;
    described = &*file;
  }
  if (!described->is_object()) return std::nullopt;
  auto colors = described->find("colors");
  if (colors == described->end() || !colors->is_object()) return std::nullopt;
  auto color = colors->find(COLOR_FIELD);
  if (color == colors->end() || !color->is_string()) return std::nullopt;
  return ParseHexColor(color->get<std::string>());
}

}  // namespace sky::leveltool
