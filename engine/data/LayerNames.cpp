/*
 * Translates layer names to numbers and back through two replaceable functions kept in one
 * function-local static, with a built-in answer for each direction that has none.
 */
#include "engine/data/LayerNames.h"

namespace sky {
namespace {

struct Lookup {
  LayerNames::NameToLayer nameToLayer;
  LayerNames::LayerToName layerToName;
};

Lookup& Current() {
  static Lookup lookup;
  return lookup;
}

}  // namespace

void LayerNames::SetLookup(NameToLayer nameToLayer, LayerToName layerToName) {
  Current() = Lookup{std::move(nameToLayer), std::move(layerToName)};
}

void LayerNames::ResetLookup() {
  Current() = Lookup{};
}

int LayerNames::ToLayer(std::string_view name) {
  // Each direction falls back by itself: installing one function leaves the other on the built-in
  // pair.
  if (Current().nameToLayer) return Current().nameToLayer(name);
  return name == "Default" ? 0 : -1;
}

std::string LayerNames::ToName(int layer) {
  if (Current().layerToName) return Current().layerToName(layer);
  return layer == 0 ? "Default" : "";
}

}  // namespace sky
