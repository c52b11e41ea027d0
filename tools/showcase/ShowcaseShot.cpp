// showcase_shot [--out FILE] [--frames N] [--size WxH] [--visible]
// Opens a window, runs the showcase for N frames of 1/60 s and writes the last one as PNG.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderModule.h"
#include "engine/render/WindowRenderer.h"
#include "tools/showcase/ShowcaseScene.h"

// Returns 2 for bad arguments and 1 for a failed start, a window closed early or an unwritten
// picture; 0 comes only from the screenshot callback.
int main(int argc, char** argv) {
  std::string out = "showcase.png";
  int frames = 90, width = 576, height = 1280;
  bool visible = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // An option without its value falls through to the usage text, as does a size that does not
    // parse. Frame counts below 1, or not numbers, become 1, so there is a last frame to capture.
    if (a == "--out" && i + 1 < argc)
      out = argv[++i];
    else if (a == "--frames" && i + 1 < argc)
      frames = std::max(1, std::atoi(argv[++i]));
    else if (a == "--size" && i + 1 < argc && std::sscanf(argv[++i], "%dx%d", &width, &height) == 2) {
    } else if (a == "--visible")
      visible = true;
    else {
      std::fprintf(stderr, "usage: showcase_shot [--out FILE] [--frames N] [--size WxH] [--visible]\n");
      return 2;
    }
  }
  sky::StderrLogSink sink;
  sky::ScopedLogSink scope(sink);
  std::string error;
  sky::WindowOptions options;
  options.width = width;
  options.height = height;
  options.hidden = !visible;
  options.vsync = false;
  auto window = sky::Window::Open(options, error);
  if (!window) {
    std::fprintf(stderr, "showcase_shot: %s\n", error.c_str());
    return 1;
  }
  auto renderer = sky::CreateWindowRenderer(*window, error);
  if (!renderer) {
    std::fprintf(stderr, "showcase_shot: %s\n", error.c_str());
    return 1;
  }
  int status = 1;
  {
    // The inner block destroys the engine, and with it the renderer it took over, before the
    // window that the renderer was made for.
    sky::Engine engine;
    // Time advances by the step, not the wall clock, so 90 frames show the scene at 1.5 s however
    // fast they run.
    engine.UseVirtualClock(1.0f / 60.0f);
    auto* input = engine.AddModule<sky::InputModule>();
    auto* render = engine.AddModule<sky::RenderModule>(std::move(renderer));
    sky::AddShowcaseModules(engine);
    sky::BuildShowcaseScene(engine);
    for (int f = 0; f < frames; ++f) {
      if (!window->PumpEvents(*input)) break;
      // Asked for before the last Step, so that this step's drawing is what gets saved.
      if (f == frames - 1)
        render->RequestScreenshot(out, [&](bool ok, const std::string& message) {
          std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "failed:", message.c_str());
          status = ok ? 0 : 1;
        });
      engine.Step();
      window->Present();
    }
    const sky::RenderStats& stats = render->renderer().stats();
    std::fprintf(stderr, "%d views, %d draw calls, %lld triangles\n", stats.views, stats.drawCalls,
                 static_cast<long long>(stats.triangles));
  }
  return status;
}
