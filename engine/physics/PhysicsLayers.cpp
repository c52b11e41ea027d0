/*
 * Keeps one table for the process: a name for each layer and a symmetric collision matrix with one
 * 32-bit row per layer. A load fills a separate table and swaps it in only once the whole input
 * has passed, while a failed load puts the defaults in place. Lookups read the live table
 * directly. Replacing the table or setting a pair raises its version, which PhysicsWorld compares
 * at its next sync to decide whether to refresh its filters.
 */
#include "engine/physics/PhysicsLayers.h"

#include <nlohmann/json.hpp>

#include "engine/core/BoundedFile.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"

namespace sky {
namespace {

struct LayerTable {
  std::array<std::string, LAYER_COUNT> names;
  std::array<uint32_t, LAYER_COUNT> collides{};  // row n: layers that layer n collides with
  // Carried on across resets and loads, so a caller that kept an older number can tell the table
  // has changed.
  uint64_t version = 1;
};

// The layer file is an object of objects and arrays of pairs.
constexpr int MAX_LAYER_FILE_DEPTH = 8;

LayerTable MakeDefaults() {
  LayerTable table;
  table.names[0] = "Default";
  table.names[1] = "TransparentFX";
  table.names[2] = "Ignore Raycast";
  table.names[4] = "Water";
  table.names[5] = "UI";
  table.collides.fill(0xFFFFFFFFu);
  return table;
}

LayerTable& Table() {
  static LayerTable table = MakeDefaults();
  return table;
}

// Writes both rows, because readers look at one row only and rely on the matrix being symmetric.
// Clearing 8 and 9 drops bit 9 of row 8 and bit 8 of row 9. The indices are not checked here, so
// callers must pass 0..31.
void SetPair(LayerTable& table, int a, int b, bool collide) {
  if (collide) {
    table.collides[a] |= 1u << b;
    table.collides[b] |= 1u << a;
  } else {
    table.collides[a] &= ~(1u << b);
    table.collides[b] &= ~(1u << a);
  }
}

// The result is always false, so a loader can return it directly. A table loaded earlier is lost
// too, not kept.
bool Fail(std::string_view sourceName, const std::string& what) {
  Log::Error("Physics layers " + std::string(sourceName) + ": " + what + "; using the built-in layers");
  PhysicsLayers::ResetToDefaults();
  return false;
}

}  // namespace

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  LayerMask mask;
  for (std::string_view name : names) {
    int layer = PhysicsLayers::NameToLayer(name);
    if (layer < 0) {
      Log::Warning("LayerMask: unknown layer \"" + std::string(name) + "\"");
      continue;
    }
    mask.value |= 1u << layer;
  }
  return mask;
}

int LayerMask::NameToLayer(std::string_view name) {
  return PhysicsLayers::NameToLayer(name);
}

std::string LayerMask::LayerToName(int layer) {
  return PhysicsLayers::LayerToName(layer);
}

void PhysicsLayers::ResetToDefaults() {
  // Saved first because the assignment brings in a fresh table whose version is 1. From version 5
  // the reset ends at 6, not back at a number already seen.
  uint64_t version = Table().version;
  Table() = MakeDefaults();
  Table().version = version + 1;
}

bool PhysicsLayers::LoadFile(const std::string& path) {
  std::string text;
  FileReadResult read = ReadBoundedFile(path, MAX_CONFIG_FILE_BYTES, text);
  if (!read.Ok()) return Fail(path, read.problem);
  return LoadJson(text, path);
}

// Format:
//   { "layers": { "0": "Default", "8": "Character", ... },
//     "ignore": [ ["Character", "Bone"], ... ]            (pairs that do not collide; all others do)
//   or "collide": { "Character": ["Ground", ...], ... }   (each named layer collides only with those listed;
//                                                           the relation is made symmetric) }
bool PhysicsLayers::LoadJson(std::string_view text, std::string_view sourceName) {
  // The table is two levels deep; anything much deeper is not one, and is refused before the parser recurses.
  if (FindJsonTooDeep(text, MAX_LAYER_FILE_DEPTH))
    return Fail(sourceName, "nested deeper than " + std::to_string(MAX_LAYER_FILE_DEPTH));
  // The last argument turns exceptions off, so bad text comes back as a discarded value.
  nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  if (root.is_discarded()) return Fail(sourceName, "not valid JSON");
  if (!root.is_object()) return Fail(sourceName, "the top level must be an object");
  auto layersIt = root.find("layers");
  if (layersIt == root.end() || !layersIt->is_object()) return Fail(sourceName, "missing object \"layers\"");

  // Starts without the built-in names: a layer the file leaves out is unnamed, yet still collides
  // with everything unless a rule below says otherwise.
  LayerTable table;
  table.collides.fill(0xFFFFFFFFu);
  for (auto& [key, value] : layersIt->items()) {
    int index = -1;
    try {
      size_t used = 0;
      index = std::stoi(key, &used);
      // stoi stops at the first character it can't use: "8x" gives 8 with used at 1 of 2, and is
      // refused. Text without a number, or one too large for int, throws instead.
      if (used != key.size()) index = -1;
    } catch (const std::exception&) {
      index = -1;
    }
    if (index < 0 || index >= LAYER_COUNT)
      return Fail(sourceName, "layer number \"" + key + "\" not in 0..31");
    if (!value.is_string() || value.get<std::string>().empty())
      return Fail(sourceName, "layer " + key + " needs a non-empty name");
    std::string name = value.get<std::string>();
    for (int other = 0; other < LAYER_COUNT; ++other)
      if (table.names[other] == name) return Fail(sourceName, "layer name \"" + name + "\" used twice");
    table.names[index] = name;
  }

  // Searches the table being built, as NameToLayer would still see the old one. It therefore needs
  // the names filled in above.
  auto layerOf = [&](const nlohmann::json& value) -> int {
    if (!value.is_string()) return -1;
    for (int i = 0; i < LAYER_COUNT; ++i)
      if (table.names[i] == value.get<std::string>()) return i;
    return -1;
  };

  auto ignoreIt = root.find("ignore");
  auto collideIt = root.find("collide");
  if (ignoreIt != root.end() && collideIt != root.end())
    return Fail(sourceName, "give either \"ignore\" or \"collide\", not both");
  if (ignoreIt != root.end()) {
    if (!ignoreIt->is_array()) return Fail(sourceName, "\"ignore\" must be an array of name pairs");
    for (const auto& pair : *ignoreIt) {
      if (!pair.is_array() || pair.size() != 2)
        return Fail(sourceName, "\"ignore\" entries are [name, name]");
      int a = layerOf(pair[0]), b = layerOf(pair[1]);
      if (a < 0 || b < 0) return Fail(sourceName, "\"ignore\" names an unknown layer: " + pair.dump());
      // Naming the same layer twice stops that layer from colliding with itself.
      SetPair(table, a, b, false);
    }
  }
  if (collideIt != root.end()) {
    if (!collideIt->is_object()) return Fail(sourceName, "\"collide\" must map layer names to name lists");
    // Listed layers start colliding with nothing; their lists then add pairs both ways.
    std::vector<std::pair<int, std::vector<int>>> rows;
    for (auto& [name, list] : collideIt->items()) {
      int a = layerOf(nlohmann::json(name));
      if (a < 0) return Fail(sourceName, "\"collide\" names an unknown layer \"" + name + "\"");
      if (!list.is_array()) return Fail(sourceName, "\"collide\"." + name + " must be an array of names");
      std::vector<int> others;
      for (const auto& entry : list) {
        int b = layerOf(entry);
        if (b < 0) return Fail(sourceName, "\"collide\"." + name + " names an unknown layer " + entry.dump());
        others.push_back(b);
      }
      rows.emplace_back(a, std::move(others));
    }
    // All rows are cleared before any pair is added. With "Character": ["Ground"] and "Ground":
    // [], clearing row by row while adding would let Ground wipe the pair Character had just set.
    for (auto& [a, others] : rows)
      for (int b = 0; b < LAYER_COUNT; ++b)
        SetPair(table, a, b, false);
    for (auto& [a, others] : rows)
      for (int b : others)
        SetPair(table, a, b, true);
  }

  // Read from the live table before the move replaces it.
  table.version = Table().version + 1;
  Table() = std::move(table);
  return true;
}

int PhysicsLayers::NameToLayer(std::string_view name) {
  // Unnamed layers hold empty strings, so without this check an empty name would match the first
  // of them, layer 3 in the defaults.
  if (name.empty()) return -1;
  const LayerTable& table = Table();
  for (int i = 0; i < LAYER_COUNT; ++i)
    if (table.names[i] == name) return i;
  return -1;
}

std::string PhysicsLayers::LayerToName(int layer) {
  if (layer < 0 || layer >= LAYER_COUNT) return {};
  return Table().names[layer];
}

bool PhysicsLayers::GetCollision(int layerA, int layerB) {
  if (layerA < 0 || layerA >= LAYER_COUNT || layerB < 0 || layerB >= LAYER_COUNT) return false;
  return (Table().collides[layerA] >> layerB) & 1u;
}

LayerMask PhysicsLayers::CollisionMask(int layer) {
  if (layer < 0 || layer >= LAYER_COUNT) return LayerMask::None();
  return LayerMask(Table().collides[layer]);
}

void PhysicsLayers::SetCollision(int layerA, int layerB, bool collide) {
  if (layerA < 0 || layerA >= LAYER_COUNT || layerB < 0 || layerB >= LAYER_COUNT) {
    Log::Error("PhysicsLayers::SetCollision: layer out of range");
    return;
  }
  SetPair(Table(), layerA, layerB, collide);
  // Counts up even if the pair already had this setting, and each new version makes the world
  // re-add its objects at the next sync.
  ++Table().version;
}

uint64_t PhysicsLayers::Version() {
  return Table().version;
}

}  // namespace sky
