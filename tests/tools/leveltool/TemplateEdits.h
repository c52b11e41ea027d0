#pragma once
// Edits of a level template's JSON by object path, for tests that break a good template one way at a time.
#include <sstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace sky::leveltool::test {

// The entry at `path` below the root ("Stage1/SpawnPlaces"), by the names the file gives.
inline nlohmann::json& At(nlohmann::json& root, const std::string& path) {
  nlohmann::json* current = &root;
  std::stringstream segments(path);
  std::string name;
  while (std::getline(segments, name, '/')) {
    nlohmann::json* next = nullptr;
    for (nlohmann::json& child : (*current)["children"])
      if (child.value("name", "") == name) next = &child;
    if (next == nullptr) throw std::runtime_error("no fixture object " + path);
    current = next;
  }
  return *current;
}

inline void Remove(nlohmann::json& root, const std::string& parentPath, const std::string& name) {
  nlohmann::json& children = At(root, parentPath)["children"];
  for (size_t i = 0; i < children.size(); ++i)
    if (children[i].value("name", "") == name) children.erase(i);
}

inline nlohmann::json& Component(nlohmann::json& object, const std::string& type) {
  for (nlohmann::json& component : object["components"])
    if (component["type"] == type) return component;
  throw std::runtime_error("no fixture component " + type);
}

}  // namespace sky::leveltool::test
