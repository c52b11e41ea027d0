#include "app/LevelLoadCheck.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string_view>
#include <system_error>

#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/SceneTransitionManager.h"
#include "Framework/Core/StartupManager.h"
#include "Framework/Progression/LevelManager.h"
#include "Framework/Progression/ProgressionConfig.h"
#include "app/AppHost.h"
#include "app/ScratchFolder.h"
#include "engine/core/Log.h"
#include "game/Level/LevelGenerator.h"
#include "tools/leveltool/LevelValidation.h"

namespace sky::app {
namespace {

namespace fs = std::filesystem;

// Start-up (loading queue, scene load, transition) takes about two seconds of game time; a game that has
// not started after this long is reported as one that does not start.
constexpr int MAX_STARTUP_FRAMES = 1800;
// The bake routine places everybody within five physics steps of the load; a few frames spare.
constexpr int MAX_LEVEL_FRAMES = 30;

// Collects the errors logged between two points, each line once.
class ErrorCollector {
 public:
  ErrorCollector(std::string assetsDir, LevelLoadCheck& out) : assetsDir_(std::move(assetsDir)), out_(out) {
    while (assetsDir_.size() > 1 && assetsDir_.back() == '/')
      assetsDir_.pop_back();
  }

  // Each error since the last call; one that names no file is put under `file` (the level being loaded).
  void Collect(sky::CaptureLogSink& log, const std::string& file) {
    for (const sky::LogRecord& record : log.Records()) {
      if (record.level != sky::LogLevel::Error) continue;
      std::string line = WithoutAssetsFolder(record.message);
      if (!NamesAFile(line)) {
        const std::string named = TemplateNamedBy(line);
        const std::string& under = named.empty() ? file : named;
        if (!under.empty()) line = under + ": " + line;
      }
      if (seen_.insert(line).second) out_.problems.push_back(line);
    }
    log.Clear();
  }

 private:
  // Loader messages start with the file they are about ("MapsNew/Map3.json: ...").
  static bool NamesAFile(const std::string& line) {
    const size_t colon = line.find(": ");
    const size_t space = line.find(' ');
    return colon != std::string::npos && colon == space - 1 && line.substr(0, colon).ends_with(".json");
  }
  // The file of the template a line names ('the level template "MapsNew/Map8" ...'): the generator tries
  // the next template when one fails, so its line may be about another level than the one asked for.
  static std::string TemplateNamedBy(const std::string& line) {
    static constexpr std::string_view MARK = "template \"";
    const size_t start = line.find(MARK);
    if (start == std::string::npos) return {};
    const size_t end = line.find('"', start + MARK.size());
    if (end == std::string::npos) return {};
    std::string path = line.substr(start + MARK.size(), end - start - MARK.size());
    return path.ends_with(".json") ? path : path + ".json";
  }
  std::string WithoutAssetsFolder(std::string line) const {
    const std::string prefix = assetsDir_ + "/";
    for (size_t at = line.find(prefix); at != std::string::npos; at = line.find(prefix, at))
      line.erase(at, prefix.size());
    return line;
  }

  std::string assetsDir_;
  LevelLoadCheck& out_;
  std::set<std::string> seen_;
};

bool GameStarted() {
  // The generator is asked for too: start-up flags stay set from an earlier run in the same process.
  if (!StartupManager::IsInitialized() || LevelGenerator::instance.Get() == nullptr) return false;
  SceneTransitionManager* transitions = SceneTransitionManager::instance.Get();
  return transitions == nullptr ||
         (transitions->GetSceneLoadProgress() >= 1 && !transitions->IsTransitionRunning());
}

// Loads one level the way the sequence asks for it and waits for the generator to finish with it.
void LoadLevel(AppHost& host, LevelType type, int number) {
  EventManager::Raise(Events::Progression::LoadLevel(type, number));
  for (int frame = 0; frame < MAX_LEVEL_FRAMES; ++frame) {
    host.StepFrame();
    const LevelGenerator* generator = LevelGenerator::instance.Get();
    if (generator == nullptr || generator->IsLevelReady()) break;
  }
}

}  // namespace

LevelLoadCheck CheckLevelsLoad(const std::string& assetsDir) {
  LevelLoadCheck result;
  ScratchFolder data("data"), config("config");
  sky::CaptureLogSink log;
  ErrorCollector errors(assetsDir, result);
  {
    sky::ScopedLogSink capture(log);
    AppOptions options;
    options.headless = true;
    options.assetsDir = assetsDir;
    options.dataDir = data.path();
    options.configDir = config.path();
    options.frames = 0;
    AppHost host(options);
    const bool booted = host.Boot();
    for (int frame = 0; booted && frame < MAX_STARTUP_FRAMES && !GameStarted(); ++frame)
      host.StepFrame();
    errors.Collect(log, "");
    if (!booted || !GameStarted()) {
      result.problems.push_back("Scenes/StartupScene.json: the game does not start into its game scene");
      return result;
    }
    const ProgressionConfig& progression = Progression::Config();
    const std::pair<LevelType, int> kinds[] = {{LevelType::COMMON, progression.commonLevelCount},
                                               {LevelType::BONUS, progression.bonusLevelCount}};
    for (const auto& [type, count] : kinds) {
      for (int number = 1; number <= count; ++number) {
        LoadLevel(host, type, number);
        errors.Collect(log, LevelManager::GetLevelTemplatePath(type, number) + ".json");
        ++result.templatesLoaded;
      }
    }
  }
  return result;
}

int ValidateLevels(const std::string& assetsDir, std::ostream& out) {
  leveltool::LevelValidation laidOut = leveltool::ValidateLevelSequence(assetsDir);
  LevelLoadCheck loaded = CheckLevelsLoad(assetsDir);
  std::vector<std::string> problems = laidOut.problems;
  for (const std::string& problem : loaded.problems)
    if (std::find(problems.begin(), problems.end(), problem) == problems.end()) problems.push_back(problem);
  for (const std::string& problem : problems)
    out << problem << "\n";
  if (!problems.empty()) return 1;
  out << "levels valid: " << leveltool::TemplatesSummary(laidOut) << " checked and built, team colours for "
      << laidOut.opponentColours << " opponents\n";
  return 0;
}

}  // namespace sky::app
