/*
 * Settles how much work a frame costs: a request becomes a concrete tier, and the tier becomes a
 * set of drawing limits. ResolveRenderQuality has to run before LookOfQuality, which asserts that
 * AUTOMATIC is gone. Nothing here keeps state.
 */
#include "engine/render/RenderQuality.h"

#include <algorithm>
#include <cassert>
#include <cctype>

namespace sky {
namespace {

bool ContainsIgnoringCase(std::string_view text, std::string_view word) {
  // tolower is undefined for negative values, which a plain char above 127 can be, hence the cast.
  auto lower = [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); };
  auto found = std::search(text.begin(), text.end(), word.begin(), word.end(),
                           [&](char a, char b) { return lower(a) == lower(b); });
  return found != text.end();
}

}  // namespace

std::optional<RenderQuality> ParseRenderQuality(std::string_view text) {
  if (text == "low") return RenderQuality::LOW;
  if (text == "high") return RenderQuality::HIGH;
  return std::nullopt;
}

const char* RenderQualityName(RenderQuality quality) {
  switch (quality) {
    case RenderQuality::AUTOMATIC:
      return "automatic";
    case RenderQuality::LOW:
      return "low";
    case RenderQuality::HIGH:
      return "high";
  }
  assert(false && "every tier has a name");
  return "automatic";
}

bool IsSoftwareRasterizer(std::string_view glRenderer) {
  // Mesa: "llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "SWR (LLVM ...)"; Windows' "GDI Generic";
  // "Apple Software Renderer"; Mesa's classic "Software Rasterizer".
  static constexpr std::string_view SOFTWARE_NAMES[] = {"llvmpipe", "softpipe", "swrast", "software",
                                                        "gdi generic"};
  for (std::string_view name : SOFTWARE_NAMES)
    if (ContainsIgnoringCase(glRenderer, name)) return true;
  // Three letters could turn up inside unrelated names, so this one counts only as an upper-case
  // prefix.
  return glRenderer.starts_with("SWR");
}

RenderQuality ResolveRenderQuality(RenderQuality requested, std::string_view glRenderer) {
  if (requested != RenderQuality::AUTOMATIC) return requested;
  // A renderer string that matches no known name, an empty one included, resolves to HIGH.
  return IsSoftwareRasterizer(glRenderer) ? RenderQuality::LOW : RenderQuality::HIGH;
}

RenderQualityLook LookOfQuality(RenderQuality resolved) {
  assert(resolved != RenderQuality::AUTOMATIC && "resolve the tier first");
  // HIGH keeps the struct's defaults: 4 samples, 9 shadow taps, the scene's own shadow resolution
  // and full scale.
  RenderQualityLook look;
  if (resolved == RenderQuality::LOW) {
    look.samples = 0;
    look.shadowTaps = 1;
    look.shadowResolution = LOW_TIER_SHADOW_RESOLUTION;
    look.renderScale = LOW_TIER_RENDER_SCALE;
  }
  return look;
}

}  // namespace sky
