#pragma once
// Object references in templates: a Ref<GameObject> or Ref<SomeComponent> field is written as the path of
// the object relative to the template's root ("Stages/Stage1/Bridge"; "." is the root itself; "" or null is
// an empty reference). A component reference takes the first component of that type on the object. Paths
// are resolved after the whole tree exists, so they may point forwards; in a clone, references into the
// cloned tree point at the copies and references outside it stay as they were.
#include <string>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/FieldCodec.h"

namespace sky {

// Shared part: validates the value and queues the link. Returns false after reporting a problem.
bool ReadObjectPath(const Json& in, ReadContext& context, std::string& path);

template <>
struct FieldCodec<Ref<GameObject>> {
  static bool Read(const Json& in, Ref<GameObject>& out, ReadContext& context) {
    out.Reset();
    std::string path;
    if (!ReadObjectPath(in, context, path)) return false;
    if (path.empty()) return true;
    context.linker()->Defer(
        path,
        [&out](GameObject& target, std::string&) {
          out = &target;
          return true;
        },
        context.Where());
    return true;
  }
  static Json Write(const Ref<GameObject>& value, WriteContext& context) {
    return context.PathTo(value.Get());
  }
  static void Copy(const Ref<GameObject>& from, Ref<GameObject>& to, CloneContext& context) {
    to = context.CopyOf(from.Get());
  }
};

template <class T>
requires std::is_base_of_v<Component, T>
struct FieldCodec<Ref<T>> {
  static bool Read(const Json& in, Ref<T>& out, ReadContext& context) {
    out.Reset();
    std::string path;
    if (!ReadObjectPath(in, context, path)) return false;
    if (path.empty()) return true;
    context.linker()->Defer(
        path,
        [&out, path](GameObject& target, std::string& problem) {
          T* component = target.GetComponent<T>();
          if (component == nullptr) {
            problem = "object \"" + path + "\" has no component \"" + ComponentRegistry::NameOf<T>() + "\"";
            return false;
          }
          out = component;
          return true;
        },
        context.Where());
    return true;
  }
  static Json Write(const Ref<T>& value, WriteContext& context) {
    T* component = value.Get();
    return context.PathTo(component ? &component->gameObject() : nullptr);
  }
  static void Copy(const Ref<T>& from, Ref<T>& to, CloneContext& context) { to = context.CopyOf(from.Get()); }
};

}  // namespace sky
