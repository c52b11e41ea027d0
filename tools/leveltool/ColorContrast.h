#pragma once
// Whether every team colour reads against the world it plays in: a figure and its stack against each
// island's ground, the sea, the sky and the background buildings; and the podium island against the
// skyline behind it. Distances are CIEDE2000 (Utils::CColor, the game's own team-colour distance).
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace sky::leveltool {

// Below about 10 two flat colours side by side start to blend at a glance on a small screen, and lighting
// and fog bring them closer still; 12 keeps a margin. (For scale: two opponents' colours must differ by
// more than 25.)
constexpr float MIN_COLOUR_CONTRAST = 12;

struct PaletteColour {
  std::string where;  // "<file>: <object path>", as problems name it
  sky::Color colour;
};

struct ContrastPalette {
  std::vector<PaletteColour> teams;         // every colour skin a figure can wear
  std::vector<PaletteColour> grounds;       // island tops and sides, of every level
  std::vector<PaletteColour> podiumGround;  // the podium islands, also checked against the skyline
  std::vector<PaletteColour> surroundings;  // sea, sky and buildings
};

// One problem per pair closer than `minimum`: "<where>: <what> is only 9.7 from team colour <where> (at
// least 12 wanted)". Empty when every pair reads.
[[nodiscard]] std::vector<std::string> CheckColourContrast(const ContrastPalette& palette,
                                                           float minimum = MIN_COLOUR_CONTRAST);

// The palette the game really shows: the colour skins of Configs/SkinsConfig.json, the ground of
// MapsNew/Map1 .. MapsNew/Map<levels>, the sea (Props/Water), the sky (Materials/Sky) and the buildings
// (Environment/Building). Files that cannot be read are appended to `problems`.
[[nodiscard]] ContrastPalette ReadContrastPalette(const std::string& assetsDir, int levels,
                                                  std::vector<std::string>& problems);

}  // namespace sky::leveltool
