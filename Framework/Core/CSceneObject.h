#pragma once
// Scene-object helpers: layers by name, and destruction that never fails.
#include <string_view>

#include "engine/core/GameObject.h"

namespace sky {

namespace Utils {

class CSceneObject {
 public:
  // Sets the layer named `layerName` (an unknown name is logged and changes nothing), for all descendants
  // too when `recursive`.
  static void SetLayer(sky::GameObject& object, std::string_view layerName, bool recursive);
  // Detaches the object from its parent and destroys it; null is fine.
  static void DestroySafe(sky::GameObject* object);
};

}  // namespace Utils

}  // namespace sky
