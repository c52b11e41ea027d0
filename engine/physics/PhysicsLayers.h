#pragma once
// Named physics layers 0..31 and which pairs of them collide. The table is data (assets/Physics/Layers.json);
// until a file is loaded the built-in defaults hold. One table serves the whole process, as layer numbers are
// written into templates.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace sky {

inline constexpr int LAYER_COUNT = 32;

// A set of layers as bits (bit n = layer n).
struct LayerMask {
  uint32_t value = 0;

  constexpr LayerMask() = default;
  constexpr explicit LayerMask(uint32_t bits) : value(bits) {}

  [[nodiscard]] static constexpr LayerMask All() { return LayerMask(0xFFFFFFFFu); }
  [[nodiscard]] static constexpr LayerMask None() { return LayerMask(0u); }
  [[nodiscard]] static constexpr LayerMask Only(int layer) {
    return layer >= 0 && layer < LAYER_COUNT ? LayerMask(1u << layer) : LayerMask();
  }
  // The layers with these names; unknown names are logged and left out.
  [[nodiscard]] static LayerMask GetMask(std::initializer_list<std::string_view> names);
  [[nodiscard]] static int NameToLayer(std::string_view name);
  [[nodiscard]] static std::string LayerToName(int layer);

  [[nodiscard]] constexpr bool Contains(int layer) const {
    return layer >= 0 && layer < LAYER_COUNT && (value >> layer) & 1u;
  }
  constexpr LayerMask operator|(LayerMask o) const { return LayerMask(value | o.value); }
  constexpr LayerMask operator&(LayerMask o) const { return LayerMask(value & o.value); }
  constexpr LayerMask operator~() const { return LayerMask(~value); }
  constexpr bool operator==(const LayerMask&) const = default;
};

class PhysicsLayers {
 public:
  // Where the game's table lives, relative to the assets folder.
  static constexpr std::string_view DEFAULT_ASSET_PATH = "Physics/Layers.json";

  // Built-in table: "Default" (0), "TransparentFX" (1), "Ignore Raycast" (2), "Water" (4), "UI" (5); every
  // pair collides.
  static void ResetToDefaults();
  // Replaces the table from a file / from JSON text. On any error the error is logged (naming the file and
  // what is wrong), the defaults are restored and false is returned.
  static bool LoadFile(const std::string& path);
  static bool LoadJson(std::string_view text, std::string_view sourceName = "layers");

  // -1 for an unknown or empty name.
  [[nodiscard]] static int NameToLayer(std::string_view name);
  // Empty for an unnamed or out-of-range layer.
  [[nodiscard]] static std::string LayerToName(int layer);
  [[nodiscard]] static bool GetCollision(int layerA, int layerB);
  // Layers that `layer` collides with.
  [[nodiscard]] static LayerMask CollisionMask(int layer);
  static void SetCollision(int layerA, int layerB, bool collide);
  // Bumped whenever the table changes, so the world can refresh its filters.
  [[nodiscard]] static uint64_t Version();
};

}  // namespace sky
