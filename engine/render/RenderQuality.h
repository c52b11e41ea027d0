#pragma once
// Quality tiers of the OpenGL renderer. A software rasteriser (Mesa's llvmpipe on machines without a GPU)
// spends nearly all of a frame shading fragments, so its tier shades fewer of them: no multisampling, one
// filtered shadow tap instead of nine, a smaller shadow map and the 3D view at a fraction of the window's
// resolution, upscaled under UI and text that stay at full resolution. A GPU gets the full look.
#include <cstdint>
#include <optional>
#include <string_view>

namespace sky {

enum class RenderQuality : uint8_t { AUTOMATIC, LOW, HIGH };

// What a tier draws with.
struct RenderQualityLook {
  int samples = 4;           // multisampling of the frame (0: none)
  int shadowTaps = 9;        // hardware-filtered comparisons per shadowed fragment: 9 or 1
  int shadowResolution = 0;  // 0: the scene's own setting, else at most this many texels a side
  float renderScale = 1;     // the 3D view's resolution as a fraction of the window's
};

// Render scales below this make the 3D view a blur; above 1 there is nothing to gain.
static constexpr float MIN_RENDER_SCALE = 0.25f;
static constexpr float LOW_TIER_RENDER_SCALE = 0.5f;
static constexpr int LOW_TIER_SHADOW_RESOLUTION = 1024;

// "low" or "high" (as the command line and the preferences spell them); empty for anything else.
[[nodiscard]] std::optional<RenderQuality> ParseRenderQuality(std::string_view text);
[[nodiscard]] const char* RenderQualityName(RenderQuality quality);
// True for the renderer strings of Mesa's and other vendors' software rasterisers.
[[nodiscard]] bool IsSoftwareRasterizer(std::string_view glRenderer);
// The tier to draw with: the request unless it is AUTOMATIC, else LOW on a software rasteriser.
[[nodiscard]] RenderQuality ResolveRenderQuality(RenderQuality requested, std::string_view glRenderer);
[[nodiscard]] RenderQualityLook LookOfQuality(RenderQuality resolved);

}  // namespace sky
