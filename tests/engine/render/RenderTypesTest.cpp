/*
 * Checks that scenes written as JSON become render components with the authored values, and that
 * those components can be saved, reloaded and cloned without change. The fixture gives each test
 * an assets folder holding one material and one font, points Resources at it and registers the
 * render types. Build then parses JSON text and instantiates it, while BuildThing wraps a single
 * component in an object for the smaller cases. Several tests compare the full text of the logged
 * errors, so an unexpected error in a build makes them fail.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "tests/engine/data/DataTestFixture.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

// Has to exist on the machine that runs the tests: SetUp copies it with a call that throws when
// the source is absent.
constexpr const char* SYSTEM_FONT = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf";
// Tail of the error for an unknown anchor name. The order of the names is part of the expected
// text.
const std::string ANCHOR_NAMES =
    " (one of UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, "
    "LowerCenter, LowerRight)";

// Every component of the library with values other than its defaults.
constexpr std::string_view SCENERY = R"({
  "name": "Scenery",
  "children": [
    { "name": "Eye", "components": [{ "type": "Camera", "orthographic": true, "fieldOfView": 45,
        "orthographicSize": 8, "nearClipPlane": 0.5, "farClipPlane": 300, "clearFlags": "Depth",
        "backgroundColor": "#102030", "cullingMask": 17, "depth": 2, "rect": [0.1, 0.2, 0.5, 0.6],
        "allowShadows": false }] },
    { "name": "Sun", "components": [{ "type": "Light", "color": [1, 0.9, 0.8, 1], "intensity": 1.5,
        "shadows": false, "shadowStrength": 0.3 }] },
    { "name": "Ground", "components": [{ "type": "MeshRenderer",
        "mesh": { "primitive": "Box", "size": [4, 1, 4] }, "material": "Materials/Ground",
        "castShadows": false, "receiveShadows": false }] },
    { "name": "Ground2", "components": [{ "type": "MeshRenderer",
        "mesh": { "primitive": "Box", "size": [4, 1, 4] }, "material": "Materials/Ground" }] },
    { "name": "Gem", "components": [{ "type": "MeshRenderer", "mesh": "Sphere",
        "material": { "name": "Glow", "shader": "Unlit", "blend": "Additive", "cull": "Off", "renderQueue": 5,
                      "colors": { "_Color": "#FFCC00" }, "floats": { "_Emission": 0.5 } } }] },
    { "name": "Sparks", "components": [{ "type": "ParticleSystem", "duration": 2, "looping": false,
        "playOnAwake": false, "startLifetime": [0.5, 1], "startSpeed": [2, 5], "startSize": 0.1,
        "startRotation": { "min": 0, "max": 90 }, "angularVelocity": 30, "startColor": "#FF0000",
        "startColor2": "#00FF00", "randomBetweenTwoColors": true, "gravityModifier": 1, "drag": 0.2,
        "maxParticles": 50, "worldSpace": false, "useUnscaledTime": true, "randomSeed": 7, "rateOverTime": 0,
        "bursts": [{ "time": 0, "count": 30 }, { "time": 0.5, "count": 5 }], "shape": "Sphere",
        "shapeAngle": 10, "shapeRadius": 1, "emitFromShell": true, "colorOverLifetime": true,
        "lifetimeStartColor": "#FFFFFF", "lifetimeEndColor": "#FFFFFF00", "sizeOverLifetime": true,
        "lifetimeStartSize": 0.5, "lifetimeEndSize": 2, "externalForces": false, "forceFieldMask": 3,
        "forceFields": ["Magnet"], "material": { "shader": "Particle", "blend": "Additive" } }] },
    { "name": "Magnet",
      "components": [{ "type": "ParticleForceField", "gravity": 20, "range": 3, "drag": 1 }] },
    { "name": "Runner", "components": [{ "type": "TrailRenderer", "time": 1, "startWidth": 0.5,
        "endWidth": 0.1,
        "colorGradient": { "keys": [{ "time": 0, "color": "#FF0000" }, { "time": 1, "color": "#0000FF00" }] },
        "minVertexDistance": 0.2, "emitting": false }] },
    { "name": "Label", "components": [{ "type": "TextMesh", "text": "Player", "font": "Fonts/Round.ttf",
        "characterSize": 0.2, "lineSpacing": 1.2, "color": "#00FF00", "anchor": "LowerCenter",
        "alignment": "Right", "billboard": true, "outlineWidth": 0.2, "outlineColor": "#FFFFFF" }] },
    { "name": "Chest",
      "components": [{ "type": "Outline", "color": "#FFFF00", "width": 6, "mode": "OutlineAll" }] }
  ]
})";

// An assets folder of its own: a material asset and a font file under it.
class RenderTypesTest : public sky::test::DataTest {
 protected:
  // The order matters: the files are written before the root is set, and the root and the types
  // are in place before a test builds anything.
  void SetUp() override {
    DataTest::SetUp();
    // The process id and the test name keep test processes that run at the same time out of each
    // other's folders.
    root_ = fs::temp_directory_path() / ("sky-render-types-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_ / "Materials");
    fs::create_directories(root_ / "Fonts");
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before a test loads it.
    std::ofstream(root_ / "Materials/Ground.json")
        << R"({"name": "Ground", "colors": {"_Color": "#336633"}, "floats": {"_Emission": 0.25},)"
           R"( "renderQueue": 10})";
    fs::copy_file(SYSTEM_FONT, root_ / "Fonts/Round.ttf");
    // From here on "Materials/Ground" means Materials/Ground.json in this folder, and
    // "Fonts/Round.ttf" the copied font.
    Resources::SetRoot(root_.string());
    RegisterRenderTypes();
    // Tests compare the whole error text later on, so the setup itself must not leave a line in
    // it.
    ASSERT_EQ(Errors(), "");
  }
  // Deleting the folder uses the overload that fills an error code, so a folder that cannot be
  // removed does not throw out of the teardown.
  void TearDown() override {
    DataTest::TearDown();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // Returns null when the text does not parse or the template cannot be instantiated; the reason
  // is then in Errors(). The name "Tests/Render" shows up in those messages as
  // "Tests/Render.json".
  static GameObject* Build(std::string_view text) {
    std::shared_ptr<const Template> parsed = Resources::LoadFromText(text, "Tests/Render");
    return parsed ? Resources::Instantiate(*parsed) : nullptr;
  }
  // Takes the JSON text of one component object, braces included. The object's name, "Thing", is
  // part of the error messages that the bad value cases expect.
  static GameObject* BuildThing(const std::string& component) {
    return Build(R"({ "name": "Thing", "components": [)" + component + "] }");
  }

  // Assets folder of the running test, created in SetUp and deleted in TearDown.
  fs::path root_;
};

// Each child of SCENERY is looked up by name and its fields are compared with the JSON. Since the
// JSON avoids the defaults, a field that is never read shows up as a wrong value.
TEST_F(RenderTypesTest, AuthoredFieldsReachEveryComponent) {
  GameObject* scenery = Build(SCENERY);
  ASSERT_NE(scenery, nullptr) << Errors();
  EXPECT_EQ(Errors(), "");

  auto& camera = Get<Camera>(scenery, "Eye");
  EXPECT_TRUE(camera.orthographic);
  EXPECT_FLOAT_EQ(camera.fieldOfView, 45);
  EXPECT_FLOAT_EQ(camera.orthographicSize, 8);
  EXPECT_FLOAT_EQ(camera.nearClipPlane, 0.5f);
  EXPECT_FLOAT_EQ(camera.farClipPlane, 300);
  EXPECT_EQ(camera.clearFlags, CameraClearFlags::Depth);
  // A colour of six hex digits carries no alpha and must equal what FromHex makes of the same
  // digits.
  EXPECT_EQ(camera.backgroundColor, Color::FromHex(0x102030));
  EXPECT_EQ(camera.cullingMask, 17u);
  EXPECT_FLOAT_EQ(camera.depth, 2);
  EXPECT_EQ(camera.rect, (Rect{0.1f, 0.2f, 0.5f, 0.6f}));
  EXPECT_FALSE(camera.allowShadows);

  auto& sun = Get<Light>(scenery, "Sun");
  EXPECT_EQ(sun.color, (Color{1, 0.9f, 0.8f, 1}));
  EXPECT_FLOAT_EQ(sun.intensity, 1.5f);
  EXPECT_FALSE(sun.shadows);
  EXPECT_FLOAT_EQ(sun.shadowStrength, 0.3f);

  auto& ground = Get<MeshRenderer>(scenery, "Ground");
  ASSERT_NE(ground.mesh, nullptr);
  // The expected box is built separately here, so the vertices are compared and not the mesh
  // pointers.
  EXPECT_EQ(ground.mesh->vertices, Primitives::Box({4, 1, 4})->vertices);
  EXPECT_FALSE(ground.castShadows);
  EXPECT_FALSE(ground.receiveShadows);
  const MaterialPtr& shared = ground.sharedMaterial();
  ASSERT_NE(shared, nullptr);
  // The name, colour, emission and queue come from the Ground.json that SetUp wrote; the scene
  // gives only the path.
  EXPECT_EQ(shared->name, "Ground");
  EXPECT_EQ(shared->color(), Color::FromHex(0x336633));
  EXPECT_FLOAT_EQ(shared->GetFloat(Material::EMISSION), 0.25f);
  EXPECT_EQ(shared->renderQueue, 10);
  // Equal descriptions share one mesh, a material path one material.
  auto& ground2 = Get<MeshRenderer>(scenery, "Ground2");
  // These two compare pointers: a copy with equal contents would not do.
  EXPECT_EQ(ground2.mesh, ground.mesh);
  EXPECT_EQ(ground2.sharedMaterial(), shared);

  auto& gem = Get<MeshRenderer>(scenery, "Gem");
  // The mesh is given as a bare name, which stands for the primitive with its default
  // measurements.
  EXPECT_EQ(gem.mesh->vertices, Primitives::Sphere()->vertices);
  // This material is written inline in the scene, so its values come from SCENERY and not from a
  // file.
  const Material& glow = *gem.sharedMaterial();
  EXPECT_EQ(glow.name, "Glow");
  EXPECT_EQ(glow.shader, Shader::Unlit);
  EXPECT_EQ(glow.blend, BlendMode::Additive);
  EXPECT_EQ(glow.cull, CullMode::Off);
  EXPECT_EQ(glow.renderQueue, 5);
  EXPECT_EQ(glow.color(), Color::FromHex(0xFFCC00));
  EXPECT_FLOAT_EQ(glow.GetFloat(Material::EMISSION), 0.5f);

  auto& sparks = Get<ParticleSystem>(scenery, "Sparks");
  EXPECT_FLOAT_EQ(sparks.duration, 2);
  EXPECT_FALSE(sparks.looping);
  EXPECT_FALSE(sparks.playOnAwake);
  // With playOnAwake off the system stays idle after the build, so the particles counted further
  // down come from the explicit Play.
  EXPECT_FALSE(sparks.isPlaying());
  // A range may be written as [min, max], as here, as an object with "min" and "max", as
  // startRotation does, or as one number.
  EXPECT_EQ(sparks.startLifetime.min, 0.5f);
  EXPECT_EQ(sparks.startLifetime.max, 1);
  EXPECT_EQ(sparks.startSpeed.max, 5);
  // The single number 0.1 fills both ends of the range.
  EXPECT_EQ(sparks.startSize.min, 0.1f);
  EXPECT_EQ(sparks.startSize.max, 0.1f);
  EXPECT_EQ(sparks.startRotation.max, 90);
  EXPECT_EQ(sparks.angularVelocity.min, 30);
  EXPECT_EQ(sparks.startColor, Color::FromHex(0xFF0000));
  EXPECT_EQ(sparks.startColor2, Color::FromHex(0x00FF00));
  EXPECT_TRUE(sparks.randomBetweenTwoColors);
  EXPECT_FLOAT_EQ(sparks.gravityModifier, 1);
  EXPECT_FLOAT_EQ(sparks.drag, 0.2f);
  EXPECT_EQ(sparks.maxParticles, 50);
  EXPECT_FALSE(sparks.worldSpace);
  EXPECT_TRUE(sparks.useUnscaledTime);
  EXPECT_EQ(sparks.randomSeed, 7u);
  EXPECT_FLOAT_EQ(sparks.rateOverTime, 0);
  ASSERT_EQ(sparks.bursts.size(), 2u);
  EXPECT_FLOAT_EQ(sparks.bursts[1].time, 0.5f);
  EXPECT_EQ(sparks.bursts[1].count, 5);
  EXPECT_EQ(sparks.shape, ParticleShape::Sphere);
  EXPECT_FLOAT_EQ(sparks.shapeAngle, 10);
  EXPECT_FLOAT_EQ(sparks.shapeRadius, 1);
  EXPECT_TRUE(sparks.emitFromShell);
  EXPECT_TRUE(sparks.colorOverLifetime);
  // Eight hex digits end in the alpha, so "#FFFFFF00" is white with alpha 0.
  EXPECT_EQ(sparks.lifetimeEndColor, Color::White().WithAlpha(0));
  EXPECT_TRUE(sparks.sizeOverLifetime);
  EXPECT_FLOAT_EQ(sparks.lifetimeStartSize, 0.5f);
  EXPECT_FLOAT_EQ(sparks.lifetimeEndSize, 2);
  EXPECT_FALSE(sparks.externalForces);
  EXPECT_EQ(sparks.forceFieldMask, 3u);
  ASSERT_EQ(sparks.forceFields.size(), 1u);
  // The scene gives the force field by object name. Magnet stands after Sparks in the list, so the
  // name has to resolve even though its object comes later.
  EXPECT_EQ(sparks.forceFields[0].Get(), &Get<ParticleForceField>(scenery, "Magnet"));
  ASSERT_NE(sparks.material, nullptr);
  EXPECT_EQ(sparks.material->shader, Shader::Particle);
  // The bursts are the ones emitted.
  sparks.Play();
  // After 0.1 seconds only the burst at time 0 has fired, giving 30 particles. The burst at 0.5 is
  // still ahead and rateOverTime is 0, so nothing adds to them. The shortest lifetime is 0.5, so
  // none has died, and 30 is below the limit of 50.
  sparks.Simulate(0.1f);
  EXPECT_EQ(sparks.particleCount(), 30);

  auto& magnet = Get<ParticleForceField>(scenery, "Magnet");
  EXPECT_FLOAT_EQ(magnet.gravity, 20);
  EXPECT_FLOAT_EQ(magnet.range, 3);
  EXPECT_FLOAT_EQ(magnet.drag, 1);

  auto& trail = Get<TrailRenderer>(scenery, "Runner");
  EXPECT_FLOAT_EQ(trail.time, 1);
  EXPECT_FLOAT_EQ(trail.startWidth, 0.5f);
  EXPECT_FLOAT_EQ(trail.endWidth, 0.1f);
  // The trail is authored as a gradient with keys at 0 and 1, which come back as the start and the
  // end colour.
  EXPECT_EQ(trail.startColor(), Color::FromHex(0xFF0000));
  EXPECT_EQ(trail.endColor(), Color::FromHex(0x0000FF).WithAlpha(0));
  EXPECT_FLOAT_EQ(trail.minVertexDistance, 0.2f);
  EXPECT_FALSE(trail.emitting);

  auto& label = Get<TextMesh>(scenery, "Label");
  EXPECT_EQ(label.text, "Player");
  ASSERT_NE(label.font, nullptr);
  // The authored path is relative to the assets folder, and the font reports the resolved one.
  EXPECT_EQ(label.font->Path(), Resources::FilePathOf("Fonts/Round.ttf"));
  EXPECT_FLOAT_EQ(label.characterSize, 0.2f);
  EXPECT_FLOAT_EQ(label.lineSpacing, 1.2f);
  EXPECT_EQ(label.color, Color::FromHex(0x00FF00));
  EXPECT_EQ(label.anchor, TextAnchor::LowerCenter);
  EXPECT_EQ(label.alignment, TextAlignment::Right);
  EXPECT_TRUE(label.billboard);
  EXPECT_FLOAT_EQ(label.outlineWidth, 0.2f);
  EXPECT_EQ(label.outlineColor, Color::White());

  auto& outline = Get<Outline>(scenery, "Chest");
  EXPECT_EQ(outline.color, Color::FromHex(0xFFFF00));
  EXPECT_FLOAT_EQ(outline.width, 6);
  EXPECT_EQ(outline.mode, OutlineMode::OutlineAll);
}

// Takes the scenery through two routes, saved text that is built again and a direct clone, and
// expects both to save to the same JSON as the original.
TEST_F(RenderTypesTest, SavedAndClonedSceneryLoadsBackEqual) {
  GameObject* scenery = Build(SCENERY);
  ASSERT_NE(scenery, nullptr) << Errors();
  Json saved = Resources::SaveTemplate(*scenery);
  // Children keep the order of SCENERY: 2 is Ground, 4 is Gem, 5 is Sparks and 8 is Label.
  const Json& children = saved["children"];
  // Shared things are saved the way they were authored: the mesh as its description, the material
  // and the font as paths, and the force field as an object name.
  EXPECT_EQ(children[2]["components"][0]["mesh"], Json::parse(R"({"primitive": "Box", "size": [4, 1, 4]})"));
  EXPECT_EQ(children[2]["components"][0]["material"], "Materials/Ground");
  EXPECT_EQ(children[4]["components"][0]["material"]["shader"], "Unlit");
  EXPECT_EQ(children[5]["components"][0]["startSpeed"], Json::parse("[2, 5]"));
  EXPECT_EQ(children[5]["components"][0]["forceFields"], Json::parse(R"(["Magnet"])"));
  EXPECT_EQ(children[8]["components"][0]["font"], "Fonts/Round.ttf");

  GameObject* reloaded = Build(saved.dump());
  ASSERT_NE(reloaded, nullptr) << Errors();
  // Compares the whole trees, so a value that changes while being written or read makes this fail.
  EXPECT_EQ(Resources::SaveTemplate(*reloaded), saved);
  // Both scenes name the material by path, so they must end up with the same object; changing it
  // changes both.
  EXPECT_EQ(Get<MeshRenderer>(reloaded, "Ground").sharedMaterial(),
            Get<MeshRenderer>(scenery, "Ground").sharedMaterial());
  // An inline material belongs to its instance.
  EXPECT_NE(Get<MeshRenderer>(reloaded, "Gem").sharedMaterial(),
            Get<MeshRenderer>(scenery, "Gem").sharedMaterial());

  // Instantiates straight from the live object, without going through text.
  GameObject* clone = Resources::Instantiate(*scenery);
  ASSERT_NE(clone, nullptr) << Errors();
  EXPECT_EQ(Resources::SaveTemplate(*clone), saved);
  // The reference has to follow the copy. If it still pointed to the Magnet of the original, the
  // clone's particles would be tied to another scene's object.
  EXPECT_EQ(Get<ParticleSystem>(clone, "Sparks").forceFields[0].Get(),
            &Get<ParticleForceField>(clone, "Magnet"));
}

// Each description is built through a MeshRenderer and compared with the mesh from the matching
// Primitives call, then turned back into a description.
TEST_F(RenderTypesTest, MeshDescriptionsBuildTheirPrimitive) {
  struct Case {
    std::string mesh;
    MeshPtr expected;
  };
  // Keys left out take the defaults of the primitive: the capsule gives only its height of 3 and
  // still has to match a radius of 0.5. The size, radius and counts differ between cases so that
  // swapped arguments show.
  const Case cases[] = {
      {R"({"primitive": "Box"})", Primitives::Box()},
      {R"({"primitive": "RoundedBox", "size": [2, 1, 1], "radius": 0.2, "segments": 2})",
       Primitives::RoundedBox({2, 1, 1}, 0.2f, 2)},
      {R"({"primitive": "Sphere", "radius": 2, "segments": 8, "rings": 4})", Primitives::Sphere(2, 8, 4)},
      {R"({"primitive": "Capsule", "height": 3})", Primitives::Capsule(0.5f, 3)},
      {R"({"primitive": "Cylinder", "radius": 1, "height": 0.5, "segments": 12})",
       Primitives::Cylinder(1, 0.5f, 12)},
      {R"("Cone")", Primitives::Cone()},
      {R"({"primitive": "Plane", "size": [4, 2], "subdivisions": 3})", Primitives::Plane({4, 2}, 3)},
      {R"({"primitive": "Stairs", "steps": 3, "width": 2, "stepHeight": 0.5, "stepDepth": 0.4})",
       Primitives::Stairs(3, 2, 0.5f, 0.4f)},
  };
  for (const Case& c : cases) {
    GameObject* thing = BuildThing(R"({"type": "MeshRenderer", "mesh": )" + c.mesh + "}");
    // Stops at the first description that does not build, because the next line reads through the
    // pointer.
    ASSERT_NE(thing, nullptr) << c.mesh << "\n" << Errors();
    const MeshPtr& mesh = thing->GetComponent<MeshRenderer>()->mesh;
    ASSERT_NE(mesh, nullptr) << c.mesh;
    EXPECT_EQ(mesh->vertices, c.expected->vertices) << c.mesh;
    // Equal vertices are not enough, since the indices decide which triangles they form.
    EXPECT_EQ(mesh->indices, c.expected->indices) << c.mesh;
    // Saved as the primitive with its own keys, which build the same mesh again.
    std::optional<MeshSpec> description = MeshSpecOf(*mesh);
    // A mesh made directly by code has no description, so this also proves that the mesh came from
    // the authored one.
    ASSERT_TRUE(description.has_value()) << c.mesh;
    // Compares pointers: asking for the same description again must give the mesh already in use,
    // not an equal second one.
    EXPECT_EQ(SharedMesh(*description), mesh);
  }
}

// One bad field makes the whole build return null, and the log must then hold exactly one line
// that leads to the field.
TEST_F(RenderTypesTest, BadValuesAreReportedWithTheirField) {
  struct Case {
    std::string entry;
    std::string error;
  };
  // The field in the message is a path into the JSON, such as "mesh.radius",
  // "material.colors._Color" or "bursts[0]". An unknown key is reported on the object that holds
  // it, and unknown names are listed with the accepted ones. The limits differ by kind: a radius
  // must not be negative, while a segment count must be at least 1.
  const Case cases[] = {
      {R"({"type": "MeshRenderer", "mesh": "Torus"})",
       R"(component "MeshRenderer": field "mesh": unknown name "Torus" )"
       R"((one of Box, RoundedBox, Sphere, Capsule, Cylinder, Cone, Plane, Stairs))"},
      {R"({"type": "MeshRenderer", "mesh": {"primitive": "Sphere", "size": [1, 1, 1]}})",
       R"(component "MeshRenderer": field "mesh": unknown field "size" )"
       R"((Sphere takes radius, segments, rings))"},
      {R"({"type": "MeshRenderer", "mesh": {"primitive": "Cylinder", "radius": -1}})",
       R"(component "MeshRenderer": field "mesh.radius": must not be negative)"},
      {R"({"type": "MeshRenderer", "mesh": {"primitive": "Sphere", "segments": 0}})",
       R"(component "MeshRenderer": field "mesh.segments": must be at least 1)"},
      {R"({"type": "MeshRenderer", "mesh": {"size": [1, 1, 1]}})",
       R"(component "MeshRenderer": field "mesh": a mesh needs "primitive")"},
      {R"({"type": "MeshRenderer", "material": {"shader": "Glossy"}})",
       R"(component "MeshRenderer": field "material.shader": unknown name "Glossy" )"
       R"((one of Lit, Unlit, Particle, Text))"},
      {R"({"type": "MeshRenderer", "material": {"colors": {"_Color": "red"}}})",
       R"(component "MeshRenderer": field "material.colors._Color": malformed colour "red")"},
      {R"({"type": "MeshRenderer", "material": 3})",
       R"(component "MeshRenderer": field "material": expected a material path or a material, got a number)"},
      {R"({"type": "TextMesh", "font": "../Fonts/Round.ttf"})",
       R"(component "TextMesh": field "font": font "../Fonts/Round.ttf" not found)"},
      {R"({"type": "TextMesh", "anchor": "Middle"})",
       R"(component "TextMesh": field "anchor": unknown name "Middle")" + ANCHOR_NAMES},
      {R"({"type": "Camera", "rect": [0, 0, 1]})",
       R"(component "Camera": field "rect": expected [x, y, width, height], got [0,0,1])"},
      {R"({"type": "ParticleSystem", "startSpeed": "fast"})",
       R"(component "ParticleSystem": field "startSpeed": )"
       R"(expected a number or a range [min, max], got a string)"},
      {R"({"type": "ParticleSystem", "bursts": [{"time": 0, "amount": 3}]})",
       R"(component "ParticleSystem": field "bursts[0]": unknown field "amount")"},
  };
  for (const Case& c : cases) {
    // Errors() gathers what has been logged, so without this the line of the previous case would
    // still be in the text compared below.
    log.Clear();
    EXPECT_EQ(BuildThing(c.entry), nullptr) << c.entry;
    // The prefix is built from the name given in Build and the object name given in BuildThing.
    EXPECT_EQ(Errors(), "Tests/Render.json: Thing: " + c.error + "\n") << c.entry;
  }
  // A material path that does not load names the file, then the field.
  log.Clear();
  EXPECT_EQ(BuildThing(R"({"type": "MeshRenderer", "material": "Materials/Missing"})"), nullptr);
  // Two lines are expected, in this order: the loader reports the file first, then the component
  // reports the field that asked for it.
  EXPECT_EQ(Errors(),
            "Materials/Missing.json: file not found\n"
            "Tests/Render.json: Thing: component \"MeshRenderer\": field \"material\": material "
            "\"Materials/Missing\" could not be loaded\n");
}

// Saving still succeeds when a mesh or a font cannot be described in JSON. The field becomes null
// and a warning says why.
TEST_F(RenderTypesTest, MeshesAndFontsMadeByCodeAreSavedAsNull) {
  GameObject* thing = GameObject::Create("Thing");
  // A mesh taken straight from Primitives carries no description, unlike one built from JSON.
  thing->AddComponent<MeshRenderer>()->mesh = Primitives::Box();
  // Loaded by its absolute path and not from the copy in the assets folder, so there is no
  // relative path to save.
  thing->AddComponent<TextMesh>()->font = Font::Load(SYSTEM_FONT);
  Json saved = Resources::SaveTemplate(*thing);
  // Components are saved in the order they were added: 0 is the renderer, 1 is the text.
  EXPECT_TRUE(saved["components"][0]["mesh"].is_null());
  EXPECT_TRUE(saved["components"][1]["font"].is_null());
  EXPECT_TRUE(log.ContainsExact(
      LogLevel::Warning,
      "The mesh \"Box\" was made by code and has no description to save; it is written as null"));
  EXPECT_TRUE(log.ContainsExact(
      LogLevel::Warning,
      "The font " + std::string(SYSTEM_FONT) + " is not under the assets folder; it is written as null"));
}

// RenderSettings is no component, so it is read with ReadAsset straight into a struct, and its
// errors name the file and the field without an object.
TEST_F(RenderTypesTest, RenderSettingsReadAsAConfigurationAsset) {
  RenderSettings settings;
  ASSERT_TRUE(Resources::ReadAsset(
      Json::parse(
          R"({"fog": true, "fogMode": "Exponential", "fogDensity": 0.05, "ambientLight": "#404040"})"),
      "Lighting.json", settings))
      << Errors();
  EXPECT_TRUE(settings.fog);
  EXPECT_EQ(settings.fogMode, FogMode::Exponential);
  EXPECT_FLOAT_EQ(settings.fogDensity, 0.05f);
  EXPECT_EQ(settings.ambientLight, Color::FromHex(0x404040));
  // Reads into the same struct again; an unknown name makes the call return false.
  EXPECT_FALSE(Resources::ReadAsset(Json::parse(R"({"fogMode": "Thick"})"), "Lighting.json", settings));
  // The first read logged no error, so the text holds only the line of the second one.
  EXPECT_EQ(Errors(),
            "Lighting.json: field \"fogMode\": unknown name \"Thick\" (one of Linear, Exponential, "
            "ExponentialSquared)\n");
}

}  // namespace
}  // namespace sky
