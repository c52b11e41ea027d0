#pragma once
// The motion of a scroll view, as pure functions: rubber-banding past the edges, the spring back, and which
// page a released page view settles on.
#include <span>

namespace sky::ui {

// How far content dragged `overStretching` past an edge actually moves: less and less the further it goes,
// never more than `viewSize`.
[[nodiscard]] float RubberDelta(float overStretching, float viewSize);

// Critically damped spring towards `target` (Game Programming Gems 4, "Critically Damped Ease-In/Ease-Out
// Smoothing", with the exponential approximated by its Taylor polynomial). `velocity` carries over between
// calls; it never overshoots.
[[nodiscard]] float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                               float deltaTime);

// The page a released page view goes to. `pagePositions` are the content positions that show each page
// (monotonic), `position` is where the content is and `velocity` how fast it moves (same units per second).
// A flick (|velocity| >= flickThreshold) goes to the next page in its direction from where the content is;
// anything slower goes to the nearest page.
[[nodiscard]] int ChooseSnapPage(std::span<const float> pagePositions, float position, float velocity,
                                 float flickThreshold);

// Where `position` lies among the pages, as a fractional page index (extrapolated past the ends).
[[nodiscard]] float FractionalPage(std::span<const float> pagePositions, float position);

}  // namespace sky::ui
