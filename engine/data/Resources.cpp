/*
 * Turns resource paths into cached templates and assets, and templates or live objects into new
 * instances. A path is checked against the assets folder, cut to a key without ".json", looked up
 * in the cache and only then read from disk. LoadTemplate reports its result as an outcome, which
 * Load turns into log messages. The Instantiate overloads end in BuildTemplateInstance or
 * CloneObjectTree. The root, the caches and the stack of open loads sit in one static state
 * without a lock.
 */
#include "engine/data/Resources.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/data/ObjectCloner.h"
#include "engine/data/ResourceRef.h"
#include "engine/data/TemplateBuilder.h"
#include "engine/data/TemplateWriter.h"

namespace sky {
namespace {

// The value is held as void, so the type stored beside it is what makes the cast back in LoadAsset
// valid.
struct CachedAsset {
  std::type_index type;
  std::shared_ptr<void> value;
};

// Both maps are keyed by the path without ".json", relative to the root.
struct ResourceState {
  std::string root = "assets";
  std::unordered_map<std::string, std::shared_ptr<const Template>> templates;
  std::unordered_map<std::string, CachedAsset> assets;
  std::vector<std::string> loading;  // templates being parsed, outermost first, to catch nesting cycles
};

// Built on first call, so code running in another file's static initialiser can already use it.
ResourceState& State() {
  static ResourceState state;
  return state;
}

// Only a dot after the last slash counts: "Physics/Layers.json" has an extension, "Maps.v2/Level"
// has none.
bool HasExtension(std::string_view path) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  return dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
}

std::string FileOnDisk(std::string_view path) {
  return State().root + "/" + std::string(path);
}

// Whole file; nothing when it cannot be read, with `missing` telling a missing file from a read error.
std::optional<std::string> ReadWholeFile(const std::string& diskPath, size_t maxBytes, bool& missing,
                                         std::string& problem) {
  std::string text;
  FileReadResult read = ReadBoundedFile(diskPath, maxBytes, text);
  // Set before the result is tested, so the caller can rely on it either way; `problem` is written
  // only on failure.
  missing = read.status == FileReadStatus::MISSING;
  if (!read.Ok()) {
    problem = read.problem;
    return std::nullopt;
  }
  return text;
}

// Pops the loading stack on every way out of a load.
class LoadingGuard {
 public:
  explicit LoadingGuard(const std::string& key) { State().loading.push_back(key); }
  ~LoadingGuard() { State().loading.pop_back(); }
  // A copy would pop the stack a second time and remove another load's key.
  LoadingGuard(const LoadingGuard&) = delete;
  LoadingGuard& operator=(const LoadingGuard&) = delete;
};

}  // namespace

// Resource paths name files inside the assets folder; one that climbs out of it or is absolute is a mistake
// in the data and is refused rather than followed.
bool StaysInsideAssets(std::string_view path) {
  // A backslash is refused because Windows also takes it as a separator, and the loop below splits
  // on '/' alone.
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string_view segment =
        path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
    // Whole segments are compared: "a/../b" is refused at its second segment, while "a..b/c"
    // passes.
    if (segment == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

void Resources::SetRoot(std::string folder) {
  // "assets//" becomes "assets", since FileOnDisk adds its own slash. The size test keeps a bare
  // "/" from becoming empty.
  while (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  State().root = std::move(folder);
  // Keys are relative to the root, so entries from the old folder would answer for files in the
  // new one.
  ClearCache();
}

const std::string& Resources::Root() {
  return State().root;
}

// Callers holding a shared pointer keep their object; the next load of that path makes a new one.
// The stack of open loads is left alone, because its guards still have to pop it.
void Resources::ClearCache() {
  State().templates.clear();
  State().assets.clear();
}

std::string Resources::FilePathOf(std::string_view resourcePath) {
  std::string path(resourcePath);
  if (!HasExtension(path)) path += ".json";
  return FileOnDisk(path);
}

bool Resources::Exists(std::string_view resourcePath) {
  if (!StaysInsideAssets(resourcePath)) return false;
  std::error_code error;
  // The error_code overload does not throw on a file system error; such an error reads as false,
  // as does a directory.
  return std::filesystem::is_regular_file(FilePathOf(resourcePath), error);
}

bool Resources::NormalizePath(std::string_view resourcePath, std::string& key) {
  if (!StaysInsideAssets(resourcePath)) {
    Log::Error("Resources: resource path \"" + std::string(resourcePath) +
               "\" is not inside the assets folder");
    return false;
  }
  key = std::string(resourcePath);
  // With and without ".json" share one cache entry. The size test leaves a path that is just
  // ".json" from becoming an empty key.
  if (key.size() > 5 && key.ends_with(".json")) key.resize(key.size() - 5);
  return true;
}

std::string Resources::FileNameOf(const std::string& key) {
  return key + ".json";
}

// Logs read and syntax errors itself, so callers just pass the empty result on.
std::optional<Json> Resources::ReadJsonFile(const std::string& key) {
  std::string file = FileNameOf(key);
  bool missing = false;
  std::string problem;
  std::optional<std::string> text = ReadWholeFile(FileOnDisk(file), MAX_CONFIG_FILE_BYTES, missing, problem);
  if (!text) {
    Log::Error(file + (missing ? ": file not found" : ": cannot be read: " + problem));
    return std::nullopt;
  }
  std::optional<Json> document = ParseJson(*text, problem);
  if (!document) Log::Error(file + ": " + problem);
  return document;
}

// Returns null with the reason in `outcome`, so that the caller can word the message. `cycle` is
// appended to and should come in empty.
std::shared_ptr<const Template> Resources::LoadTemplate(std::string_view resourcePath, LoadOutcome& outcome,
                                                        std::string& cycle) {
  // Stands for the returns below that set nothing more specific.
  outcome = LoadOutcome::FAILED;
  // Tested ahead of NormalizePath, which would refuse the same path but also log it.
  if (!StaysInsideAssets(resourcePath)) {
    outcome = LoadOutcome::OUTSIDE_ASSETS;
    return nullptr;
  }
  std::string key;
  if (!NormalizePath(resourcePath, key)) return nullptr;
  ResourceState& state = State();
  // Counted the same whether the nested template was cached or is parsed now, so that what loads does not
  // depend on the order of loading.
  const auto nestsTooDeeply = [&](const Template& loaded) {
    return state.loading.size() + size_t(loaded.nestingDepth()) > size_t(MAX_NESTED_TEMPLATE_DEPTH);
  };
  if (auto cached = state.templates.find(key); cached != state.templates.end()) {
    if (nestsTooDeeply(*cached->second)) {
      outcome = LoadOutcome::TOO_DEEP;
      return nullptr;
    }
    outcome = LoadOutcome::LOADED;
    return cached->second;
  }
  // Has to run before the guard pushes this key, or each load would find itself. With x, a and b
  // open, asking for a gives "a -> b -> a"; x is outside the loop and left out.
  if (auto open = std::find(state.loading.begin(), state.loading.end(), key); open != state.loading.end()) {
    for (auto it = open; it != state.loading.end(); ++it)
      cycle += *it + " -> ";
    cycle += key;
    outcome = LoadOutcome::CYCLE;
    return nullptr;
  }
  if (state.loading.size() > size_t(MAX_NESTED_TEMPLATE_DEPTH)) {
    outcome = LoadOutcome::TOO_DEEP;
    return nullptr;
  }
  std::error_code error;
  // Asked separately so that a missing file gets its own outcome; ReadJsonFile would log it and
  // leave only FAILED.
  if (!std::filesystem::exists(FileOnDisk(FileNameOf(key)), error)) {
    outcome = LoadOutcome::NOT_FOUND;
    return nullptr;
  }
  // The key stays on the stack while Template::Parse runs, so a nested load that comes back to
  // this path is seen as a cycle.
  LoadingGuard guard(key);
  std::optional<Json> document = ReadJsonFile(key);
  if (!document) return nullptr;
  std::shared_ptr<const Template> parsed = Template::Parse(std::move(*document), key);
  if (!parsed) return nullptr;
  // Stored only after a successful parse, so a failed file is read again on the next request.
  state.templates[key] = parsed;
  outcome = LoadOutcome::LOADED;
  return parsed;
}

std::shared_ptr<const Template> Resources::Load(std::string_view resourcePath) {
  LoadOutcome outcome = LoadOutcome::FAILED;
  std::string cycle;
  std::shared_ptr<const Template> loaded = LoadTemplate(resourcePath, outcome, cycle);
  std::string key;
  // LoadTemplate kept quiet about this path; the call is made for its log line and the key is not
  // used.
  if (outcome == LoadOutcome::OUTSIDE_ASSETS) (void)NormalizePath(resourcePath, key);  // logs why
  if (outcome == LoadOutcome::NOT_FOUND && NormalizePath(resourcePath, key))
    Log::Error(FileNameOf(key) + ": file not found");
  if (outcome == LoadOutcome::CYCLE)
    Log::Error("Resources: template \"" + std::string(resourcePath) + "\" is loaded while it loads (" +
               cycle + ")");
  return loaded;
}

// The key is on the loading stack during the parse, so text that nests its own path is caught as a
// cycle, unless a cached template of that path is found first. The cache entry is neither read
// here nor replaced.
std::shared_ptr<const Template> Resources::LoadFromText(std::string_view text,
                                                        std::string_view resourcePath) {
  std::string key;
  if (!NormalizePath(resourcePath, key)) return nullptr;
  std::string problem;
  std::optional<Json> document = ParseJson(text, problem);
  if (!document) {
    Log::Error(FileNameOf(key) + ": " + problem);
    return nullptr;
  }
  LoadingGuard guard(key);
  return Template::Parse(std::move(*document), key);
}

GameObject* Resources::Instantiate(std::string_view resourcePath, Transform* parent) {
  // The local shared pointer keeps the template alive through the build even if the cache is
  // cleared meanwhile.
  std::shared_ptr<const Template> source = Load(resourcePath);
  return source ? Instantiate(*source, parent) : nullptr;
}

GameObject* Resources::Instantiate(const Template& source, Transform* parent) {
  return BuildTemplateInstance(Engine::Current(), source, parent, std::nullopt);
}

GameObject* Resources::Instantiate(const TemplateRef& source, Transform* parent) {
  if (source.IsEmpty()) {
    Log::Error("Instantiate: the template reference is empty");
    return nullptr;
  }
  // A reference tries its path once: after a failed load Shared keeps giving null without another
  // attempt.
  std::shared_ptr<const Template> loaded = source.Shared();
  return loaded ? Instantiate(*loaded, parent) : nullptr;
}

GameObject* Resources::Instantiate(const Template& source, Vector3 position, Quaternion rotation,
                                   Transform* parent) {
  return BuildTemplateInstance(Engine::Current(), source, parent, WorldPose{position, rotation});
}

GameObject* Resources::Instantiate(const TemplateRef& source, Vector3 position, Quaternion rotation,
                                   Transform* parent) {
  // Shared gives null for an empty reference without logging, so the empty case is reported here.
  if (source.IsEmpty()) {
    Log::Error("Instantiate: the template reference is empty");
    return nullptr;
  }
  std::shared_ptr<const Template> loaded = source.Shared();
  return loaded ? Instantiate(*loaded, position, rotation, parent) : nullptr;
}

GameObject* Resources::Instantiate(GameObject& original, Transform* parent) {
  return CloneObjectTree(Engine::Current(), original, parent, std::nullopt);
}

GameObject* Resources::Instantiate(GameObject& original, Vector3 position, Quaternion rotation,
                                   Transform* parent) {
  return CloneObjectTree(Engine::Current(), original, parent, WorldPose{position, rotation});
}

Json Resources::SaveTemplate(const GameObject& root) {
  return WriteObjectTree(root);
}

bool Resources::BuildScene(Engine& engine, std::string_view sceneName) {
  std::shared_ptr<const Template> scene = Load("Scenes/" + std::string(sceneName));
  if (!scene) return false;
  // A file that is not a scene is still accepted: it is built as one object without a parent.
  if (!scene->isScene()) return BuildTemplateInstance(engine, *scene, nullptr, std::nullopt) != nullptr;
  return BuildSceneInstance(engine, *scene);
}

Engine::SceneBuilder Resources::SceneBuilder() {
  return [](Engine& engine, std::string_view sceneName) { return BuildScene(engine, sceneName); };
}

// Null means either not loaded or loaded as another type; LoadAsset calls CheckAssetType next to
// tell the two apart.
std::shared_ptr<void> Resources::FindAsset(const std::string& key, std::type_index type) {
  auto it = State().assets.find(key);
  if (it == State().assets.end() || it->second.type != type) return nullptr;
  return it->second.value;
}

bool Resources::CheckAssetType(const std::string& key, std::type_index type) {
  auto it = State().assets.find(key);
  if (it == State().assets.end() || it->second.type == type) return true;
  Log::Error(FileNameOf(key) + ": already loaded as another asset type");
  return false;
}

void Resources::StoreAsset(const std::string& key, std::type_index type, std::shared_ptr<void> asset) {
  // CachedAsset has no default constructor, because type_index has none, so operator[] on the map
  // would not compile.
  State().assets.insert_or_assign(key, CachedAsset{type, std::move(asset)});
}

// The path is used as given, with no ".json" added, and nothing is cached: each call reads the
// disk.
std::optional<std::string> Resources::ReadText(std::string_view path, size_t maxBytes) {
  if (!StaysInsideAssets(path)) {
    Log::Error("Resources: path \"" + std::string(path) + "\" is not inside the assets folder");
    return std::nullopt;
  }
  bool missing = false;
  std::string problem;
  std::optional<std::string> text = ReadWholeFile(FileOnDisk(path), maxBytes, missing, problem);
  if (!text) Log::Error(std::string(path) + (missing ? ": file not found" : ": cannot be read: " + problem));
  return text;
}

std::optional<std::vector<uint8_t>> Resources::ReadBytes(std::string_view path, size_t maxBytes) {
  std::optional<std::string> text = ReadText(path, maxBytes);
  if (!text) return std::nullopt;
  // Converts char by char; where char is signed, a byte 0xFF is read as -1 and becomes 255 again.
  return std::vector<uint8_t>(text->begin(), text->end());
}

// Null and "" both succeed with an empty path, so callers test for empty after success. Only the
// JSON type is checked here.
bool ReadResourcePath(const Json& in, ReadContext& context, std::string& path) {
  path.clear();
  if (in.is_null()) return true;
  if (!in.is_string()) return FailExpected(context, "a resource path", in);
  path = in.get<std::string>();
  return true;
}

bool FieldCodec<TemplateRef>::Read(const Json& in, TemplateRef& out, ReadContext& context) {
  std::string path;
  if (!ReadResourcePath(in, context, path)) return false;
  // Assigned before the checks, so a refused path still stays in the field. This constructor loads
  // nothing.
  out = TemplateRef(path);
  if (!path.empty() && !StaysInsideAssets(path))
    return context.Fail("template \"" + path + "\" is not inside the assets folder");
  // Only the file's presence is checked here: templates may name each other (a pool that refills itself).
  if (!path.empty() && !Resources::Exists(path)) return context.Fail("template \"" + path + "\" not found");
  return true;
}

Json FieldCodec<TemplateRef>::Write(const TemplateRef& value, WriteContext&) {
  // An empty reference is written as null, which Read takes back as empty.
  return value.path().empty() ? Json(nullptr) : Json(value.path());
}

}  // namespace sky
