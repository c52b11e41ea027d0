// The whole game in a 576 x 1280 window, as a player runs it (on machines without a GPU that is Mesa's
// llvmpipe under Xvfb, and the renderer picks its tier from it): start-up to the first frame and to the
// first interactive one, and the frames of level 1 while the bot plays it, with the process's peak memory.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "app/AppHost.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/RenderModule.h"
#include "tests/support/TestApp.h"

namespace {

// Start-up has authored waits (fades, the loading queue's pacing): a run that has not started up by then
// is broken, not slow.
constexpr double START_UP_LIMIT_SECONDS = 30;
constexpr int LEVEL_WARM_UP_FRAMES = 60;

using Clock = std::chrono::steady_clock;

[[nodiscard]] double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The high-water mark of the resident set, VmHWM of /proc/self/status, in megabytes (0 when unreadable).
[[nodiscard]] double PeakResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      double kilobytes = 0;
      status >> kilobytes;
      return kilobytes / 1024.0;
    }
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

// Starts the high-water mark again from the current resident set (Linux 4.0 and later), so that a
// benchmark after another one reads its own peak as far as the heap was given back.
void ResetPeakResident() {
  std::ofstream clearRefs("/proc/self/clear_refs");
  clearRefs << "5";
}

// CPU seconds of every thread of the process so far: the rasteriser's threads included, and unlike wall
// time not stretched when other work on a shared machine keeps them waiting for a core.
[[nodiscard]] double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](timeval t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

[[nodiscard]] bool HasDisplay(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (display != nullptr && *display != 0) return true;
  state.SkipWithError("no display: run under xvfb-run");
  return false;
}

// One run of the game in a window with its own data and config folders.
struct WindowedGame {
  sky::test::TemporaryFolder data, config;
  std::unique_ptr<skystairs::AppHost> host;

  explicit WindowedGame(sky::RenderQuality quality) {
    skystairs::AppOptions options;
    options.windowWidth = 576;
    options.windowHeight = 1280;
    options.dataDir = data.path().string();
    options.configDir = config.path().string();
    options.seed = 1;
    options.autoplay = true;  // the bot plays, so the frames have running, carrying and building in them
    if (quality != sky::RenderQuality::AUTOMATIC) options.quality = quality;
    host = std::make_unique<skystairs::AppHost>(options);
  }

  // Frames until start-up has finished; false (with the reason on `state`) when it does not.
  bool StepUntilStartedUp(benchmark::State& state) {
    const auto start = Clock::now();
    while (!host->StartedUp()) {
      if (!host->StepWindowFrame()) {
        state.SkipWithError("the window closed during start-up");
        return false;
      }
      if (MillisecondsSince(start) > START_UP_LIMIT_SECONDS * 1000) {
        state.SkipWithError("start-up did not finish");
        return false;
      }
    }
    return true;
  }
};

[[nodiscard]] bool BootInWindow(WindowedGame& game, benchmark::State& state) {
  if (!game.host->Boot() || !game.host->windowed()) {
    state.SkipWithError("the game did not start in a window");
    return false;
  }
  return true;
}

// Level 1's frames: events, simulation, drawing and presenting, with glFinish so that the rasterising
// counts rather than only its submission. Counters: the CPU time of all threads per frame, the tier's
// render scale and samples, draw calls, and the peak resident memory of the process (which has run nothing
// but this game).
void RenderLevelFrame(benchmark::State& state, sky::RenderQuality quality) {
  if (!HasDisplay(state)) return;
  sky::Log::SetMinimumLevel(sky::LogLevel::Error);
  ResetPeakResident();
  WindowedGame game(quality);
  if (!BootInWindow(game, state) || !game.StepUntilStartedUp(state)) return;
  for (int frame = 0; frame < LEVEL_WARM_UP_FRAMES; ++frame)
    if (!game.host->StepWindowFrame()) return state.SkipWithError("the window closed");
  const double cpuBefore = ProcessCpuSeconds();
  for (auto _ : state) {
    if (!game.host->StepWindowFrame()) return state.SkipWithError("the window closed");
    glFinish();
  }
  state.counters["process_cpu_ms"] = (ProcessCpuSeconds() - cpuBefore) * 1000 / double(state.iterations());
  const sky::Renderer& renderer = game.host->engine().GetModule<sky::RenderModule>()->renderer();
  state.counters["render_scale"] = renderer.look().renderScale;
  state.counters["samples"] = renderer.look().samples;
  state.counters["draw_calls"] = renderer.stats().drawCalls;
  state.counters["peak_memory_mb"] = PeakResidentMegabytes();
}

void BM_RenderLevelFrame(benchmark::State& state) {
  RenderLevelFrame(state, sky::RenderQuality::AUTOMATIC);
}
// The full look on the same machine, for comparison: what a GPU draws, rasterised in software.
void BM_RenderLevelFrameHighQuality(benchmark::State& state) {
  RenderLevelFrame(state, sky::RenderQuality::HIGH);
}

// The start-up's authored waits (fades, the loading queue's pacing): the game time start-up takes headless
// with a virtual clock of 1 ms frames, so that waits for time count in full and waits for frames next to
// nothing. 0 when start-up does not finish.
[[nodiscard]] double AuthoredStartUpMilliseconds() {
  constexpr float FRAME_SECONDS = 0.001f;
  constexpr int FRAME_LIMIT = int(START_UP_LIMIT_SECONDS / FRAME_SECONDS);
  sky::test::TemporaryFolder data, config;
  skystairs::AppOptions options;
  options.headless = true;
  options.dataDir = data.path().string();
  options.configDir = config.path().string();
  options.seed = 1;
  skystairs::AppHost host(options);
  if (!host.Boot()) return 0;
  host.engine().UseVirtualClock(FRAME_SECONDS);
  for (int frame = 0; frame < FRAME_LIMIT && !host.StartedUp(); ++frame)
    host.StepFrame();
  return host.StartedUp() ? sky::Time::unscaledTime() * 1000 : 0;
}

// Start-up in a window: from creating the game to the first frame presented, and to the first frame in which
// a tap plays (the game scene entered, its transition over), which the counters set against the authored
// waits. Each iteration is a new run of the game in
// the same process; the display connection stays open after the first, as it does for the rest of a run.
void BM_FirstFrame(benchmark::State& state) {
  if (!HasDisplay(state)) return;
  sky::Log::SetMinimumLevel(sky::LogLevel::Error);
  double firstFrameTotal = 0, interactiveTotal = 0;
  double coldFirstFrame = -1, coldInteractive = -1;
  for (auto _ : state) {
    const auto start = Clock::now();
    WindowedGame game(sky::RenderQuality::AUTOMATIC);
    if (!BootInWindow(game, state)) return;
    if (!game.host->StepWindowFrame()) return state.SkipWithError("the window closed");
    glFinish();
    firstFrameTotal += MillisecondsSince(start);
    if (!game.StepUntilStartedUp(state)) return;
    glFinish();
    interactiveTotal += MillisecondsSince(start);
    if (coldFirstFrame < 0) {
      coldFirstFrame = firstFrameTotal;
      coldInteractive = interactiveTotal;
    }
    state.PauseTiming();
    game.host.reset();  // shutting down is not start-up
    state.ResumeTiming();
  }
  const double runs = double(state.iterations());
  state.counters["first_frame_ms"] = firstFrameTotal / runs;
  state.counters["first_interactive_ms"] = interactiveTotal / runs;
  // The first run also opens the display and loads the GL driver, as a player's start of the game does.
  state.counters["cold_first_frame_ms"] = coldFirstFrame;
  state.counters["cold_first_interactive_ms"] = coldInteractive;
  const double authored = AuthoredStartUpMilliseconds();
  state.counters["authored_waits_ms"] = authored;
  state.counters["interactive_beyond_authored_ms"] = interactiveTotal / runs - authored;
}

// The level runs first: start-up measured again and again would leave its heap in the peak.
// Wall time: the rasteriser's threads do the work the main thread waits for.
BENCHMARK(BM_RenderLevelFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_RenderLevelFrameHighQuality)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
