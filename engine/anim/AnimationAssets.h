#pragma once
// Clip and controller files under the assets folder, by resource path ("Animations/StickFigure" is
// assets/Animations/StickFigure.json), parsed once and cached. A file that cannot be read or is not sound
// is one error in the log naming the file and the field ("Animations/StickFigure/Run.json: field
// "bones.Hips.rotation[2]": expected [time, x, y, z], got [0.5,1]"); the caller gets null.
//
// A clip file:
//
//   {
//     "length": 0.6,                     seconds; required
//     "loop": true,                      default false
//     "interpolation": "smooth",         "linear" (default) or "smooth"
//     "bones": {                         human bones by name (HumanBoneName)
//       "Hips": {
//         "position": [[0, 0, 0, 0], [0.15, 0, 0.04, 0]],   [time, x, y, z]: offset from the rest position
//         "rotation": [[0, 0, 10, 0]]                       [time, x, y, z]: Euler degrees after the rest
//       },
//       "Head": { "quaternion": [[0, 0, 0, 0, 1]] },         [time, x, y, z, w] instead of "rotation"
//       "Spine": { "interpolation": "linear", ... }          a track may override the clip's interpolation
//     },
//     "paths": {                         other objects by path under the animator's object
//       "Pad": { "scale": [[0, 1, 1, 1], [0.1, 1.3, 0.6, 1.3]] }   [time, x, y, z]: factors of the rest scale
//     }
//   }
//
// A controller file:
//
//   {
//     "parameters": {
//       "isRunning": "bool",                                 "float", "int", "bool" or "trigger"
//       "climbSpeed": { "type": "float", "default": 1 }      defaults: 0, 0, false
//     },
//     "defaultState": "Idle",                                default: the first state
//     "states": {
//       "Idle": { "clip": "Animations/StickFigure/Idle" },  no clip: the bones hold their rest pose
//       "Climb": { "clip": "...", "speed": 1, "speedParameter": "climbSpeed", "loop": true, "mirror": false }
//     },
//     "transitions": [                                       in priority order; "Any" first is usual
//       { "from": "Idle", "to": "Run", "when": ["isRunning"], "duration": 0.15 },
//       { "from": "Push", "to": "Idle", "when": ["!isRunning"], "exitTime": 0.9, "duration": 0.1 },
//       { "from": "Any", "to": "Fall", "when": ["fall"], "duration": 0.1, "canTransitionToSelf": false }
//     ]
//   }
//
// Transition keys: "from", "to", "when" (conditions, all must hold; see AnimatorController.h), "exitTime"
// (normalized), "duration" (seconds, default 0), "offset" (normalized start time in "to", default 0),
// "canTransitionToSelf" (default false).
#include <memory>
#include <string_view>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"

namespace sky {

class AnimationAssets {
 public:
  // Cached per assets folder (Resources::Root) and path; null (error logged) on any problem.
  [[nodiscard]] static std::shared_ptr<const AnimationClip> LoadClip(std::string_view resourcePath);
  [[nodiscard]] static std::shared_ptr<const AnimatorController> LoadController(
      std::string_view resourcePath);

  // Reads `text` as the file of `resourcePath`, without the cache (the clips a controller names still load
  // through it): for tools and tests.
  [[nodiscard]] static std::shared_ptr<const AnimationClip> ParseClip(std::string_view text,
                                                                      std::string_view resourcePath);
  [[nodiscard]] static std::shared_ptr<const AnimatorController> ParseController(
      std::string_view text, std::string_view resourcePath);

  static void ClearCache();
};

}  // namespace sky
