// Draws small scenes in a real window (under Xvfb in CI) and checks pixels of the captured frame.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderModule.h"
#include "engine/render/WindowRenderer.h"
#include "tools/showcase/ShowcaseScene.h"

namespace sky {
namespace {

// Pixel positions throughout the tests are written for this size, and the overlay coordinates
// match frame pixels one to one.
constexpr int WIDTH = 256, HEIGHT = 256;

struct Rgb {
  int r, g, b;
};

Rgb Bytes(Color c) {
  auto to = [](float v) { return int(std::lround(Mathf::Clamp01(v) * 255)); };
  return {to(c.r), to(c.g), to(c.b)};
}

// One hidden window serves the whole suite, while each test gets a new engine, renderer and scene.
// Tests add cameras, objects and overlays, call Frame to step the engine and capture the result,
// and compare pixels with colours worked out by hand.
class RenderPixelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* display = std::getenv("DISPLAY");
    ASSERT_TRUE(display != nullptr && *display != 0)
        << "render tests need a display: run them under xvfb-run (the test script does)";
    std::string error;
    WindowOptions options;
    options.width = WIDTH;
    options.height = HEIGHT;
    options.hidden = true;
    options.vsync = false;
    // The suite's window lives in a static raw pointer, so ownership is released here and
    // TearDownTestSuite deletes it.
    window_ = Window::Open(options, error).release();
    ASSERT_NE(window_, nullptr) << error;
  }
  static void TearDownTestSuite() {
    delete window_;
    window_ = nullptr;
  }

  void SetUp() override {
    // Opening the window may have failed in the suite's set-up; stopping here keeps the next lines
    // from using a null window.
    ASSERT_NE(window_, nullptr);
    savedScreen_ = Screen::State();
    Screen::SetSize(window_->drawableWidth(), window_->drawableHeight());
    StartEngine(RenderQuality::AUTOMATIC);
  }
  // A new engine whose renderer draws at `quality`; the old one's scene goes with it.
  void StartEngine(RenderQuality quality) {
    // The old engine, with its renderer, is destroyed before the new one is made, so two engines
    // never draw to the window side by side. Pointers to cameras or objects from before this call
    // are dead afterwards.
    render_ = nullptr;
    engine_.reset();
    engine_ = std::make_unique<Engine>();
    // Each step advances time by exactly 1/60 s, so what is drawn does not depend on the machine's
    // speed.
    engine_->UseVirtualClock(1.0f / 60.0f);
    input_ = engine_->AddModule<InputModule>();
    std::string error;
    auto renderer = CreateWindowRenderer(*window_, error, quality);
    // This assertion returns from StartEngine alone and leaves render_ null.
    ASSERT_NE(renderer, nullptr) << error;
    render_ = engine_->AddModule<RenderModule>(std::move(renderer));
  }
  void TearDown() override {
    // The engine goes while the window is still open, because its renderer was created on that
    // window.
    engine_.reset();
    Screen::State() = savedScreen_;
  }

  Camera* AddCamera(Color background) {
    GameObject* o = GameObject::Create("Camera");
    Camera* camera = o->AddComponent<Camera>();
    camera->backgroundColor = background;
    camera->fieldOfView = 60;
    camera->nearClipPlane = 0.3f;
    camera->farClipPlane = 100;
    return camera;
  }

  // Runs frames and returns the last one.
  Image Frame(int frames = 2) {
    Image image;
    bool got = false;
    for (int i = 0; i < frames; ++i) {
      window_->PumpEvents(*input_);
      // The capture is asked for just before the last step. Its callback writes to the locals
      // above by reference, so it has to run within that step, before Frame returns.
      if (i == frames - 1)
        render_->RequestCapture([&](ImagePtr captured) {
          got = captured != nullptr;
          if (captured) image = *captured;
        });
      engine_->Step();
    }
    EXPECT_TRUE(got) << "the frame could not be captured";
    return image;
  }

  static Rgb Pixel(const Image& image, int x, int y) {
    x = std::clamp(x, 0, image.width - 1);
    y = std::clamp(y, 0, image.height - 1);
    // Pixels are four bytes each, stored row by row with row 0 at the bottom, so results of
    // WorldToScreenPoint can be used as they are. In a frame 256 wide, (35, 35) starts at byte (35
    // × 256 + 35) × 4 = 35980.
    const uint8_t* p = image.pixels.data() + (size_t(y) * image.width + x) * 4;
    return {p[0], p[1], p[2]};
  }
  // The tolerance applies to each channel separately and absorbs rounding, and blending or
  // lighting error where a test allows more.
  static void ExpectPixel(const Image& image, int x, int y, Rgb expected, int tolerance,
                          const std::string& what) {
    Rgb got = Pixel(image, x, y);
    EXPECT_NEAR(got.r, expected.r, tolerance) << what << " at " << x << "," << y;
    EXPECT_NEAR(got.g, expected.g, tolerance) << what << " at " << x << "," << y;
    EXPECT_NEAR(got.b, expected.b, tolerance) << what << " at " << x << "," << y;
  }

  static Window* window_;
  ScreenState savedScreen_;
  std::unique_ptr<Engine> engine_;
  InputModule* input_ = nullptr;
  RenderModule* render_ = nullptr;
};

Window* RenderPixelTest::window_ = nullptr;

// The range counts indices, not vertices: a quad takes 6, so the second quad of a list starts at
// index 6.
UiDrawCommand Command(UiMaterial material, TextureRef texture, uint32_t first, uint32_t count) {
  UiDrawCommand c;
  c.material = material;
  c.texture = std::move(texture);
  c.firstIndex = first;
  c.indexCount = count;
  return c;
}

// The three channels differ (51, 102, 153), so swapped channels would be noticed.
const Color BACKGROUND{0.2f, 0.4f, 0.6f};

// A box straight ahead lit head-on: its face shows albedo × (ambient + light), and the corners the
// background.
TEST_F(RenderPixelTest, BackgroundAndALitBoxHaveTheirColours) {
  AddCamera(BACKGROUND);
  render_->settings().ambientLight = Color(0.3f, 0.3f, 0.3f);
  render_->settings().fog = false;
  GameObject* sun = GameObject::Create("Sun");  // shining along +z, into the box's front face
  Light* light = sun->AddComponent<Light>();
  light->color = Color(0.5f, 0.5f, 0.5f);
  light->shadows = false;
  Color albedo{0.8f, 0.2f, 0.2f};
  GameObject* box = GameObject::Create("Box");
  box->transform().SetPosition({0, 0, 5});
  box->AddComponent<MeshRenderer>(Primitives::Box({2, 2, 2}), Material::Create(Shader::Lit, albedo));

  Image frame = Frame();
  ASSERT_EQ(frame.width, WIDTH);
  ASSERT_EQ(frame.height, HEIGHT);
  // The box's front face reaches about 55 pixels from the centre of the frame, so the four corners
  // are clear of it.
  for (auto [x, y] : {std::pair{0, 0}, {WIDTH - 1, 0}, {0, HEIGHT - 1}, {WIDTH - 1, HEIGHT - 1}})
    ExpectPixel(frame, x, y, Bytes(BACKGROUND), 1, "background");
  Camera* camera = Camera::main();
  Vector3 centre = camera->WorldToScreenPoint({0, 0, 4});  // middle of the front face
  // The light strikes the face squarely, so it counts in full: red is 0.8 × (0.3 + 0.5) = 0.64,
  // byte 163, and green and blue are 0.16, byte 41.
  Color lit{albedo.r * (0.3f + 0.5f), albedo.g * (0.3f + 0.5f), albedo.b * (0.3f + 0.5f)};
  ExpectPixel(frame, int(centre.x), int(centre.y), Bytes(lit), 3, "lit face");

  // Hidden, the box leaves the background.
  box->GetComponent<MeshRenderer>()->SetVisible(false);
  ExpectPixel(Frame(1), int(centre.x), int(centre.y), Bytes(BACKGROUND), 1, "hidden box");
}

struct CullCase {
  const char* name;
  int objectLayer;
  uint32_t mask;
  bool visible;
};

TEST_F(RenderPixelTest, CameraDrawsOnlyTheLayersInItsMask) {
  const std::vector<CullCase> cases = {
      {"default layer", 0, 0xFFFFFFFFu, true},
      {"layer in mask", 5, 1u << 5, true},
      {"layer outside mask", 5, ~(1u << 5), false},
  };
  // One scene is used for all rows, and each row sets both the layer and the mask, so nothing
  // carries over. The unlit material shows its plain colour without any light.
  Camera* camera = AddCamera(BACKGROUND);
  GameObject* box = GameObject::Create("Box");
  box->transform().SetPosition({0, 0, 5});
  Color albedo = Color::Green();
  box->AddComponent<MeshRenderer>(Primitives::Box(), Material::Create(Shader::Unlit, albedo));
  for (const auto& c : cases) {
    box->SetLayer(c.objectLayer);
    camera->cullingMask = c.mask;
    Image frame = Frame(1);
    ExpectPixel(frame, WIDTH / 2, HEIGHT / 2, c.visible ? Bytes(albedo) : Bytes(BACKGROUND), 2, c.name);
  }
}

void AddQuad(DrawList2D& list, float x0, float y0, float x1, float y1, Color c) {
  // Indices count from the start of the whole list, so they are offset by the vertices already
  // there. A second quad gets 4, 5, 6 and 4, 6, 7.
  auto base = uint32_t(list.vertices.size());
  list.vertices.push_back({{x0, y0}, {0, 0}, c});
  list.vertices.push_back({{x1, y0}, {1, 0}, c});
  list.vertices.push_back({{x1, y1}, {1, 1}, c});
  list.vertices.push_back({{x0, y1}, {0, 1}, c});
  list.indices.insert(list.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

TEST_F(RenderPixelTest, SolidQuadsOfTheOverlayAreDrawnAndClipped) {
  AddCamera(BACKGROUND);
  DrawList2D list;
  AddQuad(list, 10, 10, 60, 60, Color::Green());
  list.commands.push_back(Command(UiMaterial::Solid, {}, 0, 6));
  AddQuad(list, 100, 10, 200, 60, Color(1, 0, 0, 0.5f));  // half-transparent, right half clipped away
  UiDrawCommand clipped = Command(UiMaterial::Solid, {}, 6, 6);
  clipped.clipped = true;
  // The clip is x, y, width and height, so it ends at x = 150: the quad shows at pixel 120 and is
  // cut away at 170.
  clipped.clip = {100, 0, 50, 256};
  list.commands.push_back(clipped);
  // The source hands out a pointer that is read again each time a frame is drawn, so the list must
  // outlive every step taken while the source is registered.
  int id = render_->AddOverlaySource([&] { return &list; });

  Image frame = Frame();
  ExpectPixel(frame, 35, 35, Bytes(Color::Green()), 1, "solid quad");
  ExpectPixel(frame, 8, 35, Bytes(BACKGROUND), 1, "left of the quad");
  // Half of red over the background gives (0.6, 0.2, 0.3). Colour already multiplied by alpha
  // would come out differently.
  Color blended = Color::Lerp(BACKGROUND, Color::Red(), 0.5f);
  ExpectPixel(frame, 120, 35, Bytes(blended), 2, "straight alpha blend");
  ExpectPixel(frame, 170, 35, Bytes(BACKGROUND), 1, "clipped part");

  // A source with a higher order draws later, over the others, whatever the order of registration.
  DrawList2D over;
  AddQuad(over, 20, 20, 40, 40, Color::White());
  over.commands.push_back(Command(UiMaterial::Solid, {}, 0, 6));
  int top = render_->AddOverlaySource([&] { return &over; }, 10);
  render_->AddOverlaySource([] { return nullptr; });  // nothing this frame
  // Pixel (30, 30) lies in both the green and the white quad, so its colour tells which was drawn
  // last.
  ExpectPixel(Frame(1), 30, 30, Bytes(Color::White()), 1, "higher order on top");
  // Three sources are registered, but the one returning null adds no overlay to the count.
  EXPECT_EQ(render_->renderer().stats().overlays, 2);

  render_->RemoveOverlaySource(id);
  render_->RemoveOverlaySource(top);
  ExpectPixel(Frame(1), 35, 35, Bytes(BACKGROUND), 1, "removed overlay");
}

// Two cameras split the window (red | blue) and a one-pixel UI line stands left of the seam. The low tier
// draws the 3D views at half resolution and upscales them, so the seam blends over two pixels; the UI line
// stays one sharp pixel at both tiers.
TEST_F(RenderPixelTest, EachQualityTierUpscalesOnlyThe3DViewUnderSharpUi) {
  const Rgb red = Bytes(Color::Red()), blue = Bytes(Color::Blue()), white = Bytes(Color::White());
  struct Case {
    RenderQuality quality;
    float renderScale;
    int samples;
    // On the half-size view this pixel's centre is at 127.5 / 2 = 63.75, between the red texel
    // centred at 63.5 and the blue one at 64.5. It takes a quarter of blue, about (191, 0, 64).
    Rgb leftOfSeam;  // pixel 127: its centre falls a quarter of a half-size texel short of the blue one
  };
  const Case cases[] = {
      {RenderQuality::LOW, LOW_TIER_RENDER_SCALE, 0, Bytes(Color::Lerp(Color::Red(), Color::Blue(), 0.25f))},
      {RenderQuality::HIGH, 1, 4, red},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(RenderQualityName(c.quality));
    // Replaces the engine made by SetUp or by the previous row, cameras and overlay source
    // included.
    StartEngine(c.quality);
    EXPECT_EQ(render_->renderer().quality(), c.quality);
    EXPECT_FLOAT_EQ(render_->renderer().look().renderScale, c.renderScale);
    EXPECT_EQ(render_->renderer().look().samples, c.samples);
    // A camera's rect is given in fractions of the screen, so the seam falls exactly between
    // pixels 127 and 128. At full resolution no sample of either pixel crosses it.
    AddCamera(Color::Red())->rect = {0, 0, 0.5f, 1};
    AddCamera(Color::Blue())->rect = {0.5f, 0, 0.5f, 1};
    DrawList2D list;
    // From x = 64 to 65 the quad covers pixel column 64 and nothing else; if the UI were scaled
    // with the scene, columns 63 or 65 would pick up white.
    AddQuad(list, 64, 0, 65, HEIGHT, Color::White());
    list.commands.push_back(Command(UiMaterial::Solid, {}, 0, 6));
    render_->AddOverlaySource([&] { return &list; });

    Image frame = Frame();
    ExpectPixel(frame, 20, 128, red, 1, "left camera");
    ExpectPixel(frame, 200, 128, blue, 1, "right camera");
    ExpectPixel(frame, 127, 128, c.leftOfSeam, 3, "left of the seam");
    ExpectPixel(frame, 64, 128, white, 1, "the UI line");
    ExpectPixel(frame, 63, 128, red, 1, "left of the UI line");
    ExpectPixel(frame, 65, 128, red, 1, "right of the UI line");
  }
}

// A render scale asked for is kept within MIN_RENDER_SCALE..1, and below 1 there is no multisampling.
TEST_F(RenderPixelTest, ARequestedRenderScaleIsBoundedAndTurnsMultisamplingOff) {
  struct Case {
    RenderQuality quality;
    float requested, scale;
    int samples;
  };
  // A request of 0 means the tier's own scale, 3 is cut to 1 and 0.05 is raised to the minimum.
  // The high tier keeps its 4 samples at scale 1 and loses them at 0.75; the low tier has none
  // even at scale 1.
  const Case cases[] = {
      {RenderQuality::HIGH, 0, 1, 4}, {RenderQuality::HIGH, 0.75f, 0.75f, 0},
      {RenderQuality::HIGH, 3, 1, 4}, {RenderQuality::LOW, 0.05f, MIN_RENDER_SCALE, 0},
      {RenderQuality::LOW, 1, 1, 0},  {RenderQuality::LOW, 0, LOW_TIER_RENDER_SCALE, 0},
  };
  for (const Case& c : cases) {
    GlRendererOptions options;
    options.quality = c.quality;
    options.renderScale = c.requested;
    std::string error;
    // The renderer is made directly, without a render module, and no frame is drawn: the settled
    // options can be read from look() straight away.
    std::unique_ptr<Renderer> renderer = CreateGlRenderer(options, error);
    ASSERT_NE(renderer, nullptr) << error;
    EXPECT_FLOAT_EQ(renderer->look().renderScale, c.scale) << c.requested;
    EXPECT_EQ(renderer->look().samples, c.samples) << c.requested;
  }
}

// Views normally all come before the UI; one that comes after it draws over it at full resolution, with
// depth, rather than being lost under the upscaled scene.
TEST_F(RenderPixelTest, AViewAfterTheOverlayStillDrawsAtTheLowTier) {
  StartEngine(RenderQuality::LOW);
  Renderer& renderer = render_->renderer();
  // These views go straight to the renderer with viewports in pixels, unlike the fractions in a
  // camera's rect.
  auto clearedView = [](Rect viewport, Color background) {
    RenderView view;
    view.viewport = viewport;
    view.clear = CameraClearFlags::SolidColor;
    view.background = background;
    return view;
  };
  DrawList2D list;
  AddQuad(list, 0, 0, WIDTH, 40, Color::White());
  list.commands.push_back(Command(UiMaterial::Solid, {}, 0, 6));
  renderer.BeginFrame(WIDTH, HEIGHT);
  renderer.DrawView(clearedView({0, 0, WIDTH, HEIGHT}, Color::Red()));
  renderer.DrawOverlay(list);
  renderer.DrawView(clearedView({128, 0, 128, HEIGHT}, Color::Blue()));
  Image frame;
  std::string error;
  // The capture sits after the last draw and before EndFrame, so it holds everything drawn in this
  // frame.
  ASSERT_TRUE(renderer.CaptureFrame(frame, error)) << error;
  renderer.EndFrame();
  ExpectPixel(frame, 20, 128, Bytes(Color::Red()), 1, "the first view");
  ExpectPixel(frame, 20, 20, Bytes(Color::White()), 1, "the overlay");
  // Row 20 is inside the white strip, which is 40 pixels high, so blue here shows that the later
  // view covered the overlay.
  ExpectPixel(frame, 200, 20, Bytes(Color::Blue()), 1, "the later view over the overlay");
  ExpectPixel(frame, 127, 128, Bytes(Color::Red()), 1, "the later view's edge is sharp");
  // An upscaled edge would mix the two colours in pixels 127 and 128, as in the seam test above;
  // here each keeps its pure colour.
  ExpectPixel(frame, 128, 128, Bytes(Color::Blue()), 1, "the later view's edge is sharp");
}

TEST_F(RenderPixelTest, DebugLinesLastOneFrame) {
  AddCamera(BACKGROUND);
  auto drawLine = [&] { render_->DrawLine({-3, 0, 5}, {3, 0, 5}, Color(1, 1, 0)); };
  drawLine();
  // A single frame is needed: with the default of two, the line would be gone before the capture.
  Image frame = Frame(1);
  int best = 0;  // the line may fall between pixel rows; the brightest of the middle rows carries it
  for (int y = HEIGHT / 2 - 2; y <= HEIGHT / 2 + 2; ++y)
    best = std::max(best, Pixel(frame, WIDTH / 2, y).r);
  // The background's red is 51 and the line's is 255, so a line shared evenly between two rows
  // still gives about 153.
  EXPECT_GT(best, 150);
  frame = Frame(1);
  for (int y = HEIGHT / 2 - 2; y <= HEIGHT / 2 + 2; ++y)
    ExpectPixel(frame, WIDTH / 2, y, Bytes(BACKGROUND), 1, "the next frame");
}

TEST_F(RenderPixelTest, SignedDistanceGlyphIsDarkInsideItsBox) {
  AddCamera(Color::White());
  FontPtr font = Font::DefaultText();
  ASSERT_NE(font, nullptr);
  const float size = 120;  // pixels per em
  const GlyphMetrics& g = font->Glyph(U'H');
  ASSERT_TRUE(g.valid);
  Vector2 pen{60, 60};
  // Glyph metrics are in ems, so they are multiplied by the pixel size: a bearing of 0.1 would
  // move the box 12 pixels from the pen.
  float x0 = pen.x + g.bearingX * size, y0 = pen.y + g.bearingY * size;
  float x1 = x0 + g.width * size, y1 = y0 + g.height * size;
  DrawList2D list;
  Color ink = Color::Black();
  list.vertices = {{{x0, y0}, {g.u0, g.v0}, ink},
                   {{x1, y0}, {g.u1, g.v0}, ink},
                   {{x1, y1}, {g.u1, g.v1}, ink},
                   {{x0, y1}, {g.u0, g.v1}, ink}};
  list.indices = {0, 1, 2, 0, 2, 3};
  UiDrawCommand text = Command(UiMaterial::SdfText, {font->Atlas(), 0}, 0, 6);
  // The sharpness is worked out for the size drawn here, so it must be given the same size as the
  // quad.
  text.sdfSharpness = font->SdfSharpness(size);
  list.commands.push_back(text);
  render_->AddOverlaySource([&] { return &list; });

  Image frame = Frame();
  int dark = 0, total = 0;
  for (int y = int(y0); y < int(y1); ++y)
    for (int x = int(x0); x < int(x1); ++x, ++total)
      if (Pixel(frame, x, y).r < 60) ++dark;
  // An 'H' covers a good part of its box but not all of it.
  EXPECT_GT(dark, total / 6);
  // The wide limits reject an empty box, a solid block and inverted ink without depending on the
  // exact shape of the font.
  EXPECT_LT(dark, total * 3 / 4);
  // The crossbar is ink; the padding corner and the gap above the bar are paper.
  EXPECT_LT(Pixel(frame, int((x0 + x1) / 2), int((y0 + y1) / 2)).r, 40);
  EXPECT_GT(Pixel(frame, int(x0) + 1, int(y0) + 1).r, 240);
  // Four fifths of the way up, the middle column is between the two stems and above the crossbar.
  EXPECT_GT(Pixel(frame, int((x0 + x1) / 2), int(y0 + (y1 - y0) * 0.8f)).r, 200);
  // The edge is anti-aliased: some pixels are neither ink nor paper.
  int grey = 0;
  for (int x = int(x0); x < int(x1); ++x) {
    // This row is three quarters of the way up the box, where it crosses the upright sides of both
    // stems.
    int r = Pixel(frame, x, int((y0 + y1) * 0.5f + (y1 - y0) * 0.25f)).r;
    if (r > 40 && r < 215) ++grey;
  }
  EXPECT_GT(grey, 0);
}

TEST_F(RenderPixelTest, OutlineSurroundsTheObjectAndRenderTexturesShowWhatTheirCameraSaw) {
  AddCamera(BACKGROUND);
  GameObject* ball = GameObject::Create("Ball");
  ball->transform().SetPosition({-1.2f, 0, 6});
  Color ballColour{0.9f, 0.9f, 0.2f};
  ball->AddComponent<MeshRenderer>(Primitives::Sphere(0.8f), Material::Create(Shader::Unlit, ballColour));
  Outline* outline = ball->AddComponent<Outline>();
  outline->color = Color::Red();
  // Outline width is measured on a screen 1280 high: 8 × 1280 / 256 = 40 units, which are drawn as
  // 8 pixels here.
  outline->width = 8 * 1280.0f / HEIGHT;  // 8 pixels at this height

  auto texture = std::make_shared<RenderTexture>(64, 64);
  GameObject* offscreen = GameObject::Create("Offscreen");
  offscreen->transform().SetPosition({0, 100, 0});  // looks at nothing: only its background
  Camera* rtCamera = offscreen->AddComponent<Camera>();
  rtCamera->targetTexture = texture;
  rtCamera->backgroundColor = Color(1, 0, 1);
  // Cameras draw in order of rising depth, so this one fills its texture before the main camera
  // shows it on the board.
  rtCamera->depth = -1;
  MaterialPtr screen = Material::Create(Shader::Unlit, Color::White());
  screen->SetTexture(Material::MAIN_TEXTURE, texture->AsTexture());
  GameObject* board = GameObject::Create("Board");
  board->transform().SetPosition({1.5f, 0, 6});
  board->transform().SetEulerAngles({-90, 0, 0});  // the plane's face turned towards the camera
  board->AddComponent<MeshRenderer>(Primitives::Plane({2, 2}), screen);

  Image frame = Frame();
  Camera* camera = Camera::main();
  Vector3 centre = camera->WorldToScreenPoint({-1.2f, 0, 6});
  Vector3 edge = camera->WorldToScreenPoint({-1.2f - 0.8f, 0, 6});
  // The ball's radius on screen is about 30 pixels. With an outline 8 wide, 4 pixels past the rim
  // is the middle of the outline and 14 is clear of it.
  float radius = centre.x - edge.x;
  ExpectPixel(frame, int(centre.x), int(centre.y), Bytes(ballColour), 2, "ball");
  ExpectPixel(frame, int(centre.x - radius - 4), int(centre.y), Bytes(Color::Red()), 2, "outline");
  ExpectPixel(frame, int(centre.x - radius - 14), int(centre.y), Bytes(BACKGROUND), 2, "beyond the outline");
  Vector3 boardCentre = camera->WorldToScreenPoint({1.5f, 0, 6});
  ExpectPixel(frame, int(boardCentre.x), int(boardCentre.y), Bytes(Color(1, 0, 1)), 2, "render texture");
}

TEST_F(RenderPixelTest, ParticlesAppearInFrontOfTheCamera) {
  AddCamera(Color::Black());
  GameObject* o = GameObject::Create("Sparks");
  o->transform().SetPosition({0, 0, 5});
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->Stop(true);
  ps->shape = ParticleShape::Point;
  // With no speed and a point shape the particle stays at the emitter, in the centre of the frame.
  // At distance 5 its 1.5 units cover about 66 pixels, far from the corner checked below.
  ps->startSpeed = 0;
  ps->startSize = 1.5f;
  ps->startColor = Color::White();
  ps->Emit(1);
  Image frame = Frame(1);
  EXPECT_GT(Pixel(frame, WIDTH / 2, HEIGHT / 2).r, 200);  // the sprite's middle is opaque
  EXPECT_LT(Pixel(frame, 5, 5).r, 5);
}

TEST_F(RenderPixelTest, ScreenshotsAreWrittenAsPngOrReportWhyNot) {
  AddCamera(BACKGROUND);
  std::string dir = testing::TempDir() + "render_shots";
  std::filesystem::create_directories(dir);
  std::string good = dir + "/shot.png";
  std::string bad = dir + "/missing-folder/shot.png";
  std::vector<std::pair<bool, std::string>> results;
  // Both requests are served in the one step below and answer in the order they were made, so the
  // results can be told apart by index.
  render_->RequestScreenshot(good, [&](bool ok, const std::string& m) { results.emplace_back(ok, m); });
  render_->RequestScreenshot(bad, [&](bool ok, const std::string& m) { results.emplace_back(ok, m); });
  window_->PumpEvents(*input_);
  engine_->Step();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_TRUE(results[0].first) << results[0].second;
  // On success the message is the path written; on failure it has to mention the path that could
  // not be.
  EXPECT_EQ(results[0].second, good);
  EXPECT_FALSE(results[1].first);
  EXPECT_NE(results[1].second.find("missing-folder"), std::string::npos) << results[1].second;

  int w = 0, h = 0, channels = 0;
  // Asking for 4 channels makes stb_image return RGBA whatever the file holds, so the fourth byte
  // can be checked as alpha. The scene is plain background, so the first pixel serves whichever
  // way up the rows are.
  unsigned char* pixels = stbi_load(good.c_str(), &w, &h, &channels, 4);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, WIDTH);
  EXPECT_EQ(h, HEIGHT);
  Rgb expected = Bytes(BACKGROUND);
  EXPECT_NEAR(pixels[0], expected.r, 1);
  EXPECT_NEAR(pixels[1], expected.g, 1);
  EXPECT_NEAR(pixels[2], expected.b, 1);
  EXPECT_EQ(pixels[3], 255);
  stbi_image_free(pixels);
  std::filesystem::remove_all(dir);
}

// A plain test without the fixture, so it needs no display: a render module added without a
// renderer gets a null one. Requests must still be answered, with a failure and a null image, so
// that callers are not left waiting.
TEST(RenderHeadlessTest, ScreenshotWithoutAWindowReportsFailure) {
  Engine engine;
  auto* render = engine.AddModule<RenderModule>();
  ASSERT_TRUE(render->renderer().IsNull());
  // The starting values are the opposite of what is expected, as is the image made below, so the
  // checks fail if a callback never runs.
  bool called = false, success = true;
  std::string message;
  render->RequestScreenshot(testing::TempDir() + "never.png", [&](bool ok, const std::string& m) {
    called = true;
    success = ok;
    message = m;
  });
  ImagePtr captured = std::make_shared<Image>();
  render->RequestCapture([&](ImagePtr image) { captured = image; });
  engine.Step();
  EXPECT_TRUE(called);
  EXPECT_FALSE(success);
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(captured, nullptr);
}

// The showcase: the sky at the top corner and the lit red box where the camera puts it.
TEST_F(RenderPixelTest, ShowcaseShowsSkyAndItsLitBox) {
  // The modules are added before the scene is built on the same engine. No camera is added here,
  // as the scene brings its own.
  AddShowcaseModules(*engine_);
  BuildShowcaseScene(*engine_);
  // This test looks at the 3D half only; the UI half covers parts of it and has its own checks.
  if (GameObject* ui = GameObject::Find("ShowcaseCanvas")) ui->SetActive(false);
  Image frame = Frame(3);
  Color sky{showcase::BACKGROUND[0], showcase::BACKGROUND[1], showcase::BACKGROUND[2]};
  ExpectPixel(frame, 1, frame.height - 2, Bytes(sky), 3, "sky");
  GameObject* probe = GameObject::Find("ProbeBox");
  ASSERT_NE(probe, nullptr);
  // Aims 0.7 above the probe's position and asks the scene's own camera where that lands, so the
  // check follows the camera if the scene changes.
  Vector3 top = Camera::main()->WorldToScreenPoint(probe->transform().position() + Vector3{0, 0.7f, 0});
  Rgb box = Pixel(frame, int(top.x), int(top.y));
  // Lighting makes the exact colour hard to state, so the test asks for red well above green and
  // blue.
  EXPECT_GT(box.r, 200);
  EXPECT_LT(box.g, 130);
  EXPECT_LT(box.b, 130);
  EXPECT_GT(render_->renderer().stats().drawCalls, 50);
}

}  // namespace
}  // namespace sky
