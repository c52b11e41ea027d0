/*
 * Keeps a table of named console commands and runs them from typed lines. The typed Add methods
 * wrap their callback in one common action and hand it to Register, which checks it and stores it
 * under a lower-case key. Execute splits a line into name and argument, finds the command, parses
 * the argument to the declared kind and calls the action. Commands can belong to an object, and
 * lookups and listings first drop those whose owner is gone.
 */
#include "Framework/Core/ConsoleRegistry.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>

#include "engine/core/Log.h"

namespace sky {

namespace {

bool IsSpace(char c) {
  // The cast matters: passing a negative char to isspace is undefined.
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The result is a view into the caller's text, so it must not outlive it.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back()))
    text.remove_suffix(1);
  return text;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Whitespace inside a name would make the command unreachable, since Execute ends the name at the
// first space. Banning dots keeps the split between namespace and name unambiguous.
bool IsWord(std::string_view word) {
  return !word.empty() &&
         std::none_of(word.begin(), word.end(), [](char c) { return c == '.' || IsSpace(c); });
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// One output for the whole program, created on first use; while it is empty, Print writes to
// stdout.
ConsoleRegistry::Output& CurrentOutput() {
  static ConsoleRegistry::Output output;
  return output;
}

}  // namespace

void ConsoleRegistry::Print(std::string_view line) {
  // A set output replaces stdout entirely, so a line never goes to both.
  if (const Output& output = CurrentOutput()) {
    output(line);
    return;
  }
  // A string_view need not end in a null, so the length is passed explicitly; the flush makes the
  // line visible at once.
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void ConsoleRegistry::SetOutput(Output output) {
  // Passing an empty function brings back stdout.
  CurrentOutput() = std::move(output);
}

std::string_view ConsoleRegistry::KindName(ConsoleArgumentKind kind) {
  switch (kind) {
    case ConsoleArgumentKind::NONE:
      return "none";
    case ConsoleArgumentKind::INT:
      return "int";
    case ConsoleArgumentKind::FLOAT:
      return "float";
    case ConsoleArgumentKind::STRING:
      return "string";
    case ConsoleArgumentKind::BOOL:
      return "bool";
  }
  return "none";
}

// Resets out before parsing, so no value from an earlier call survives. On failure, kind and text
// are still filled in, and only the return value tells whether the typed value may be used.
bool ConsoleRegistry::ParseArgument(ConsoleArgumentKind kind, std::string_view text, ConsoleArgument& out) {
  out = ConsoleArgument{};
  out.kind = kind;
  out.text = std::string(text);
  switch (kind) {
    case ConsoleArgumentKind::NONE:
      return text.empty();
    case ConsoleArgumentKind::INT: {
      std::string_view digits = text;
      // from_chars does not accept a leading plus, so "+5" is parsed as "5". A lone "+" is left in
      // place and fails.
      if (digits.size() > 1 && digits.front() == '+') digits.remove_prefix(1);
      const char* end = digits.data() + digits.size();
      auto [stop, error] = std::from_chars(digits.data(), end, out.intValue);
      // Requiring the parse to reach the end rejects "12abc"; a number too large for the type is
      // reported through error.
      return error == std::errc() && stop == end;
    }
    case ConsoleArgumentKind::FLOAT: {
      std::string_view number = text;
      if (number.size() > 1 && number.front() == '+') number.remove_prefix(1);
      const char* end = number.data() + number.size();
      auto [stop, error] = std::from_chars(number.data(), end, out.floatValue);
      // from_chars also reads "inf" and "nan", which the last test turns away.
      return error == std::errc() && stop == end && std::isfinite(out.floatValue);
    }
    case ConsoleArgumentKind::STRING:
      return !text.empty();
    case ConsoleArgumentKind::BOOL: {
      // Lower-casing first lets "TRUE" and "On" match.
      std::string word = Lower(text);
      if (word == "true" || word == "1" || word == "on" || word == "yes") {
        out.boolValue = true;
        return true;
      }
      if (word == "false" || word == "0" || word == "off" || word == "no") {
        out.boolValue = false;
        return true;
      }
      return false;
    }
  }
  return false;
}

// Runs of whitespace count as one separator and produce no empty words: "  a  b " gives "a" and
// "b", and blank text gives an empty list.
std::vector<std::string> ConsoleRegistry::SplitWords(std::string_view text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsSpace(text[i]))
      ++i;
    size_t start = i;
    while (i < text.size() && !IsSpace(text[i]))
      ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

// Storing and looking up both go through this, which is what makes command names case-insensitive.
std::string ConsoleRegistry::Key(std::string_view fullName) {
  return Lower(fullName);
}

// The single entry point to the table. Refused commands are logged and leave it untouched; a name
// that is already present, in whatever case, is replaced by the newer command.
bool ConsoleRegistry::Register(const sky::Object* owner, std::string nameSpace, std::string name,
                               ConsoleArgumentKind kind, std::string help, Action action) {
  if (!IsWord(nameSpace) || !IsWord(name)) {
    sky::Log::Warning("Console command " + Quoted(nameSpace + "." + name) +
                      " was not registered: namespace and name must be single words without dots");
    return false;
  }
  if (!action) {
    sky::Log::Warning("Console command " + Quoted(nameSpace + "." + name) +
                      " has no action and was not registered");
    return false;
  }
  Command command;
  command.nameSpace = std::move(nameSpace);
  command.name = std::move(name);
  command.argumentKind = kind;
  command.help = std::move(help);
  command.action = std::move(action);
  command.owner = const_cast<sky::Object*>(owner);
  // Recorded separately because an owner reference that reads null later could mean either a dead
  // owner or none at all. PurgeDeadOwners relies on the difference.
  command.hasOwner = owner != nullptr;
  // The key is built before the command is moved from, as the move may empty its strings.
  std::string key = Key(command.FullName());
  commands_.insert_or_assign(std::move(key), std::move(command));
  return true;
}

bool ConsoleRegistry::AddCommand(const sky::Object* owner, std::string nameSpace, std::string name,
                                 std::string help, std::function<void()> action) {
  // An empty callback must be passed on as null. Wrapped in the lambda it would look like a valid
  // action, pass the check in Register and throw only when run.
  if (!action)
    return Register(owner, std::move(nameSpace), std::move(name), ConsoleArgumentKind::NONE, std::move(help),
                    nullptr);
  return Register(owner, std::move(nameSpace), std::move(name), ConsoleArgumentKind::NONE, std::move(help),
                  [action = std::move(action)](const ConsoleArgument&) { action(); });
}

bool ConsoleRegistry::AddIntCommand(const sky::Object* owner, std::string nameSpace, std::string name,
                                    std::string help, std::function<void(int32_t)> action) {
  // The same null check as in AddCommand, needed before the callback is hidden inside the lambda.
  if (!action)
    return Register(owner, std::move(nameSpace), std::move(name), ConsoleArgumentKind::INT, std::move(help),
                    nullptr);
  return Register(
      owner, std::move(nameSpace), std::move(name), ConsoleArgumentKind::INT, std::move(help),
      [action = std::move(action)](const ConsoleArgument& argument) { action(argument.intValue); });
}

bool ConsoleRegistry::AddFloatCommand(const sky::Object* owner, std::string nameSpace, std::string name,
                                      std::string help, std::function<void(float)> action) {
  if (!action)
    return Register(owner, std::move(nameSpace), std::move(name), ConsoleArgumentKind::FLOAT, std::move(help),
                    nullptr);
  return Register(
      owner, std::move(nameSpace), std::move(name), ConsoleArgumentKind::FLOAT, std::move(help),
      [action = std::move(action)](const ConsoleArgument& argument) { action(argument.floatValue); });
}

// The callback receives the argument as typed, with its case and inner spaces kept and only the
// outer spaces trimmed, so "a  b" arrives whole rather than as two words.
bool ConsoleRegistry::AddStringCommand(const sky::Object* owner, std::string nameSpace, std::string name,
                                       std::string help, std::function<void(const std::string&)> action) {
  if (!action)
    return Register(owner, std::move(nameSpace), std::move(name), ConsoleArgumentKind::STRING,
                    std::move(help), nullptr);
  return Register(owner, std::move(nameSpace), std::move(name), ConsoleArgumentKind::STRING, std::move(help),
                  [action = std::move(action)](const ConsoleArgument& argument) { action(argument.text); });
}

bool ConsoleRegistry::AddBoolCommand(const sky::Object* owner, std::string nameSpace, std::string name,
                                     std::string help, std::function<void(bool)> action) {
  if (!action)
    return Register(owner, std::move(nameSpace), std::move(name), ConsoleArgumentKind::BOOL, std::move(help),
                    nullptr);
  // By the time this runs, Execute has parsed the text successfully, so boolValue reflects one of
  // the accepted words.
  return Register(
      owner, std::move(nameSpace), std::move(name), ConsoleArgumentKind::BOOL, std::move(help),
      [action = std::move(action)](const ConsoleArgument& argument) { action(argument.boolValue); });
}

void ConsoleRegistry::RemoveCommands(const sky::Object* owner) {
  // Without this exit, a null owner would match each command without an owner and erase them all.
  if (owner == nullptr) return;
  std::erase_if(commands_, [owner](const auto& entry) { return entry.second.owner.Get() == owner; });
}

void ConsoleRegistry::PurgeDeadOwners() {
  std::erase_if(commands_, [](const auto& entry) {
    const Command& command = entry.second;
    if (!command.hasOwner) return false;
    const sky::Object* owner = command.owner.Get();
    // An owner already marked for destruction counts as gone, so its commands stop before the
    // object itself disappears.
    return owner == nullptr || owner->IsDestroyRequested();
  });
}

// The returned pointer leads into the table and holds only until that entry is replaced or
// removed. Purging comes first, so the result never belongs to a dead owner.
const ConsoleRegistry::Command* ConsoleRegistry::Find(std::string_view fullName) {
  PurgeDeadOwners();
  auto it = commands_.find(Key(fullName));
  return it == commands_.end() ? nullptr : &it->second;
}

// Returns true once the action has been called, even if it threw; false means the line was
// rejected and nothing ran.
bool ConsoleRegistry::Execute(std::string_view line) {
  std::string_view text = Trim(line);
  if (text.empty()) {
    sky::Log::Warning("Empty console command");
    return false;
  }
  // The first whitespace ends the name, and the rest is one argument: "a.b  x y" gives "a.b" and
  // "x y".
  size_t split = 0;
  while (split < text.size() && !IsSpace(text[split]))
    ++split;
  std::string_view commandName = text.substr(0, split);
  std::string_view argumentText = Trim(text.substr(split));

  const Command* command = Find(commandName);
  if (command == nullptr) {
    Print("unknown command");
    sky::Log::Warning("Unknown console command " + Quoted(commandName));
    return false;
  }
  // Copied because the error messages below need the name after the action has run, when the
  // command may no longer exist.
  const std::string fullName = command->FullName();
  const ConsoleArgumentKind kind = command->argumentKind;
  ConsoleArgument argument;
  // An empty argument for this kind goes on to ParseArgument, which accepts it.
  if (kind == ConsoleArgumentKind::NONE) {
    if (!argumentText.empty()) {
      sky::Log::Warning("Console command " + Quoted(fullName) + " takes no argument, got " +
                        Quoted(argumentText));
      return false;
    }
  } else if (argumentText.empty()) {
    // "int" is the only kind name here that starts with a vowel.
    const char* article = kind == ConsoleArgumentKind::INT ? " needs an " : " needs a ";
    sky::Log::Warning("Console command " + Quoted(fullName) + article + std::string(KindName(kind)) +
                      " argument");
    return false;
  }
  if (!ParseArgument(kind, argumentText, argument)) {
    sky::Log::Warning("Console command " + Quoted(fullName) + ": " + Quoted(argumentText) +
                      " is not a valid " + std::string(KindName(kind)));
    return false;
  }

  // A copy: the command may register or remove commands while it runs.
  Action action = command->action;
  sky::Log::Info("Console: " + std::string(text));
  // Exceptions stop here, so a failing command is logged and does not unwind into the caller.
  try {
    action(argument);
  } catch (const std::exception& e) {
    sky::Log::Error("Console command " + Quoted(fullName) + " failed: " + e.what());
  } catch (...) {
    sky::Log::Error("Console command " + Quoted(fullName) + " failed: unknown exception");
  }
  return true;
}

// Produces lines such as "a.b <int> - help text"; the bracketed kind and the help are left out
// when there is none.
std::string ConsoleRegistry::Describe(const Command& command) {
  std::string line = command.FullName();
  if (command.argumentKind != ConsoleArgumentKind::NONE)
    line += " <" + std::string(KindName(command.argumentKind)) + ">";
  if (!command.help.empty()) line += " - " + command.help;
  return line;
}

std::vector<std::string> ConsoleRegistry::List() {
  PurgeDeadOwners();
  std::vector<std::string> lines;
  lines.reserve(commands_.size());
  for (const auto& [key, command] : commands_)
    lines.push_back(Describe(command));
  return lines;
}

// An exact command name wins and gives one line; otherwise the text is taken as a namespace and
// all its commands are listed. No match gives an empty list, and nothing is logged.
std::vector<std::string> ConsoleRegistry::Help(std::string_view fullNameOrNamespace) {
  PurgeDeadOwners();
  std::string key = Key(Trim(fullNameOrNamespace));
  std::vector<std::string> lines;
  if (auto it = commands_.find(key); it != commands_.end()) {
    lines.push_back(Describe(it->second));
    return lines;
  }
  // Only the table's keys are lower-case; the stored namespace keeps its original spelling and
  // must be lowered for the comparison.
  for (const auto& [name, command] : commands_)
    if (Lower(command.nameSpace) == key) lines.push_back(Describe(command));
  return lines;
}

}  // namespace sky
