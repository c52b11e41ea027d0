#pragma once
// The OpenGL 3.3 core renderer. It draws into its own framebuffer (multisampled at the high tier where the
// driver allows) and copies the finished frame to the window, which also lets it read the frame back for
// screenshots at any time. Below full render scale the 3D views draw into a smaller target that is
// upscaled into the frame before the first overlay, so UI and text keep the window's resolution.
#include <functional>
#include <memory>
#include <string>

#include "engine/render/RenderQuality.h"
#include "engine/render/Renderer.h"

namespace sky {

struct GlRendererOptions {
  // Automatic picks Low on a software rasteriser (from GL_RENDERER), High otherwise.
  RenderQuality quality = RenderQuality::AUTOMATIC;
  // 0: the tier's own; else the 3D view's fraction of the window, MIN_RENDER_SCALE to 1. Below 1 there is
  // no multisampling: a scaled copy cannot read or write a multisampled buffer.
  float renderScale = 0;
  // Size of the window's drawable, for the final copy; null copies at the frame's own size.
  std::function<void(int& width, int& height)> drawableSize;
  // Reads false once the GL context is gone, so that late destruction frees nothing on a dead context.
  std::shared_ptr<const bool> contextAlive;
};

// Needs a current OpenGL 3.3 (or later) core context. Null, with the reason, when the context is unusable.
[[nodiscard]] std::unique_ptr<Renderer> CreateGlRenderer(const GlRendererOptions& options,
                                                         std::string& error);

}  // namespace sky
