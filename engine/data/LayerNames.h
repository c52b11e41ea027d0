#pragma once
// Layer names for templates ("layer": "Ground"). The physics library owns the names; whoever sets it up
// installs its lookup here, so data files can name layers without this library depending on physics. Until
// then only "Default" (0) is known.
#include <functional>
#include <string>
#include <string_view>

namespace sky {

class LayerNames {
 public:
  using NameToLayer = std::function<int(std::string_view name)>;  // -1 when unknown
  using LayerToName = std::function<std::string(int layer)>;      // empty when unnamed
  static void SetLookup(NameToLayer nameToLayer, LayerToName layerToName);
  static void ResetLookup();

  // -1 for an unknown name.
  [[nodiscard]] static int ToLayer(std::string_view name);
  // Empty for an unnamed layer.
  [[nodiscard]] static std::string ToName(int layer);
};

}  // namespace sky
