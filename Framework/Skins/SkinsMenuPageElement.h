#pragma once
// One skin cell of the skins menu. The skins configuration names, per pack, how the cells move their skin
// models, so the choice lives here with the cell.
#include "engine/data/FieldCodec.h"

namespace sky {

struct SkinsMenuPageElement {
  enum class SkinAnimation : int {
    NONE = 0,
    ROTATE = 1,  // turns about the world's vertical axis
    SWAY = 2,    // swings back and forth about its own vertical axis
  };
};

SKY_ENUM(SkinsMenuPageElement::SkinAnimation, {"NONE", SkinsMenuPageElement::SkinAnimation::NONE},
         {"ROTATE", SkinsMenuPageElement::SkinAnimation::ROTATE},
         {"SWAY", SkinsMenuPageElement::SkinAnimation::SWAY})

}  // namespace sky
