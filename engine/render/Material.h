#pragma once
// What a surface looks like: a shader, named colours ("_Color" is the main one), floats and textures, and how
// it blends. Materials are shared by pointer: every renderer holding the same Material changes with it.
// Copy() makes an independent one (MeshRenderer::material() does that once per renderer).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/render/Image.h"

namespace sky {

template <class T>
class FieldTable;

enum class Shader : uint8_t {
  Lit,       // diffuse light, ambient, shadows and fog; "_Color" × texture × vertex colour
  Unlit,     // "_Color" × texture × vertex colour, fogged
  Particle,  // camera-facing sprites: a soft disc, or "_MainTex" when set; never lit
  Text,      // a font's signed-distance atlas in "_MainTex", tinted by "_Color"
};

enum class BlendMode : uint8_t {
  Opaque,       // drawn first, front to back; an alpha below 1 in "_Color" makes it blend anyway
  Transparent,  // straight alpha, drawn after opaque geometry, back to front, no depth writes
  Additive,     // glows: colour added, back to front, no depth writes
};

enum class CullMode : uint8_t { Back, Front, Off };

class Material;
using MaterialPtr = std::shared_ptr<Material>;

class Material {
 public:
  static void Describe(FieldTable<Material>& fields);
  static constexpr std::string_view COLOR = "_Color";
  static constexpr std::string_view MAIN_TEXTURE = "_MainTex";
  static constexpr std::string_view EMISSION = "_Emission";  // float 0..1: how much the colour ignores light

  explicit Material(Shader shader = Shader::Lit, Color color = Color::White(), std::string name = "Material");
  [[nodiscard]] static MaterialPtr Create(Shader shader = Shader::Lit, Color color = Color::White(),
                                          std::string name = "Material");
  // An independent copy with every property; the copy's name gets " (Instance)".
  [[nodiscard]] MaterialPtr Copy() const;

  std::string name;
  Shader shader = Shader::Lit;
  BlendMode blend = BlendMode::Opaque;
  CullMode cull = CullMode::Back;
  // Later queues draw later; ties keep the usual order (opaque front to back, blended back to front).
  int renderQueue = 0;
  // False: drawn over whatever is already drawn (labels over the world), and never hiding what follows.
  bool depthTest = true;

  [[nodiscard]] Color color() const { return GetColor(COLOR); }
  void SetColor(Color c) { SetColor(COLOR, c); }
  void SetColor(std::string_view property, Color c);
  // The property's colour, white when never set.
  [[nodiscard]] Color GetColor(std::string_view property) const;
  [[nodiscard]] bool HasColor(std::string_view property) const;

  void SetFloat(std::string_view property, float value);
  [[nodiscard]] float GetFloat(std::string_view property, float fallback = 0) const;
  [[nodiscard]] bool HasFloat(std::string_view property) const;

  void SetTexture(std::string_view property, TextureRef texture);
  [[nodiscard]] TextureRef GetTexture(std::string_view property) const;  // white when unset
  [[nodiscard]] TextureRef mainTexture() const { return GetTexture(MAIN_TEXTURE); }

  // Blending as drawn: transparent also when an opaque material's colour is see-through.
  [[nodiscard]] bool IsBlended() const;
  // Bumped on every change, so caches (and tests) can tell a material changed.
  [[nodiscard]] uint64_t version() const { return version_; }

 private:
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, TextureRef, std::less<>> textures_;
  uint64_t version_ = 1;
};

}  // namespace sky
