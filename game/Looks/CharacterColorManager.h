#pragma once
// Hands out the characters' team colours: the player's from its colour skin, the opponents' drawn from the
// colour skins that are clearly different from the player's and from each other.
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sky {
template <class T>
class FieldTable;

class CharacterColorManager : public sky::Component {
 public:
  static const sky::Color GRAY;
  static const sky::Color BONUS;
  static constexpr float DISTINCT_DISTANCE = 25.0f;
  static constexpr int OPPONENT_COLOR_SKIN_COUNT = 6;
  // Tries to find a generated colour far enough from every colour in use.
  static constexpr int GENERATED_COLOR_TRIES = 256;

  static sky::Ref<CharacterColorManager> instance;

  std::vector<sky::Color> availableColors;
  // Colours handed out in the current level; a generated colour must be distinct from all of them.
  std::vector<sky::Color> usedColors;

  void OnInit();
  [[nodiscard]] static sky::Color GetPlayerSkinColor();
  [[nodiscard]] sky::Color GetRandomColor();
  [[nodiscard]] static float ColorsDistance(const sky::Color& a, const sky::Color& b);
  [[nodiscard]] static bool AreColorsDistinct(const sky::Color& a, const sky::Color& b);

  static void Describe(sky::FieldTable<CharacterColorManager>& fields);

 protected:
  void Awake() override;
  void Start() override;

 private:
  [[nodiscard]] sky::Color GenerateDistinctColor();
  bool initialised_ = false;
};

}  // namespace sky
