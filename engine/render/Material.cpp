/*
 * Properties live in three maps keyed by name, one each for colours, floats and textures. Setters
 * insert or overwrite and then raise version_, even when the value is unchanged, while getters
 * return a fallback for a missing name and never insert it.
 */
#include "engine/render/Material.h"

namespace sky {

Material::Material(Shader shader_, Color color, std::string name_) : name(std::move(name_)), shader(shader_) {
  // Storing the main colour here means HasColor(COLOR) is true from the start and a new material
  // is already at version 2.
  SetColor(COLOR, color);
}

MaterialPtr Material::Create(Shader shader, Color color, std::string name) {
  return std::make_shared<Material>(shader, color, std::move(name));
}

MaterialPtr Material::Copy() const {
  // The maps are duplicated, but a texture's Image is held by shared pointer, so both materials
  // still sample the same picture.
  auto copy = std::make_shared<Material>(*this);
  // Copying a copy does not stack the suffix.
  if (!copy->name.ends_with(" (Instance)")) copy->name += " (Instance)";
  copy->version_ = 1;
  return copy;
}

void Material::SetColor(std::string_view property, Color c) {
  auto it = colors_.find(property);
  if (it == colors_.end())
    colors_.emplace(std::string(property), c);
  else
    it->second = c;
  ++version_;
}

Color Material::GetColor(std::string_view property) const {
  auto it = colors_.find(property);
  return it == colors_.end() ? Color::White() : it->second;
}

bool Material::HasColor(std::string_view property) const {
  return colors_.find(property) != colors_.end();
}

void Material::SetFloat(std::string_view property, float value) {
  auto it = floats_.find(property);
  if (it == floats_.end())
    floats_.emplace(std::string(property), value);
  else
    it->second = value;
  ++version_;
}

float Material::GetFloat(std::string_view property, float fallback) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? fallback : it->second;
}

bool Material::HasFloat(std::string_view property) const {
  return floats_.find(property) != floats_.end();
}

void Material::SetTexture(std::string_view property, TextureRef texture) {
  auto it = textures_.find(property);
  if (it == textures_.end())
    textures_.emplace(std::string(property), std::move(texture));
  else
    it->second = std::move(texture);
  ++version_;
}

TextureRef Material::GetTexture(std::string_view property) const {
  auto it = textures_.find(property);
  return it == textures_.end() ? TextureRef{} : it->second;
}

bool Material::IsBlended() const {
  // The margin below 1 absorbs rounding, yet an alpha of 254/255, about 0.996, already blends.
  return blend != BlendMode::Opaque || color().a < 0.999f;
}

}  // namespace sky
