#pragma once
// A type's C++ name as the logs show it: without the namespace every class of the game shares
// ("Events::Progression::Win", "GameManager"), so log lines read as the game's own names.
#include <string>
#include <typeinfo>

namespace sky {

[[nodiscard]] std::string LogTypeName(const std::type_info& type);

}  // namespace sky
