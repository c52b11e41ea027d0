#pragma once
// The field table of one type: named members, each with the codec of its type. One table serves loading
// (templates and configuration assets), cloning and saving. A type describes its fields in a static member,
// checked at compile time:
//
//   struct SkinPack {
//     std::string id;
//     std::vector<Skin> skins;      // Skin has a Describe too, so it nests
//     static void Describe(sky::FieldTable<SkinPack>& fields);
//   };
//   void SkinPack::Describe(sky::FieldTable<SkinPack>& fields) {
//     fields.Add("id", &SkinPack::id).Add("skins", &SkinPack::skins);
//   }
//
// A derived type takes over its base's fields with `fields.Inherit<Base>()`. Registry.h adds the macros that
// also register components (by type name, with a factory) and configuration assets.
#include <cassert>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/data/FieldCodec.h"

namespace sky {

class Component;

struct FieldInfo {
  std::string name;
  // `object` points at the described type (the table's T).
  std::function<bool(void* object, const Json& value, ReadContext& context)> read;
  std::function<Json(const void* object, WriteContext& context)> write;
  std::function<void(const void* from, void* to, CloneContext& context)> copy;
};

// The type-erased table; FieldTable<T> fills it.
class FieldList {
 public:
  [[nodiscard]] const std::vector<FieldInfo>& fields() const { return fields_; }
  [[nodiscard]] const FieldInfo* Find(std::string_view name) const;

  // One field by name; an unknown name fails with `unknown field "<name>"`.
  bool ReadField(std::string_view name, const Json& value, void* object, ReadContext& context) const;
  // Every member of a JSON object; fields it leaves out keep their values.
  bool ReadObject(const Json& value, void* object, ReadContext& context) const;
  // Every field, in table order.
  [[nodiscard]] Json WriteObject(const void* object, WriteContext& context) const;
  void CopyObject(const void* from, void* to, CloneContext& context) const;

 protected:
  void AddField(FieldInfo field);
  std::vector<FieldInfo> fields_;
};

template <class T>
class FieldTable : public FieldList {
 public:
  // `member` may belong to a base of T.
  template <class M, class C>
  requires std::is_base_of_v<C, T> FieldTable& Add(std::string_view name, M C::*member) {
    static_assert(HasFieldCodec<M>,
                  "this field type has no FieldCodec: use a supported type, give the struct a static "
                  "Describe(FieldTable<T>&), or specialise sky::FieldCodec for it");
    static_assert(!std::is_pointer_v<M>, "store references to scene objects as sky::Ref<T>");
    if constexpr (std::is_base_of_v<Component, T>) {
      // Component entries use these keys themselves.
      assert(name != "type" && name != "enabled" && "reserved key in component entries");
    }
    AddField(FieldInfo{std::string(name),
                       [member](void* object, const Json& value, ReadContext& context) {
                         return FieldCodec<M>::Read(value, static_cast<T*>(object)->*member, context);
                       },
                       [member](const void* object, WriteContext& context) {
                         return Json(FieldCodec<M>::Write(static_cast<const T*>(object)->*member, context));
                       },
                       [member](const void* from, void* to, CloneContext& context) {
                         CopyField(static_cast<const T*>(from)->*member, static_cast<T*>(to)->*member,
                                   context);
                       }});
    return *this;
  }

  // The fields of a base type, described by its own Describe.
  template <class Base>
  requires(std::is_base_of_v<Base, T> && !std::is_same_v<Base, T>) FieldTable& Inherit() {
    FieldTable<Base> base;
    Base::Describe(base);
    for (const FieldInfo& field : base.fields()) {
      AddField(FieldInfo{field.name,
                         [read = field.read](void* object, const Json& value, ReadContext& context) {
                           return read(static_cast<Base*>(static_cast<T*>(object)), value, context);
                         },
                         [write = field.write](const void* object, WriteContext& context) {
                           return write(static_cast<const Base*>(static_cast<const T*>(object)), context);
                         },
                         [copy = field.copy](const void* from, void* to, CloneContext& context) {
                           copy(static_cast<const Base*>(static_cast<const T*>(from)),
                                static_cast<Base*>(static_cast<T*>(to)), context);
                         }});
    }
    return *this;
  }
};

template <class T>
concept Describable = requires(FieldTable<T>& table) {
  T::Describe(table);
};

// The table of T, built from T::Describe on first use.
template <class T>
requires Describable<T>
[[nodiscard]] const FieldTable<T>& FieldTableOf() {
  static const FieldTable<T> table = [] {
    FieldTable<T> built;
    T::Describe(built);
    return built;
  }();
  return table;
}

// A described struct nests as a JSON object of its fields.
template <class T>
requires Describable<T>
struct FieldCodec<T> {
  static bool Read(const Json& in, T& out, ReadContext& context) {
    if (!in.is_object()) return FailExpected(context, "an object", in);
    return FieldTableOf<T>().ReadObject(in, &out, context);
  }
  static Json Write(const T& value, WriteContext& context) {
    return FieldTableOf<T>().WriteObject(&value, context);
  }
  static void Copy(const T& from, T& to, CloneContext& context) {
    FieldTableOf<T>().CopyObject(&from, &to, context);
  }
};

}  // namespace sky
