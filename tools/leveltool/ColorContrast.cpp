/*
 * Collects the colours a player sees in the game's asset files and reports pairs that are too
 * close to tell apart. ReadContrastPalette fills the palette from the team skins, the level
 * grounds and the surroundings, taking colours from mesh renderers and, for the sky, from a
 * material. CheckColourContrast then compares the lists without reading any files, so it works on
 * a palette from another source as well. Each colour carries the place where it was first seen,
 * which is what the messages name.
 */
#include "tools/leveltool/ColorContrast.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#include "Framework/Core/CColor.h"
#include "tools/leveltool/MaterialColors.h"

namespace sky::leveltool {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

constexpr int MAX_DEPTH = 64;  // templates nest a handful of levels
constexpr const char* SKINS_FILE = "Configs/SkinsConfig.json";
constexpr const char* SKIN_PACK = "color";
constexpr const char* LEVEL_PREFIX = "MapsNew/Map";
// Object trees whose renderer colours all count as surroundings; the sky is read separately
// because its file is a material.
constexpr const char* SURROUNDING_FILES[] = {"Props/Water.json", "Environment/Building.json"};
constexpr const char* SKY_MATERIAL = "Materials/Sky.json";

// Calls `visit(path, colour)` for every mesh renderer's colour in the object tree, the root first, children
// in order.
void VisitRendererColours(const Json& object, const std::string& path, const std::string& assetsDir,
                          std::vector<std::string>& problems,
                          const std::function<void(const std::string&, sky::Color)>& visit, int depth = 0) {
  // Anything that is not an object is skipped, and the depth limit ends the recursion without
  // reporting a problem.
  if (!object.is_object() || depth > MAX_DEPTH) return;
  if (object.contains("components") && object["components"].is_array())
    for (const Json& component : object["components"])
      if (component.is_object() && component.value("type", "") == "MeshRenderer" &&
          component.contains("material"))
        if (std::optional<sky::Color> colour = MaterialColor(component["material"], assetsDir, problems))
          visit(path, *colour);
  if (object.contains("children") && object["children"].is_array())
    for (const Json& child : object["children"])
      VisitRendererColours(child, path + "/" + (child.is_object() ? child.value("name", "?") : "?"),
                           assetsDir, problems, visit, depth + 1);
}

// Each colour once, named by where it was first seen: thirty levels share a few palettes.
void AddDistinct(std::vector<PaletteColour>& colours, const std::string& where, sky::Color colour) {
  // A repeat keeps the first place, so a message about a shared colour names one file even when
  // several use it. The order of reading therefore decides which place is named.
  for (const PaletteColour& known : colours)
    if (known.colour == colour) return;
  colours.push_back({where, colour});
}

void ReadFileColours(const std::string& assetsDir, const std::string& file, std::vector<PaletteColour>& into,
                     std::vector<std::string>& problems) {
  std::optional<Json> document = ReadAssetJson(assetsDir, file, problems);
  if (!document) return;
  VisitRendererColours(
      *document, document->value("name", "?"), assetsDir, problems,
      [&](const std::string& path, sky::Color colour) { AddDistinct(into, file + ": " + path, colour); });
}

// Adds one colour for each skin of the wanted pack, unless an earlier skin already has it. Entries
// of another shape are passed over, so one odd skin does not stop the rest.
void ReadTeams(const std::string& assetsDir, ContrastPalette& palette, std::vector<std::string>& problems) {
  std::optional<Json> config = ReadAssetJson(assetsDir, SKINS_FILE, problems);
  if (!config || !config->is_object() || !config->contains("skinPacks") || !(*config)["skinPacks"].is_array())
    return;
  for (const Json& pack : (*config)["skinPacks"]) {
    if (!pack.is_object() || pack.value("id", "") != SKIN_PACK || !pack.contains("skins") ||
        !pack["skins"].is_array())
      continue;
    for (const Json& skin : pack["skins"]) {
      if (!skin.is_object() || !skin.contains("template") || !skin["template"].is_string()) continue;
      // The config names a template without its extension.
      const std::string file = skin["template"].get<std::string>() + ".json";
      std::optional<Json> document = ReadAssetJson(assetsDir, file, problems);
      if (!document) continue;
      // As the game takes a skin's team colour: its first mesh renderer.
      bool found = false;
      VisitRendererColours(*document, document->value("name", "?"), assetsDir, problems,
                           [&](const std::string& path, sky::Color colour) {
                             if (!found) AddDistinct(palette.teams, file + ": " + path, colour);
                             // Set even when AddDistinct drops the colour as a repeat; otherwise
                             // the skin's second renderer would be taken for its team colour.
                             found = true;
                           });
    }
  }
}

// Looks for parts named Ground directly under each stage, then takes the renderer colours of the
// whole tree below each of them.
void ReadLevelGrounds(const std::string& assetsDir, int level, ContrastPalette& palette,
                      std::vector<std::string>& problems) {
  const std::string file = LEVEL_PREFIX + std::to_string(level) + ".json";
  std::optional<Json> document = ReadAssetJson(assetsDir, file, problems);
  if (!document || !document->contains("children") || !(*document)["children"].is_array()) return;
  const std::string root = document->value("name", "?");
  for (const Json& stage : (*document)["children"]) {
    if (!stage.is_object() || !stage.contains("children") || !stage["children"].is_array()) continue;
    // The podium's ground is kept apart because it is compared with the surroundings as well as
    // with the teams.
    const bool podium = stage.value("name", "") == "Podium";
    for (const Json& part : stage["children"]) {
      if (!part.is_object() || part.value("name", "") != "Ground") continue;
      VisitRendererColours(part, root + "/" + stage.value("name", "?") + "/Ground", assetsDir, problems,
                           [&](const std::string& path, sky::Color colour) {
                             AddDistinct(podium ? palette.podiumGround : palette.grounds, file + ": " + path,
                                         colour);
                           });
    }
  }
}

// Measured in Lab, where equal distances look roughly equally different to the eye, which does not
// hold for plain RGB.
float Distance(sky::Color a, sky::Color b) {
  using Lab = Utils::CColor::LABColor;
  return Lab::Distance(Lab::FromColor(a), Lab::FromColor(b));
}

std::string Hex(sky::Color colour) {
  // Adding 0.5 before the cut rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128, written
  // 80. Channels are expected between 0 and 1, which gives two digits each.
  auto byte = [](float channel) { return static_cast<unsigned>(channel * 255.0f + 0.5f); };
  char text[16];
  std::snprintf(text, sizeof(text), "#%02X%02X%02X", byte(colour.r), byte(colour.g), byte(colour.b));
  return text;
}

// Compares every backdrop with every colour of the other list and adds one problem per close pair.
// An empty list on either side makes no pairs and so no problems.
void CheckPairs(const std::vector<PaletteColour>& against, const std::vector<PaletteColour>& backdrops,
                const char* what, float minimum, std::vector<std::string>& problems) {
  for (const PaletteColour& backdrop : backdrops)
    for (const PaletteColour& other : against) {
      const float distance = Distance(backdrop.colour, other.colour);
      // A distance equal to the minimum passes. The message rounds to one decimal, so with a
      // minimum of 20 a distance of 19.96 is reported as 20.0.
      if (distance >= minimum) continue;
      char figures[96];
      std::snprintf(figures, sizeof(figures), " is only %.1f from %s ", distance, what);
      char wanted[48];
      std::snprintf(wanted, sizeof(wanted), " (at least %.0f wanted)", minimum);
      problems.push_back(backdrop.where + ": its colour " + Hex(backdrop.colour) + figures +
                         Hex(other.colour) + " of " + other.where + wanted);
    }
}

}  // namespace

// An empty result means that no compared pair is closer than the minimum. Grounds are not compared
// with the surroundings, except for the podium's.
std::vector<std::string> CheckColourContrast(const ContrastPalette& palette, float minimum) {
  std::vector<std::string> problems;
  CheckPairs(palette.teams, palette.grounds, "team colour", minimum, problems);
  CheckPairs(palette.teams, palette.podiumGround, "team colour", minimum, problems);
  CheckPairs(palette.teams, palette.surroundings, "team colour", minimum, problems);
  // The finish must stand out from the skyline it is seen against.
  CheckPairs(palette.surroundings, palette.podiumGround, "the surrounding", minimum, problems);
  return problems;
}

// Levels are numbered from 1 up to and including the given count, and a count of 0 reads no
// grounds. Reading goes on after a file that yields nothing, so the palette can be partial;
// problems found on the way are added to the caller's list, apart from those of the contrast
// check.
ContrastPalette ReadContrastPalette(const std::string& assetsDir, int levels,
                                    std::vector<std::string>& problems) {
  ContrastPalette palette;
  ReadTeams(assetsDir, palette, problems);
  for (int level = 1; level <= levels; ++level)
    ReadLevelGrounds(assetsDir, level, palette, problems);
  for (const char* file : SURROUNDING_FILES)
    ReadFileColours(assetsDir, file, palette.surroundings, problems);
  // This file is itself the material, so it goes to MaterialColor whole, where a renderer hands
  // over its material entry. It comes last, so a sky colour already seen in the water or buildings
  // keeps their name.
  if (std::optional<Json> sky = ReadAssetJson(assetsDir, SKY_MATERIAL, problems))
    if (std::optional<sky::Color> colour = MaterialColor(*sky, assetsDir, problems))
      AddDistinct(palette.surroundings, std::string(SKY_MATERIAL) + ": the sky and fog", *colour);
  return palette;
}

}  // namespace sky::leveltool
