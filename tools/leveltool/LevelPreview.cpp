// skystairs-level-preview <resource path> <out.png> [--view overview|start] [--size WxH]
// Renders a level template as the game would load it, every stage with its blocks laid out in team colours
// and every bridge built, and writes the picture as PNG: a look at a layout without playing it. Needs a
// display (xvfb-run works).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Framework/Core/EventManager.h"
#include "Framework/Core/FrameworkTypes.h"
#include "Framework/Core/MessageManager.h"
#include "Framework/Core/ResourceManager.h"
#include "Framework/Progression/ProgressionTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/LayerNames.h"
#include "engine/data/Registry.h"
#include "engine/input/Input.h"
#include "engine/nav/NavigationModule.h"
#include "engine/nav/NavigationTypes.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/platform/Window.h"
#include "engine/render/Bounds.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/WindowRenderer.h"
#include "engine/tween/TweenModule.h"
#include "game/Bridges/CraftPiece.h"
#include "game/GameTypes.h"
#include "game/Islands/LevelPool.h"
#include "game/Islands/LevelStage.h"
#include "game/Props/Water.h"

namespace {

// Printed to stderr for a bad command line, which ends the run with status 2 before any window is
// opened.
constexpr const char* USAGE =
    "usage: skystairs-level-preview <MapsNew/MapN> <out.png> [--view overview|start] [--size WxH]\n";
// A bare object carrying just the Dummy component. It is parsed from this text into the pool's
// DUMMY slot, so that slot needs no template path.
constexpr const char* DUMMY_STAND_IN = R"({"name": "Dummy", "components": [{"type": "Dummy"}]})";
constexpr int FRAMES = 30;  // blocks grow to full size when shown

// One colour for each input of a stage, taken from the front. The length of this array is also the
// upper limit of the clamp in main, so adding a colour here raises the limit by itself.
const sky::Color TEAM_COLORS[] = {sky::Color::FromHex(0xE8303E), sky::Color::FromHex(0x2F6FEB),
                                  sky::Color::FromHex(0x3CC850), sky::Color::FromHex(0xFFD21E),
                                  sky::Color::FromHex(0x9B4DEB), sky::Color::FromHex(0xFF8A1E)};

// The level's extent, from its renderers; the sea under it reaches to the horizon and is left out.
sky::Bounds LevelExtent(sky::GameObject& level) {
  std::vector<sky::MeshRenderer*> renderers;
  for (sky::MeshRenderer* renderer : level.GetComponentsInChildren<sky::MeshRenderer>())
    if (renderer->gameObject().GetComponent<sky::Water>() == nullptr) renderers.push_back(renderer);
  sky::Bounds extent = renderers.empty() ? sky::Bounds() : renderers.front()->bounds();
  for (sky::MeshRenderer* renderer : renderers)
    extent.Encapsulate(renderer->bounds());
  return extent;
}

void AddLightAndCamera(sky::GameObject& level, bool fromStart) {
  sky::RenderSettings& settings = sky::RenderSettings::Current();
  settings.ambientLight = sky::Color(0.56f, 0.58f, 0.66f);
  settings.shadowDistance = 80;
  sky::GameObject* sun = sky::GameObject::Create("Sun");
  sun->transform().SetEulerAngles({52, -35, 0});
  sky::Light* light = sun->AddComponent<sky::Light>();
  light->intensity = 0.5f;

  sky::Bounds extent = LevelExtent(level);
  sky::Vector3 min = extent.min(), max = extent.max(), centre = extent.center;
  float length = std::max(max.z - min.z, max.x - min.x);
  sky::GameObject* eye = sky::GameObject::Create("Main Camera");
  eye->SetTag("MainCamera");
  sky::Camera* camera = eye->AddComponent<sky::Camera>();
  camera->fieldOfView = 52;
  camera->farClipPlane = 400;
  camera->backgroundColor = sky::Color::FromHex(0xB8DDF4);
  if (fromStart) {
    // Behind the first stage, about where the game's camera starts.
    eye->transform().SetPosition({0, 9, min.z - 8});
    eye->transform().LookAt({0, 0, min.z + 10});
  } else {
    eye->transform().SetPosition({centre.x + length * 0.45f, max.y + length * 0.35f, min.z - length * 0.1f});
    eye->transform().LookAt(centre);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs(USAGE, stderr);
    return 2;
  }
  std::string path = argv[1], out = argv[2];
  bool fromStart = false;
  int width = 1280, height = 960;
  for (int i = 3; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--view" && i + 1 < argc) {
      std::string view = argv[++i];
      if (view != "overview" && view != "start") {
        std::fputs(USAGE, stderr);
        return 2;
      }
      fromStart = view == "start";
    } else if (a == "--size" && i + 1 < argc && std::sscanf(argv[++i], "%dx%d", &width, &height) == 2) {
    } else {
      std::fputs(USAGE, stderr);
      return 2;
    }
  }

  sky::StderrLogSink sink;
  sky::ScopedLogSink scope(sink);
  std::string error;
  sky::WindowOptions options;
  options.width = width;
  options.height = height;
  options.hidden = true;
  options.vsync = false;
  auto window = sky::Window::Open(options, error);
  auto renderer = window ? sky::CreateWindowRenderer(*window, error) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "skystairs-level-preview: %s\n", error.c_str());
    return 1;
  }

  sky::RegisterFrameworkCoreTypes();
  sky::RegisterProgressionTypes();
  sky::RegisterPhysicsTypes();
  sky::RegisterNavigationTypes();
  sky::RegisterRenderTypes();
  sky::RegisterGameTypes();
  const std::string assets = std::string(SKYSTAIRS_SOURCE_DIR) + "/assets";
  if (!sky::PhysicsLayers::LoadFile(assets + "/Physics/Layers.json")) return 1;
  sky::LayerNames::SetLookup(&sky::PhysicsLayers::NameToLayer, &sky::PhysicsLayers::LayerToName);
  sky::Resources::SetRoot(assets);

  int status = 1;
  {
    sky::Engine engine;
    engine.UseVirtualClock(1.0f / 60.0f);
    auto* input = engine.AddModule<sky::InputModule>();
    engine.AddModule<sky::NavigationModule>();
    engine.AddModule<sky::PhysicsModule>();
    engine.AddModule<sky::TweenModule>();
    auto* render = engine.AddModule<sky::RenderModule>(std::move(renderer));
    sky::GameObject* managers = sky::GameObject::Create("Managers");
    managers->AddComponent<sky::EventManager>();
    managers->AddComponent<sky::MessageManager>();
    managers->AddComponent<sky::ResourceManager>();
    auto* pool = managers->AddComponent<sky::LevelPool>();
    pool->pooledTemplates.resize(sky::LevelPool::TEMPLATE_COUNT);
    pool->pooledTemplates[sky::LevelPool::COLLECTIBLE_BRICK].objectTemplate =
        sky::TemplateRef("Blocks/CollectibleBrick");
    pool->pooledTemplates[sky::LevelPool::DUMMY].objectTemplate =
        sky::TemplateRef(sky::Resources::LoadFromText(DUMMY_STAND_IN, "Preview/Dummy"));

    sky::GameObject* level = sky::Resources::Instantiate(path);
    if (level == nullptr) return 1;
    engine.StepFrames(2);
    for (sky::LevelStage* stage : level->GetComponentsInChildren<sky::LevelStage>()) {
      stage->Init(false);
      int inputs = std::clamp(stage->inputCraftablesCount, 1, int(std::size(TEAM_COLORS)));
      stage->ShowColors(std::vector<sky::Color>(TEAM_COLORS, TEAM_COLORS + inputs));
    }
    // Pieces start hidden until someone builds them; here every bridge is shown built.
    for (sky::CraftPiece* piece : level->GetComponentsInChildren<sky::CraftPiece>())
      piece->SetVisible(true);
    AddLightAndCamera(*level, fromStart);
    for (int f = 0; f < FRAMES; ++f) {
      if (!window->PumpEvents(*input)) break;
      if (f == FRAMES - 1)
        render->RequestScreenshot(out, [&](bool ok, const std::string& message) {
          std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "failed:", message.c_str());
          status = ok ? 0 : 1;
        });
      engine.Step();
      window->Present();
    }
  }
  return status;
}
