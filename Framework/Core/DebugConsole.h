#pragma once
// The developer console as a manager: the process-wide command registry every manager registers into, the
// console's own commands ("console.list", "console.help"), and Execute for command lines typed in the console
// or given on the command line (--cmd). Its screen is a developer tool drawn elsewhere.
#include <string_view>

#include "Framework/Core/ConsoleRegistry.h"
#include "engine/core/Component.h"

namespace sky {
template <class T>
class FieldTable;

class DebugConsole : public sky::Component {
 public:
  static constexpr const char* NAMESPACE = "console";

  static sky::Ref<DebugConsole> instance;

  void Awake() override;
  // Loading step "DebugConsole": the console's own commands.
  void Init();

  // The registry managers add their commands to; it exists whether or not a console does.
  [[nodiscard]] static ConsoleRegistry& Registry();
  // Runs one command line; see ConsoleRegistry::Execute.
  static bool Execute(std::string_view line);
  // Prints every command's line (command output, standard output).
  static void LogCommandList();

  static void Describe(sky::FieldTable<DebugConsole>& fields);
};

}  // namespace sky
