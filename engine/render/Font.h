#pragma once
// A TrueType font rasterised into a signed-distance-field atlas, so text stays crisp at every size, both in
// the UI and as 3D text. Glyphs are added to the atlas on first use. CPU-only: the atlas is an Image the
// renderer uploads.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Image.h"

namespace sky {

struct GlyphMetrics {
  // All in units of the font size (multiply by the pixel size you draw at).
  float advance = 0;
  float bearingX = 0, bearingY = 0;  // offset of the quad's bottom-left from the pen position (y up)
  float width = 0, height = 0;       // size of the quad
  // Atlas rectangle in UV (0..1), bottom-left and top-right.
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  bool valid = false;  // false: the font has no glyph for the code point
};

class Font {
 public:
  // Loads a .ttf/.otf; returns null (and logs an error naming the file) when it cannot.
  [[nodiscard]] static std::shared_ptr<Font> Load(const std::string& path);
  // The default rounded display font and the icon font, found among the system's font packages.
  [[nodiscard]] static std::shared_ptr<Font> DefaultText();
  [[nodiscard]] static std::shared_ptr<Font> DefaultIcons();

  virtual ~Font() = default;
  [[nodiscard]] virtual const GlyphMetrics& Glyph(char32_t codePoint) = 0;
  [[nodiscard]] virtual float Kerning(char32_t left, char32_t right) = 0;  // in font-size units
  [[nodiscard]] virtual float Ascent() const = 0;                          // in font-size units
  [[nodiscard]] virtual float Descent() const = 0;                         // negative, in font-size units
  [[nodiscard]] virtual float LineHeight() const = 0;                      // in font-size units
  // How fast the field changes: distance-field units (the atlas value's full 0..1 range) per font-size unit.
  // Text drawn at p pixels per font-size unit has p / SdfSpread() screen pixels per field unit, the SdfText
  // material's sdfSharpness (SdfSharpness below).
  [[nodiscard]] virtual float SdfSpread() const = 0;
  [[nodiscard]] float SdfSharpness(float pixelSize) const {
    float spread = SdfSpread();
    return spread > 0 ? pixelSize / spread : 1.0f;
  }
  // The atlas is A8 and keeps its size, so a glyph's UVs never change once returned (its pixels appear
  // when Atlas()->version is bumped).
  [[nodiscard]] virtual const ImagePtr& Atlas() const = 0;
  [[nodiscard]] virtual const std::string& Path() const = 0;

  // Decodes UTF-8; invalid bytes become U+FFFD.
  [[nodiscard]] static std::u32string DecodeUtf8(std::string_view text);
};

using FontPtr = std::shared_ptr<Font>;

}  // namespace sky
