/*
 * Fills a process-wide command registry with the console's own commands and runs lines against it.
 * Awake sets the instance and queues Init as a loading step, which registers the commands.
 * Registry and Execute are static, so they work without a console.
 */
#include "Framework/Core/DebugConsole.h"

#include <string>

#include "Framework/Core/ResourceManager.h"
#include "Framework/Core/Singleton.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"

namespace sky {

sky::Ref<DebugConsole> DebugConsole::instance;

SKY_COMPONENT(DebugConsole, "DebugConsole") {}

void DebugConsole::Awake() {
  Singleton::SetInstance(this, instance);
  sky::Ref<DebugConsole> self(this);
  // The step captures a weak handle instead of this, so a console destroyed before its turn is
  // skipped.
  ResourceManager::Queue(
      [self] {
        if (DebugConsole* console = self.Get()) console->Init();
      },
      "DebugConsole");
}

void DebugConsole::Init() {
  ConsoleRegistry& registry = Registry();
  // Owned by this console, so the command goes with it while the registry stays.
  registry.AddCommand(this, NAMESPACE, "list", "Lists every console command", [] { LogCommandList(); });
  registry.AddStringCommand(this, NAMESPACE, "help", "Shows the help of a command or of a namespace",
                            [](const std::string& topic) {
                              std::vector<std::string> lines = Registry().Help(topic);
                              if (lines.empty()) {
                                sky::Log::Warning("No console command or namespace \"" + topic + "\"");
                                return;
                              }
                              for (const std::string& line : lines)
                                ConsoleRegistry::Print(line);
                            });
}

ConsoleRegistry& DebugConsole::Registry() {
  // Built on the first call, so managers can register before any console awakes.
  static ConsoleRegistry registry;
  return registry;
}

bool DebugConsole::Execute(std::string_view line) {
  return Registry().Execute(line);
}

void DebugConsole::LogCommandList() {
  for (const std::string& line : Registry().List())
    ConsoleRegistry::Print(line);
}

}  // namespace sky
