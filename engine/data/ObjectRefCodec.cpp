/*
 * Checks the JSON form of an object reference: null and "" both pass as an empty path, while a
 * non-empty path needs a linker to resolve it later.
 */
#include "engine/data/ObjectRefCodec.h"

namespace sky {

bool ReadObjectPath(const Json& in, ReadContext& context, std::string& path) {
  path.clear();
  if (in.is_null()) return true;
  if (!in.is_string()) return FailExpected(context, "an object path", in);
  path = in.get<std::string>();
  if (!path.empty() && context.linker() == nullptr)
    return context.Fail("object references can only point into a template");
  return true;
}

}  // namespace sky
