/*
 * Computes scroll motion one step at a time from plain numbers. The only thing carried between
 * calls is the velocity, which the caller owns and SmoothDamp updates. ChooseSnapPage builds on
 * FractionalPage and then rounds by speed and direction.
 */
#include "engine/ui/ScrollMath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"

namespace sky::ui {

float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  // A view of 100 dragged 100 too far moves (1 - 1/1.55) * 100, about 35.5.
  float magnitude = (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize;
  return overStretching < 0 ? -magnitude : magnitude;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
  if (deltaTime <= 0) return current;
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTarget = target;
  float maxChange = maxSpeed * smoothTime;
  // Limiting the distance limits the speed, since the spring's pull grows with it.
  change = Mathf::Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // Arrived (or would pass the target): stop on it.
  if ((originalTarget - current > 0) == (output > originalTarget)) {
    output = originalTarget;
    velocity = 0;
  }
  return output;
}

float FractionalPage(std::span<const float> pages, float position) {
  const size_t n = pages.size();
  if (n < 2) return 0;
  // The segment holding the position; outside the ends the first or last segment extrapolates.
  size_t segment = n - 2;
  bool increasing = pages[n - 1] >= pages[0];
  for (size_t i = 0; i + 1 < n; ++i) {
    float next = pages[i + 1];
    if (increasing ? position <= next : position >= next) {
      segment = i;
      break;
    }
  }
  float span = pages[segment + 1] - pages[segment];
  // Two pages at the same position would otherwise divide by zero.
  if (span == 0) return float(segment);
  // Pages 0, 100, 300: position 200 gives 1 + 100/200 = 1.5, and -50 gives -0.5.
  return float(segment) + (position - pages[segment]) / span;
}

int ChooseSnapPage(std::span<const float> pages, float position, float velocity, float flickThreshold) {
  const int n = int(pages.size());
  if (n <= 1) return 0;
  float page = FractionalPage(pages, position);
  int target = 0;
  // With a threshold of 0, content at rest would otherwise count as a backward flick.
  if (std::fabs(velocity) >= flickThreshold && velocity != 0) {
    bool forward = (pages[n - 1] - pages[0] > 0) == (velocity > 0);
    constexpr float ON_PAGE = 1e-3f;  // a content resting on a page counts as on it, not just past it
    // From page 1.3 a flick goes to 2 or 1. At 0.9995 forward goes to 2, where a bare floor would
    // give 1.
    target = forward ? int(std::floor(page + ON_PAGE)) + 1 : int(std::ceil(page - ON_PAGE)) - 1;
  } else {
    target = int(std::lround(page));
  }
  return std::clamp(target, 0, n - 1);
}

}  // namespace sky::ui
