#pragma once
// Numbers as messages print them: the shortest form that reads back ("0.6", not "0.600000").
#include <cstdio>
#include <string>

namespace sky::detail {

[[nodiscard]] inline std::string NumberText(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

}  // namespace sky::detail
