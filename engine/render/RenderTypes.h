#pragma once
// The render library in data files: its components by name (RegisterRenderTypes), the codecs of its value
// types and the names of its enums. In a template:
//
//   { "type": "MeshRenderer", "mesh": { "primitive": "Box", "size": [4, 1, 4] },
//     "material": "Materials/Ground" }
//   { "type": "MeshRenderer", "mesh": "Sphere",
//     "material": { "shader": "Unlit", "colors": { "_Color": "#FFCC00" }, "floats": { "_Emission": 0.5 } } }
//   { "type": "TextMesh", "text": "Player", "font": "Default", "anchor": "LowerCenter" }
//   { "type": "ParticleSystem", "startSpeed": [2, 5], "bursts": [{ "time": 0, "count": 30 }] }
//
// Meshes are procedural, so a mesh field holds a primitive's description (MeshSpec); renderers with equal
// descriptions share one mesh, so edit a copy rather than a mesh such a renderer holds. A material is either
// written inline (a new material for each instance) or named by resource path, a configuration asset that
// every renderer naming it shares ("Materials/Ground" is assets/Materials/Ground.json, holding the same
// fields as an inline one). Fonts are "Default", "Icons" or a font file under the assets folder
// ("Fonts/Title.ttf"). Textures are made by code and are not part of a material's data.
//
// A field of one of these types in another library's table needs this header, so that every file sees the
// same codec and the same enum names.
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/Vector.h"
#include "engine/data/FieldCodec.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextMesh.h"

namespace sky {

// Makes sure every render component is registered (and linked into the program). Call once at start-up,
// before the first template is built; calling it again does no harm. A missing type is logged as an error.
void RegisterRenderTypes();

// ---- meshes from data -----------------------------------------------------------------------------------

// The solids of MeshPrimitives.h.
enum class MeshPrimitive : uint8_t { Box, RoundedBox, Sphere, Capsule, Cylinder, Cone, Plane, Stairs };

// A primitive and its dimensions. Each primitive reads and writes only its own keys:
//   Box: size              RoundedBox: size, radius, segments     Sphere: radius, segments, rings
//   Capsule: radius, height, segments, rings (per cap)            Cylinder, Cone: radius, height, segments
//   Plane: size ([x, z]), subdivisions                            Stairs: steps, width, stepHeight, stepDepth
// The string "Sphere" stands for the primitive with its defaults.
struct MeshSpec {
  MeshPrimitive primitive = MeshPrimitive::Box;
  Vector3 size{1, 1, 1};
  Vector2 planeSize{10, 10};
  float radius = 0.5f;  // RoundedBox: the rounding of its edges
  float height = 2;
  int segments = 24;  // RoundedBox: per quarter round
  int rings = 16;
  int subdivisions = 1;
  int steps = 5;
  float width = 1;
  float stepHeight = 0.2f;
  float stepDepth = 0.3f;

  // The primitive with the defaults of its MeshPrimitives function.
  [[nodiscard]] static MeshSpec For(MeshPrimitive primitive);
  bool operator==(const MeshSpec&) const = default;
};

// The mesh for a description: built on first use, then shared while anything holds it.
[[nodiscard]] MeshPtr SharedMesh(const MeshSpec& description);
// The description a mesh was built from by SharedMesh; nothing for a mesh made otherwise.
[[nodiscard]] std::optional<MeshSpec> MeshSpecOf(const Mesh& mesh);

// A material configuration asset, shared by everything that names its path; null (logged) when it cannot be
// loaded. Materials loaded here are saved by their path.
[[nodiscard]] MaterialPtr LoadSharedMaterial(std::string_view resourcePath);

// ---- enum names ---------------------------------------------------------------------------------------

SKY_ENUM(MeshPrimitive, {"Box", MeshPrimitive::Box}, {"RoundedBox", MeshPrimitive::RoundedBox},
         {"Sphere", MeshPrimitive::Sphere}, {"Capsule", MeshPrimitive::Capsule},
         {"Cylinder", MeshPrimitive::Cylinder}, {"Cone", MeshPrimitive::Cone},
         {"Plane", MeshPrimitive::Plane}, {"Stairs", MeshPrimitive::Stairs})
SKY_ENUM(CameraClearFlags, {"SolidColor", CameraClearFlags::SolidColor}, {"Depth", CameraClearFlags::Depth},
         {"Nothing", CameraClearFlags::Nothing})
SKY_ENUM(Shader, {"Lit", Shader::Lit}, {"Unlit", Shader::Unlit}, {"Particle", Shader::Particle},
         {"Text", Shader::Text})
SKY_ENUM(BlendMode, {"Opaque", BlendMode::Opaque}, {"Transparent", BlendMode::Transparent},
         {"Additive", BlendMode::Additive})
SKY_ENUM(CullMode, {"Back", CullMode::Back}, {"Front", CullMode::Front}, {"Off", CullMode::Off})
SKY_ENUM(OutlineMode, {"OutlineVisible", OutlineMode::OutlineVisible},
         {"OutlineAll", OutlineMode::OutlineAll})
SKY_ENUM(ParticleShape, {"Cone", ParticleShape::Cone}, {"Sphere", ParticleShape::Sphere},
         {"Point", ParticleShape::Point})
SKY_ENUM(FogMode, {"Linear", FogMode::Linear}, {"Exponential", FogMode::Exponential},
         {"ExponentialSquared", FogMode::ExponentialSquared})
SKY_ENUM(TextAnchor, {"UpperLeft", TextAnchor::UpperLeft}, {"UpperCenter", TextAnchor::UpperCenter},
         {"UpperRight", TextAnchor::UpperRight}, {"MiddleLeft", TextAnchor::MiddleLeft},
         {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
         {"LowerLeft", TextAnchor::LowerLeft}, {"LowerCenter", TextAnchor::LowerCenter},
         {"LowerRight", TextAnchor::LowerRight})
SKY_ENUM(TextAlignment, {"Left", TextAlignment::Left}, {"Center", TextAlignment::Center},
         {"Right", TextAlignment::Right})

// ---- codecs -------------------------------------------------------------------------------------------

// [x, y, width, height] or {"x", "y", "width", "height"}.
template <>
struct FieldCodec<Rect> {
  static bool Read(const Json& in, Rect& out, ReadContext& context);
  static Json Write(const Rect& value, WriteContext& context);
};

// A constant (2) or the range a value is picked from ([1, 3] or {"min": 1, "max": 3}).
template <>
struct FieldCodec<ParticleRange> {
  static bool Read(const Json& in, ParticleRange& out, ReadContext& context);
  static Json Write(const ParticleRange& value, WriteContext& context);
};

template <>
struct FieldCodec<MeshSpec> {
  static bool Read(const Json& in, MeshSpec& out, ReadContext& context);
  static Json Write(const MeshSpec& value, WriteContext& context);
};

// A MeshSpec (or null). A mesh made by code has no description: it is saved as null, with a warning.
template <>
struct FieldCodec<MeshPtr> {
  static bool Read(const Json& in, MeshPtr& out, ReadContext& context);
  static Json Write(const MeshPtr& value, WriteContext& context);
};

// A resource path (shared), an inline material (one per instance) or null.
template <>
struct FieldCodec<MaterialPtr> {
  static bool Read(const Json& in, MaterialPtr& out, ReadContext& context);
  static Json Write(const MaterialPtr& value, WriteContext& context);
};

// "Default", "Icons", a font file under the assets folder, or null (the component's default font). Each file
// is loaded once while anything holds it.
template <>
struct FieldCodec<FontPtr> {
  static bool Read(const Json& in, FontPtr& out, ReadContext& context);
  static Json Write(const FontPtr& value, WriteContext& context);
};

}  // namespace sky
