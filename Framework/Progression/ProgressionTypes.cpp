#include "Framework/Progression/ProgressionTypes.h"

#include <string>
#include <typeindex>

#include "Framework/Progression/LevelManager.h"
#include "Framework/Progression/ProgressionConfig.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/FieldTable.h"

namespace {

// A static library links only the object files something refers to; referring to each type's field table
// pulls in the file that also holds its registration.
template <class T>
void Require(const char* name) {
  static void (*volatile describe)(sky::FieldTable<T>&) = &T::Describe;
  (void)describe;
  const sky::ComponentType* type = sky::ComponentRegistry::Find(std::type_index(typeid(T)));
  if (type == nullptr) {
    sky::Log::Error(std::string("Component type ") + name + " is not registered with the data layer");
  } else if (type->name != name) {
    sky::Log::Error(std::string("Component type ") + name + " is registered as \"" + type->name + "\"");
  }
}

}  // namespace

void RegisterProgressionTypes() {
  Require<Progression>("Progression");
  Require<LevelManager>("LevelManager");
}
