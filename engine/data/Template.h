#pragma once
// A parsed template file: the tree of objects it describes, ready to be instantiated any number of times.
// Loading checks the file's structure and loads the templates it nests; field values are read into the
// components when an instance is built (Resources::Instantiate).
//
// An object template file is one object:
//
//   { "name": "Level", "active": true, "layer": "Ground", "tag": "Untagged",
//     "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "components": [ { "type": "Podium", "places": 3, "target": "Stages/Stage1/Bridge" },
//                     { "type": "Spin", "enabled": false } ],
//     "children": [ { "name": "Stages", "children": [...] },
//                   { "template": "Props/Dummy", "name": "Dummy2", "position": [1, 0, 4],
//                     "overrides": { "components": { "Dummy": { "speed": 3 } },
//                                    "children": { "Body/Arm": { "active": false,
//                                                                "components": { "Spin": { "speed": 1 } } } }
//                                                                },
//                     "components": [...added...], "children": [...added...] } ] }
//
// Every key is optional ("name" defaults to "GameObject"). "layer" is a number 0..31 or a layer name.
// "rotation" is Euler degrees [x, y, z] or a quaternion {x, y, z, w}. A nested entry ("template") takes the
// other template's tree; its own name, active, layer, tag and pose replace the nested root's, "overrides"
// replaces component fields by component type and object settings by path below the nested root, and its
// "components" and "children" are added to the nested root. Paths in a file are relative to that file's
// root, override values included.
//
// A scene file ("Scenes/GameScene") holds its root objects: { "objects": [ {...}, {"template": ...} ] }; its
// object paths begin with a root's name ("Managers/LevelManager").
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"
#include "engine/data/Json.h"

namespace sky {

struct ComponentType;
class Template;

// Settings of one object; unset ones keep the default (or, on a nested entry, the nested root's value).
struct TemplateObjectSettings {
  std::optional<std::string> name;
  std::optional<bool> active;
  const Json* layer = nullptr;  // a number or a name, resolved when an instance is built
  std::optional<std::string> tag;
  std::optional<Vector3> position;
  std::optional<Quaternion> rotation;
  std::optional<Vector3> scale;
};

struct TemplateComponent {
  const ComponentType* type = nullptr;
  const Json* entry = nullptr;  // the component's object: "type", optional "enabled", then fields
};

// Field values for a component type on one object of a nested template.
struct TemplateComponentOverride {
  const ComponentType* type = nullptr;
  const Json* fields = nullptr;  // an object of field values, optionally "enabled"
};

struct TemplateOverride {
  std::string path;  // below the nested root
  TemplateObjectSettings settings;
  std::vector<TemplateComponentOverride> components;
};

struct TemplateObject {
  std::string pathInFile;  // "Level/Stage1", for messages
  TemplateObjectSettings settings;
  std::vector<TemplateComponent> components;
  std::vector<TemplateObject> children;
  // Set on a nested entry.
  std::shared_ptr<const Template> nested;
  std::vector<TemplateComponentOverride> rootOverrides;
  std::vector<TemplateOverride> childOverrides;
};

// Objects below one another in one file (the game's deepest template nests 5), and templates nested inside
// one another (a level nests a bridge that nests its pieces). Reading and building recurse once per level.
inline constexpr int MAX_TEMPLATE_OBJECT_DEPTH = 32;
inline constexpr int MAX_NESTED_TEMPLATE_DEPTH = 16;

class Template {
 public:
  // Parses a file's JSON. Nested templates are loaded through Resources. Null (with the error logged) when
  // the structure is wrong or a nested template is missing or nests itself.
  [[nodiscard]] static std::shared_ptr<const Template> Parse(Json document, std::string resourcePath);

  // "MapsNew/Map3".
  [[nodiscard]] const std::string& path() const { return path_; }
  // "MapsNew/Map3.json", the name messages use.
  [[nodiscard]] const std::string& file() const { return file_; }
  // Name of the root object (the first root of a scene).
  [[nodiscard]] std::string name() const;
  [[nodiscard]] bool isScene() const { return isScene_; }
  [[nodiscard]] const std::vector<TemplateObject>& roots() const { return roots_; }
  [[nodiscard]] const Json& document() const { return document_; }
  // How many templates deep it nests others: 0 when it nests none, 1 when those it nests nest none, ...
  [[nodiscard]] int nestingDepth() const { return nestingDepth_; }

 private:
  friend class TemplateParser;
  Template() = default;

  std::string path_;
  std::string file_;
  bool isScene_ = false;
  int nestingDepth_ = 0;
  Json document_;  // the entries above point into it
  std::vector<TemplateObject> roots_;
};

}  // namespace sky
