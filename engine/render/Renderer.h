#pragma once
// What the render module hands a renderer each frame: per camera, the draws it sorted and culled, the light,
// fog and shadow set-up; then the 2D overlays; then, when asked, a read-back of the finished frame. Two
// renderers implement it: OpenGL 3.3 and a null one for headless runs.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Outline.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/RenderSettings.h"

namespace sky {

struct DrawItem {
  const Mesh* mesh = nullptr;
  SubMesh range;
  const Material* material = nullptr;
  Matrix4 model;
  float viewDepth = 0;  // distance along the camera's forward axis, for sorting
  bool receiveShadows = true;
};

struct OutlineItem {
  const Mesh* mesh = nullptr;
  Matrix4 model;
  Color color;
  float widthPixels = 4;
  OutlineMode mode = OutlineMode::OutlineVisible;
  int group = 0;  // meshes of one outlined object share a group and are outlined together
};

struct LightSetup {
  bool enabled = false;
  Vector3 towardsLight{0, 1, 0};  // unit vector from a surface to the light
  Color color = Color::White();   // already multiplied by the intensity
  Color ambient;
  bool shadows = false;
  float shadowStrength = 0;
  Matrix4 shadowViewProjection;
  float shadowTexelWorldSize = 0;  // world size of one shadow-map texel, for the normal offset
  int shadowResolution = 2048;
};

struct FogSetup {
  bool enabled = false;
  FogMode mode = FogMode::Linear;
  Color color;
  float start = 0, end = 100, density = 0.01f;
};

struct RenderView {
  Matrix4 view, projection;
  Vector3 cameraPosition;
  Quaternion cameraRotation;
  Rect viewport;               // pixels of the target
  uint32_t targetTexture = 0;  // render texture id, 0 for the screen
  int targetWidth = 0, targetHeight = 0;
  CameraClearFlags clear = CameraClearFlags::SolidColor;
  Color background;
  LightSetup light;
  FogSetup fog;
  std::vector<DrawItem> opaque;   // sorted: queue, then front to back
  std::vector<DrawItem> blended;  // sorted: queue, then back to front
  std::vector<DrawItem> shadowCasters;
  std::vector<OutlineItem> outlines;
  const Mesh* lines = nullptr;  // debug lines in world space
};

struct RenderStats {
  int views = 0;
  int drawCalls = 0;
  int64_t triangles = 0;
  int overlays = 0;
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  [[nodiscard]] virtual const char* Name() const = 0;
  [[nodiscard]] virtual bool IsNull() const { return false; }
  // The tier the renderer settled on and what it draws with.
  [[nodiscard]] virtual RenderQuality quality() const { return RenderQuality::HIGH; }
  [[nodiscard]] virtual RenderQualityLook look() const { return {}; }
  virtual void BeginFrame(int width, int height) = 0;
  virtual void DrawView(const RenderView& view) = 0;
  virtual void DrawOverlay(const DrawList2D& list) = 0;
  // The frame as drawn so far, RGBA8 with rows bottom-up; false with the reason when it cannot be read.
  virtual bool CaptureFrame(Image& out, std::string& error) = 0;
  // Puts the frame where the window can present it.
  virtual void EndFrame() = 0;
  [[nodiscard]] const RenderStats& stats() const { return stats_; }

 protected:
  RenderStats stats_;
};

// Draws nothing and keeps nothing on a GPU; counts what it was given so that headless runs can be checked.
class NullRenderer final : public Renderer {
 public:
  [[nodiscard]] const char* Name() const override { return "null"; }
  [[nodiscard]] bool IsNull() const override { return true; }
  void BeginFrame(int, int) override { stats_ = {}; }
  void DrawView(const RenderView& view) override {
    stats_.views++;
    stats_.drawCalls += int(view.opaque.size() + view.blended.size());
  }
  void DrawOverlay(const DrawList2D&) override { stats_.overlays++; }
  bool CaptureFrame(Image&, std::string& error) override {
    error = "no picture to capture: the game runs without a window";
    return false;
  }
  void EndFrame() override {}
};

}  // namespace sky
