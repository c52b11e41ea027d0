/*
 * Builds the OpenGL renderer for a window, passing on the quality tier, the context's alive flag
 * and a callback that reads the current drawable size.
 */
#include "engine/render/WindowRenderer.h"

#include "engine/render/GlRenderer.h"

namespace sky {

std::unique_ptr<Renderer> CreateWindowRenderer(Window& window, std::string& error, RenderQuality quality) {
  GlRendererOptions options;
  options.quality = quality;
  options.contextAlive = window.contextAlive();
  options.drawableSize = [&window](int& w, int& h) {
    w = window.drawableWidth();
    h = window.drawableHeight();
  };
  return CreateGlRenderer(options, error);
}

}  // namespace sky
