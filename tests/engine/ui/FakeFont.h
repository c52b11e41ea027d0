#pragma once
// A font with round numbers for layout checks: every glyph advances 0.5 em and is a 0.5 × 0.7 em box on the
// baseline; ascent 0.8, descent −0.2, line height 1.2; 'W' is wide (1 em) and 'Q' has no glyph. Kerning
// between 'A' and 'V' is −0.1 em.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/Font.h"

namespace sky::test {

class FakeFont final : public Font {
 public:
  FakeFont() {
    atlas_ = std::make_shared<Image>();
    atlas_->width = atlas_->height = 64;
    atlas_->format = ImageFormat::A8;
    atlas_->pixels.assign(64 * 64, 0);
  }
  const GlyphMetrics& Glyph(char32_t code) override {
    auto found = glyphs_.find(code);
    if (found != glyphs_.end()) return found->second;
    GlyphMetrics g;
    if (code != U'Q') {
      g.valid = true;
      g.advance = code == U'W' ? 1.0f : 0.5f;
      if (code != U' ') {
        g.width = code == U'W' ? 1.0f : 0.5f;
        g.height = 0.7f;
        g.u0 = 0, g.v0 = 0, g.u1 = 0.25f, g.v1 = 0.25f;
      }
    }
    return glyphs_.emplace(code, g).first->second;
  }
  float Kerning(char32_t left, char32_t right) override {
    return left == U'A' && right == U'V' ? -0.1f : 0.0f;
  }
  float Ascent() const override { return 0.8f; }
  float Descent() const override { return -0.2f; }
  float LineHeight() const override { return 1.2f; }
  float SdfSpread() const override { return 4.0f; }
  const ImagePtr& Atlas() const override { return atlas_; }
  const std::string& Path() const override { return path_; }

 private:
  ImagePtr atlas_;
  std::string path_ = "fake";
  std::unordered_map<char32_t, GlyphMetrics> glyphs_;
};

}  // namespace sky::test
