#pragma once
// A loaded scene: a name and its root objects in order. Objects marked to survive scene loads live in the
// engine's own "DontDestroyOnLoad" scene.
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class GameObject;

class Scene {
 public:
  explicit Scene(std::string_view name) : name_(name) {}
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }
  [[nodiscard]] bool isLoaded() const { return loaded_; }

 private:
  friend class Engine;
  friend class Transform;
  void AddRoot(GameObject* object, int index = -1);
  void RemoveRoot(GameObject* object);

  std::string name_;
  std::vector<GameObject*> roots_;
  bool loaded_ = true;
};

}  // namespace sky
