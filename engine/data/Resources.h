#pragma once
// Everything authored lives under one assets folder and is named by resource path: "MapsNew/Map3" is the
// template assets/MapsNew/Map3.json, "Configs/AppConfig" a configuration asset, "Scenes/GameScene" a scene.
// Templates and assets are parsed once and cached; instances are built from the cache.
//
//   Resources::SetRoot(assetsDir);
//   GameObject* level = Resources::Instantiate("MapsNew/Map3", levelRoot);        // null on any error
//   GameObject* copy = Resources::Instantiate(*level);                             // deep clone
//   std::shared_ptr<AppConfig> config = Resources::LoadAsset<AppConfig>("Configs/AppConfig");
//   engine.SetSceneBuilder(Resources::SceneBuilder());                             // "Scenes/<Name>"
//
// Errors are logged as one sky::Log error naming the file, and where it applies the object (its path from
// the file's root), the component and the field; the caller gets null and no object is left in the scene.
// The messages read:
//   <file>: malformed JSON at line <L>, column <C>: unexpected '<token>'      (or: unexpected end of input)
//   <file>: file not found
//   <file>: <object>: unknown key "<key>"
//   <file>: <object>: unknown component type "<type>"
//   <file>: <object>: component "<type>": unknown field "<field>"
//   <file>: <object>: component "<type>": field "<field>": expected <what>, got <what it is>
//   <file>: <object>: component "<type>": field "<field>": no object at path "<path>"
//   <file>: <object>: component "<type>": field "<field>": object "<path>" has no component "<type>"
//   <file>: <object>: field "layer": unknown layer "<name>"
//   <file>: <object>: nested template "<path>" not found
//   <file>: <object>: nested template "<path>" nests itself (<a> -> <b> -> <a>)
//   <file>: <object>: nested template "<path>" could not be loaded          (after that file's own error)
//   <file>: <object>: override "<path>": no such object in nested template "<path>"
//   <file>: <object>: override "<path>": no component "<type>" to override   (on the nested root: without
//                                                                              the override part)
//   <file>: <object>: component "<type>": field "<field>": template "<path>" not found      (TemplateRef)
//   Resources: resource path "<path>" is not inside the assets folder
//   <file>: field "<field>": ...                                             (configuration assets)
// <file> is the resource path with ".json"; <object> is "Root/Child/Grandchild" as the file names them;
// <field> runs through nested values ("skinPacks[1].skins[0].color").
//
// Instances keep the names their files give (no suffix is added), so paths found in the hierarchy match the
// files. Clones copy what the field tables describe; state a component keeps outside its table starts fresh
// in the copy, as it would in an instance built from a file. Everything here runs on the main thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/BoundedFile.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"
#include "engine/data/FieldTable.h"
#include "engine/data/Json.h"
#include "engine/data/Template.h"

namespace sky {

class TemplateRef;

// Resource paths name files inside the assets folder; one that climbs out of it ("..") or is absolute is a
// mistake in the data and is refused rather than followed. The level tool refuses the same paths.
[[nodiscard]] bool StaysInsideAssets(std::string_view path);

class Resources {
 public:
  // The assets folder ("--assets"). Changing it empties the caches.
  static void SetRoot(std::string folder);
  [[nodiscard]] static const std::string& Root();
  // Forgets every cached template and asset (instances already built are unaffected).
  static void ClearCache();

  // Where a resource path lives on disk: root/path, with ".json" added when the path has no extension.
  [[nodiscard]] static std::string FilePathOf(std::string_view resourcePath);
  // True when the template or asset file exists.
  [[nodiscard]] static bool Exists(std::string_view resourcePath);

  // ---- templates --------------------------------------------------------------------------------------
  // Parsed and cached; null (error logged) when missing or malformed.
  [[nodiscard]] static std::shared_ptr<const Template> Load(std::string_view resourcePath);
  // Parses text as if it were the file of `resourcePath` (not cached): for tools and tests.
  [[nodiscard]] static std::shared_ptr<const Template> LoadFromText(std::string_view text,
                                                                    std::string_view resourcePath);

  // A new instance, inside one creation batch (every Awake sees the whole tree with its fields). Under
  // `parent` the root's local pose is the template's; without one it is a root of the active scene.
  static GameObject* Instantiate(std::string_view resourcePath, Transform* parent = nullptr);
  static GameObject* Instantiate(const Template& source, Transform* parent = nullptr);
  static GameObject* Instantiate(const TemplateRef& source, Transform* parent = nullptr);
  // Placed at a world position and rotation.
  static GameObject* Instantiate(const Template& source, Vector3 position, Quaternion rotation,
                                 Transform* parent = nullptr);
  static GameObject* Instantiate(const TemplateRef& source, Vector3 position, Quaternion rotation,
                                 Transform* parent = nullptr);
  // A deep copy of a scene object and everything under it, through the field tables. References inside the
  // copied tree point at the copies; references elsewhere stay. Without a parent the copy takes the
  // original's world pose; under one it takes the original's local pose.
  static GameObject* Instantiate(GameObject& original, Transform* parent = nullptr);
  static GameObject* Instantiate(GameObject& original, Vector3 position, Quaternion rotation,
                                 Transform* parent = nullptr);

  // A scene object tree as a template file (round-trips through LoadFromText and Instantiate).
  [[nodiscard]] static Json SaveTemplate(const GameObject& root);

  // ---- scenes -----------------------------------------------------------------------------------------
  // Builds "Scenes/<sceneName>" into the engine's active scene; false (nothing built) on any error.
  static bool BuildScene(Engine& engine, std::string_view sceneName);
  // For Engine::SetSceneBuilder.
  [[nodiscard]] static Engine::SceneBuilder SceneBuilder();

  // ---- configuration assets ---------------------------------------------------------------------------
  // One shared instance per path: fields the file leaves out keep T's defaults. Null (error logged) when
  // missing or malformed.
  template <class T>
  requires Describable<T>
  [[nodiscard]] static std::shared_ptr<T> LoadAsset(std::string_view resourcePath) {
    std::string key;
    if (!NormalizePath(resourcePath, key)) return nullptr;
    std::type_index type(typeid(T));
    if (std::shared_ptr<void> cached = FindAsset(key, type)) return std::static_pointer_cast<T>(cached);
    if (!CheckAssetType(key, type)) return nullptr;
    std::optional<Json> document = ReadJsonFile(key);
    if (!document) return nullptr;
    auto asset = std::make_shared<T>();
    if (!ReadAsset(*document, FileNameOf(key), *asset)) return nullptr;
    StoreAsset(key, type, asset);
    return asset;
  }
  // Reads an asset's fields from JSON; `fileName` names it in messages.
  template <class T>
  requires Describable<T>
  static bool ReadAsset(const Json& document, std::string_view fileName, T& out) {
    ReadContext context{std::string(fileName)};
    if (!document.is_object()) return FailExpected(context, "an object of fields", document);
    return FieldTableOf<T>().ReadObject(document, &out, context);
  }
  template <class T>
  requires Describable<T>
  [[nodiscard]] static Json SaveAsset(const T& asset) {
    WriteContext context;
    return FieldTableOf<T>().WriteObject(&asset, context);
  }

  // ---- other files ------------------------------------------------------------------------------------
  // A file under the assets folder by its path with extension ("Physics/Layers.json"); nothing (error
  // logged) when it cannot be read, is not a regular file or is larger than `maxBytes`. Bytes are mostly
  // sounds, so they may be as large as one.
  [[nodiscard]] static std::optional<std::string> ReadText(std::string_view path,
                                                           size_t maxBytes = MAX_CONFIG_FILE_BYTES);
  [[nodiscard]] static std::optional<std::vector<uint8_t>> ReadBytes(std::string_view path,
                                                                     size_t maxBytes = MAX_SOUND_FILE_BYTES);

 private:
  friend class TemplateParser;
  enum class LoadOutcome { LOADED, NOT_FOUND, CYCLE, TOO_DEEP, OUTSIDE_ASSETS, FAILED };
  static std::shared_ptr<const Template> LoadTemplate(std::string_view resourcePath, LoadOutcome& outcome,
                                                      std::string& cycle);

  // "MapsNew/Map3.json" -> "MapsNew/Map3"; false (error logged) for a path leaving the assets folder.
  static bool NormalizePath(std::string_view resourcePath, std::string& key);
  static std::string FileNameOf(const std::string& key);
  static std::optional<Json> ReadJsonFile(const std::string& key);
  static std::shared_ptr<void> FindAsset(const std::string& key, std::type_index type);
  static bool CheckAssetType(const std::string& key, std::type_index type);
  static void StoreAsset(const std::string& key, std::type_index type, std::shared_ptr<void> asset);
};

}  // namespace sky
