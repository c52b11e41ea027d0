#pragma once
// The OpenGL 3.3 core renderer. It draws into its own multisampled framebuffer (4 samples where the driver
// allows, none otherwise) and copies the finished frame to the window, which also lets it read the frame
// back for screenshots at any time.
#include <functional>
#include <memory>
#include <string>

#include "engine/render/Renderer.h"

namespace sky {

struct GlRendererOptions {
  int samples = 4;
  // Size of the window's drawable, for the final copy; null copies at the frame's own size.
  std::function<void(int& width, int& height)> drawableSize;
  // Reads false once the GL context is gone, so that late destruction frees nothing on a dead context.
  std::shared_ptr<const bool> contextAlive;
};

// Needs a current OpenGL 3.3 (or later) core context. Null, with the reason, when the context is unusable.
[[nodiscard]] std::unique_ptr<Renderer> CreateGlRenderer(const GlRendererOptions& options,
                                                         std::string& error);

}  // namespace sky
