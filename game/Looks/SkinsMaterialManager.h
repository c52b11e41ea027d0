#pragma once
// The shared materials of block skins: one material per (skin base, colour), created on first request, so
// that every block of one skin and colour draws with the same material object.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sky {
class Material;
template <class T>
class FieldTable;

class SkinsMaterialManager : public sky::Component {
 public:
  struct SpecialMaterial {
    std::string id;
    std::shared_ptr<sky::Material> material;
    static void Describe(sky::FieldTable<SpecialMaterial>& fields);
  };

  static sky::Ref<SkinsMaterialManager> instance;

  std::shared_ptr<sky::Material> defaultMaterial;
  std::vector<SpecialMaterial> specialMaterials;

  [[nodiscard]] std::shared_ptr<sky::Material> GetMaterial(const std::string& id, const sky::Color& color);
  // Without a manager (tests, tools) a plain lit material of that colour, still shared per colour.
  [[nodiscard]] static std::shared_ptr<sky::Material> MaterialFor(const std::string& id,
                                                                  const sky::Color& color);

  static void Describe(sky::FieldTable<SkinsMaterialManager>& fields);

 protected:
  void Awake() override;

 private:
  struct Key {
    int baseIndex;
    float r, g, b, a;
    auto operator<=>(const Key&) const = default;
  };
  std::map<Key, std::shared_ptr<sky::Material>> materials_;
  // Stands in for an unset default material.
  std::shared_ptr<sky::Material> fallbackDefault_;
};

}  // namespace sky
