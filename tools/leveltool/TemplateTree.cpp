/*
 * Reads an object template into a tree with its nested templates expanded, overrides applied, and
 * paths and world matrices filled in. TemplateTree::Read lets a TreeReader expand the document
 * recursively, each entry being built up in a fixed order: nested template, own settings,
 * components, children, overrides. Later steps therefore replace or extend what earlier ones gave.
 * The first problem ends the reading, and no tree is returned. Place runs only after the whole
 * expansion, because overrides can still change names and transforms until then.
 */
#include "tools/leveltool/TemplateTree.h"

#include <filesystem>

#include "engine/data/Resources.h"
#include "engine/data/Template.h"
#include "tools/leveltool/JsonFile.h"

namespace sky::leveltool {
namespace {

using Json = nlohmann::json;

// As the game's loader bounds them: objects below one another in one file, and templates nested in others.
constexpr int MAX_OBJECT_DEPTH = sky::MAX_TEMPLATE_OBJECT_DEPTH;
constexpr int MAX_NESTING_DEPTH = sky::MAX_NESTED_TEMPLATE_DEPTH;

std::string JoinPath(const std::string& parent, const std::string& name) {
  return parent.empty() ? name : parent + "/" + name;
}

// "Bridges/Piece" gives "Piece"; a path without a slash is returned whole.
std::string LastSegment(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Takes exactly three numbers, as [x, y, z] or {x, y, z}. The size test refuses extra elements or
// keys, and `out` is left alone on failure.
bool ReadVector(const Json& value, sky::Vector3& out) {
  if (value.is_array() && value.size() == 3 && value[0].is_number() && value[1].is_number() &&
      value[2].is_number()) {
    out = {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
    return true;
  }
  if (value.is_object() && value.size() == 3 && value.contains("x") && value.contains("y") &&
      value.contains("z") && value["x"].is_number() && value["y"].is_number() && value["z"].is_number()) {
    out = {value["x"].get<float>(), value["y"].get<float>(), value["z"].get<float>()};
    return true;
  }
  return false;
}

// The form decides the meaning: an array is Euler angles, an object is a quaternion, which is
// normalised. The is_array test keeps ReadVector from accepting an {x, y, z} object as angles.
bool ReadRotation(const Json& value, sky::Quaternion& out) {
  sky::Vector3 euler;
  if (value.is_array() && ReadVector(value, euler)) {
    out = sky::Quaternion::Euler(euler);
    return true;
  }
  if (value.is_object() && value.size() == 4) {
    for (const char* key : {"x", "y", "z", "w"})
      if (!value.contains(key) || !value[key].is_number()) return false;
    out = sky::Quaternion{value["x"].get<float>(), value["y"].get<float>(), value["z"].get<float>(),
                          value["w"].get<float>()}
              .Normalized();
    return true;
  }
  return false;
}

// Holds the state shared by one reading: the template files loaded so far, the layer table and the
// chain of templates being expanded. `problems` is kept by reference and must outlive the reader.
class TreeReader {
 public:
  TreeReader(std::string assetsRoot, std::vector<TreeProblem>& problems)
      : assetsRoot_(std::move(assetsRoot)), problems_(problems) {
    LoadLayerNames();
  }

  // `nesting`: templates this entry is nested in; `objectDepth`: objects above it in its own file, plus one.
  bool Expand(const Json& entry, bool ownFile, const std::string& parentPath, int nesting, int objectDepth,
              TreeObject& out) {
    if (!entry.is_object()) return Fail(parentPath, "an object entry is not a JSON object");
    // A first guess at the path, for messages. If the entry has no name of its own, it is replaced
    // below by the name the nested root turns out to have.
    std::string where = JoinPath(parentPath, NameOf(entry));
    if (objectDepth > MAX_OBJECT_DEPTH)
      return Fail(where, "nested deeper than " + std::to_string(MAX_OBJECT_DEPTH) + " objects");
    // The nested template is expanded into the same `out` before anything else, so this entry's
    // own settings, components and children are laid over it.
    auto nested = entry.find("template");
    if (nested != entry.end()) {
      if (!nested->is_string() || nested->get_ref<const std::string&>().empty())
        return Fail(where, "\"template\" is not a template path");
      const std::string path = nested->get<std::string>();
      // Catches cycles: when A nests B and B nests A, the second A is still open. The document
      // given to Read has no path here, so one that nests itself is caught a level later.
      for (const std::string& open : openTemplates_)
        if (open == path) return Fail(where, "nested template \"" + path + "\" nests itself");
      if (nesting >= MAX_NESTING_DEPTH)
        return Fail(where, "nested template \"" + path + "\" is nested deeper than " +
                               std::to_string(MAX_NESTING_DEPTH) + " templates");
      const Json* document = Load(path, where);
      if (document == nullptr) return false;
      openTemplates_.push_back(path);
      // The nested root takes this entry's place instead of becoming its child, hence `parentPath`
      // and not `where`. Object depth restarts at 1 because it is bounded for each file, while
      // `nesting` goes on counting.
      bool expanded = Expand(*document, false, parentPath, nesting + 1, 1, out);
      // Only templates still being expanded may be listed; leaving the path in would make a
      // sibling that uses the same template look like a cycle.
      openTemplates_.pop_back();
      if (!expanded) return false;
      if (!entry.contains("name")) where = JoinPath(parentPath, out.name);
    }
    // Only keys that are present change `out`. An entry giving just a position keeps the nested
    // root's name, layer, rotation and scale.
    if (!ApplySettings(entry, where, out, true)) return false;
    if (auto components = entry.find("components"); components != entry.end()) {
      if (!components->is_array()) return Fail(where, "\"components\" is not an array");
      for (const Json& component : *components) {
        if (!component.is_object() || !component.contains("type") || !component["type"].is_string())
          return Fail(where, "a component has no \"type\"");
        TreeComponent added;
        added.type = component["type"].get<std::string>();
        added.fields = component;
        added.fields.erase("type");
        added.ownFile = ownFile;
        // Added after the nested template's components, so when both have the same type, Find
        // returns the nested one.
        out.components.push_back(std::move(added));
      }
    }
    if (auto children = entry.find("children"); children != entry.end()) {
      if (!children->is_array()) return Fail(where, "\"children\" is not an array");
      for (const Json& child : *children) {
        // The reference stays valid during the call because the recursion adds only to the new
        // object's own children, never to this list.
        TreeObject& object = out.children.emplace_back();
        if (!Expand(child, ownFile, where, nesting, objectDepth + 1, object)) return false;
      }
    }
    // Applied last, so an override can reach any object below the nested root, including children
    // this entry has just added.
    if (auto overrides = entry.find("overrides"); overrides != entry.end()) {
      if (nested == entry.end()) return Fail(where, "\"overrides\" needs a \"template\" to override");
      if (!ApplyOverrides(*overrides, where, out)) return false;
    }
    return true;
  }

 private:
  static std::string NameOf(const Json& entry) {
    if (auto name = entry.find("name"); name != entry.end() && name->is_string())
      return name->get<std::string>();
    if (auto nested = entry.find("template"); nested != entry.end() && nested->is_string())
      return LastSegment(nested->get<std::string>());
    return "GameObject";
  }

  // Always returns false, so that callers can record a problem and leave in one statement; each
  // caller passes the failure up until the reading stops.
  bool Fail(const std::string& where, const std::string& message) {
    problems_.push_back({where, message});
    return false;
  }

  // Returns a document owned by `cache_`, or null once the reason has been recorded. A template
  // used many times, such as a bridge piece, is read from disk once.
  const Json* Load(const std::string& path, const std::string& where) {
    if (auto cached = cache_.find(path); cached != cache_.end()) return &cached->second;
    // Tested before the path is joined to the root, so a path leading out of the assets folder is
    // never opened.
    if (!sky::StaysInsideAssets(path)) {
      Fail(where, "nested template \"" + path + "\" is not inside the assets folder");
      return nullptr;
    }
    const std::string file = assetsRoot_ + "/" + path + ".json";
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
      Fail(where, "nested template \"" + path + "\" not found in " + assetsRoot_);
      return nullptr;
    }
    std::string problem;
    std::optional<Json> document = ReadJsonFile(file, problem);
    if (!document) {
      Fail(where, "nested template \"" + path + "\" " + problem);
      return nullptr;
    }
    return &cache_.emplace(path, std::move(*document)).first->second;
  }

  void LoadLayerNames() {
    // The engine's own names, then the game's table.
    layers_ = {{"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}};
    std::string problem;
    // A table that cannot be read is not reported here. Only the engine's names remain, and a
    // template using another layer name then fails as "unknown layer".
    std::optional<Json> read = ReadJsonFile(assetsRoot_ + "/Physics/Layers.json", problem);
    if (!read) return;
    Json& table = *read;
    if (!table.is_object() || !table.contains("layers") || !table["layers"].is_object()) return;
    for (auto it = table["layers"].begin(); it != table["layers"].end(); ++it) {
      if (!it.value().is_string()) continue;
      try {
        // The file maps numbers to names and this turns it round: an entry "8": "Stairs" makes
        // layers_["Stairs"] = 8. A name already in the map takes the number from the file.
        layers_[it.value().get<std::string>()] = std::stoi(it.key());
      } catch (const std::exception&) {
        // A malformed entry names no layer; the engine rejects the table and so do templates using it.
      }
    }
  }

  // `entryKeys`: the object is an entry of a file (which may also nest, add and override), not an override.
  bool ApplySettings(const Json& entry, const std::string& where, TreeObject& out, bool entryKeys) {
    // Goes through the keys present, so settings that are absent keep their current values.
    // Structure keys are let through for Expand or ApplyOverrides to read, and "tag" is accepted
    // but not stored.
    for (auto it = entry.begin(); it != entry.end(); ++it) {
      const std::string& key = it.key();
      const Json& value = it.value();
      if (key == "name") {
        if (!value.is_string()) return Fail(where, "\"name\" is not a string");
        out.name = value.get<std::string>();
      } else if (key == "active") {
        if (!value.is_boolean()) return Fail(where, "\"active\" is not a boolean");
        out.active = value.get<bool>();
      } else if (key == "layer") {
        if (value.is_number_integer()) {
          out.layer = value.get<int>();
        } else if (value.is_string() && layers_.contains(value.get<std::string>())) {
          out.layer = layers_.at(value.get<std::string>());
        } else {
          return Fail(where, "unknown layer " + value.dump());
        }
        // Tested after both forms, since a name from the layer table can also stand for a number
        // out of range.
        if (out.layer < 0 || out.layer > 31) return Fail(where, "layer " + value.dump() + " is not in 0..31");
      } else if (key == "position" || key == "scale") {
        if (!ReadVector(value, key == "position" ? out.position : out.scale))
          return Fail(where, "\"" + key + "\" is not [x, y, z]");
      } else if (key == "rotation") {
        if (!ReadRotation(value, out.rotation))
          return Fail(where, "\"rotation\" is neither [x, y, z] nor {x, y, z, w}");
      } else if (key != "tag" && !IsStructureKey(key, entryKeys)) {
        // The loader refuses a template with a key it does not know.
        return Fail(where, "unknown key \"" + key + "\"");
      }
    }
    return true;
  }

  // Keys read elsewhere: an override may give components, an entry also nest, add children and override.
  static bool IsStructureKey(const std::string& key, bool entry) {
    return key == "components" || (entry && (key == "template" || key == "children" || key == "overrides"));
  }

  // Overrides change existing components and never add one; with several of a type, the first is
  // changed. Fields are replaced singly and whole: {a: 1, b: 2} overridden by {b: 3} becomes {a:
  // 1, b: 3}, but a field that is itself an object is not merged.
  bool MergeComponents(const Json& overrides, const std::string& where, TreeObject& target) {
    if (!overrides.is_object()) return Fail(where, "component overrides are not an object");
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
      TreeComponent* found = nullptr;
      for (TreeComponent& component : target.components)
        if (component.type == it.key() && found == nullptr) found = &component;
      if (found == nullptr) return Fail(where, "no component \"" + it.key() + "\" to override");
      if (!it.value().is_object())
        return Fail(where, "the override of \"" + it.key() + "\" is not an object");
      for (auto field = it.value().begin(); field != it.value().end(); ++field)
        found->fields[field.key()] = field.value();
    }
    return true;
  }

  // "components" changes the nested root itself, and "children" maps paths below that root to the
  // changes for each object.
  bool ApplyOverrides(const Json& overrides, const std::string& where, TreeObject& nestedRoot) {
    if (!overrides.is_object()) return Fail(where, "\"overrides\" is not an object");
    if (auto components = overrides.find("components"); components != overrides.end())
      if (!MergeComponents(*components, where, nestedRoot)) return false;
    if (auto children = overrides.find("children"); children != overrides.end()) {
      if (!children->is_object()) return Fail(where, "child overrides are not an object");
      // The keys come in sorted order and paths are looked up by current names. If the override of
      // "A" renames it, a following "A/B" no longer finds its object.
      for (auto it = children->begin(); it != children->end(); ++it) {
        TreeObject* target = nestedRoot.FindPath(it.key());
        std::string targetPath = where + "/" + it.key();
        if (target == nullptr) return Fail(where, "override \"" + it.key() + "\": no such object");
        if (!it.value().is_object()) return Fail(targetPath, "the override is not an object");
        if (!ApplySettings(it.value(), targetPath, *target, false)) return false;
        if (auto components = it.value().find("components"); components != it.value().end())
          if (!MergeComponents(*components, targetPath, *target)) return false;
      }
    }
    return true;
  }

  std::string assetsRoot_;
  std::vector<TreeProblem>& problems_;
  // A std::map does not move its elements on insertion, so pointers from Load stay valid while
  // deeper templates are being loaded.
  std::map<std::string, Json> cache_;
  std::map<std::string, int> layers_;
  // Used as a stack, with the innermost template last.
  std::vector<std::string> openTemplates_;
};

// Parents must be placed before their children, which build on the parent's path and matrix. With
// an unrotated parent at x = 10 with scale 2, a child at local x = 2 ends up at world x = 14.
void Place(TreeObject& object, const std::string& parentPath, const sky::Matrix4& parentToWorld) {
  object.path = JoinPath(parentPath, object.name);
  object.toWorld = parentToWorld * sky::Matrix4::TRS(object.position, object.rotation, object.scale);
  for (TreeObject& child : object.children)
    Place(child, object.path, object.toWorld);
}

// One body for both the const and the mutable FindPath: the result is const exactly when `self`
// is.
template <class Self>
auto FindIn(Self& self, std::string_view path) -> decltype(&self) {
  // Lets "." or an empty path name the starting object itself.
  if (path == "." || path.empty()) return &self;
  auto* current = &self;
  size_t start = 0;
  // Takes one segment per pass: "Points/Min" looks for "Points", moves `start` from 0 to 7, then
  // looks for "Min" and stops as no slash follows. A missing segment makes `current` null and ends
  // the walk.
  while (current != nullptr && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string_view segment =
        path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
    decltype(current) next = nullptr;
    // The first child of that name is taken with no going back: if only a second "Points" held
    // "Min", the result would be null.
    for (auto& child : current->children) {
      if (child.name == segment) {
        next = &child;
        break;
      }
    }
    current = next;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return current;
}

}  // namespace

// Components are searched in the order they were added, so the first of several of one type is
// returned; FindAll gives the others too.
const TreeComponent* TreeObject::Find(std::string_view type) const {
  for (const TreeComponent& component : components)
    if (component.type == type) return &component;
  return nullptr;
}

std::vector<const TreeComponent*> TreeObject::FindAll(std::string_view type) const {
  std::vector<const TreeComponent*> found;
  for (const TreeComponent& component : components)
    if (component.type == type) found.push_back(&component);
  return found;
}

const TreeObject* TreeObject::Child(std::string_view childName) const {
  for (const TreeObject& child : children)
    if (child.name == childName) return &child;
  return nullptr;
}

const TreeObject* TreeObject::FindPath(std::string_view relativePath) const {
  return FindIn(*this, relativePath);
}

TreeObject* TreeObject::FindPath(std::string_view relativePath) {
  return FindIn(*this, relativePath);
}

// Visits each child before that child's own children, in list order, and leaves out the object it
// is called on.
void TreeObject::VisitDescendants(const std::function<void(const TreeObject&)>& visit) const {
  for (const TreeObject& child : children) {
    visit(child);
    child.VisitDescendants(visit);
  }
}

std::optional<TemplateTree> TemplateTree::Read(const nlohmann::json& document, const std::string& assetsRoot,
                                               std::vector<TreeProblem>& problems) {
  if (!document.is_object()) {
    problems.push_back({"", "the template is not a JSON object"});
    return std::nullopt;
  }
  // Tested before expansion, which would otherwise refuse the file with a less helpful message
  // about the unknown key "objects".
  if (document.contains("objects")) {
    problems.push_back({"", "this is a scene file, not an object template"});
    return std::nullopt;
  }
  TemplateTree tree;
  TreeReader reader(assetsRoot, problems);
  // Starts in the template's own file, with no parent path, nested in nothing and at object depth
  // 1.
  if (!reader.Expand(document, true, "", 0, 1, tree.root_)) return std::nullopt;
  Place(tree.root_, "", sky::Matrix4::Identity());
  return tree;
}

}  // namespace sky::leveltool
