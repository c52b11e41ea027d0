/*
 * Builds live objects from parsed templates, either one tree under a parent or all roots of a
 * scene. BuildObject creates the tree recursively and gathers the JSON layers of each component,
 * ReadFields merges and reads them, and Link fills in the object references that Defer queued
 * during reading. A Scope ties each value to the file that wrote it, so that its paths resolve
 * against that file's instance. The source template must stay alive during the build, because the
 * layers point into its document.
 */
#include "engine/data/TemplateBuilder.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/FieldContext.h"
#include "engine/data/LayerNames.h"

namespace sky {
namespace {

// Parsing bounds both the objects of one file and the chain of nested files, so an instance is never deeper
// than this; the check guards against a runaway.
constexpr int MAX_NESTING_DEPTH = (MAX_NESTED_TEMPLATE_DEPTH + 1) * MAX_TEMPLATE_OBJECT_DEPTH;

// Building happens in phases, so that every value sees the finished tree:
//   1. create the objects and components (inside one creation batch, so no Awake runs yet), apply object
//      settings and collect each component's field values from its file and from overrides above it;
//   2. read each component's fields once, the outermost override winning;
//   3. resolve object paths;
//   4. close the batch: Awake and OnEnable run over the complete instance.
// A failure in any phase destroys what was built before the batch closes.
class Builder final : public ObjectLinker {
 public:
  explicit Builder(Engine& engine) : engine_(engine) {}

  // The pose is set in world space after the root has its own settings, so it replaces the file's
  // position and rotation but not its scale. The && chain keeps the phases in order: nothing is
  // read unless creation worked, and nothing is linked unless reading worked.
  GameObject* BuildTemplate(const Template& source, Transform* parent, const std::optional<WorldPose>& pose) {
    if (source.isScene() || source.roots().empty()) {
      Log::Error(source.file() + ": is a scene file, not an object template");
      return nullptr;
    }
    engine_.BeginCreationBatch();
    topParent_ = parent;
    Scope& scope = scopes_.emplace_back(Scope{&source, false, nullptr, {}});
    GameObject* root = nullptr;
    bool built = Guarded(source, [&] {
      root = BuildObject(source.roots().front(), parent, scope, source.file(), 0);
      if (root && pose) root->transform().SetPositionAndRotation(pose->position, pose->rotation);
      return root && ReadFields() && Link();
    });
    // Must come before the batch closes, or Awake could run on a half-built tree. Guarded turns
    // exceptions into false, so a throwing build also arrives here and the batch is still closed.
    if (!built) DestroyBuilt();
    engine_.EndCreationBatch();
    return built ? root : nullptr;
  }

  // One failing root undoes the whole scene. A scene without objects succeeds and creates nothing.
  bool BuildScene(const Template& scene) {
    engine_.BeginCreationBatch();
    topParent_ = nullptr;
    Scope& scope = scopes_.emplace_back(Scope{&scene, true, nullptr, {}});
    bool built = Guarded(scene, [&] {
      for (const TemplateObject& root : scene.roots())
        if (!BuildObject(root, nullptr, scope, scene.file(), 0)) return false;
      return ReadFields() && Link();
    });
    if (!built) DestroyBuilt();
    engine_.EndCreationBatch();
    return built;
  }

  // Queues an object path met while a field is read. The scope is stored with it because
  // readingScope_ moves on with the next value, long before Link resolves the path.
  void Defer(std::string path, Assign assign, std::string where) override {
    links_.push_back(PendingLink{std::move(path), readingScope_, std::move(assign), std::move(where)});
  }

 private:
  // The instance of one file: paths in that file resolve against it.
  struct Scope {
    const Template* source = nullptr;
    bool isScene = false;
    GameObject* root = nullptr;           // an object template's root
    std::vector<GameObject*> sceneRoots;  // a scene's roots
  };
  struct FieldLayer {
    const Json* fields;
    Scope* scope;
    std::string location;  // `<file>: <object>: component "<type>"`
  };
  struct ComponentRecord {
    Component* component;
    const ComponentType* type;
    std::vector<FieldLayer> layers;  // in order of precedence, the last one wins
  };
  struct PendingLink {
    std::string path;
    Scope* scope;
    Assign assign;
    std::string where;
  };

  template <class Build>
  bool Guarded(const Template& source, Build&& build) {
    // A throwing component constructor or codec must not leave a half-built tree behind.
    try {
      return build();
    } catch (const std::exception& e) {
      Log::Error(source.file() + ": building an instance failed: " + e.what());
    } catch (...) {
      Log::Error(source.file() + ": building an instance failed");
    }
    return false;
  }

  static std::string ComponentLocation(const std::string& file, const std::string& objectPath,
                                       const ComponentType& type) {
    return file + ": " + objectPath + ": component \"" + type.name + "\"";
  }

  // For a nested entry the inner template is built first, as a complete tree with a scope of its
  // own; then this entry's name, settings, components, children and overrides go on top. Inner
  // layers are thus added before outer ones, which is what lets the outermost file win. Null means
  // the problem is logged, and objects already made are left to DestroyBuilt.
  GameObject* BuildObject(const TemplateObject& spec, Transform* parent, Scope& scope,
                          const std::string& file, int depth) {
    // The limit is (16 + 1) * 32 = 544. Entering a nested template costs one step, just as going
    // down to a child does.
    if (depth > MAX_NESTING_DEPTH) {
      Log::Error(file + ": " + spec.pathInFile + ": templates nest too deeply");
      return nullptr;
    }
    GameObject* object = nullptr;
    if (spec.nested) {
      Scope& inner = scopes_.emplace_back(Scope{spec.nested.get(), false, nullptr, {}});
      object = BuildObject(spec.nested->roots().front(), parent, inner, spec.nested->file(), depth + 1);
      if (!object) return nullptr;
      if (spec.settings.name) object->SetName(*spec.settings.name);
    } else {
      object = engine_.CreateGameObject(spec.settings.name.value_or("GameObject"), parent);
      // A nested entry at the top gets its object from the inner call, which has already recorded
      // it, so each top object is listed once.
      if (parent == topParent_) built_.push_back(object);
    }
    // Runs before the children are built, so the first object to get here is the file's root and
    // later ones find scope.root set. If a file's root is itself a nested entry, the same object
    // is the root of both scopes.
    if (scope.isScene) {
      if (parent == nullptr) scope.sceneRoots.push_back(object);
    } else if (scope.root == nullptr) {
      scope.root = object;
    }
    const std::string location = file + ": " + spec.pathInFile;
    if (!ApplySettings(*object, spec.settings, location)) return nullptr;
    for (const TemplateComponent& entry : spec.components) {
      Component* component = object->AttachComponent(entry.type->create());
      records_.push_back(ComponentRecord{component, entry.type, {}});
      // An index, because records_ may move its elements as it grows. It has to be in place before
      // AddLayer, which looks it up with at().
      recordOf_[component] = records_.size() - 1;
      if (!AddLayer(component, entry.entry, scope, ComponentLocation(file, spec.pathInFile, *entry.type)))
        return nullptr;
    }
    for (const TemplateObject& child : spec.children)
      if (!BuildObject(child, &object->transform(), scope, file, depth + 1)) return nullptr;
    if (spec.nested && !ApplyOverrides(*object, spec, scope, file)) return nullptr;
    return object;
  }

  // Unset settings are skipped, so a nested root keeps what its own file gave it. The name is not
  // applied here; callers set it themselves.
  bool ApplySettings(GameObject& object, const TemplateObjectSettings& settings,
                     const std::string& location) {
    if (settings.tag) object.SetTag(*settings.tag);
    if (settings.layer) {
      // Numbers were checked when the file was loaded; names need the lookup, which may come later.
      int layer = settings.layer->is_string() ? LayerNames::ToLayer(settings.layer->get<std::string>())
                                              : settings.layer->get<int>();
      // A layer name is first looked up here, so a file with an unknown one can load and still
      // fail when it is built.
      if (layer < 0 || layer > 31) {
        Log::Error(location + ": field \"layer\": unknown layer " + settings.layer->dump());
        return false;
      }
      object.SetLayer(layer);
    }
    Transform& transform = object.transform();
    if (settings.position) transform.SetLocalPosition(*settings.position);
    if (settings.rotation) transform.SetLocalRotation(*settings.rotation);
    if (settings.scale) transform.SetLocalScale(*settings.scale);
    // Safe inside the batch: components wait for the batch to end whatever the active flag does meanwhile.
    if (settings.active) object.SetActive(*settings.active);
    return true;
  }

  // "enabled" takes effect at once and is not merged later. Layers arrive from the inner file
  // outwards, so the last one that has the key decides. The scope is kept with the fields so that
  // object paths in an override resolve against the overriding file.
  bool AddLayer(Component* component, const Json* fields, Scope& scope, std::string location) {
    if (auto enabled = fields->find("enabled"); enabled != fields->end())
      component->SetEnabled(enabled->get<bool>());
    records_[recordOf_.at(component)].layers.push_back(FieldLayer{fields, &scope, std::move(location)});
    return true;
  }

  // `entryPath` is the nested entry's path in `file`; `overridePath` leads from it to `target` (empty: the
  // nested root itself).
  bool ApplyComponentOverrides(GameObject& target, const std::vector<TemplateComponentOverride>& overrides,
                               Scope& scope, const std::string& file, const std::string& entryPath,
                               const std::string& overridePath) {
    const std::string objectPath = overridePath.empty() ? entryPath : entryPath + "/" + overridePath;
    for (const TemplateComponentOverride& override : overrides) {
      Component* found = nullptr;
      for (const auto& component : target.components()) {
        // A component without a record was not created from a file entry and has no layers to add
        // to, so it is passed over. If several match, the first one takes the override.
        if (override.type->IsTypeOf(*component) && recordOf_.contains(component.get())) {
          found = component.get();
          break;
        }
      }
      if (found == nullptr) {
        std::string where = file + ": " + entryPath + ": ";
        if (!overridePath.empty()) where += "override \"" + overridePath + "\": ";
        Log::Error(where + "no component \"" + override.type->name + "\" to override");
        return false;
      }
      if (!AddLayer(found, override.fields, scope, ComponentLocation(file, objectPath, *override.type)))
        return false;
    }
    return true;
  }

  bool ApplyOverrides(GameObject& nestedRoot, const TemplateObject& spec, Scope& scope,
                      const std::string& file) {
    if (!ApplyComponentOverrides(nestedRoot, spec.rootOverrides, scope, file, spec.pathInFile, ""))
      return false;
    for (const TemplateOverride& override : spec.childOverrides) {
      std::string objectPath = spec.pathInFile + "/" + override.path;
      // The lookup sees the tree as it stands now, including children added by the entry and
      // renames made by earlier overrides in this list.
      Transform* target = nestedRoot.transform().Find(override.path);
      if (target == nullptr) {
        Log::Error(file + ": " + spec.pathInFile + ": override \"" + override.path +
                   "\": no such object in nested template \"" + spec.nested->path() + "\"");
        return false;
      }
      GameObject& object = target->gameObject();
      if (override.settings.name) object.SetName(*override.settings.name);
      if (!ApplySettings(object, override.settings, file + ": " + objectPath)) return false;
      if (!ApplyComponentOverrides(object, override.components, scope, file, spec.pathInFile, override.path))
        return false;
    }
    return true;
  }

  // Merges the layers of each component by key before reading anything. With "speed": 2 in the
  // nested file and "speed": 3 in an override, only 3 is read. An object path that was overridden
  // is therefore not queued either, and need not resolve.
  bool ReadFields() {
    struct Value {
      std::string_view key;
      const Json* value;
      const FieldLayer* layer;
    };
    std::vector<Value> merged;
    for (const ComponentRecord& record : records_) {
      merged.clear();
      for (const FieldLayer& layer : record.layers) {
        for (auto it = layer.fields->begin(); it != layer.fields->end(); ++it) {
          // Neither is a component field: "type" chose the component and "enabled" was applied in
          // AddLayer.
          if (it.key() == "type" || it.key() == "enabled") continue;
          auto same =
              std::find_if(merged.begin(), merged.end(), [&](const Value& v) { return v.key == it.key(); });
          if (same != merged.end()) {
            // Value and layer change together, so messages and path lookup follow the file whose
            // value won.
            same->value = &it.value();
            same->layer = &layer;
          } else {
            merged.push_back(Value{it.key(), &it.value(), &layer});
          }
        }
      }
      void* described = record.type->asDescribed(record.component);
      const FieldList& fields = record.type->fields();
      for (const Value& value : merged) {
        ReadContext context(value.layer->location, this);
        // Has to be set before ReadField, because Defer may be called from inside it and takes the
        // scope from here.
        readingScope_ = value.layer->scope;
        if (!fields.ReadField(value.key, *value.value, described, context)) return false;
      }
    }
    return true;
  }

  // In an object template the path starts below the root, and "." means the root itself. In a
  // scene the first part names a root: "Managers/LevelManager" picks "Managers" and searches it
  // for "LevelManager". The first root with that name decides, so a later one with the same name
  // is not tried.
  static GameObject* Resolve(const Scope& scope, std::string_view path) {
    if (!scope.isScene) {
      if (scope.root == nullptr) return nullptr;
      if (path == ".") return scope.root;
      Transform* found = scope.root->transform().Find(path);
      return found ? &found->gameObject() : nullptr;
    }
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (GameObject* root : scope.sceneRoots) {
      if (root->name() != first) continue;
      if (slash == std::string_view::npos) return root;
      Transform* found = root->transform().Find(path.substr(slash + 1));
      return found ? &found->gameObject() : nullptr;
    }
    return nullptr;
  }

  // Runs after all fields are read, when the whole tree exists, so a path may lead to an object
  // created later than the one that refers to it.
  bool Link() {
    for (PendingLink& link : links_) {
      GameObject* target = Resolve(*link.scope, link.path);
      if (target == nullptr) {
        Log::Error(link.where + ": no object at path \"" + link.path + "\"");
        return false;
      }
      std::string problem;
      if (!link.assign(*target, problem)) {
        Log::Error(link.where + ": " + problem);
        return false;
      }
    }
    return true;
  }

  // Goes from the last created to the first. Objects further down are not listed because they go
  // with their top object.
  void DestroyBuilt() {
    for (auto it = built_.rbegin(); it != built_.rend(); ++it)
      engine_.DestroyImmediate(*it);
    built_.clear();
  }

  Engine& engine_;
  Transform* topParent_ = nullptr;
  std::vector<GameObject*> built_;  // objects created directly under topParent_: destroying them undoes all
  std::deque<Scope> scopes_;        // a deque keeps Scope addresses stable
  std::vector<ComponentRecord> records_;
  // Index into records_. Being listed here also marks a component as one this build created.
  std::unordered_map<Component*, size_t> recordOf_;
  std::vector<PendingLink> links_;
  Scope* readingScope_ = nullptr;
};

}  // namespace

// A Builder keeps its scopes, records and links after a run, so each call makes a new one. Null
// means that nothing was left in the world and the reason was logged.
GameObject* BuildTemplateInstance(Engine& engine, const Template& source, Transform* parent,
                                  const std::optional<WorldPose>& pose) {
  return Builder(engine).BuildTemplate(source, parent, pose);
}

bool BuildSceneInstance(Engine& engine, const Template& scene) {
  return Builder(engine).BuildScene(scene);
}

}  // namespace sky
