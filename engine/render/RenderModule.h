#pragma once
// Draws the frame: every enabled camera of the current engine in depth order (its renderers, particles,
// trails, 3D text, outlines and the debug lines), then the 2D overlays the UI registers, then the screen
// captures asked for during the frame. Without a window it runs the null renderer, so everything that asks
// the renderer for something still gets an answer.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

namespace sky {

class RenderModule final : public EngineModule {
 public:
  // Null renderer when none is given.
  explicit RenderModule(std::unique_ptr<Renderer> renderer = nullptr);

  // With the null renderer nothing is drawn, so a headless game may skip building the views and overlays
  // altogether (screenshot requests are still answered). Tests that count what would be drawn keep it on.
  bool buildViewsWithoutRenderer = true;
  // A catch-up frame (the host runs several game frames for one it shows) draws nothing; only the last
  // one, whose picture is shown, does. Screenshots asked for meanwhile wait for that drawn frame.
  bool skipDrawing = false;
  ~RenderModule() override;

  // The render module of the current engine, or null.
  [[nodiscard]] static RenderModule* Current();

  [[nodiscard]] Renderer& renderer() { return *renderer_; }
  void SetRenderer(std::unique_ptr<Renderer> renderer);
  [[nodiscard]] RenderSettings& settings() { return settings_; }

  // 2D layers drawn over every camera, lowest order first (ties in registration order). A source returns the
  // list to draw this frame, or null for nothing. Returns an id for RemoveOverlaySource.
  using OverlaySource = std::function<const DrawList2D*()>;
  int AddOverlaySource(OverlaySource source, int order = 0);
  void RemoveOverlaySource(int id);

  // A line for this frame only, drawn by every camera that draws to the screen.
  void DrawLine(Vector3 from, Vector3 to, Color color);

  // At the end of this frame's drawing the finished picture is written to `path` as PNG; `done` gets
  // (true, path) or (false, reason), always within the frame it was asked in.
  using ScreenshotDone = std::function<void(bool success, const std::string& pathOrError)>;
  void RequestScreenshot(std::string path, ScreenshotDone done);
  // The same picture in memory (RGBA8, rows bottom-up), or null when it cannot be taken.
  void RequestCapture(std::function<void(ImagePtr)> done);

  void OnRender() override;

 private:
  struct Overlay {
    int id;
    int order;
    OverlaySource source;
  };
  struct ScreenshotRequest {
    std::string path;
    ScreenshotDone done;
    std::function<void(ImagePtr)> capture;
  };
  void BuildView(class Camera& camera, RenderView& view);
  void FinishScreenshots();

  std::unique_ptr<Renderer> renderer_;
  RenderSettings settings_;
  std::vector<Overlay> overlays_;
  int nextOverlayId_ = 1;
  Mesh lines_;
  std::vector<ScreenshotRequest> screenshots_;
  RenderView view_;  // reused each frame to keep its vectors' storage
};

// Writes RGBA8 pixels (rows bottom-up) as a PNG file; false with the reason when it cannot.
bool WritePng(const std::string& path, const Image& image, std::string& error);

}  // namespace sky
