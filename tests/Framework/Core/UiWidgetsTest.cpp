// The small widgets: the on/off switch, the spin that returns to its angle, rounded corners and gradients.
#include <gtest/gtest.h>

#include "Framework/Core/AnimatedUiElement.h"
#include "Framework/Core/RoundedImage.h"
#include "Framework/Core/ToggleButton.h"
#include "Framework/Core/UiGradients.h"
#include "Framework/Core/UiMotions.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/Framework/Core/CoreFixture.h"

namespace sky::test {

namespace {

using sky::GameObject;
using sky::test::CoreFixture;
namespace ui = sky::ui;

class UiWidgetsTest : public CoreFixture {};

TEST_F(UiWidgetsTest, AFreshSwitchIsOnAndAPressTurnsItOffWithTheKnobLeft) {
  GameObject* root = ui::RectTransform::CreateUiObject("Switch", nullptr);
  // The switch finds its parts by these names. They and the other components are in place before
  // ToggleButton is added, and the first checks run without any further call.
  for (const char* part : {"On", "Off", "Toggle", "Text"}) {
    GameObject* child = ui::RectTransform::CreateUiObject(part, root);
    if (std::string(part) == "Text") child->AddComponent<ui::Text>();
  }
  root->AddComponent<ui::Button>();
  auto* animated = root->AddComponent<sky::AnimatedUiElement>();
  auto* toggle = root->AddComponent<sky::ToggleButton>();
  // Dereferences the result of Find() directly, so it may only be given names created above.
  auto find = [&](const char* name) { return &root->transform().Find(name)->gameObject(); };

  EXPECT_TRUE(toggle->IsOn());
  EXPECT_TRUE(find("On")->activeSelf());
  EXPECT_FALSE(find("Off")->activeSelf());
  EXPECT_EQ(find("Text")->GetComponent<ui::Text>()->text, "ON");

  toggle->Toggle();
  EXPECT_FALSE(toggle->IsOn());
  EXPECT_EQ(find("Text")->GetComponent<ui::Text>()->text, "OFF");
  // Switched off, the knob hangs on the left edge (anchor x 0) and the label on the right (anchor
  // x 1), each moved by its own offset.
  const ui::RectTransform& knob = ui::RectTransform::Of(*find("Toggle"));
  EXPECT_EQ(knob.anchorMin, (sky::Vector2{0, 0.5f}));
  EXPECT_FLOAT_EQ(knob.anchoredPosition.x, sky::ToggleButton::KNOB_OFF_X);
  const ui::RectTransform& label = ui::RectTransform::Of(*find("Text"));
  EXPECT_EQ(label.anchorMin, (sky::Vector2{1, 0.5f}));
  EXPECT_FLOAT_EQ(label.anchoredPosition.x, sky::ToggleButton::LABEL_OFF_X);
  EXPECT_EQ(animated->currentSequenceType(), sky::AnimatedUiElement::SequenceType::TOGGLE);
}

TEST_F(UiWidgetsTest, ASpinStoppedMidTurnComesBackToItsStartingAngle) {
  GameObject* spinner = ui::RectTransform::CreateUiObject("Spinner", nullptr);
  spinner->transform().SetLocalEulerAngles({0, 0, 30});
  auto* rotating = spinner->AddComponent<sky::RotatingUiElement>();
  rotating->period = 2;
  // A quarter of the period, so the spinner is well away from both its start and a full turn,
  // which would look like no turn at all. The check takes the absolute difference and accepts
  // either direction.
  engine.StepSeconds(0.5f);
  EXPECT_GT(std::fabs(spinner->transform().localEulerAngles().z - 30), 10) << "it turned";
  // Deactivating the object is what ends the spin and brings the angle back to 30.
  spinner->SetActive(false);
  EXPECT_NEAR(spinner->transform().localEulerAngles().z, 30, 1e-3f);
}

TEST_F(UiWidgetsTest, RoundnessAndTheMultiplierAreInversesAndAVanishingMultiplierIsFullyRound) {
  GameObject* o = ui::RectTransform::CreateUiObject("Rounded", nullptr);
  ui::RectTransform::Of(*o).sizeDelta = {300, 100};
  auto* image = o->AddComponent<ui::Image>();
  auto* rounded = o->AddComponent<sky::RoundedImage>();
  // A value this close to zero is limited to 1, the roundest shape there is.
  EXPECT_EQ(rounded->GetRoundnessFromPpu(0.00005f), 1);
  // The shorter side is 100, so roundness 1, 0.5 and 0.25 give radii of 50, 25 and 12.5.
  for (float roundness : {1.0f, 0.5f, 0.25f}) {
    rounded->roundness = roundness;
    // Writes the multiplier to the image, so it must be called after each change of roundness and
    // before the image is read.
    rounded->Apply();
    // The inverse takes the resulting pixels per unit.
    EXPECT_NEAR(rounded->GetRoundnessFromPpu(image->pixelsPerUnitMultiplier * image->pixelsPerUnit),
                roundness, 1e-4f);
    // Roundness 1 is a pill: the radius is half the shorter side.
    EXPECT_NEAR(image->EffectiveCornerRadius({0, 0, 300, 100}), 50 * roundness, 1e-2f);
  }
}

TEST_F(UiWidgetsTest, GradientsBlendAlongTheirAngle) {
  struct Case {
    sky::Vector2 point;
    float angle;
    float factor;
  };
  const sky::Rect rect{0, 0, 200, 100};
  // At angle 0 the blend runs from left to right, so x = 100 of 200 gives 0.5. At 90 it follows y
  // from 0 to 100, and at 180 it is reversed, so the left edge gives 1.
  for (const Case& test : {Case{{0, 50}, 0, 0}, Case{{200, 50}, 0, 1}, Case{{100, 50}, 0, 0.5f},
                           Case{{100, 0}, 90, 0}, Case{{100, 100}, 90, 1}, Case{{0, 50}, 180, 1}}) {
    EXPECT_NEAR(sky::GradientFactor(test.point, rect, test.angle, true), test.factor, 1e-4f)
        << test.point.x << "," << test.point.y << " at " << test.angle;
  }
}

}  // namespace

}  // namespace sky::test
