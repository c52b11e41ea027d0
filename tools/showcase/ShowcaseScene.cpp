/*
 * Fills the active scene with a small island world that shows many renderer features in one view:
 * lit and outlined shapes, fog, shadows, text, particles, a trail and a camera drawing into a
 * texture. The builder runs once, top to bottom, using small helpers that join a mesh, a material
 * and a place; afterwards components move things by the engine's clock. Layout comes from
 * constants and index arithmetic, and particles from fixed seeds, so the scene is repeatable. Add
 * the modules first, since the UI half needs its own.
 */
#include "tools/showcase/ShowcaseScene.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"

#if defined(SKYSTAIRS_HAS_SHOWCASE_UI)
#include "engine/ui/UiModule.h"
#include "tools/showcase/ShowcaseUi.h"
#endif

namespace sky {
namespace {

const Color RED = Color::FromHex(0xF2564B);
const Color BLUE = Color::FromHex(0x3F8CF2);
const Color GREEN = Color::FromHex(0x4CCB5E);
const Color YELLOW = Color::FromHex(0xFFC83D);
const Color PURPLE = Color::FromHex(0xA66BF2);
const Color SAND = Color::FromHex(0xF4E9D8);
const Color WATER = Color::FromHex(0x49B6E8);
const Color WOOD = Color::FromHex(0xB98257);
const Color LEAF = Color::FromHex(0x5FC46E);

// Moves its object around a centre, for the trail.
class ShowcaseOrbit final : public Component {
 public:
  Vector3 centre;
  float radius = 1;
  float degreesPerSecond = 120;
  float bobHeight = 0.2f;
  void Update() override {
    // The angle comes from the total time, not a running sum, so it does not drift with the step
    // length. At 120 degrees per second a lap takes 3 s, and the doubled angle in the height gives
    // two rises and falls per lap.
    float a = Time::time() * degreesPerSecond * Mathf::DEG_TO_RAD;
    transform().SetPosition(centre +
                            Vector3{std::cos(a) * radius, std::sin(a * 2) * bobHeight, std::sin(a) * radius});
  }
};

class ShowcaseSpin final : public Component {
 public:
  float degreesPerSecond = 45;
  void Update() override { transform().Rotate({0, degreesPerSecond * Time::deltaTime(), 0}); }
};

// Without a parent the object is a root and the local position is its world position. The mesh and
// material are taken by value, so a caller can pass the same pointer again to share one between
// objects.
GameObject* Solid(const char* name, MeshPtr mesh, MaterialPtr material, Vector3 position,
                  Transform* parent = nullptr) {
  GameObject* o = GameObject::Create(name, parent);
  o->transform().SetLocalPosition(position);
  o->AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
  return o;
}

MaterialPtr Lit(Color c, const char* name) {
  return Material::Create(Shader::Lit, c, name);
}

// A stick figure: capsule body, sphere head, a name over it.
GameObject* Figure(const char* name, Color color, Vector3 position, bool outlined) {
  // The root stands at the figure's feet and has no mesh, so the parts' heights are measured from
  // the ground: the head's centre at 1.38 with radius 0.26 ends at 1.64, below the name at 2.0.
  GameObject* root = GameObject::Create(name);
  root->transform().SetPosition(position);
  MaterialPtr skin = Lit(color, name);
  Solid("Body", Primitives::Capsule(0.28f, 1.1f), skin, {0, 0.55f, 0}, &root->transform());
  Solid("Head", Primitives::Sphere(0.26f), skin, {0, 1.38f, 0}, &root->transform());
  if (outlined) {
    Outline* outline = root->AddComponent<Outline>();
    outline->color = Color::White();
    outline->width = 5;
  }
  GameObject* label = GameObject::Create("Name", &root->transform());
  label->transform().SetLocalPosition({0, 2.0f, 0});
  TextMesh* text = label->AddComponent<TextMesh>();
  text->text = name;
  text->characterSize = 0.42f;
  text->color = Color::White();
  text->outlineWidth = 0.18f;
  text->outlineColor = color * 0.55f;
  text->billboard = true;
  return root;
}

}  // namespace

void AddShowcaseModules(Engine& engine) {
#if defined(SKYSTAIRS_HAS_SHOWCASE_UI)
  if (engine.GetModule<ui::UiModule>() == nullptr) engine.AddModule<ui::UiModule>();
#else
  (void)engine;
#endif
}

// Heights are matched by hand: the lower island's top is y = 0, the upper one's y = 2.5, and a box
// or ball resting on either is placed at that height plus half its own. Moving or resizing an
// island means moving what stands on it.
void BuildShowcaseScene(Engine& engine) {
  (void)engine;
  RenderSettings& settings = RenderSettings::Current();
  // Fog and camera background share this colour, so far things fade into the backdrop. Linear fog
  // is complete at 70, well short of the far plane at 150, which hides the place where the
  // 400-wide sea is cut off.
  Color sky{showcase::BACKGROUND[0], showcase::BACKGROUND[1], showcase::BACKGROUND[2]};
  settings.ambientLight = Color(0.56f, 0.58f, 0.66f);
  settings.fog = true;
  settings.fogMode = FogMode::Linear;
  settings.fogColor = sky;
  settings.fogStartDistance = 22;
  settings.fogEndDistance = 70;
  settings.shadowDistance = 40;

  GameObject* cameraObject = GameObject::Create("Main Camera");
  cameraObject->SetTag("MainCamera");
  Camera* camera = cameraObject->AddComponent<Camera>();
  camera->fieldOfView = 52;
  camera->nearClipPlane = 0.5f;
  camera->farClipPlane = 150;
  camera->backgroundColor = sky;
  // Position first: LookAt works out the rotation from where the camera stands. The target is 12
  // below and 16 ahead, so the view tilts down by about 37 degrees.
  cameraObject->transform().SetPosition({0, 12.5f, -9.5f});
  cameraObject->transform().LookAt({0, 0.5f, 6.5f});

  GameObject* sun = GameObject::Create("Sun");
  sun->transform().SetEulerAngles({52, -35, 0});
  Light* light = sun->AddComponent<Light>();
  light->color = Color(1.0f, 0.96f, 0.9f);
  light->intensity = 0.5f;
  light->shadowStrength = 0.6f;

  // Sea and islands.
  GameObject* sea =
      Solid("Sea", Primitives::Plane({400, 400}), Material::Create(Shader::Lit, WATER, "Sea"), {0, -1.4f, 0});
  sea->GetComponent<MeshRenderer>()->castShadows = false;
  sea->GetComponent<MeshRenderer>()->receiveShadows = false;  // islands' shadows on open water look heavy
  MaterialPtr sand = Lit(SAND, "Ground");
  Solid("Island", Primitives::RoundedBox({9, 1.2f, 15}, 0.45f, 4), sand, {0, -0.6f, 3.5f});
  // The ten stairs of 0.25 by 0.5 climb 2.5 over a run of 5, from the lower island's edge at z =
  // 11 to this one's at z = 16, so its top at 1.9 + 0.6 = 2.5 has to match.
  Solid("UpperIsland", Primitives::RoundedBox({9, 1.2f, 7}, 0.45f, 4), sand, {0, 1.9f, 19.5f});

  // Loose blocks in team colours, the shared material per colour as the game does it.
  const Color teams[4] = {RED, BLUE, GREEN, YELLOW};
  MaterialPtr teamMaterials[4];
  for (int t = 0; t < 4; ++t)
    teamMaterials[t] = Lit(teams[t], "Block");
  MeshPtr brick = Primitives::RoundedBox({0.55f, 0.22f, 0.36f}, 0.05f, 2);
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 6; ++column) {
      // Steps of 3 and 7 are not multiples of 4, so neighbours along a row or a column differ in
      // colour. Row 0 runs 0, 3, 2, 1, 0, 3 and row 1 starts at 3.
      int team = (row * 7 + column * 3) % 4;
      Vector3 p{-3.2f + column * 0.8f + (row % 2) * 0.3f, 0.11f, -1.6f + row * 1.1f};
      GameObject* b = Solid("Block", brick, teamMaterials[team], p);
      // A scattered but repeatable turn of whole degrees from -20 to 19: row 1, column 2 gives 143
      // % 40 - 20 = 3.
      b->transform().SetEulerAngles({0, float((row * 37 + column * 53) % 40 - 20), 0});
    }

  // The lit box the render tests look at: a plain cube in the middle of the view.
  GameObject* probe =
      Solid("ProbeBox", Primitives::Box({1.4f, 1.4f, 1.4f}), Lit(RED, "ProbeBox"), {0, 0.7f, 4.2f});
  (void)probe;

  // Characters.
  GameObject* player = Figure("Player", BLUE, {-1.8f, 0, 2.2f}, true);
  for (int i = 0; i < 4; ++i) {  // the stack on its back
    // Parented to the player, so the offsets start at its feet. Steps of 0.23 leave a 0.01 gap
    // between bricks 0.22 high, and material 1 is the player's blue.
    Solid("Carried", brick, teamMaterials[1], {0, 0.7f + i * 0.23f, -0.38f}, &player->transform());
  }
  Figure("Rosa", RED, {2.2f, 0, 6.5f}, false);
  Figure("Kai", GREEN, {-2.6f, 0, 9.0f}, false);

  // Props: every primitive.
  Solid("Ball", Primitives::Sphere(0.6f, 32, 20), Lit(PURPLE, "Ball"), {2.6f, 0.6f, 2.0f});
  Solid("Pillar", Primitives::Cylinder(0.45f, 2.4f, 28), Lit(Color::FromHex(0xE9EEF5), "Pillar"),
        {-3.5f, 1.2f, 6.0f});
  for (Vector3 at : {Vector3{3.4f, 0, 9.5f}, Vector3{-3.6f, 2.5f, 18.0f}, Vector3{3.5f, 2.5f, 21.0f}}) {
    Solid("Trunk", Primitives::Cylinder(0.16f, 0.7f, 12), Lit(WOOD, "Trunk"), at + Vector3{0, 0.35f, 0});
    Solid("Crown", Primitives::Cone(0.75f, 1.7f, 24), Lit(LEAF, "Crown"), at + Vector3{0, 1.5f, 0});
  }
  GameObject* crate = Solid("Crate", Primitives::RoundedBox({1.1f, 1.1f, 1.1f}, 0.18f, 4),
                            Lit(YELLOW, "Crate"), {-3.0f, 0.55f, 1.2f});
  crate->AddComponent<ShowcaseSpin>()->degreesPerSecond = 30;

  // The bridge: stairs from the island up to the next one, with a gate.
  GameObject* stairs = Solid("Stairs", Primitives::Stairs(10, 2.0f, 0.25f, 0.5f),
                             Lit(Color::FromHex(0xFFFFFF), "Stairs"), {1.5f, 0, 11.0f});
  stairs->GetComponent<MeshRenderer>()->material()->SetColor(Color::FromHex(0xFF9E80));
  Solid("Podium", Primitives::RoundedBox({2.4f, 0.8f, 1.6f}, 0.2f, 3),
        Lit(Color::FromHex(0xFFD36B), "Podium"), {-1.5f, 2.9f, 20.0f});

  // Title on the far island.
  GameObject* title = GameObject::Create("Title");
  title->transform().SetPosition({0, 5.4f, 22.5f});
  // Nearly the camera's own downward tilt of 37 degrees, so the text faces the view without being
  // a billboard.
  title->transform().SetEulerAngles({38, 0, 0});
  TextMesh* titleText = title->AddComponent<TextMesh>();
  titleText->text = "Skystairs";
  titleText->characterSize = 1.3f;
  titleText->color = Color::FromHex(0xFFF6E0);
  titleText->outlineWidth = 0.2f;
  titleText->outlineColor = Color::FromHex(0xE0603E);

  // Confetti over the podium.
  GameObject* confetti = GameObject::Create("Confetti");
  confetti->transform().SetPosition({-1.5f, 3.4f, 20.0f});
  confetti->transform().SetEulerAngles({-90, 0, 0});  // the cone opens along forward: point it up
  ParticleSystem* burst = confetti->AddComponent<ParticleSystem>();
  burst->shapeAngle = 30;
  burst->shapeRadius = 0.3f;
  burst->startSpeed = {5, 8};
  burst->startLifetime = {1.6f, 2.4f};
  burst->startSize = {0.18f, 0.3f};
  burst->startColor = Color::FromHex(0xFF5FA2);
  burst->startColor2 = Color::FromHex(0xFFE15F);
  burst->randomBetweenTwoColors = true;
  burst->gravityModifier = 0.45f;
  burst->drag = 0.6f;
  burst->rateOverTime = 40;
  burst->colorOverLifetime = true;
  // A fixed seed repeats the same particles on each run, which a picture taken at a set frame
  // relies on.
  burst->randomSeed = 7;
  // Comes after the settings so that these 60 start with them. Without it the first frames would
  // show few pieces, as 40 per second is less than one per frame at 1/60 s.
  burst->Emit(60);

  // Sparkles drawn towards a floating gem by a force field.
  GameObject* gem = Solid("Gem", Primitives::Sphere(0.3f, 16, 10), Lit(Color::FromHex(0x57E3F2), "Gem"),
                          {1.2f, 2.3f, 8.5f});
  gem->GetComponent<MeshRenderer>()->sharedMaterial()->SetFloat(Material::EMISSION, 0.35f);
  ParticleForceField* field = gem->AddComponent<ParticleForceField>();
  field->gravity = 14;
  field->drag = 1.2f;
  GameObject* sparkles = GameObject::Create("Sparkles");
  sparkles->transform().SetPosition({1.2f, 2.3f, 8.5f});
  ParticleSystem* sparkle = sparkles->AddComponent<ParticleSystem>();
  sparkle->shape = ParticleShape::Sphere;
  // The emitter shares the gem's position, so particles start on a shell 1.8 out and the field's
  // pull leads them inwards.
  sparkle->shapeRadius = 1.8f;
  sparkle->emitFromShell = true;
  sparkle->startSpeed = {1, 2};
  sparkle->startLifetime = {0.8f, 1.2f};
  sparkle->startSize = {0.1f, 0.16f};
  sparkle->startColor = Color::FromHex(0xBFF7FF);
  sparkle->rateOverTime = 30;
  sparkle->forceFields.push_back(field);
  sparkle->randomSeed = 3;

  // A glowing orb circling the ball, leaving a trail.
  GameObject* orb =
      Solid("Orb", Primitives::Sphere(0.14f, 16, 10), Lit(Color::White(), "Orb"), {2.6f, 1.6f, 2.0f});
  orb->GetComponent<MeshRenderer>()->sharedMaterial()->SetFloat(Material::EMISSION, 0.8f);
  ShowcaseOrbit* orbit = orb->AddComponent<ShowcaseOrbit>();
  orbit->centre = {2.6f, 1.4f, 2.0f};
  orbit->radius = 1.1f;
  TrailRenderer* trail = orb->AddComponent<TrailRenderer>();
  trail->time = 0.8f;
  trail->startWidth = 0.22f;
  trail->endWidth = 0.0f;
  trail->colorGradient = Gradient(Color::FromHex(0xFFF27A), Color::FromHex(0xFF6FB0).WithAlpha(0));

  // A picture-in-picture screen: a second camera draws the player into a render texture shown on a board.
  auto screen = std::make_shared<RenderTexture>(256, 256);
  GameObject* previewCamera = GameObject::Create("PreviewCamera");
  previewCamera->transform().SetPosition({-1.8f, 1.4f, 5.2f});
  previewCamera->transform().LookAt({-1.8f, 1.0f, 2.2f});
  Camera* preview = previewCamera->AddComponent<Camera>();
  preview->targetTexture = screen;
  // Puts this camera ahead of the main one, so that the texture is filled before the board showing
  // it is drawn.
  preview->depth = -1;
  preview->fieldOfView = 40;
  preview->backgroundColor = Color::FromHex(0x2B3A55);
  preview->allowShadows = false;  // a small picture: the second shadow pass is not worth it
  // Unlit, because the picture already contains the preview camera's lighting and would be shaded
  // a second time.
  MaterialPtr boardMaterial = Material::Create(Shader::Unlit, Color::White(), "Board");
  boardMaterial->SetTexture(Material::MAIN_TEXTURE, screen->AsTexture());
  boardMaterial->cull = CullMode::Off;
  GameObject* board = Solid("Board", Primitives::Plane({1.6f, 1.6f}), boardMaterial, {3.4f, 1.5f, 13.5f});
  board->transform().SetEulerAngles({-90 + 35, 0, 0});  // stand it up, leaning back towards the camera
  board->GetComponent<MeshRenderer>()->castShadows = false;
  // Set 0.1 behind the board along its tilted normal: 0.1 * sin 35 = 0.057 lower and 0.1 * cos 35
  // = 0.082 further back. With half a thickness of 0.06, the frame's face stays 0.04 behind the
  // picture; a change of tilt needs new offsets.
  Solid("BoardFrame", Primitives::RoundedBox({1.8f, 1.8f, 0.12f}, 0.05f, 2),
        Lit(Color::FromHex(0x3B4252), "Frame"), {3.4f, 1.443f, 13.582f})
      ->transform()
      .SetEulerAngles({35, 0, 0});

#if defined(SKYSTAIRS_HAS_SHOWCASE_UI)
  BuildShowcaseUi(engine);
#endif
}

}  // namespace sky
