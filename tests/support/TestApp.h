#pragma once
// The headless test app: the real AppHost with a temporary data folder, a virtual clock, a captured log and
// scripted touches. Every integration test boots the game through it.
//
//   sky::test::TestApp app;
//   ASSERT_TRUE(app.Boot());
//   app.StepSeconds(1);
//   app.Tap({288, 640});
//   EXPECT_FALSE(app.log().Contains(sky::LogLevel::Error, ""));
#include <filesystem>
#include <memory>
#include <string>

#include "app/AppHost.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace sky::test {

// A folder under the system temp folder, removed with everything in it when the object dies.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class TestApp {
 public:
  // `options` may preset flags; the data and config folders are always temporary ones.
  explicit TestApp(sky::app::AppOptions options = {});
  ~TestApp();

  bool Boot();

  void StepFrames(int frames);
  void StepSeconds(float seconds);
  // A tap: down this frame, up the next, in pixels (origin bottom-left).
  void Tap(Vector2 position, int fingerId = 0);
  // A drag from `from` to `to` spread over `frames` frames, then released.
  void Drag(Vector2 from, Vector2 to, int frames, int fingerId = 0);
  void PressKey(Key key);

  [[nodiscard]] Engine& engine() { return host_->engine(); }
  [[nodiscard]] sky::app::AppHost& host() { return *host_; }
  [[nodiscard]] CaptureLogSink& log() { return log_; }
  [[nodiscard]] ScriptedInput& input() { return script_; }
  [[nodiscard]] const std::filesystem::path& dataDir() const { return data_.path(); }
  [[nodiscard]] const std::filesystem::path& configDir() const { return config_.path(); }

 private:
  TemporaryFolder data_;
  TemporaryFolder config_;
  CaptureLogSink log_;
  ScopedLogSink logScope_{log_};
  std::unique_ptr<sky::app::AppHost> host_;
  ScriptedInput script_;
};

}  // namespace sky::test
