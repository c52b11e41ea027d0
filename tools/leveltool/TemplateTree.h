#pragma once
// An object template read the way the game builds it, without building it: nested templates are expanded
// with their settings and overrides, so every object's name, layer, pose and component fields are known
// and world positions can be measured. Component fields stay JSON; nothing is checked against the game's
// field tables (instantiating the template does that).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Matrix4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"

namespace sky::leveltool {

struct TreeProblem {
  std::string objectPath;  // "Map1/Stage1/Bridge2"; empty for the file as a whole
  std::string message;
};

struct TreeComponent {
  std::string type;
  nlohmann::json fields;  // the entry's fields with the outer files' overrides merged in
  bool ownFile = false;   // written in the file that was read, so its object paths start at its root
};

struct TreeObject {
  std::string name = "GameObject";
  bool active = true;
  int layer = 0;
  sky::Vector3 position;
  sky::Quaternion rotation;
  sky::Vector3 scale{1, 1, 1};
  std::vector<TreeComponent> components;
  std::vector<TreeObject> children;
  // Filled once the tree is complete.
  std::string path;      // from the root, the root's name included
  sky::Matrix4 toWorld;  // the template instantiated at the origin

  // First component of the type, or null.
  [[nodiscard]] const TreeComponent* Find(std::string_view type) const;
  [[nodiscard]] std::vector<const TreeComponent*> FindAll(std::string_view type) const;
  [[nodiscard]] const TreeObject* Child(std::string_view name) const;
  // "a/b/c" below this object, first match at each step; "." is this object.
  [[nodiscard]] const TreeObject* FindPath(std::string_view relativePath) const;
  [[nodiscard]] TreeObject* FindPath(std::string_view relativePath);
  [[nodiscard]] sky::Vector3 WorldPosition() const { return toWorld.MultiplyPoint3x4({0, 0, 0}); }
  // Every object below this one (not itself), depth first in hierarchy order.
  void VisitDescendants(const std::function<void(const TreeObject&)>& visit) const;
};

class TemplateTree {
 public:
  // Reads a template's JSON. Nested templates come from `<assetsRoot>/<path>.json` and layer names from
  // `<assetsRoot>/Physics/Layers.json`. Problems that stop the reading are appended to `problems`.
  [[nodiscard]] static std::optional<TemplateTree> Read(const nlohmann::json& document,
                                                        const std::string& assetsRoot,
                                                        std::vector<TreeProblem>& problems);

  [[nodiscard]] const TreeObject& root() const { return root_; }

 private:
  TreeObject root_;
};

}  // namespace sky::leveltool
