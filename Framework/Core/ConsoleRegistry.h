#pragma once
// The developer console's commands. Managers register each command under a namespace and a name, with the
// kind of argument it takes and a help text; a line "namespace.command argument" runs one. An unknown
// command, a missing argument or one that does not parse as the command's kind is logged as a warning naming
// the command, and nothing runs. A command belongs to an owner: once the owner is destroyed the command is
// gone, so a command never reaches a dead manager.
//
//   DebugConsole::Registry().AddIntCommand(this, "progression", "level", "Loads the desired level",
//                                          [this](int level) { _OverrideLevel(LevelType::COMMON, level); });
//   DebugConsole::Execute("progression.level 12");
//
// What a command prints (listings, answers) goes to standard output through Print, one line each, so that
// `--cmd console.list` shows it; log lines stay on standard error. An unknown command prints
// "unknown command".
//
// A string argument is the rest of the line, spaces included ("skins.unlock hat crown"); commands that take
// several words split it themselves (SplitWords).
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace sky {

enum class ConsoleArgumentKind { NONE, INT, FLOAT, STRING, BOOL };

// The parsed argument of one call; only the member of the command's kind is meaningful.
struct ConsoleArgument {
  ConsoleArgumentKind kind = ConsoleArgumentKind::NONE;
  int32_t intValue = 0;
  float floatValue = 0;
  bool boolValue = false;
  std::string text;  // the argument as typed (the value of a string argument)
};

class ConsoleRegistry {
 public:
  using Action = std::function<void(const ConsoleArgument&)>;

  struct Command {
    std::string nameSpace;
    std::string name;
    ConsoleArgumentKind argumentKind = ConsoleArgumentKind::NONE;
    std::string help;
    Action action;
    sky::Ref<sky::Object> owner;
    bool hasOwner = false;

    // "namespace.name".
    [[nodiscard]] std::string FullName() const { return nameSpace + "." + name; }
  };

  // Registers a command; a command of the same full name is replaced. Namespaces and names are single words
  // without dots or spaces; false (warning logged) otherwise. A null owner means the command lives as long as
  // the registry.
  bool Register(const sky::Object* owner, std::string nameSpace, std::string name, ConsoleArgumentKind kind,
                std::string help, Action action);
  bool AddCommand(const sky::Object* owner, std::string nameSpace, std::string name, std::string help,
                  std::function<void()> action);
  bool AddIntCommand(const sky::Object* owner, std::string nameSpace, std::string name, std::string help,
                     std::function<void(int32_t)> action);
  bool AddFloatCommand(const sky::Object* owner, std::string nameSpace, std::string name, std::string help,
                       std::function<void(float)> action);
  bool AddStringCommand(const sky::Object* owner, std::string nameSpace, std::string name, std::string help,
                        std::function<void(const std::string&)> action);
  bool AddBoolCommand(const sky::Object* owner, std::string nameSpace, std::string name, std::string help,
                      std::function<void(bool)> action);
  // Removes every command of `owner`.
  void RemoveCommands(const sky::Object* owner);
  void Clear() { commands_.clear(); }

  // Runs "namespace.command argument". True when a command ran (even if it then threw, which is logged).
  bool Execute(std::string_view line);

  // The live command of that full name (names compare without regard to case); null when there is none.
  [[nodiscard]] const Command* Find(std::string_view fullName);
  // One line per live command, sorted: "namespace.name <kind> - help".
  [[nodiscard]] std::vector<std::string> List();
  // The line of one command, or of every command of a namespace; empty when nothing matches.
  [[nodiscard]] std::vector<std::string> Help(std::string_view fullNameOrNamespace);

  // Writes one line of command output (standard output unless an output is set).
  static void Print(std::string_view line);
  using Output = std::function<void(std::string_view line)>;
  // Replaces where command output goes (tests capture it); an empty function restores standard output.
  static void SetOutput(Output output);

  [[nodiscard]] static std::string_view KindName(ConsoleArgumentKind kind);
  // Parses `text` as `kind`; false when it does not fit (an int out of range, "1.5" as an int, "maybe").
  [[nodiscard]] static bool ParseArgument(ConsoleArgumentKind kind, std::string_view text,
                                          ConsoleArgument& out);
  [[nodiscard]] static std::vector<std::string> SplitWords(std::string_view text);

 private:
  [[nodiscard]] static std::string Key(std::string_view fullName);
  [[nodiscard]] static std::string Describe(const Command& command);
  void PurgeDeadOwners();

  std::map<std::string, Command> commands_;  // by lower-case full name, so listings come sorted
};

}  // namespace sky
