#pragma once
// Makes sure the tween library's components (SplineFollower) are registered and linked, so that templates can
// name them. Call once at start-up, before the first template is built; calling it again does no harm.
namespace sky {
void RegisterTweenTypes();
}  // namespace sky
