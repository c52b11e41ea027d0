#pragma once
// Registering data types: the one header a component or configuration asset needs.
//
// In the header, declare the field table:
//
//   class Podium : public sky::Component {
//    public:
//     int places = 3;
//     float speed = 1;
//     sky::Ref<sky::GameObject> finishLine;      // a path in the template: "Stages/Last/Finish"
//     sky::TemplateRef confetti;                 // a template path: "Effects/Confetti"
//     static void Describe(sky::FieldTable<Podium>& fields);
//   };
//
// In the .cpp, register it under the name templates use and list the fields:
//
//   SKY_COMPONENT(Podium, "Podium") {
//     fields.Add("places", &Podium::places).Add("speed", &Podium::speed);
//     fields.Add("finishLine", &Podium::finishLine).Add("confetti", &Podium::confetti);
//   }
//
// A configuration asset or any struct nested in fields works the same way without a name:
//
//   struct AppConfig { App::Store targetStore = App::Store::UNDEFINED; sky::Color signatureColor; ...
//                      static void Describe(sky::FieldTable<AppConfig>& fields); };
//   SKY_STRUCT(AppConfig) { fields.Add("targetStore", &AppConfig::targetStore); ... }
//   auto config = sky::Resources::LoadAsset<AppConfig>("Configs/AppConfig");
//
// Enum names: SKY_ENUM (FieldCodec.h). A derived type takes its base's fields first:
// `fields.Inherit<Character>();`. Field types without a codec fail to compile.
//
// Linking: a registration lives in the static initialiser of its .cpp, and the linker drops an object file
// of a static library that nothing references. A library whose types may be named only by data must be
// linked whole (CMake: "$<LINK_LIBRARY:WHOLE_ARCHIVE,the_library>").
#include "engine/data/ComponentRegistry.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/FieldTable.h"
#include "engine/data/ObjectRefCodec.h"
#include "engine/data/ResourceRef.h"
#include "engine/data/Resources.h"

#define SKY_DATA_CONCAT_INNER(a, b) a##b
#define SKY_DATA_CONCAT(a, b) SKY_DATA_CONCAT_INNER(a, b)

// Registers a component type under `Name` and opens the definition of its Describe.
#define SKY_COMPONENT(Type, Name)                                                         \
  [[maybe_unused]] static const bool SKY_DATA_CONCAT(skyComponentRegistered_, __LINE__) = \
      ::sky::ComponentRegistry::Register<Type>(Name);                                     \
  void Type::Describe([[maybe_unused]] ::sky::FieldTable<Type>& fields)

// Opens the definition of a data struct's Describe.
#define SKY_STRUCT(Type) void Type::Describe([[maybe_unused]] ::sky::FieldTable<Type>& fields)
