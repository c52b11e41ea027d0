/*
 * Takes the registry's readable name for a type and cuts one leading "sky::", so "sky::MessageBox"
 * becomes "MessageBox"; other names pass unchanged.
 */
#include "Framework/Core/LogTypeName.h"

#include <string_view>

#include "engine/data/ComponentRegistry.h"

namespace sky {

std::string LogTypeName(const std::type_info& type) {
  static constexpr std::string_view SHARED_PREFIX = "sky::";
  std::string name = ComponentRegistry::ReadableTypeName(type);
  if (name.starts_with(SHARED_PREFIX)) name.erase(0, SHARED_PREFIX.size());
  return name;
}

}  // namespace sky
