#pragma once
// The OpenGL renderer of a desktop window: it draws into the window's context at the window's drawable size.
#include <memory>
#include <string>

#include "engine/platform/Window.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/Renderer.h"

namespace sky {

// At a quality tier (Automatic: from the driver); null (and `error`) when the renderer cannot start. The
// renderer must not outlive `window`.
[[nodiscard]] std::unique_ptr<Renderer> CreateWindowRenderer(
    Window& window, std::string& error, RenderQuality quality = RenderQuality::AUTOMATIC);

}  // namespace sky
