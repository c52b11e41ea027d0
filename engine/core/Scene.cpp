/*
 * Maintains the ordered root list: AddRoot appends when the index is negative or past the end, and
 * RemoveRoot ignores absent objects.
 */
#include "engine/core/Scene.h"

#include <algorithm>

namespace sky {

void Scene::AddRoot(GameObject* object, int index) {
  if (index < 0 || index >= static_cast<int>(roots_.size())) {
    roots_.push_back(object);
  } else {
    roots_.insert(roots_.begin() + index, object);
  }
}

void Scene::RemoveRoot(GameObject* object) {
  roots_.erase(std::remove(roots_.begin(), roots_.end(), object), roots_.end());
}

}  // namespace sky
