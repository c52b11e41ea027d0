// Frame time of the showcase at 576 x 1280 through OpenGL (llvmpipe under Xvfb on CI machines), and the CPU
// cost of gathering, culling and sorting 2,000 block renderers with the null renderer.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/render/WindowRenderer.h"
#include "tools/showcase/ShowcaseScene.h"

namespace sky::bench {

namespace {

// Times a whole visible frame: event pump, engine step, present and the GPU wait. Each setup
// failure reports through SkipWithError and returns before the timed loop is reached.
void BM_ShowcaseFrame(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  // An unset DISPLAY and an empty one both count as no display, and the pointer is tested first
  // because getenv may return null.
  if (display == nullptr || *display == 0) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  std::string error;
  sky::WindowOptions options;
  options.width = 576;
  options.height = 1280;
  options.hidden = true;
  // With vsync on, Present could wait for the display's refresh, and the wait would be timed as
  // rendering cost.
  options.vsync = false;
  auto window = sky::Window::Open(options, error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto renderer = sky::CreateWindowRenderer(*window, error);
  if (!renderer) {
    state.SkipWithError(error.c_str());
    return;
  }
  {
    // The engine lives in its own scope, so it and the modules it holds are gone before the window
    // they draw to is destroyed.
    sky::Engine engine;
    engine.UseVirtualClock(1.0f / 60.0f);
    auto* input = engine.AddModule<sky::InputModule>();
    auto* render = engine.AddModule<sky::RenderModule>(std::move(renderer));
    sky::AddShowcaseModules(engine);
    sky::BuildShowcaseScene(engine);
    for (int i = 0; i < 10; ++i) {  // warm-up: uploads, glyphs, shader compilation in the driver
      window->PumpEvents(*input);
      engine.Step();
      window->Present();
    }
    for (auto _ : state) {
      window->PumpEvents(*input);
      engine.Step();
      window->Present();
      glFinish();  // count the rasterising, not only the submission
    }
    // Read inside the engine's scope, since render points at a module that ends with it; the local
    // renderer was moved from and can't be asked.
    state.counters["draw_calls"] = render->renderer().stats().drawCalls;
    state.counters["triangles"] = double(render->renderer().stats().triangles);
  }
}
BENCHMARK(BM_ShowcaseFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Adds RenderModule without passing a renderer, so no window or display is needed. There is no
// warm-up step: the first Step on the new scene falls inside the timed loop.
void BM_GatherTwoThousandBlocksNullRenderer(benchmark::State& state) {
  sky::Engine engine;
  engine.UseVirtualClock(1.0f / 60.0f);
  auto* render = engine.AddModule<sky::RenderModule>();
  sky::GameObject* cameraObject = sky::GameObject::Create("Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->AddComponent<sky::Camera>();
  cameraObject->transform().SetPosition({0, 20, -20});
  cameraObject->transform().LookAt({0, 0, 20});
  sky::GameObject::Create("Sun")->AddComponent<sky::Light>()->transform().SetEulerAngles({50, -30, 0});
  sky::MeshPtr brick = sky::Primitives::RoundedBox({0.5f, 0.2f, 0.35f}, 0.05f, 2);
  // Neighbouring blocks take different materials (i % 4), so creation order is not already grouped
  // by material.
  sky::MaterialPtr colours[4];
  for (int i = 0; i < 4; ++i)
    colours[i] = sky::Material::Create(sky::Shader::Lit, sky::Color(0.2f * i, 0.5f, 0.8f));
  for (int i = 0; i < 2000; ++i) {
    sky::GameObject* block = sky::GameObject::Create("Block");
    // Lays the blocks out 40 to a row in 50 rows. The integer division is intended: block 85 gets
    // x = 5 - 20 = -15 and z = 85 / 40 = 2.
    block->transform().SetPosition({float(i % 40) - 20, 0, float(i / 40)});
    block->AddComponent<sky::MeshRenderer>(brick, colours[i % 4]);
  }
  for (auto _ : state)
    engine.Step();
  state.counters["draws"] = render->renderer().stats().drawCalls;
}
BENCHMARK(BM_GatherTwoThousandBlocksNullRenderer)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace sky::bench

BENCHMARK_MAIN();
