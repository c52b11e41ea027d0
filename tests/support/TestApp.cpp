/*
 * Boots and drives the game for tests: every touch or key is scripted and followed by stepped
 * frames, so the engine sees each input state for at least one frame. The constructor builds the
 * host on two fresh folders, and Boot must succeed before input or steps mean anything.
 */
#include "tests/support/TestApp.h"

#include <unistd.h>
#include <atomic>
#include <random>
#include <system_error>

#include "engine/platform/Screen.h"

namespace sky::test {
namespace {

std::filesystem::path MakeUniqueFolder() {
  static std::atomic<int> counter{0};
  std::error_code error;
  std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) base = "/tmp";
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The process id keeps parallel test processes apart, the counter keeps folders within one
    // process apart. The counter also moves on after a failed attempt, so each retry tries a new
    // name.
    std::filesystem::path candidate =
        base / ("skystairs-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // False for a folder that already exists, so one left by an earlier process with the same id
    // is not reused.
    if (std::filesystem::create_directory(candidate, error)) return candidate;
  }
  return base / "skystairs-test-fallback";
}

sky::app::AppOptions WithFolders(sky::app::AppOptions options, const std::filesystem::path& data,
                                 const std::filesystem::path& config) {
  options.headless = true;
  options.dataDir = data.string();
  options.configDir = config.string();
  return options;
}

}  // namespace

TemporaryFolder::TemporaryFolder() : path_(MakeUniqueFolder()) {}

TemporaryFolder::~TemporaryFolder() {
  std::error_code error;
  std::filesystem::remove_all(path_, error);
}

// Members initialise in header order: the folders exist and the log is captured before the host is
// built, and the script needs the host's input.
TestApp::TestApp(sky::app::AppOptions options)
    : host_(
          std::make_unique<sky::app::AppHost>(WithFolders(std::move(options), data_.path(), config_.path()))),
      script_(host_->input()) {
  // Screen state is global, so a size set by an earlier test would carry over.
  Screen::State() = ScreenState{};
  host_->engine().UseVirtualClock(1.0f / 60.0f);
}

TestApp::~TestApp() {
  // Reverse member order would destroy script_ first; the reset ends the host while the script,
  // log and folders still exist.
  host_.reset();
}

bool TestApp::Boot() {
  return host_->Boot();
}

void TestApp::StepFrames(int frames) {
  host_->engine().StepFrames(frames);
}

void TestApp::StepSeconds(float seconds) {
  host_->engine().StepSeconds(seconds);
}

void TestApp::Tap(Vector2 position, int fingerId) {
  script_.TouchDown(position, fingerId);
  StepFrames(1);
  script_.TouchUp(position, fingerId);
  StepFrames(1);
}

void TestApp::Drag(Vector2 from, Vector2 to, int frames, int fingerId) {
  // At least one move, which also keeps the division below from being by zero.
  if (frames < 1) frames = 1;
  script_.TouchDown(from, fingerId);
  StepFrames(1);
  // Starts at 1 so the last move lands exactly on `to`: 0 to 100 over 4 frames gives 25, 50, 75,
  // 100. With the press and the release the drag takes frames + 2 steps.
  for (int i = 1; i <= frames; ++i) {
    script_.TouchMove(Vector2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(frames)), fingerId);
    StepFrames(1);
  }
  script_.TouchUp(to, fingerId);
  StepFrames(1);
}

void TestApp::PressKey(Key key) {
  script_.KeyDown(key);
  StepFrames(1);
  script_.KeyUp(key);
  StepFrames(1);
}

}  // namespace sky::test
