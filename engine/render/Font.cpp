/*
 * Loads TrueType and OpenType fonts and turns code points into quads: sizes in font-size units
 * plus a rectangle in a distance-field atlas. Load reads the file and runs Init once. After that
 * Glyph rasterises a code point on first request, Place finds room for it, and the result is
 * cached, so metrics and UVs stay fixed for the font's life. New pixels raise the atlas version,
 * which makes the renderer upload the image again.
 */
#include "engine/render/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>

#include "engine/core/BoundedFile.h"
#include "engine/core/Log.h"

namespace sky {
namespace {

// Atlas resolution: glyphs are rasterised at this many atlas pixels per em. With the field spreading
// SDF_PADDING pixels either side of the outline, text stays crisp from a few pixels up to several hundred.
constexpr float ATLAS_PIXELS_PER_EM = 48.0f;
constexpr int SDF_PADDING = 5;
constexpr unsigned char SDF_ON_EDGE = 128;
// 128 / 5 = 25.6 steps per atlas pixel: the value is 128 on the outline and reaches 0 exactly 5
// pixels outside it, so the padding is just wide enough for the whole outer ramp.
constexpr float SDF_PIXEL_DISTANCE_SCALE = float(SDF_ON_EDGE) / SDF_PADDING;
// Fixed size, so a glyph's UVs never change once handed out; it holds about 800 glyphs at this resolution.
constexpr int ATLAS_WIDTH = 1024;
constexpr int ATLAS_HEIGHT = 2048;
constexpr int GLYPH_GAP = 1;  // keeps bilinear sampling of one glyph from bleeding into its neighbour

class TrueTypeFont final : public Font {
 public:
  TrueTypeFont(std::string path, std::vector<unsigned char> data)
      : path_(std::move(path)), data_(std::move(data)) {}

  // Must succeed before the font is used; Load drops it otherwise. Metrics become ems here: with
  // 1000 units per em, ascent 800, descent -200 and gap 90 give a line height of 1.09, the descent
  // being subtracted because it is negative.
  bool Init() {
    int offset = stbtt_GetFontOffsetForIndex(data_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info_, data_.data(), offset)) return false;
    scale_ = stbtt_ScaleForMappingEmToPixels(&info_, 1.0f);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info_, &ascent, &descent, &lineGap);
    ascent_ = ascent * scale_;
    descent_ = descent * scale_;
    lineHeight_ = (ascent - descent + lineGap) * scale_;
    atlas_ = std::make_shared<Image>();
    atlas_->width = ATLAS_WIDTH;
    atlas_->height = ATLAS_HEIGHT;
    atlas_->format = ImageFormat::A8;
    atlas_->pixels.assign(size_t(ATLAS_WIDTH) * ATLAS_HEIGHT, 0);
    return true;
  }

  // Blank results are cached too, so a missing glyph or a full atlas costs one attempt per code
  // point. The returned reference stays valid as more glyphs arrive, because unordered_map does
  // not move its elements when it grows.
  const GlyphMetrics& Glyph(char32_t codePoint) override {
    auto found = glyphs_.find(codePoint);
    if (found != glyphs_.end()) return found->second;
    return glyphs_.emplace(codePoint, Rasterise(codePoint)).first->second;
  }

  float Kerning(char32_t left, char32_t right) override {
    // The pair is ordered: A then V gives 0x0000004100000056, while V then A is a separate entry.
    uint64_t key = (uint64_t(left) << 32) | uint64_t(right);
    auto found = kerning_.find(key);
    if (found != kerning_.end()) return found->second;
    float value = stbtt_GetCodepointKernAdvance(&info_, int(left), int(right)) * scale_;
    kerning_.emplace(key, value);
    return value;
  }

  float Ascent() const override { return ascent_; }
  float Descent() const override { return descent_; }
  float LineHeight() const override { return lineHeight_; }
  // 25.6 / 255 * 48 is about 4.82 field units per em, so text drawn at 48 pixels gets a sharpness
  // near 10.
  float SdfSpread() const override { return SDF_PIXEL_DISTANCE_SCALE / 255.0f * ATLAS_PIXELS_PER_EM; }
  const ImagePtr& Atlas() const override { return atlas_; }
  const std::string& Path() const override { return path_; }

 private:
  GlyphMetrics Rasterise(char32_t codePoint) {
    GlyphMetrics metrics;
    int glyph = stbtt_FindGlyphIndex(&info_, int(codePoint));
    if (glyph == 0) return metrics;
    int advance = 0, leftBearing = 0;
    stbtt_GetGlyphHMetrics(&info_, glyph, &advance, &leftBearing);
    metrics.advance = advance * scale_;
    // Set before the outline is fetched: a space, or a glyph the atlas has no room for, still
    // counts as present and keeps its advance.
    metrics.valid = true;

    int width = 0, height = 0, xOffset = 0, yOffset = 0;
    unsigned char* field =
        stbtt_GetGlyphSDF(&info_, scale_ * ATLAS_PIXELS_PER_EM, glyph, SDF_PADDING, SDF_ON_EDGE,
                          SDF_PIXEL_DISTANCE_SCALE, &width, &height, &xOffset, &yOffset);
    if (field == nullptr || width <= 0 || height <= 0) {  // blank glyphs (space) have no outline
      if (field) stbtt_FreeSDF(field, nullptr);
      return metrics;
    }
    int x = 0, y = 0;
    if (!Place(width, height, x, y)) {
      stbtt_FreeSDF(field, nullptr);
      Log::Warning("Font atlas of " + path_ + " is full; glyph U+" + std::to_string(uint32_t(codePoint)) +
                   " is drawn as blank");
      return metrics;
    }
    // stb writes rows top-down; the atlas is bottom-up.
    for (int row = 0; row < height; ++row) {
      const unsigned char* source = field + size_t(row) * width;
      // With y = 1 and height = 10, source row 0 lands in atlas row 10 and source row 9 in atlas
      // row 1.
      uint8_t* target = atlas_->pixels.data() + size_t(y + height - 1 - row) * atlas_->width + x;
      std::copy(source, source + width, target);
    }
    stbtt_FreeSDF(field, nullptr);
    // Without the bump the renderer would keep its old copy of the atlas and the new glyph would
    // not appear.
    atlas_->version++;

    const float unitsPerPixel = 1.0f / ATLAS_PIXELS_PER_EM;
    metrics.bearingX = xOffset * unitsPerPixel;
    // stb measures y downwards from the baseline to the top of the box, so the bottom edge is
    // -(yOffset + height): -40 and 50 give -10 pixels, about -0.21 em. The box includes the
    // padding.
    metrics.bearingY = -float(yOffset + height) * unitsPerPixel;
    metrics.width = width * unitsPerPixel;
    metrics.height = height * unitsPerPixel;
    metrics.u0 = float(x) / atlas_->width;
    metrics.u1 = float(x + width) / atlas_->width;
    metrics.v0 = float(y) / atlas_->height;
    metrics.v1 = float(y + height) / atlas_->height;
    return metrics;
  }

  // Shelf packing: glyphs fill a row left to right; a new shelf opens above when a glyph does not fit.
  bool Place(int width, int height, int& x, int& y) {
    if (width + GLYPH_GAP > atlas_->width) return false;
    if (shelfX_ + width + GLYPH_GAP > atlas_->width) {
      shelfY_ += shelfHeight_ + GLYPH_GAP;
      shelfX_ = 0;
      shelfHeight_ = 0;
    }
    if (shelfY_ + height + GLYPH_GAP > atlas_->height) return false;
    // Widths 30 and 20 on an empty shelf land at x = 1 and x = 32, which leaves column 31 blank
    // between them.
    x = shelfX_ + GLYPH_GAP;
    y = shelfY_ + GLYPH_GAP;
    shelfX_ += width + GLYPH_GAP;
    shelfHeight_ = std::max(shelfHeight_, height);
    return true;
  }

  std::string path_;
  std::vector<unsigned char> data_;  // stb_truetype reads the file in place
  stbtt_fontinfo info_{};
  float scale_ = 1;  // font units to ems
  float ascent_ = 0, descent_ = 0, lineHeight_ = 0;
  ImagePtr atlas_;
  std::unordered_map<char32_t, GlyphMetrics> glyphs_;
  std::unordered_map<uint64_t, float> kerning_;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};

// The first path that exists decides the result, even when Load then returns null. The error_code
// overload makes a path that cannot be checked count as absent instead of throwing.
FontPtr LoadFirst(std::initializer_list<const char*> paths) {
  for (const char* path : paths) {
    std::error_code error;
    if (std::filesystem::exists(path, error)) return Font::Load(path);
  }
  std::string list;
  for (const char* path : paths)
    list += std::string(list.empty() ? "" : ", ") + path;
  Log::Error("No font found at " + list);
  return nullptr;
}

}  // namespace

FontPtr Font::Load(const std::string& path) {
  std::vector<unsigned char> data;
  if (FileReadResult read = ReadBoundedFile(path, MAX_FONT_FILE_BYTES, data); !read.Ok()) {
    Log::Error("Cannot open font " + path + ": " + read.problem);
    return nullptr;
  }
  if (data.empty()) {
    Log::Error("Font file is empty: " + path);
    return nullptr;
  }
  auto font = std::make_shared<TrueTypeFont>(path, std::move(data));
  if (!font->Init()) {
    Log::Error("Not a TrueType/OpenType font: " + path);
    return nullptr;
  }
  return font;
}

FontPtr Font::DefaultText() {
  static std::mutex mutex;
  // A failed search leaves the pointer null, so the next call searches again; once found, the one
  // font is shared by all callers.
  static FontPtr font;
  std::lock_guard lock(mutex);
  if (!font)
    font = LoadFirst({"/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
                      "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf"});
  return font;
}

FontPtr Font::DefaultIcons() {
  static std::mutex mutex;
  static FontPtr font;
  std::lock_guard lock(mutex);
  if (!font) font = LoadFirst({"/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf"});
  return font;
}

// UTF-8 as RFC 3629 defines it: overlong forms, surrogates and values past U+10FFFF are invalid. Each
// maximal invalid subsequence becomes one U+FFFD, and decoding resumes at the first byte that could start a
// character.
std::u32string Font::DecodeUtf8(std::string_view text) {
  constexpr char32_t REPLACEMENT = 0xFFFD;
  std::u32string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    int length = 0;
    char32_t value = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      value = lead & 0x0F;
      if (lead == 0xE0) low = 0xA0;   // overlong
      if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      value = lead & 0x07;
      if (lead == 0xF0) low = 0x90;   // overlong
      if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
    } else {
      // Reached by stray continuation bytes (80..BF), by C0 and C1, which could only begin
      // overlong forms, and by F5..FF.
      out.push_back(REPLACEMENT);
      ++i;
      continue;
    }
    size_t k = 1;
    bool ok = true;
    for (; k < size_t(length); ++k) {
      if (i + k >= text.size()) {
        ok = false;
        break;
      }
      unsigned char c = byte(i + k);
      unsigned char lo = k == 1 ? low : 0x80, hi = k == 1 ? high : 0xBF;
      if (c < lo || c > hi) {
        ok = false;
        break;
      }
      // E2 82 AC gives 2, then 0x82, then 0x20AC, the euro sign.
      value = (value << 6) | (c & 0x3F);
    }
    if (ok) {
      out.push_back(value);
      i += size_t(length);
    } else {
      out.push_back(REPLACEMENT);
      // k counts the accepted bytes, so the offending one is decoded again: E2 82 41 gives one
      // U+FFFD followed by A.
      i += k;
    }
  }
  return out;
}

}  // namespace sky
