#pragma once
// The short text a level is authored in. One statement a line, a keyword and then key=value pairs or
// flags; '#' starts a comment. Lengths are metres; x runs across the level, z along it (+z is forward).
//
//   level name=Map3 characters=4          # once, first: the root's name and the number of characters
//   level characters=6 opponentspeed=9 opponentacceleration=40  # the opponents' pace on this level
//   level name=Bonus1 characters=1 bonus  # a bonus level (gem blocks against the clock): the player alone
//   stage width=16 depth=14 climb=3.5     # an island; its bridges climb 3.5 m (14 steps) to what follows
//   bridge x=-4                           # a bridge from the stage's front edge, x from the stage centre
//   bridge x=4 dir=right angle=20         # turned 20° to the right, still climbing towards +z
//   bridge x=0 canreturn playeronly       # a way back down; opponents never choose it
//   bridge x=-6 ladder                    # rungs up a wall instead of steps (straight ahead only)
//   elevator x=6                          # a lift at the front edge up to the next island (the player's)
//   trampoline x=-4 z=2                   # throws the player onto the next island
//   slide x=5 z=-2                        # a deck with steps up to it and a chute back down to the ground
//   spinner x=-14 z=0 y=2 period=4        # a block spinning beside the island (outside it)
//   dummy x=0 z=1                         # the spinning obstacle (at most one a stage)
//   decoration x=-6 z=-5                  # a decoration point
//   notcollectible x=0 z=2 width=4 depth=2  # a paved patch where no block is laid out
//   powerup x=2 z=-3 kind=speed            # a power-up floating there: magnet, speed, bonus or random
//   powerup x=-2 z=0 kind=bonus count=10   # a bonus gives 5 blocks, or 10
//   stage width=14 depth=12 climb=3 x=2   # the next island, its centre 2 m to the right
//   ...
//   podium width=12 depth=10              # last: the finish the last stage's bridges lead to
//   water                                 # anywhere after "level": the sea under the islands
//
// bridge, elevator, trampoline, slide, spinner, dummy, decoration, notcollectible and powerup lines belong
// to the stage line above them. x and z of markers are measured from the stage's centre. The player may leave
// a stage by a bridge, an elevator or a trampoline, so the next stage takes one character for each of them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sky::leveltool {

enum class BridgeTurn { FORWARD, LEFT, RIGHT };

struct BridgeDescription {
  int line = 0;
  float x = 0;
  BridgeTurn turn = BridgeTurn::FORWARD;
  float angle = 0;  // degrees away from +z, towards the side `turn` names; 0 when forward
  bool canReturn = false;
  bool nonPlayersCanPass = true;
  bool ladder = false;
};

struct PointDescription {
  int line = 0;
  float x = 0, z = 0;
};

struct AreaDescription {
  int line = 0;
  float x = 0, z = 0, width = 0, depth = 0;
};

enum class PowerUpKind { RANDOM, MAGNET, SPEED, BONUS };

// The blocks a bonus power-up gives: the game's two sizes.
constexpr int SMALL_BONUS = 5;
constexpr int LARGE_BONUS = 10;

struct PowerUpDescription {
  int line = 0;
  float x = 0, z = 0;
  PowerUpKind kind = PowerUpKind::RANDOM;  // random: the game draws one when the level starts
  int bonusCount = SMALL_BONUS;            // for a bonus
};

struct SpinnerDescription {
  int line = 0;
  float x = 0, y = 0, z = 0;
  float period = 4;  // seconds a turn
};

struct StageDescription {
  int line = 0;
  float width = 0, depth = 0, x = 0;
  float climb = 0;  // how far the stage's bridges climb
  std::vector<BridgeDescription> bridges;
  std::optional<PointDescription> dummy;
  std::vector<PointDescription> decorations;
  std::vector<AreaDescription> notCollectible;
  std::vector<PointDescription> elevators;  // z unused: an elevator stands at the front edge
  std::vector<PointDescription> trampolines;
  std::vector<PointDescription> slides;
  std::vector<SpinnerDescription> spinners;
  std::vector<PowerUpDescription> powerUps;

  // The ways the player can leave the stage onwards, which is how many characters the next stage takes.
  [[nodiscard]] int WaysOn() const {
    return static_cast<int>(bridges.size() + elevators.size() + trampolines.size());
  }
};

struct PodiumDescription {
  int line = 0;
  float width = 12, depth = 10, x = 0;
};

struct LevelDescription {
  std::string file;  // as messages name it
  std::string name;
  int characters = 0;
  std::vector<StageDescription> stages;
  PodiumDescription podium;
  bool water = false;
  // The opponents' pace on this level (metres per second, and per second squared); 0: the opponent
  // template's. The difficulty curve is authored here.
  float opponentSpeed = 0;
  float opponentAcceleration = 0;
  // A bonus level: written among the bonus templates ("Maps/Bonus<N>") instead of the common ones.
  bool bonus = false;
};

// Far below the player's 12.5 m/s is no race; far above it no navigation agent keeps to its path.
constexpr float MIN_OPPONENT_SPEED = 2;
constexpr float MAX_OPPONENT_SPEED = 14;
constexpr float MIN_OPPONENT_ACCELERATION = 5;
constexpr float MAX_OPPONENT_ACCELERATION = 100;

constexpr int MAX_CHARACTERS = 6;  // the player and one opponent per free team colour
constexpr int MAX_LINE_LENGTH = 1000;

// Reads a description. Every problem is appended to `errors` as "<file>:<line>: <problem>" (line 0 for the
// file as a whole); nothing is returned when there is any. The root is named after `file`'s stem unless the
// level line names it.
[[nodiscard]] std::optional<LevelDescription> ParseLevelDescription(std::string_view text,
                                                                    const std::string& file,
                                                                    std::vector<std::string>& errors);

// "<file>:<line>: <message>".
[[nodiscard]] std::string LineMessage(const std::string& file, int line, std::string_view message);

// A length for messages, to the centimetre: "4.50".
[[nodiscard]] std::string FormatMetres(float value);

}  // namespace sky::leveltool
