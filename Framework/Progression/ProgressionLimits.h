#pragma once
// The limits of the level sequence, shared by the game (saves, configuration, flags, console) and the level
// checker, so that what the checker accepts is exactly what the game can play.
namespace sky {

// Level numbers a player can reach; far beyond any real play, far below overflow of the counters built on
// them (level + 1, percent sums, playthrough arithmetic).
inline constexpr int MIN_LEVEL_NUMBER = 1;
inline constexpr int MAX_LEVEL_NUMBER = 1'000'000;
// Templates the configuration may name: a level count no sequence needs, which keeps the per-template
// tables (levels, the shuffled order) small.
inline constexpr int MAX_COMMON_LEVEL_COUNT = 10'000;
inline constexpr int MAX_BONUS_LEVEL_COUNT = 10'000;
inline constexpr int MAX_UNIQUE_LEVEL_ENTRIES = MAX_COMMON_LEVEL_COUNT;
// Common wins between two bonus levels.
inline constexpr int MAX_LEVELS_PER_BONUS = 1'000;
inline constexpr int MIN_PROGRESS_PERCENT = 0;
inline constexpr int MAX_PROGRESS_PERCENT = 100;

}  // namespace sky
