#pragma once
// The stick figure's skeleton: the nineteen human bones as child objects of a character root, at rest, with
// a StickFigureBone on each describing the capsule or sphere to draw for it.
//
// The default figure stands 1.69 tall from the soles (at the root's origin) to the top of its head, about
// the height of the characters' push reach: big round head (a third of the height with the neck), thin
// limbs, arms hanging to mid-thigh. Every bone rests unrotated, so a bone's rest frame is the root's and
// clip rotations read as plain body motions: about x swings a limb forward or back, about z out to the side,
// about y twists. Limbs hang along -y from their joints; the figure faces +z.
#include <array>

#include "engine/anim/HumanBone.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace sky {

struct StickFigureProportions {
  float footHeight = 0.09f;  // ankle above the sole
  float lowerLegLength = 0.33f;
  float upperLegLength = 0.33f;
  float hipJointDrop = 0.05f;  // leg joints below the hips bone
  float hipWidth = 0.16f;      // between the two leg joints
  float spineLength = 0.15f;
  float chestLength = 0.17f;
  float neckLength = 0.07f;
  float headRadius = 0.25f;
  float shoulderWidth = 0.28f;  // between the two shoulder joints
  float shoulderDrop = 0.04f;   // shoulder joints below the top of the chest
  float upperArmLength = 0.27f;
  float lowerArmLength = 0.25f;
  float handRadius = 0.06f;
  float toeForward = 0.09f;  // toes joint ahead of the ankle
  float toeLength = 0.04f;
  float limbRadius = 0.055f;
  float torsoRadius = 0.085f;
  float neckRadius = 0.045f;

  // Hips bone above the soles.
  [[nodiscard]] float HipsHeight() const {
    return footHeight + lowerLegLength + upperLegLength + hipJointDrop;
  }
  // Top of the head above the soles.
  [[nodiscard]] float TotalHeight() const {
    return HipsHeight() + spineLength + chestLength + neckLength + 2.0f * headRadius;
  }
  // Every length times `factor`: the same figure, bigger or smaller.
  [[nodiscard]] StickFigureProportions Scaled(float factor) const;
};

// Creates the bones under `root` (Hips directly under it, the rest in their chain) at their rest pose, each
// with a StickFigureBone, plus an empty "Headgear" object on top of the head for hats. A root that already
// holds a "Hips" object is left as it is (a warning is logged) and its bones are returned.
HumanBoneTransforms BuildStickFigureSkeleton(GameObject& root,
                                             const StickFigureProportions& proportions = {});

}  // namespace sky
