/*
 * Turns the text of a level description into a LevelDescription, or into messages naming the file
 * and line of what is wrong. ParseLevelDescription cuts the text into lines and feeds them in
 * order to a DescriptionReader, which looks the keyword up in a table, checks the arguments
 * through a Statement, checks the order of statements and lets a handler fill in the description.
 * Both classes append to the caller's error vector, and reading goes on after an error. Finish
 * comes after the last line, because it checks what only the whole text can show. If the vector
 * grew, the result is dropped.
 */
#include "tools/leveltool/LevelDescription.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

#include "tools/leveltool/LevelConstants.h"

namespace sky::leveltool {
namespace {

// What each keyword takes. Keys carry values (key=value); flags stand alone.
struct Keyword {
  std::string_view keyword;
  std::vector<std::string_view> keys;
  std::vector<std::string_view> flags;
};

// The table is built on the first call and lives until the program ends, so ReadLine can keep a
// pointer into it and a Statement a reference. A new keyword needs a row here and a dispatch line
// in ReadLine. If its handler uses the current stage, it also belongs in STAGE_KEYWORDS in
// CheckOrder.
const std::vector<Keyword>& Keywords() {
  static const std::vector<Keyword> keywords = {
      {"level", {"name", "characters", "opponentspeed", "opponentacceleration"}, {"bonus"}},
      {"stage", {"width", "depth", "x", "climb"}, {}},
      {"bridge", {"x", "dir", "angle"}, {"canreturn", "playeronly", "ladder"}},
      {"elevator", {"x"}, {}},
      {"trampoline", {"x", "z"}, {}},
      {"slide", {"x", "z"}, {}},
      {"spinner", {"x", "z", "y", "period"}, {}},
      {"water", {}, {}},
      {"dummy", {"x", "z"}, {}},
      {"decoration", {"x", "z"}, {}},
      {"notcollectible", {"x", "z", "width", "depth"}, {}},
      {"powerup", {"x", "z", "kind", "count"}, {}},
      {"podium", {"width", "depth", "x"}, {}},
  };
  return keywords;
}

std::string Join(const std::vector<std::string_view>& words) {
  std::string out;
  for (std::string_view word : words)
    out += (out.empty() ? "" : ", ") + std::string(word);
  return out;
}

// Strips '\r' too, so a file with Windows line endings reads the same as one without. Text that is
// all blanks gives an empty string.
std::string Trim(std::string_view text) {
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(" \t\r");
  return std::string(text.substr(first, last - first + 1));
}

// Runs of spaces and tabs count as one separator, and no empty word is ever produced. Blanks
// around '=' therefore split an argument: "x= 4" becomes the two words "x=" and "4".
std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
      ++i;
    size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t')
      ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

// One statement's arguments, checked against what its keyword takes and read by the keyword's handler.
class Statement {
 public:
  // Keeps references to the keyword row, the file name and the error vector, so all three must
  // outlive the statement. ReadArguments has to run before the getters, which look only at the
  // values it stored.
  Statement(const Keyword& keyword, const std::string& file, int line, std::vector<std::string>& errors)
      : keyword_(keyword), file_(file), line_(line), errors_(errors) {}

  // False when an argument is malformed, unknown or repeated (each reported).
  bool ReadArguments(const std::vector<std::string>& words) {
    bool ok = true;
    // Starts at 1 because words[0] is the keyword itself.
    for (size_t i = 1; i < words.size(); ++i) {
      const std::string& word = words[i];
      size_t equals = word.find('=');
      std::string key = equals == std::string::npos ? word : word.substr(0, equals);
      bool isFlag = equals == std::string::npos;
      // The '=' alone decides which list is searched. "bonus=1" is looked up as a key and a bare
      // "width" as a flag, so both are reported as unknown.
      const auto& known = isFlag ? keyword_.flags : keyword_.keys;
      if (std::find(known.begin(), known.end(), key) == known.end()) {
        ok = Fail(UnknownMessage(key, isFlag));
        continue;
      }
      if (values_.contains(key)) {
        ok = Fail("\"" + key + "\" is given twice");
        continue;
      }
      // Only the first '=' splits the word, so a value may contain further ones. In "x=" the '='
      // is at index 1 and the size is 2, which means nothing follows it.
      if (!isFlag && equals + 1 == word.size()) {
        ok = Fail("\"" + key + "\" has no value");
        continue;
      }
      // A flag is stored with an empty value, so that Has can answer for keys and flags alike.
      values_[key] = isFlag ? std::string() : word.substr(equals + 1);
    }
    return ok;
  }

  bool Has(std::string_view key) const { return values_.contains(std::string(key)); }

  // A number in [min, max]; `fallback` when absent and not required. False after reporting.
  bool Number(std::string_view key, float min, float max, bool required, float fallback, float& out) {
    auto it = values_.find(std::string(key));
    if (it == values_.end()) {
      out = fallback;
      return !required || Fail("\"" + std::string(key) + "\" is missing");
    }
    const std::string& text = it->second;
    float value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so the end pointer must be compared as
    // well: "4m" parses as 4 but leaves "m" over. It also accepts "inf" and "nan". A NaN would
    // pass the range test below, since both comparisons are false for it, hence the isfinite
    // check.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
      return Fail("\"" + std::string(key) + "\" must be a number, not \"" + text + "\"");
    if (value < min || value > max)
      return Fail("\"" + std::string(key) + "\" must be from " + Format(min) + " to " + Format(max) +
                  ", not " + text);
    out = value;
    return true;
  }

  // There is no fallback here: an absent key is an error, so a caller with an optional key asks
  // Has first. `out` is written only on success.
  bool Integer(std::string_view key, int min, int max, int& out) {
    auto it = values_.find(std::string(key));
    if (it == values_.end()) return Fail("\"" + std::string(key) + "\" is missing");
    const std::string& text = it->second;
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
      return Fail("\"" + std::string(key) + "\" must be a whole number, not \"" + text + "\"");
    if (value < min || value > max)
      return Fail("\"" + std::string(key) + "\" must be from " + std::to_string(min) + " to " +
                  std::to_string(max) + ", not " + text);
    out = value;
    return true;
  }

  // One of `choices`, or `fallback` when absent.
  bool Choice(std::string_view key, const std::vector<std::string_view>& choices, std::string_view fallback,
              std::string& out) {
    auto it = values_.find(std::string(key));
    if (it == values_.end()) {
      out = std::string(fallback);
      return true;
    }
    if (std::find(choices.begin(), choices.end(), it->second) == choices.end())
      return Fail("\"" + std::string(key) + "\" must be one of " + Join(choices) + ", not \"" + it->second +
                  "\"");
    out = it->second;
    return true;
  }

  std::optional<std::string> Text(std::string_view key) const {
    auto it = values_.find(std::string(key));
    if (it == values_.end()) return std::nullopt;
    return it->second;
  }

  // Always returns false, so that a caller can report and fail in one expression, as in `return
  // Fail(...)` or `ok = s.Fail(...)`.
  bool Fail(const std::string& message) {
    errors_.push_back(LineMessage(file_, line_, message));
    return false;
  }

  int line() const { return line_; }

 private:
  std::string UnknownMessage(const std::string& key, bool isFlag) const {
    std::string message = "unknown " + std::string(isFlag ? "flag" : "key") + " \"" + key + "\" for \"" +
                          std::string(keyword_.keyword) + "\"";
    std::vector<std::string_view> takes = keyword_.keys;
    for (std::string_view flag : keyword_.flags)
      takes.push_back(flag);
    return message + " (it takes " + (takes.empty() ? std::string("nothing") : Join(takes)) + ")";
  }

  // to_chars without a precision writes the shortest text that reads back as the same float, so a
  // limit of 0.25 shows as "0.25" and 14 as "14".
  static std::string Format(float value) {
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("?");
  }

  const Keyword& keyword_;
  const std::string& file_;
  int line_;
  std::vector<std::string>& errors_;
  std::map<std::string, std::string> values_;
};

bool IsName(const std::string& text) {
  if (text.empty() || text.size() > 64) return false;
  // The cast matters: isalnum is undefined for negative values, which a plain char can hold for
  // bytes outside ASCII.
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// The division can land slightly beside a whole number, so a small tolerance is allowed. With a
// rise of 0.25 m, a climb of 3.5 gives 14 steps and passes, while 3.6 gives 14.4 and is refused.
bool IsWholeSteps(float climb) {
  float steps = climb / RISE;
  return std::fabs(steps - std::round(steps)) < 1e-4f;
}

// Builds the description statement by statement; keeps going after a bad line so that every problem of a
// file is reported at once.
class DescriptionReader {
 public:
  // The name starts as the file's stem, "Map3" for "maps/Map3.txt", and ReadLevel replaces it if
  // the level line has a valid name. IsName is not applied to the stem.
  DescriptionReader(const std::string& file, std::vector<std::string>& errors) : errors_(errors) {
    level_.file = file;
    level_.name = std::filesystem::path(file).stem().string();
  }

  void ReadLine(std::string_view raw, int line) {
    // The limit applies to the raw line, so a trailing comment counts towards it.
    if (raw.size() > size_t(MAX_LINE_LENGTH)) {
      Fail(line, "the line is longer than " + std::to_string(MAX_LINE_LENGTH) + " characters");
      return;
    }
    // Without a '#', find returns npos and substr takes the whole line. The cut is made before
    // words are split, so a '#' inside a value also starts a comment.
    std::string text = Trim(raw.substr(0, raw.find('#')));
    if (text.empty()) return;
    // There is at least one word here, because the trimmed text is not empty and begins with a
    // non-blank. That makes words[0] valid below.
    std::vector<std::string> words = SplitWords(text);
    const Keyword* statementKind = nullptr;
    for (const Keyword& candidate : Keywords())
      if (candidate.keyword == words[0]) statementKind = &candidate;
    if (statementKind == nullptr) {
      std::vector<std::string_view> names;
      for (const Keyword& candidate : Keywords())
        names.push_back(candidate.keyword);
      Fail(line, "unknown statement \"" + words[0] + "\" (statements: " + Join(names) + ")");
      return;
    }
    Statement statement(*statementKind, level_.file, line, errors_);
    // A line refused here has no further effect: CheckOrder doesn't see it, no order flag changes
    // and no handler runs. Bad values are different, as they are found later, inside the handlers.
    if (!statement.ReadArguments(words)) return;
    if (!CheckOrder(statementKind->keyword, statement)) return;
    if (statementKind->keyword == "level") ReadLevel(statement);
    if (statementKind->keyword == "stage") ReadStage(statement);
    if (statementKind->keyword == "bridge") ReadBridge(statement);
    if (statementKind->keyword == "dummy") ReadDummy(statement);
    if (statementKind->keyword == "decoration") ReadDecoration(statement);
    if (statementKind->keyword == "notcollectible") ReadNotCollectible(statement);
    if (statementKind->keyword == "podium") ReadPodium(statement);
    if (statementKind->keyword == "elevator") ReadElevator(statement);
    // stages.back() needs at least one stage. CheckOrder has already turned away stage-bound
    // keywords when there is none.
    if (statementKind->keyword == "trampoline") ReadPoint(statement, level_.stages.back().trampolines);
    if (statementKind->keyword == "slide") ReadPoint(statement, level_.stages.back().slides);
    if (statementKind->keyword == "spinner") ReadSpinner(statement);
    if (statementKind->keyword == "water") ReadWater(statement);
    if (statementKind->keyword == "powerup") ReadPowerUp(statement);
  }

  // The description read so far; the caller discards it when anything was reported.
  LevelDescription Finish() {
    if (!sawLevel_) Fail(0, "there is no \"level\" line");
    if (level_.stages.empty()) Fail(0, "there is no \"stage\" line");
    if (!sawPodium_) Fail(0, "there is no \"podium\" line");
    for (const StageDescription& stage : level_.stages) {
      // Only bridges count here: a stage with just an elevator or a trampoline is still reported.
      // The second check skips stages without bridges, so that one gap doesn't produce two
      // messages.
      if (stage.bridges.empty()) Fail(stage.line, "the stage has no bridge");
      bool leadsOn = std::any_of(stage.bridges.begin(), stage.bridges.end(),
                                 [](const BridgeDescription& bridge) { return !bridge.canReturn; });
      if (!stage.bridges.empty() && !leadsOn)
        Fail(stage.line, "every bridge of the stage is a way back down (canreturn); one must lead on");
    }
    return level_;
  }

 private:
  // Guards the handlers: returning true guarantees that a stage-bound keyword or a podium has a
  // stage to refer to. It tracks the order through three flags, of which it sets only
  // sawAnything_; ReadLevel and ReadPodium set the other two.
  bool CheckOrder(std::string_view keyword, Statement& statement) {
    if (keyword == "level") {
      if (sawLevel_) return statement.Fail("\"level\" is given twice");
      if (sawAnything_) return statement.Fail("\"level\" must be the first statement");
    } else if (!sawLevel_ && !sawAnything_) {
      // Setting the flag before failing means the missing level line is reported once here, not
      // again for each statement that follows. Those later statements are still read and checked.
      sawAnything_ = true;
      return statement.Fail("the first statement must be \"level\"");
    }
    sawAnything_ = true;
    // Also catches a second podium line, so no separate check for a repeated one is needed.
    if (sawPodium_) return statement.Fail("nothing may follow the \"podium\" line");
    static constexpr std::string_view STAGE_KEYWORDS[] = {"bridge",         "dummy",      "decoration",
                                                          "notcollectible", "elevator",   "slide",
                                                          "spinner",        "trampoline", "powerup"};
    bool belongsToStage =
        std::find(std::begin(STAGE_KEYWORDS), std::end(STAGE_KEYWORDS), keyword) != std::end(STAGE_KEYWORDS);
    if (belongsToStage && level_.stages.empty())
      return statement.Fail("\"" + std::string(keyword) + "\" needs a \"stage\" line above it");
    if (keyword == "podium" && level_.stages.empty())
      return statement.Fail("the podium needs a \"stage\" line above it");
    return true;
  }

  void ReadLevel(Statement& s) {
    // Set before the values are read, so that a level line with a bad value still counts as
    // present and Finish doesn't report it as missing.
    sawLevel_ = true;
    if (auto name = s.Text("name")) {
      if (IsName(*name)) {
        level_.name = *name;
      } else {
        s.Fail("\"name\" must be letters, digits and '_' (at most 64), not \"" + *name + "\"");
      }
    }
    // If this fails, characters stays 0, and the bonus check further down adds no second message
    // about the same value.
    s.Integer("characters", 1, MAX_CHARACTERS, level_.characters);
    // Both paces fall back to 0, which stands for the opponent template's own pace. A written 0 is
    // refused, because it lies below the minimum.
    s.Number("opponentspeed", MIN_OPPONENT_SPEED, MAX_OPPONENT_SPEED, false, 0, level_.opponentSpeed);
    s.Number("opponentacceleration", MIN_OPPONENT_ACCELERATION, MAX_OPPONENT_ACCELERATION, false, 0,
             level_.opponentAcceleration);
    level_.bonus = s.Has("bonus");
    // The countdown is the player's race: nobody else collects the gem blocks.
    if (level_.bonus && level_.characters > 1)
      s.Fail("a bonus level is the player's alone (characters=1), not " + std::to_string(level_.characters));
    if (level_.bonus && (s.Has("opponentspeed") || s.Has("opponentacceleration")))
      s.Fail("a bonus level has no opponents to pace");
  }

  void ReadStage(Statement& s) {
    StageDescription stage;
    stage.line = s.line();
    s.Number("width", MIN_STAGE_SIZE, MAX_STAGE_SIZE, true, 0, stage.width);
    s.Number("depth", MIN_STAGE_SIZE, MAX_STAGE_SIZE, true, 0, stage.depth);
    s.Number("x", -MAX_OFFSET, MAX_OFFSET, false, 0, stage.x);
    // The step check runs only on a climb that was read and is in range, so a bad climb gets one
    // message and not two.
    if (s.Number("climb", MIN_PIECES * RISE, MAX_PIECES * RISE, true, 0, stage.climb) &&
        !IsWholeSteps(stage.climb)) {
      s.Fail("\"climb\" must be a whole number of " + std::string(RISE_TEXT) + " m steps");
    }
    // A bad stage line is still kept, so that the lines below it are read against it.
    level_.stages.push_back(stage);
  }

  void ReadBridge(Statement& s) {
    BridgeDescription bridge;
    bridge.line = s.line();
    s.Number("x", -MAX_OFFSET, MAX_OFFSET, false, 0, bridge.x);
    std::string dir;
    // With an unknown direction the turn stays FORWARD and the angle isn't looked at, so only the
    // direction is reported.
    if (s.Choice("dir", {"forward", "left", "right"}, "forward", dir)) {
      bridge.turn = dir == "left"    ? BridgeTurn::LEFT
                    : dir == "right" ? BridgeTurn::RIGHT
                                     : BridgeTurn::FORWARD;
      if (bridge.turn == BridgeTurn::FORWARD) {
        if (s.Has("angle")) s.Fail("\"angle\" needs dir=left or dir=right");
      } else {
        // The default angle applies only to a turned bridge. A forward one keeps angle 0, as
        // BridgeDescription promises.
        s.Number("angle", MIN_TURN_ANGLE, MAX_TURN_ANGLE, false, DEFAULT_TURN_ANGLE, bridge.angle);
      }
    }
    bridge.canReturn = s.Has("canreturn");
    bridge.nonPlayersCanPass = !s.Has("playeronly");
    bridge.ladder = s.Has("ladder");
    // Rungs go straight up a wall, and nobody climbs back down a ladder to another stage.
    if (bridge.ladder && bridge.turn != BridgeTurn::FORWARD)
      s.Fail("a ladder goes straight ahead (no \"dir\")");
    if (bridge.ladder && bridge.canReturn) s.Fail("a ladder is not a way back down (\"canreturn\")");
    // Added even after an error, so that Finish doesn't also claim that the stage has no bridge.
    // The result is discarded anyway once something was reported.
    level_.stages.back().bridges.push_back(bridge);
  }

  void ReadDummy(Statement& s) {
    // Read before the duplicate check, so that bad coordinates on a second dummy line are reported
    // as well.
    std::optional<PointDescription> point = Point(s);
    StageDescription& stage = level_.stages.back();
    if (stage.dummy) {
      s.Fail("the stage already has a dummy (line " + std::to_string(stage.dummy->line) + ")");
      return;
    }
    // `point` is empty if a coordinate was bad. The stage then still counts as having no dummy,
    // and a later dummy line isn't called a duplicate.
    stage.dummy = point;
  }

  void ReadDecoration(Statement& s) { ReadPoint(s, level_.stages.back().decorations); }

  // x and z, both required; nothing after reporting.
  static std::optional<PointDescription> Point(Statement& s) {
    PointDescription point;
    point.line = s.line();
    bool ok = s.Number("x", -MAX_OFFSET, MAX_OFFSET, true, 0, point.x);
    // The call stands to the left of `&& ok` on purpose. The other way round, a bad x would
    // short-circuit and z would go unchecked. The other readers that collect `ok` use the same
    // order.
    ok = s.Number("z", -MAX_OFFSET, MAX_OFFSET, true, 0, point.z) && ok;
    if (!ok) return std::nullopt;
    return point;
  }

  void ReadPoint(Statement& s, std::vector<PointDescription>& into) {
    if (std::optional<PointDescription> point = Point(s)) into.push_back(*point);
  }

  // Unlike the other markers, x may be left out and is then 0, the centre of the front edge. There
  // is no z key, so point.z stays 0.
  void ReadElevator(Statement& s) {
    PointDescription point;
    point.line = s.line();
    if (s.Number("x", -MAX_OFFSET, MAX_OFFSET, false, 0, point.x))
      level_.stages.back().elevators.push_back(point);
  }

  void ReadSpinner(Statement& s) {
    SpinnerDescription spinner;
    spinner.line = s.line();
    bool ok = s.Number("x", -MAX_OFFSET, MAX_OFFSET, true, 0, spinner.x);
    ok = s.Number("z", -MAX_OFFSET, MAX_OFFSET, true, 0, spinner.z) && ok;
    ok = s.Number("y", -MAX_OFFSET, MAX_OFFSET, false, 0, spinner.y) && ok;
    // The struct's own default serves as the fallback, so leaving out the period keeps 4 seconds.
    ok = s.Number("period", MIN_SPIN_PERIOD, MAX_SPIN_PERIOD, false, spinner.period, spinner.period) && ok;
    if (ok) level_.stages.back().spinners.push_back(spinner);
  }

  void ReadPowerUp(Statement& s) {
    std::optional<PointDescription> point = Point(s);
    PowerUpDescription powerUp;
    std::string kind;
    bool ok = point.has_value();
    if (s.Choice("kind", {"random", "magnet", "speed", "bonus"}, "random", kind)) {
      powerUp.kind = kind == "magnet"  ? PowerUpKind::MAGNET
                     : kind == "speed" ? PowerUpKind::SPEED
                     : kind == "bonus" ? PowerUpKind::BONUS
                                       : PowerUpKind::RANDOM;
    } else {
      ok = false;
    }
    // Without a count, a bonus keeps the struct's default, SMALL_BONUS.
    if (s.Has("count")) {
      if (powerUp.kind != PowerUpKind::BONUS) {
        ok = s.Fail("\"count\" needs kind=bonus");
      } else if (!s.Integer("count", SMALL_BONUS, LARGE_BONUS, powerUp.bonusCount)) {
        // Integer only checks the range, but just its two ends are allowed: count=7 lies between 5
        // and 10, passes there and is refused here.
        ok = false;
      } else if (powerUp.bonusCount != SMALL_BONUS && powerUp.bonusCount != LARGE_BONUS) {
        ok = s.Fail("\"count\" must be " + std::to_string(SMALL_BONUS) + " or " +
                    std::to_string(LARGE_BONUS) + ", not " + std::to_string(powerUp.bonusCount));
      }
    }
    if (!ok) return;
    // `point` holds a value at this point, because `ok` started as has_value() and is never set
    // back to true.
    powerUp.line = point->line;
    powerUp.x = point->x;
    powerUp.z = point->z;
    level_.stages.back().powerUps.push_back(powerUp);
  }

  void ReadWater(Statement& s) {
    if (level_.water) {
      s.Fail("\"water\" is given twice");
      return;
    }
    level_.water = true;
  }

  void ReadNotCollectible(Statement& s) {
    AreaDescription area;
    area.line = s.line();
    bool ok = s.Number("x", -MAX_OFFSET, MAX_OFFSET, true, 0, area.x);
    ok = s.Number("z", -MAX_OFFSET, MAX_OFFSET, true, 0, area.z) && ok;
    ok = s.Number("width", MIN_AREA_SIZE, MAX_STAGE_SIZE, true, 0, area.width) && ok;
    ok = s.Number("depth", MIN_AREA_SIZE, MAX_STAGE_SIZE, true, 0, area.depth) && ok;
    if (ok) level_.stages.back().notCollectible.push_back(area);
  }

  void ReadPodium(Statement& s) {
    sawPodium_ = true;
    PodiumDescription& podium = level_.podium;
    podium.line = s.line();
    // Each size is passed as its own fallback, so a podium line without sizes keeps the 12 by 10 m
    // from PodiumDescription.
    s.Number("width", MIN_PODIUM_SIZE, MAX_STAGE_SIZE, false, podium.width, podium.width);
    s.Number("depth", MIN_PODIUM_SIZE, MAX_STAGE_SIZE, false, podium.depth, podium.depth);
    s.Number("x", -MAX_OFFSET, MAX_OFFSET, false, 0, podium.x);
  }

  void Fail(int line, const std::string& message) {
    errors_.push_back(LineMessage(level_.file, line, message));
  }

  std::vector<std::string>& errors_;
  LevelDescription level_;
  // These flags carry the order of statements from one line to the next. They only ever go from
  // false to true, so a reader serves a single file.
  bool sawLevel_ = false;
  bool sawAnything_ = false;
  bool sawPodium_ = false;
};

}  // namespace

std::string LineMessage(const std::string& file, int line, std::string_view message) {
  if (line <= 0) return file + ": " + std::string(message);
  return file + ":" + std::to_string(line) + ": " + std::string(message);
}

std::string FormatMetres(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", double(value));
  return buffer;
}

std::optional<LevelDescription> ParseLevelDescription(std::string_view text, const std::string& file,
                                                      std::vector<std::string>& errors) {
  // The vector may already hold messages, for instance from another file, so success is judged by
  // whether it grew and not by whether it is empty.
  size_t errorsBefore = errors.size();
  DescriptionReader reader(file, errors);
  int line = 0;
  size_t start = 0;
  // `<=` lets an empty text, or the empty piece after a final newline, through as one blank line,
  // which ReadLine ignores. For "a\nb" (size 3) start runs 0, 2, 4 and the loop ends after two
  // lines. With no newline left, end becomes the size, so start always passes it and the loop
  // stops.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    ++line;
    reader.ReadLine(text.substr(start, end - start), line);
    start = end + 1;
  }
  LevelDescription level = reader.Finish();
  if (errors.size() != errorsBefore) return std::nullopt;
  return level;
}

}  // namespace sky::leveltool
