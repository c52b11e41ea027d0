/*
 * Keeps the process-wide table of component types and looks them up by name or by C++ type. Add
 * fills it during static initialisation and stores name or type clashes as text; the first Find
 * logs them. The first registration wins.
 */
#include "engine/data/ComponentRegistry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "engine/core/Log.h"

namespace sky {
namespace {

// `types` owns the entries and both maps point into them. Holding each entry through unique_ptr
// keeps those pointers valid when the vector grows.
struct RegistryState {
  std::vector<std::unique_ptr<ComponentType>> types;
  std::unordered_map<std::string, const ComponentType*> byName;
  std::unordered_map<std::type_index, const ComponentType*> byType;
  std::vector<std::string> clashes;  // reported on first use: registration runs before logging is set up
  bool clashesReported = false;
};

// Constructed on first use, so registrations from any translation unit's static initialisers find it.
RegistryState& State() {
  static RegistryState state;
  return state;
}

void ReportClashes(RegistryState& state) {
  if (state.clashesReported) return;
  // Set before logging, so the messages appear once however many lookups follow.
  state.clashesReported = true;
  for (const std::string& clash : state.clashes)
    Log::Error(clash);
}

}  // namespace

bool ComponentRegistry::Add(ComponentType type) {
  RegistryState& state = State();
  if (auto it = state.byName.find(type.name); it != state.byName.end()) {
    state.clashes.push_back("Component type name \"" + type.name + "\" is registered by both " +
                            ReadableTypeName(it->second->type) + " and " + ReadableTypeName(type.type) +
                            "; the first one is used");
    return false;
  }
  if (state.byType.contains(type.type)) {
    state.clashes.push_back("Component type \"" + type.name +
                            "\" is registered twice; the first name is used");
    return false;
  }
  // The entry gets its final heap address before the maps take pointers to it; moving the
  // unique_ptr into `types` afterwards does not change that address.
  auto owned = std::make_unique<ComponentType>(std::move(type));
  state.byName.emplace(owned->name, owned.get());
  state.byType.emplace(owned->type, owned.get());
  state.types.push_back(std::move(owned));
  return true;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
  RegistryState& state = State();
  ReportClashes(state);
  auto it = state.byName.find(std::string(name));
  return it == state.byName.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) {
  RegistryState& state = State();
  ReportClashes(state);
  auto it = state.byType.find(type);
  return it == state.byType.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> names;
  for (const auto& type : State().types)
    names.push_back(type->name);
  // Registration order depends on the order of static initialisers across translation units, so
  // sorting makes the list repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

std::string ComponentRegistry::ReadableTypeName(std::type_index type) {
  int status = 0;
  // The returned buffer comes from malloc, hence std::free once it is copied into `name`. On
  // failure it is null, which free accepts, and the raw type name is used.
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  return name;
}

}  // namespace sky
