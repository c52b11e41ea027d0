#pragma once
// A library whose component types are named only by data files calls one function at start-up that refers to
// each of them (see the Register*Types functions): a static library only links the object files something
// refers to, and registrations live in static initialisers. Each reference also checks the registration, so
// a type that is missing or registered under another name shows in the log instead of as a template error.
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/FieldTable.h"

namespace sky {

// True when T is registered under `name`; otherwise logs what is wrong.
template <class T>
bool RequireComponentType(std::string_view name) {
  // Referring to the field table pulls in the object file that also holds the type's registration.
  static void (*volatile describe)(FieldTable<T>&) = &T::Describe;
  (void)describe;
  const ComponentType* type = ComponentRegistry::Find(std::type_index(typeid(T)));
  if (type == nullptr) {
    Log::Error("Component type " + std::string(name) + " is not registered with the data layer");
    return false;
  }
  if (type->name != name) {
    Log::Error("Component type " + std::string(name) + " is registered as \"" + type->name + "\"");
    return false;
  }
  return true;
}

}  // namespace sky
