#include "Framework/Core/CSceneObject.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/data/LayerNames.h"

namespace sky {

namespace Utils {

void CSceneObject::SetLayer(sky::GameObject& object, std::string_view layerName, bool recursive) {
  int layer = sky::LayerNames::ToLayer(layerName);
  if (layer < 0) {
    sky::Log::Warning("Unknown layer \"" + std::string(layerName) + "\"", &object);
    return;
  }
  if (recursive) {
    object.SetLayerRecursively(layer);
  } else {
    object.SetLayer(layer);
  }
}

void CSceneObject::DestroySafe(sky::GameObject* object) {
  if (object == nullptr) return;
  // Detached first, so the parent no longer lists it during the rest of the frame.
  object->transform().SetParent(nullptr, true);
  sky::GameObject::Destroy(object);
}

}  // namespace Utils

}  // namespace sky
