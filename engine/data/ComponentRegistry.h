#pragma once
// Component types by name: a factory and a field table each, so templates can create components by the
// "type" they give and clones can copy them. Types register once, at start-up, through SKY_COMPONENT
// (Registry.h); the tables are built on first use.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/FieldTable.h"

namespace sky {

struct ComponentType {
  std::string name;
  std::type_index type;
  std::unique_ptr<Component> (*create)();
  const FieldList& (*fields)();
  // The component as the described type, for the field table's accessors.
  void* (*asDescribed)(Component* component);

  [[nodiscard]] bool IsTypeOf(const Component& component) const { return typeid(component) == type; }
};

class ComponentRegistry {
 public:
  template <class T>
  static bool Register(std::string_view name) {
    static_assert(std::is_base_of_v<Component, T>,
                  "SKY_COMPONENT is for components; use SKY_STRUCT for data");
    static_assert(std::is_default_constructible_v<T> && !std::is_abstract_v<T>,
                  "a registered component needs a public default constructor");
    static_assert(Describable<T>, "declare `static void Describe(sky::FieldTable<T>& fields);` in the class");
    return Add(ComponentType{
        std::string(name), std::type_index(typeid(T)),
        []() -> std::unique_ptr<Component> { return std::make_unique<T>(); },
        []() -> const FieldList& { return FieldTableOf<T>(); },
        [](Component* component) -> void* { return static_cast<void*>(static_cast<T*>(component)); }});
  }

  // Null when no type has that name / is that type.
  [[nodiscard]] static const ComponentType* Find(std::string_view name);
  [[nodiscard]] static const ComponentType* Find(std::type_index type);
  [[nodiscard]] static const ComponentType* Of(const Component& component) { return Find(typeid(component)); }
  [[nodiscard]] static std::vector<std::string> Names();

  // The registered name of T, else its C++ name; for messages.
  template <class T>
  [[nodiscard]] static std::string NameOf() {
    const ComponentType* type = Find(std::type_index(typeid(T)));
    return type ? type->name : ReadableTypeName(std::type_index(typeid(T)));
  }
  [[nodiscard]] static std::string ReadableTypeName(std::type_index type);

 private:
  static bool Add(ComponentType type);
};

}  // namespace sky
