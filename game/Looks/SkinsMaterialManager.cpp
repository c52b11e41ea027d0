/*
 * Turns a skin id and a colour into a shared material: the id picks a base, and a tinted copy of
 * that base is made on the first request and returned again afterwards. The static MaterialFor
 * forwards to the registered manager, or keeps its own cache of plain lit copies while there is
 * none.
 */
#include "game/Looks/SkinsMaterialManager.h"

#include "Framework/Core/CColor.h"
#include "Framework/Core/Singleton.h"
#include "engine/data/Registry.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTypes.h"

namespace sky {

sky::Ref<SkinsMaterialManager> SkinsMaterialManager::instance;

SKY_STRUCT(SkinsMaterialManager::SpecialMaterial) {
  fields.Add("id", &SpecialMaterial::id).Add("material", &SpecialMaterial::material);
}

SKY_COMPONENT(SkinsMaterialManager, "SkinsMaterialManager") {
  fields.Add("defaultMaterial", &SkinsMaterialManager::defaultMaterial)
      .Add("specialMaterials", &SkinsMaterialManager::specialMaterials);
}

namespace {

// Tints a copy and leaves the base alone, so that the next colour starts from the unchanged
// material.
std::shared_ptr<sky::Material> ColoredCopy(const sky::Material& base, const sky::Color& color) {
  std::shared_ptr<sky::Material> copy = base.Copy();
  Utils::CColor::SetMaterialColor(*copy, color);
  return copy;
}

}  // namespace

void SkinsMaterialManager::Awake() {
  Singleton::SetInstance(this, instance);
}

std::shared_ptr<sky::Material> SkinsMaterialManager::GetMaterial(const std::string& id,
                                                                 const sky::Color& color) {
  // Base index 0 is the default material, i + 1 the i-th special one.
  int baseIndex = 0;
  const sky::Material* base = nullptr;
  if (!id.empty()) {
    for (size_t i = 0; i < specialMaterials.size(); ++i) {
      // An entry without a material is passed over even when its id matches; an id that finds
      // nothing ends up with the default base.
      if (specialMaterials[i].id == id && specialMaterials[i].material) {
        baseIndex = static_cast<int>(i) + 1;
        base = specialMaterials[i].material.get();
        break;
      }
    }
  }
  if (base == nullptr) {
    if (!defaultMaterial && !fallbackDefault_) fallbackDefault_ = sky::Material::Create(sky::Shader::Lit);
    base = defaultMaterial ? defaultMaterial.get() : fallbackDefault_.get();
  }
  // A new key inserts an empty pointer, which the reference then fills. The second special
  // material in opaque red has the key {2, 1, 0, 0, 1}. The key holds the list position, not the
  // id, so specialMaterials must keep its order once materials have been handed out.
  std::shared_ptr<sky::Material>& cached = materials_[Key{baseIndex, color.r, color.g, color.b, color.a}];
  if (!cached) cached = ColoredCopy(*base, color);
  return cached;
}

std::shared_ptr<sky::Material> SkinsMaterialManager::MaterialFor(const std::string& id,
                                                                 const sky::Color& color) {
  if (SkinsMaterialManager* manager = instance.Get()) return manager->GetMaterial(id, color);
  static const std::shared_ptr<sky::Material> plain = sky::Material::Create(sky::Shader::Lit);
  static std::map<Key, std::shared_ptr<sky::Material>> byColor;
  std::shared_ptr<sky::Material>& cached = byColor[Key{0, color.r, color.g, color.b, color.a}];
  if (!cached) cached = ColoredCopy(*plain, color);
  return cached;
}

}  // namespace sky
