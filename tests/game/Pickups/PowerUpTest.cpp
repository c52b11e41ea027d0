/*
 * Checks what each kind of power-up does to the figure that touches it, how long it lasts, and how
 * the kind is drawn. Most tests fix the kind with PlacePowerUp, step two frames for the touch,
 * then read the stack, the collector's scale or the speed around the five-second mark. The last
 * two leave the kind to chance: one calls Init repeatedly under a fixed seed, the other lets the
 * stage hand out the power-up, uses it, recycles it and asks again.
 */
#include <gtest/gtest.h>

#include <map>

#include "Framework/Core/CRandom.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/TextMesh.h"
#include "game/Blocks/Collectible.h"
#include "tests/game/Pickups/PickupScene.h"

namespace sky::test {

namespace pickups_test {
namespace {

using PowerUpTest = PickupScene;

constexpr sky::Vector3 FEET{0, 0, 0};

// Without a "Text" child the result is empty, so the comparison with "+ 5" fails cleanly instead
// of reading through null.
std::string BonusText(const PowerUp& powerUp) {
  const sky::Transform* text = powerUp.bonusObject->transform().Find("Text");
  return text != nullptr ? text->gameObject().GetComponent<sky::TextMesh>()->text : "";
}

TEST_F(PowerUpTest, ABonusShowsItsCountAndGrowsExactlyThatManyBlocksOneAfterTheOther) {
  for (int count : {5, 10}) {
    // The two rounds stand at x = 15 and x = 30, which keeps the second power-up away from the
    // first player, who stays in the scene.
    PlayerCharacter* player = SpawnPlayer(FEET + sky::Vector3(static_cast<float>(count) * 3, 0, 0));
    PowerUp* powerUp = PlacePowerUp(player->transform().position(), PowerUp::Kind::BONUS, count);
    EXPECT_EQ(BonusText(*powerUp), "+ " + std::to_string(count));
    EXPECT_TRUE(powerUp->bonusObject->activeSelf());
    EXPECT_FALSE(powerUp->magnetObject->activeSelf());
    EXPECT_FALSE(powerUp->speedObject->activeSelf());

    Frames(2);  // the touch
    // The blocks count as carried at the touch; only their growth is spread over time. The
    // assertion also makes sure the stack is not empty before its front and back are read.
    ASSERT_EQ(player->GetCollectiblesCount(), count) << log.Dump();
    const std::vector<sky::Transform*> stack = player->collectiblesParent->transform().children();
    EXPECT_GT(stack.front()->localScale().x, 0) << "the first one is growing";
    EXPECT_FLOAT_EQ(stack.back()->localScale().x, 0) << "the last one waits its turn";
    // Allows 0.07 s a block and 0.1 s to spare: 0.45 s for 5 blocks, 0.8 s for 10.
    Seconds(0.07f * static_cast<float>(count) + 0.1f);
    for (sky::Transform* block : stack)
      EXPECT_FLOAT_EQ(block->localScale().x, 1) << count;
  }
}

TEST_F(PowerUpTest, AMagnetTriplesThePickUpReachForFiveSecondsOfRealTime) {
  PlayerCharacter* player = SpawnPlayer(FEET);
  ASSERT_FLOAT_EQ(CollectorScale(*player), 1);
  // Slowed game time must not stretch the effect.
  sky::Time::SetTimeScale(0.5f);
  PlacePowerUp(FEET, PowerUp::Kind::MAGNET);
  Frames(2);
  EXPECT_FLOAT_EQ(CollectorScale(*player), 3);
  // The two checks bracket the end: still tripled at about 4.8 s, back to 1 after 5.1 s. At half
  // speed, an effect measured in game time would last ten real seconds and fail the second one.
  // The fixture's destructor sets the time scale back to 1.
  Seconds(4.8f);
  EXPECT_FLOAT_EQ(CollectorScale(*player), 3);
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(CollectorScale(*player), 1);
}

TEST_F(PowerUpTest, TwoSpeedsWithinFiveSecondsCompoundAndTheFirstToExpireRestoresTheInitialSpeed) {
  NonPlayerCharacter* opponent = SpawnOpponent(FEET);
  const float initial = opponent->agent->speed;
  // With a speed of zero, every product below would be zero too and the test would prove nothing.
  ASSERT_GT(initial, 0);
  PlacePowerUp(FEET, PowerUp::Kind::SPEED);
  Frames(2);
  EXPECT_FLOAT_EQ(opponent->agent->speed, initial * 1.2f);
  Seconds(2);
  PlacePowerUp(FEET, PowerUp::Kind::SPEED);
  Frames(2);
  // The second boost multiplies the already raised speed: 1.2 * 1.2 = 1.44.
  EXPECT_NEAR(opponent->agent->speed, initial * 1.44f, 1e-4f);
  // Now 5.1 s after the first touch but only 3.1 s after the second; the speed still falls right
  // back to the initial one, not to 1.2 times it.
  Seconds(3.1f);  // the first has run its five seconds
  EXPECT_FLOAT_EQ(opponent->agent->speed, initial);
  // By now the second has expired as well, and its end must not push the speed below the initial
  // value.
  Seconds(2.1f);
  EXPECT_FLOAT_EQ(opponent->agent->speed, initial);
}

TEST_F(PowerUpTest, TheSpeedOfThePlayerIsAFactorThatEndsAfterFiveSeconds) {
  PlayerCharacter* player = SpawnPlayer(FEET);
  PlacePowerUp(FEET, PowerUp::Kind::SPEED);
  Frames(2);
  EXPECT_FLOAT_EQ(player->SpeedFactor(), 1.2f);
  Seconds(5.1f);
  EXPECT_FLOAT_EQ(player->SpeedFactor(), 1);
}

// A touch lasts many physics steps and two figures may stand in it: the power-up still acts once.
TEST_F(PowerUpTest, EachPowerUpActsOnceOnTheFirstFigureThatTouchesIt) {
  PlayerCharacter* player = SpawnPlayer(FEET);
  NonPlayerCharacter* opponent = SpawnOpponent(FEET + sky::Vector3(0.3f, 0, 0));
  PowerUp* powerUp = PlacePowerUp(FEET, PowerUp::Kind::BONUS, 5);
  Seconds(1);
  // Which of the two is first does not matter, so the sum is checked: acting on both, or twice on
  // one, would give 10.
  EXPECT_EQ(player->GetCollectiblesCount() + opponent->GetCollectiblesCount(), 5);
  EXPECT_TRUE(powerUp->HasActed());
  EXPECT_FALSE(powerUp->Model()->activeSelf()) << "its look and trigger are gone";

  // Acting by hand on a used one changes nothing either.
  const int carried = player->GetCollectiblesCount();
  // This call goes past the trigger, so it is the power-up's own used state that has to stop it.
  player->CollectPowerUp(*powerUp);
  EXPECT_EQ(player->GetCollectiblesCount(), carried);
}

TEST_F(PowerUpTest, TheKindIsDrawnEvenlyWithTheSharedSeededRandom) {
  // Seeds the shared generator, then draws 300 kinds from one pooled power-up by calling Init
  // again and again. PlacePowerUp would not do here, as it turns randomKind off.
  auto draws = [this](int seed) {
    Utils::CRandom::Seed(seed);
    sky::GameObject* object = pool->GetPowerUp(&stage0->transform());
    auto* powerUp = object->GetComponent<PowerUp>();
    std::map<std::string, int> seen;
    std::vector<std::string> order;
    for (int i = 0; i < 300; ++i) {
      powerUp->Init();
      std::string kind = powerUp->isMagnet  ? "magnet"
                         : powerUp->isSpeed ? "speed"
                                            : "bonus " + std::to_string(powerUp->bonusCount);
      // The flags add up as 0 or 1, so a sum of 1 means exactly one kind is set.
      EXPECT_EQ(powerUp->isMagnet + powerUp->isSpeed + powerUp->isBonus, 1);
      EXPECT_EQ(powerUp->magnetObject->activeSelf(), powerUp->isMagnet);
      EXPECT_EQ(powerUp->speedObject->activeSelf(), powerUp->isSpeed);
      EXPECT_EQ(powerUp->bonusObject->activeSelf(), powerUp->isBonus);
      ++seen[kind];
      order.push_back(kind);
    }
    // The size has to be read before the lookups below, because operator[] on a map adds a missing
    // key.
    EXPECT_EQ(seen.size(), 4u) << "magnet, speed, bonus 5 and bonus 10";
    for (const char* kind : {"magnet", "speed"})
      EXPECT_NEAR(seen[kind], 100, 30) << kind;
    // Three kinds share 300 draws, about 100 each, and 70 to 130 passes. The two bonus sizes
    // together make up one kind.
    EXPECT_NEAR(seen["bonus 5"] + seen["bonus 10"], 100, 30);
    pool->Recycle(object);
    return order;
  };
  // Compares the full order of the 300 draws, not just how often each kind came up.
  EXPECT_EQ(draws(7), draws(7)) << "the same seed gives the same power-ups";
}

// The stage hands out pooled power-ups over the places of picked-up blocks; one used in an earlier level is
// whole again when it comes back.
TEST_F(PowerUpTest, AStagesPowerUpIsDrawnAndWholeEachTimeItIsHandedOut) {
  sky::GameObject* object =
      sky::Resources::Instantiate("Blocks/CollectibleBrick", &stage0->collectiblesParent->transform());
  object->transform().SetPosition({4, 0.15f, 4});
  auto* block = object->GetComponent<Collectible>();
  block->Init(stage0->gameObject(), stage0->collectiblesParent.Get());
  // The block is registered by hand so that the stage has a place to put a power-up over.
  stage0->collectibles.emplace_back(block);

  stage0->GeneratePowerUp();
  auto* powerUp = stage0->gameObject().GetComponentInChildren<PowerUp>();
  ASSERT_NE(powerUp, nullptr) << log.Dump();
  EXPECT_EQ(powerUp->isMagnet + powerUp->isSpeed + powerUp->isBonus, 1);
  EXPECT_TRUE(powerUp->Model()->activeSelf());
  const float glowY = powerUp->glow->transform().position().y;
  // The block lies at 0.15 and the power-up floats 1 above it; the glow hangs GLOW_DEPTH below
  // that.
  EXPECT_NEAR(glowY, 0.15f + 1 - PowerUp::GLOW_DEPTH, 1e-4f) << "the glow lies on the ground";

  // Takes off the 1 that the power-up floats above the feet, so the player stands where it
  // touches.
  PlayerCharacter* player = SpawnPlayer(powerUp->transform().position() - sky::Vector3(0, 1, 0));
  Frames(2);
  ASSERT_TRUE(powerUp->HasActed());
  pool->Recycle(&powerUp->gameObject());
  // The next power-up comes up over the same block, and a player left standing there could use it
  // at once.
  player->gameObject().SetActive(false);

  stage0->GeneratePowerUp();
  auto* again = stage0->gameObject().GetComponentInChildren<PowerUp>();
  // A different object would be unused anyway and would hide a missing reset.
  ASSERT_EQ(again, powerUp) << "the pool hands the same one out";
  EXPECT_FALSE(again->HasActed());
  EXPECT_TRUE(again->Model()->activeSelf());
  EXPECT_EQ(again->isMagnet + again->isSpeed + again->isBonus, 1);
}

}  // namespace
}  // namespace pickups_test

}  // namespace sky::test
