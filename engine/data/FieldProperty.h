#pragma once
// Fields that go through a type's accessors instead of its member. Where a setter checks or clamps what it
// is given (a mass of at least 1e-4, an axis of 0, 1 or 2, materials kept in step with their ownership
// flags), a data file gets the same treatment as code does:
//
//   SKY_COMPONENT(Rigidbody, "Rigidbody") {
//     sky::AddProperty(fields, "mass", &Rigidbody::mass, &Rigidbody::SetMass);
//   }
//   SKY_COMPONENT(Ramp, "Ramp") {  // accessors may also be callables, for a value set in one call
//     sky::AddProperty(fields, "shape", [](const Ramp& r) { return RampShape{r.length(), r.rise()}; },
//                      [](Ramp& r, RampShape s) { r.Rebuild(s.length, s.rise); });
//   }
//
// The getter is called on a const object, the setter gets the value by rvalue. Reading decodes onto the
// getter's value (so a nested struct keeps what the file leaves out) and hands the result to the setter;
// saving writes the getter's value; cloning copies from the original's getter into the copy's setter.
// Object references link after the whole tree is built, through the address of the field they fill, so they
// stay plain member fields (FieldTable::Add).
#include <cassert>
#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/data/FieldTable.h"

namespace sky {
namespace detail {

template <class V>
struct HoldsObjectRef : std::false_type {};
template <class V>
struct HoldsObjectRef<Ref<V>> : std::true_type {};
template <class V>
struct HoldsObjectRef<std::vector<V>> : HoldsObjectRef<V> {};

// Tables grow only through FieldList's protected AddField; a pointer to that member formed through a
// derived class reaches it from here without widening the table's public interface.
struct TableAccess : FieldList {
  static void Add(FieldList& table, FieldInfo field) {
    void (FieldList::*add)(FieldInfo) = &TableAccess::AddField;
    (table.*add)(std::move(field));
  }
};

}  // namespace detail

template <class T, class Getter, class Setter>
FieldTable<T>& AddProperty(FieldTable<T>& fields, std::string_view name, Getter getter, Setter setter) {
  using V = std::remove_cvref_t<std::invoke_result_t<Getter, const T&>>;
  static_assert(HasFieldCodec<V>,
                "this property type has no FieldCodec: use a supported type, give the struct a static "
                "Describe(FieldTable<T>&), or specialise sky::FieldCodec for it");
  static_assert(std::is_invocable_v<Setter, T&, V&&>, "the setter must take the getter's value type");
  static_assert(!detail::HoldsObjectRef<V>::value,
                "object references link through their field's address: add them with FieldTable::Add");
  if constexpr (std::is_base_of_v<Component, T>) {
    assert(name != "type" && name != "enabled" && "reserved key in component entries");
  }
  detail::TableAccess::Add(
      fields, FieldInfo{std::string(name),
                        [getter, setter](void* object, const Json& value, ReadContext& context) {
                          T& target = *static_cast<T*>(object);
                          V decoded = std::invoke(getter, std::as_const(target));
                          if (!FieldCodec<V>::Read(value, decoded, context)) return false;
                          std::invoke(setter, target, std::move(decoded));
                          return true;
                        },
                        [getter](const void* object, WriteContext& context) {
                          return Json(FieldCodec<V>::Write(
                              std::invoke(getter, *static_cast<const T*>(object)), context));
                        },
                        [getter, setter](const void* from, void* to, CloneContext& context) {
                          T& target = *static_cast<T*>(to);
                          V value = std::invoke(getter, std::as_const(target));
                          CopyField(V(std::invoke(getter, *static_cast<const T*>(from))), value, context);
                          std::invoke(setter, target, std::move(value));
                        }});
  return fields;
}

}  // namespace sky
