/*
 * Maps render assets and components to JSON and back. Reading a mesh or font hands out a live
 * object with the same description or file before making a new one, and writing looks the object
 * up again to recover its description or path; materials loaded by path are remembered the same
 * way. The three tables behind this hold weak pointers, so they keep nothing alive, and dead
 * entries are swept when new ones are added. The field lists of structs and components follow, and
 * RegisterRenderTypes names the components.
 */
#include "engine/render/RenderTypes.h"

#include <algorithm>
#include <cassert>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/ComponentRequirement.h"
#include "engine/data/FieldProperty.h"
#include "engine/data/Registry.h"
#include "engine/render/Gradient.h"
#include "engine/render/Light.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace sky {
namespace {

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// ---- shared meshes ----------------------------------------------------------------------------------------

struct SharedMeshEntry {
  // Both the key for sharing and what is written on save, so it must describe the mesh as built.
  MeshSpec description;
  std::weak_ptr<Mesh> mesh;
};

// Few distinct descriptions exist at once (a level's handful of shapes), so a list does.
std::vector<SharedMeshEntry>& SharedMeshes() {
  static std::vector<SharedMeshEntry> entries;
  return entries;
}

// Uses just the fields that KeysOf lists for the same primitive. The two must stay in step: a
// field used here but not listed there could not be set from a file and would be lost on saving.
MeshPtr BuildPrimitive(const MeshSpec& description) {
  switch (description.primitive) {
    case MeshPrimitive::Box:
      return Primitives::Box(description.size);
    case MeshPrimitive::RoundedBox:
      return Primitives::RoundedBox(description.size, description.radius, description.segments);
    case MeshPrimitive::Sphere:
      return Primitives::Sphere(description.radius, description.segments, description.rings);
    case MeshPrimitive::Capsule:
      return Primitives::Capsule(description.radius, description.height, description.segments,
                                 description.rings);
    case MeshPrimitive::Cylinder:
      return Primitives::Cylinder(description.radius, description.height, description.segments);
    case MeshPrimitive::Cone:
      return Primitives::Cone(description.radius, description.height, description.segments);
    case MeshPrimitive::Plane:
      return Primitives::Plane(description.planeSize, description.subdivisions);
    case MeshPrimitive::Stairs:
      return Primitives::Stairs(description.steps, description.width, description.stepHeight,
                                description.stepDepth);
  }
  // Reached only by a value outside the enum; builds without asserts then get a box.
  assert(false && "every primitive is built above");
  return Primitives::Box(description.size);
}

// The keys each primitive reads and writes, in the order they are written.
std::span<const std::string_view> KeysOf(MeshPrimitive primitive) {
  // Static, because the returned span only points at these arrays and they must outlive the call.
  static constexpr std::string_view BOX[] = {"size"};
  static constexpr std::string_view ROUNDED_BOX[] = {"size", "radius", "segments"};
  static constexpr std::string_view SPHERE[] = {"radius", "segments", "rings"};
  static constexpr std::string_view CAPSULE[] = {"radius", "height", "segments", "rings"};
  static constexpr std::string_view ROUND_BAR[] = {"radius", "height", "segments"};
  static constexpr std::string_view PLANE[] = {"size", "subdivisions"};
  static constexpr std::string_view STAIRS[] = {"steps", "width", "stepHeight", "stepDepth"};
  switch (primitive) {
    case MeshPrimitive::Box:
      return BOX;
    case MeshPrimitive::RoundedBox:
      return ROUNDED_BOX;
    case MeshPrimitive::Sphere:
      return SPHERE;
    case MeshPrimitive::Capsule:
      return CAPSULE;
    case MeshPrimitive::Cylinder:
    case MeshPrimitive::Cone:
      return ROUND_BAR;
    case MeshPrimitive::Plane:
      return PLANE;
    case MeshPrimitive::Stairs:
      return STAIRS;
  }
  return {};
}

std::string_view PrimitiveName(MeshPrimitive primitive) {
  for (const EnumName<MeshPrimitive>& entry : EnumNamesOf<MeshPrimitive>())
    if (entry.value == primitive) return entry.name;
  return "?";
}

// Zero passes. out already holds the value when the range check fails; the mesh codec reads into a
// local description and drops it on failure, so the caller does not see it.
bool ReadLength(const Json& in, float& out, ReadContext& context) {
  if (!FieldCodec<float>::Read(in, out, context)) return false;
  return out >= 0 || context.Fail("must not be negative");
}

bool ReadCount(const Json& in, int& out, ReadContext& context) {
  if (!FieldCodec<int>::Read(in, out, context)) return false;
  return out >= 1 || context.Fail("must be at least 1");
}

// Reads one key that the caller has already found in KeysOf. "size" means two numbers for a plane
// and three for the boxes, so the plane's test has to come first; otherwise its value would be
// read as a Vector3.
bool ReadMeshKey(std::string_view key, const Json& in, MeshSpec& description, ReadContext& context) {
  if (key == "size" && description.primitive == MeshPrimitive::Plane) {
    if (!FieldCodec<Vector2>::Read(in, description.planeSize, context)) return false;
    return (description.planeSize.x >= 0 && description.planeSize.y >= 0) ||
           context.Fail("must not be negative");
  }
  if (key == "size") {
    if (!FieldCodec<Vector3>::Read(in, description.size, context)) return false;
    return (description.size.x >= 0 && description.size.y >= 0 && description.size.z >= 0) ||
           context.Fail("must not be negative");
  }
  if (key == "radius") return ReadLength(in, description.radius, context);
  if (key == "height") return ReadLength(in, description.height, context);
  if (key == "width") return ReadLength(in, description.width, context);
  if (key == "stepHeight") return ReadLength(in, description.stepHeight, context);
  if (key == "stepDepth") return ReadLength(in, description.stepDepth, context);
  if (key == "segments") return ReadCount(in, description.segments, context);
  if (key == "rings") return ReadCount(in, description.rings, context);
  if (key == "subdivisions") return ReadCount(in, description.subdivisions, context);
  if (key == "steps") return ReadCount(in, description.steps, context);
  assert(false && "KeysOf lists only keys read here");
  return false;
}

// The mirror of ReadMeshKey: a key added to one needs the same field in the other, or a saved mesh
// comes back different.
Json WriteMeshKey(std::string_view key, const MeshSpec& description, WriteContext& context) {
  if (key == "size")
    return description.primitive == MeshPrimitive::Plane
               ? FieldCodec<Vector2>::Write(description.planeSize, context)
               : FieldCodec<Vector3>::Write(description.size, context);
  if (key == "radius") return description.radius;
  if (key == "height") return description.height;
  if (key == "width") return description.width;
  if (key == "stepHeight") return description.stepHeight;
  if (key == "stepDepth") return description.stepDepth;
  if (key == "segments") return description.segments;
  if (key == "rings") return description.rings;
  if (key == "subdivisions") return description.subdivisions;
  if (key == "steps") return description.steps;
  assert(false && "KeysOf lists only keys written here");
  return nullptr;
}

// ---- shared materials and fonts ---------------------------------------------------------------------------

// Materials loaded by path, so that saving writes the path back. Keyed by owner, which stays valid after the
// material is gone (an address could be reused by a new material).
std::map<std::weak_ptr<Material>, std::string, std::owner_less<>>& MaterialPaths() {
  // owner_less without a type argument is transparent, so a MaterialPtr can be looked up directly,
  // with no weak_ptr made for it.
  static std::map<std::weak_ptr<Material>, std::string, std::owner_less<>> paths;
  return paths;
}

// diskPath finds a font when reading, resourcePath is what gets written. When two names lead to
// the same file, one font serves both and is saved under the name that loaded it.
struct LoadedFont {
  std::string resourcePath;
  std::string diskPath;
  std::weak_ptr<Font> font;
};

std::vector<LoadedFont>& LoadedFonts() {
  static std::vector<LoadedFont> fonts;
  return fonts;
}

template <class Entry, class IsExpired>
void Prune(std::vector<Entry>& entries, IsExpired isExpired) {
  entries.erase(std::remove_if(entries.begin(), entries.end(), isExpired), entries.end());
}

constexpr std::string_view DEFAULT_FONT = "Default";
constexpr std::string_view ICON_FONT = "Icons";

}  // namespace

// ---- meshes -----------------------------------------------------------------------------------------------

MeshSpec MeshSpec::For(MeshPrimitive primitive) {
  // A key that a file leaves out takes its value from here, so changing a default reshapes meshes
  // in files that rely on it. A rounded box given only its size gets radius 0.1 and 3 segments.
  MeshSpec description;
  description.primitive = primitive;
  switch (primitive) {
    case MeshPrimitive::RoundedBox:
      description.radius = 0.1f;
      description.segments = 3;
      break;
    case MeshPrimitive::Capsule:
      description.rings = 6;
      break;
    case MeshPrimitive::Cone:
      description.height = 1;
      break;
    default:
      break;
  }
  return description;
}

// Two boxes of the same size get the same Mesh, so changing it in place changes both. An entry
// whose mesh has died is passed over, and the mesh is built again.
MeshPtr SharedMesh(const MeshSpec& description) {
  std::vector<SharedMeshEntry>& entries = SharedMeshes();
  for (const SharedMeshEntry& entry : entries)
    if (entry.description == description)
      if (MeshPtr mesh = entry.mesh.lock()) return mesh;
  // Done after the search and only when a mesh has to be built. It also drops a dead entry of this
  // description, so a description is not listed twice.
  Prune(entries, [](const SharedMeshEntry& entry) { return entry.mesh.expired(); });
  MeshPtr mesh = BuildPrimitive(description);
  entries.push_back(SharedMeshEntry{description, mesh});
  return mesh;
}

// Matches by address while holding the mesh, so a dead entry, which locks to null, cannot match a
// new mesh at a reused address. Vertices edited after building do not change the answer.
std::optional<MeshSpec> MeshSpecOf(const Mesh& mesh) {
  for (const SharedMeshEntry& entry : SharedMeshes())
    if (MeshPtr held = entry.mesh.lock(); held.get() == &mesh) return entry.description;
  return std::nullopt;
}

// Takes a bare name, which means that primitive with its defaults, or an object. out is written
// only on success, so a bad field leaves the caller's value as it was.
bool FieldCodec<MeshSpec>::Read(const Json& in, MeshSpec& out, ReadContext& context) {
  MeshPrimitive primitive = MeshPrimitive::Box;
  if (in.is_string()) {
    if (!FieldCodec<MeshPrimitive>::Read(in, primitive, context)) return false;
    out = MeshSpec::For(primitive);
    return true;
  }
  if (!in.is_object()) return FailExpected(context, "a mesh {\"primitive\": ...} or a primitive's name", in);
  // Looked up before the loop, wherever it stands in the object, because the defaults and the
  // permitted keys depend on it.
  auto named = in.find("primitive");
  if (named == in.end()) return context.Fail("a mesh needs \"primitive\"");
  {
    // The block ends this scope before other fields open theirs, so an error is reported under the
    // right field.
    ReadContext::FieldScope scope(context, "primitive");
    if (!FieldCodec<MeshPrimitive>::Read(*named, primitive, context)) return false;
  }
  MeshSpec description = MeshSpec::For(primitive);
  std::span<const std::string_view> keys = KeysOf(primitive);
  for (auto it = in.begin(); it != in.end(); ++it) {
    if (it.key() == "primitive") continue;
    // An unknown key is an error, so a typo does not silently leave a default. "height" on a
    // sphere gives a message that lists radius, segments, rings.
    if (std::find(keys.begin(), keys.end(), it.key()) == keys.end()) {
      std::string known;
      for (std::string_view key : keys)
        known += (known.empty() ? "" : ", ") + std::string(key);
      return context.Fail("unknown field " + Quoted(it.key()) + " (" + std::string(PrimitiveName(primitive)) +
                          " takes " + known + ")");
    }
    ReadContext::FieldScope scope(context, it.key());
    if (!ReadMeshKey(it.key(), it.value(), description, context)) return false;
  }
  out = description;
  return true;
}

// Writes all keys of the primitive, defaults included, so saved meshes do not shift when
// MeshSpec::For changes.
Json FieldCodec<MeshSpec>::Write(const MeshSpec& value, WriteContext& context) {
  Json out = Json::object();
  out["primitive"] = FieldCodec<MeshPrimitive>::Write(value.primitive, context);
  for (std::string_view key : KeysOf(value.primitive))
    out[std::string(key)] = WriteMeshKey(key, value, context);
  return out;
}

// null means no mesh. Anything else goes through SharedMesh, so equal descriptions in different
// places give one mesh.
bool FieldCodec<MeshPtr>::Read(const Json& in, MeshPtr& out, ReadContext& context) {
  if (in.is_null()) {
    out.reset();
    return true;
  }
  MeshSpec description;
  if (!FieldCodec<MeshSpec>::Read(in, description, context)) return false;
  out = SharedMesh(description);
  return true;
}

Json FieldCodec<MeshPtr>::Write(const MeshPtr& value, WriteContext& context) {
  if (!value) return nullptr;
  // Found only for meshes that SharedMesh made. A mesh built another way is written as null, so
  // reading the data back gives no mesh.
  if (std::optional<MeshSpec> description = MeshSpecOf(*value))
    return FieldCodec<MeshSpec>::Write(*description, context);
  Log::Warning("The mesh " + Quoted(value->name) +
               " was made by code and has no description to save; it is written as null");
  return nullptr;
}

// ---- materials
// ----------------------------------------------------------------------------------------------

MaterialPtr LoadSharedMaterial(std::string_view resourcePath) {
  MaterialPtr material = Resources::LoadAsset<Material>(resourcePath);
  if (!material) return nullptr;
  auto& paths = MaterialPaths();
  // The first path a material is known by stays. Dead entries are swept only when one is added,
  // since that is when the table grows.
  if (!paths.contains(material)) {
    std::erase_if(paths, [](const auto& entry) { return entry.first.expired(); });
    paths.emplace(material, std::string(resourcePath));
  }
  return material;
}

// A path gives the material loaded from it, an object a new one for this owner. Writing keeps the
// difference: the first goes back as a path, the second in full.
bool FieldCodec<MaterialPtr>::Read(const Json& in, MaterialPtr& out, ReadContext& context) {
  if (in.is_null()) {
    out.reset();
    return true;
  }
  if (in.is_string()) {
    const std::string& path = in.get_ref<const std::string&>();
    MaterialPtr material = LoadSharedMaterial(path);
    if (!material) return context.Fail("material " + Quoted(path) + " could not be loaded");
    out = std::move(material);
    return true;
  }
  if (!in.is_object()) return FailExpected(context, "a material path or a material", in);
  // Read into a new object, so a failure halfway leaves out untouched.
  auto material = std::make_shared<Material>();
  if (!FieldTableOf<Material>().ReadObject(in, material.get(), context)) return false;
  out = std::move(material);
  return true;
}

Json FieldCodec<MaterialPtr>::Write(const MaterialPtr& value, WriteContext& context) {
  if (!value) return nullptr;
  auto& paths = MaterialPaths();
  // The path wins over the content, so changes made to a loaded material at run time are not saved
  // with its user.
  if (auto it = paths.find(value); it != paths.end()) return it->second;
  return FieldTableOf<Material>().WriteObject(value.get(), context);
}

// ---- fonts
// --------------------------------------------------------------------------------------------------

bool FieldCodec<FontPtr>::Read(const Json& in, FontPtr& out, ReadContext& context) {
  std::string name;
  if (!ReadResourcePath(in, context, name)) return false;
  if (name.empty()) {
    out.reset();
    return true;
  }
  if (name == DEFAULT_FONT || name == ICON_FONT) {
    out = name == DEFAULT_FONT ? Font::DefaultText() : Font::DefaultIcons();
    return out != nullptr || context.Fail("the " + name + " font is not installed");
  }
  // Exists refuses paths that leave the assets folder.
  if (!Resources::Exists(name)) return context.Fail("font " + Quoted(name) + " not found");
  const std::string diskPath = Resources::FilePathOf(name);
  std::vector<LoadedFont>& fonts = LoadedFonts();
  for (const LoadedFont& loaded : fonts) {
    if (loaded.diskPath != diskPath) continue;
    // A dead entry does not end the search; if no live one follows, the file is loaded again.
    if (FontPtr font = loaded.font.lock()) {
      out = std::move(font);
      return true;
    }
  }
  FontPtr font = Font::Load(diskPath);
  if (!font) return context.Fail("font " + Quoted(name) + " could not be loaded");
  // Done after a successful load, so a font that failed is not remembered and the next read tries
  // again.
  Prune(fonts, [](const LoadedFont& loaded) { return loaded.font.expired(); });
  fonts.push_back(LoadedFont{name, diskPath, font});
  out = std::move(font);
  return true;
}

Json FieldCodec<FontPtr>::Write(const FontPtr& value, WriteContext&) {
  if (!value) return nullptr;
  // Asset fonts are searched before the two built-in ones, so a built-in font that was also read
  // by path is written as that path. value is not null here, so a dead entry, which locks to null,
  // cannot match.
  for (const LoadedFont& loaded : LoadedFonts())
    if (loaded.font.lock() == value) return loaded.resourcePath;
  if (value == Font::DefaultText()) return DEFAULT_FONT;
  if (value == Font::DefaultIcons()) return ICON_FONT;
  Log::Warning("The font " + value->Path() + " is not under the assets folder; it is written as null");
  return nullptr;
}

// ---- small values
// -------------------------------------------------------------------------------------------

bool FieldCodec<Rect>::Read(const Json& in, Rect& out, ReadContext& context) {
  static constexpr const char* KEYS[] = {"x", "y", "width", "height"};
  float values[4];
  bool ok = false;
  // Both forms need exactly four entries. In the object that also rules out extra keys, since all
  // four names must be found. values starts unset, so it is used only when ok holds.
  if (in.is_array() && in.size() == 4) {
    ok = std::all_of(in.begin(), in.end(), [](const Json& v) { return v.is_number(); });
    for (size_t i = 0; ok && i < 4; ++i)
      values[i] = in[i].get<float>();
  } else if (in.is_object() && in.size() == 4) {
    ok = true;
    for (size_t i = 0; ok && i < 4; ++i) {
      auto it = in.find(KEYS[i]);
      ok = it != in.end() && it->is_number();
      if (ok) values[i] = it->get<float>();
    }
  }
  if (!ok) return FailExpected(context, "[x, y, width, height]", in);
  out = {values[0], values[1], values[2], values[3]};
  return true;
}

Json FieldCodec<Rect>::Write(const Rect& value, WriteContext&) {
  return Json::array({value.x, value.y, value.width, value.height});
}

bool FieldCodec<ParticleRange>::Read(const Json& in, ParticleRange& out, ReadContext& context) {
  if (in.is_number()) {
    // A single number is the short form of a range, and Write uses it again when both ends are
    // equal: [2, 2] is saved as 2.
    out = ParticleRange(in.get<float>());
    return true;
  }
  Vector2 range;
  static constexpr const char* KEYS[] = {"min", "max"};
  bool ok = false;
  // Both forms need exactly two entries, so an object with a third key is refused. The ends go to
  // ParticleRange in the order given.
  if (in.is_array() && in.size() == 2 && in[0].is_number() && in[1].is_number()) {
    range = {in[0].get<float>(), in[1].get<float>()};
    ok = true;
  } else if (in.is_object() && in.size() == 2 && in.contains(KEYS[0]) && in.contains(KEYS[1]) &&
             in[KEYS[0]].is_number() && in[KEYS[1]].is_number()) {
    range = {in[KEYS[0]].get<float>(), in[KEYS[1]].get<float>()};
    ok = true;
  }
  if (!ok) return FailExpected(context, "a number or a range [min, max]", in);
  out = ParticleRange(range.x, range.y);
  return true;
}

Json FieldCodec<ParticleRange>::Write(const ParticleRange& value, WriteContext&) {
  if (value.min == value.max) return value.min;
  return Json::array({value.min, value.max});
}

// ---- value structs
// ------------------------------------------------------------------------------------------

SKY_STRUCT(Material) {
  // The quoted names are the ones in saved data: renaming a member is free, renaming a string
  // stops it matching existing files.
  fields.Add("name", &Material::name)
      .Add("shader", &Material::shader)
      .Add("blend", &Material::blend)
      .Add("cull", &Material::cull)
      .Add("renderQueue", &Material::renderQueue)
      .Add("depthTest", &Material::depthTest);
  // Through the setters, so the version moves on and caches see the change.
  AddProperty(
      fields, "colors",
      [](const Material& m) { return std::map<std::string, Color>(m.colors_.begin(), m.colors_.end()); },
      [](Material& m, std::map<std::string, Color> colors) {
        // Cleared first, so the map read replaces the old colours instead of merging with them.
        m.colors_.clear();
        for (const auto& [property, color] : colors)
          m.SetColor(property, color);
      });
  // The copy into a std::map is ordered by name, so the same values are written in the same order.
  AddProperty(
      fields, "floats",
      [](const Material& m) { return std::map<std::string, float>(m.floats_.begin(), m.floats_.end()); },
      [](Material& m, std::map<std::string, float> floats) {
        m.floats_.clear();
        for (const auto& [property, value] : floats)
          m.SetFloat(property, value);
      });
}

SKY_STRUCT(GradientKey) {
  fields.Add("time", &GradientKey::time).Add("color", &GradientKey::color);
}

SKY_STRUCT(Gradient) {
  fields.Add("keys", &Gradient::keys);
}

SKY_STRUCT(ParticleSystem::Burst) {
  fields.Add("time", &ParticleSystem::Burst::time).Add("count", &ParticleSystem::Burst::count);
}

SKY_STRUCT(RenderSettings) {
  // Values are stored with no range check here. The limits apply when drawing: SetUpShadows clamps
  // shadowResolution to between 256 and 8192, and a shadowDistance of 0 or less turns shadows off.
  fields.Add("ambientLight", &RenderSettings::ambientLight)
      .Add("fog", &RenderSettings::fog)
      .Add("fogMode", &RenderSettings::fogMode)
      .Add("fogColor", &RenderSettings::fogColor)
      .Add("fogStartDistance", &RenderSettings::fogStartDistance)
      .Add("fogEndDistance", &RenderSettings::fogEndDistance)
      .Add("fogDensity", &RenderSettings::fogDensity)
      .Add("shadowDistance", &RenderSettings::shadowDistance)
      .Add("shadowResolution", &RenderSettings::shadowResolution);
}

// ---- components
// ---------------------------------------------------------------------------------------------

SKY_COMPONENT(Camera, "Camera") {
  // targetTexture is not listed: a camera that draws into a texture has to be given it by code
  // after loading.
  fields.Add("orthographic", &Camera::orthographic)
      .Add("fieldOfView", &Camera::fieldOfView)
      .Add("orthographicSize", &Camera::orthographicSize)
      .Add("nearClipPlane", &Camera::nearClipPlane)
      .Add("farClipPlane", &Camera::farClipPlane)
      .Add("clearFlags", &Camera::clearFlags)
      .Add("backgroundColor", &Camera::backgroundColor)
      .Add("cullingMask", &Camera::cullingMask)
      .Add("depth", &Camera::depth)
      .Add("rect", &Camera::rect)
      .Add("allowShadows", &Camera::allowShadows);
}

SKY_COMPONENT(Light, "Light") {
  // Stored with no range check here; BuildView treats a negative intensity as 0 and limits
  // shadowStrength to between 0 and 1, so 1.5 acts as 1.
  fields.Add("color", &Light::color)
      .Add("intensity", &Light::intensity)
      .Add("shadows", &Light::shadows)
      .Add("shadowStrength", &Light::shadowStrength);
}

SKY_COMPONENT(MeshRenderer, "MeshRenderer") {
  // Meshes are saved by description, so one made by code becomes null here. Only material slot 0
  // is listed; materials in further slots are not saved.
  fields.Add("mesh", &MeshRenderer::mesh);
  // Slot 0 as a shared material: a copy made later by material() is this renderer's own.
  AddProperty(
      fields, "material", [](const MeshRenderer& r) { return r.sharedMaterial(); },
      [](MeshRenderer& r, MaterialPtr material) { r.SetSharedMaterial(std::move(material)); });
  fields.Add("castShadows", &MeshRenderer::castShadows).Add("receiveShadows", &MeshRenderer::receiveShadows);
}

SKY_COMPONENT(ParticleSystem, "ParticleSystem") {
  fields.Add("duration", &ParticleSystem::duration)
      .Add("looping", &ParticleSystem::looping)
      .Add("playOnAwake", &ParticleSystem::playOnAwake)
      .Add("startLifetime", &ParticleSystem::startLifetime)
      .Add("startSpeed", &ParticleSystem::startSpeed)
      .Add("startSize", &ParticleSystem::startSize)
      .Add("startRotation", &ParticleSystem::startRotation)
      .Add("angularVelocity", &ParticleSystem::angularVelocity)
      .Add("startColor", &ParticleSystem::startColor)
      .Add("startColor2", &ParticleSystem::startColor2)
      .Add("randomBetweenTwoColors", &ParticleSystem::randomBetweenTwoColors)
      .Add("gravityModifier", &ParticleSystem::gravityModifier)
      .Add("drag", &ParticleSystem::drag)
      .Add("maxParticles", &ParticleSystem::maxParticles)
      .Add("worldSpace", &ParticleSystem::worldSpace)
      .Add("useUnscaledTime", &ParticleSystem::useUnscaledTime)
      .Add("randomSeed", &ParticleSystem::randomSeed);
  fields.Add("rateOverTime", &ParticleSystem::rateOverTime).Add("bursts", &ParticleSystem::bursts);
  fields.Add("shape", &ParticleSystem::shape)
      .Add("shapeAngle", &ParticleSystem::shapeAngle)
      .Add("shapeRadius", &ParticleSystem::shapeRadius)
      .Add("emitFromShell", &ParticleSystem::emitFromShell);
  fields.Add("colorOverLifetime", &ParticleSystem::colorOverLifetime)
      .Add("lifetimeStartColor", &ParticleSystem::lifetimeStartColor)
      .Add("lifetimeEndColor", &ParticleSystem::lifetimeEndColor)
      .Add("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
      .Add("lifetimeStartSize", &ParticleSystem::lifetimeStartSize)
      .Add("lifetimeEndSize", &ParticleSystem::lifetimeEndSize);
  fields.Add("externalForces", &ParticleSystem::externalForces)
      .Add("forceFieldMask", &ParticleSystem::forceFieldMask)
      .Add("forceFields", &ParticleSystem::forceFields);
  fields.Add("material", &ParticleSystem::material);
}

SKY_COMPONENT(ParticleForceField, "ParticleForceField") {
  fields.Add("gravity", &ParticleForceField::gravity)
      .Add("range", &ParticleForceField::range)
      .Add("drag", &ParticleForceField::drag);
}

SKY_COMPONENT(TrailRenderer, "TrailRenderer") {
  // colorGradient is stored through the Gradient and GradientKey field lists above, as a list of
  // keys.
  fields.Add("time", &TrailRenderer::time)
      .Add("startWidth", &TrailRenderer::startWidth)
      .Add("endWidth", &TrailRenderer::endWidth)
      .Add("colorGradient", &TrailRenderer::colorGradient)
      .Add("minVertexDistance", &TrailRenderer::minVertexDistance)
      .Add("emitting", &TrailRenderer::emitting)
      .Add("material", &TrailRenderer::material);
}

SKY_COMPONENT(TextMesh, "TextMesh") {
  // font is saved by name, so one that was neither read by path nor built in becomes null. An
  // empty text is valid; BuildView then skips the component.
  fields.Add("text", &TextMesh::text)
      .Add("font", &TextMesh::font)
      .Add("characterSize", &TextMesh::characterSize)
      .Add("lineSpacing", &TextMesh::lineSpacing)
      .Add("color", &TextMesh::color)
      .Add("anchor", &TextMesh::anchor)
      .Add("alignment", &TextMesh::alignment)
      .Add("billboard", &TextMesh::billboard)
      .Add("outlineWidth", &TextMesh::outlineWidth)
      .Add("outlineColor", &TextMesh::outlineColor)
      .Add("overWorld", &TextMesh::overWorld);
}

SKY_COMPONENT(Outline, "Outline") {
  // width is measured against a target 1280 pixels tall, and a width or colour alpha of 0 or less
  // switches the outline off in BuildView.
  fields.Add("color", &Outline::color).Add("width", &Outline::width).Add("mode", &Outline::mode);
}

void RegisterRenderTypes() {
  // These names repeat the strings of the SKY_COMPONENT blocks above; a new component needs a line
  // here as well as its block.
  RequireComponentType<Camera>("Camera");
  RequireComponentType<Light>("Light");
  RequireComponentType<MeshRenderer>("MeshRenderer");
  RequireComponentType<ParticleSystem>("ParticleSystem");
  RequireComponentType<ParticleForceField>("ParticleForceField");
  RequireComponentType<TrailRenderer>("TrailRenderer");
  RequireComponentType<TextMesh>("TextMesh");
  RequireComponentType<Outline>("Outline");
}

}  // namespace sky
