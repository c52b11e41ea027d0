/*
 * Checks the skin data in the assets folder against what the menu, the opponents' colours and
 * gameplay expect of it. Some tests read the scene and template files as JSON to inspect names,
 * order and component settings; others instantiate the templates and measure the resulting models.
 * The fixture points the resource root at the source tree and registers the render and skin types
 * first, since the templates could not be built without them. Most tests end by requiring a log
 * without errors or warnings, which catches loading problems that the direct checks miss.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Framework/Core/CColor.h"
#include "Framework/Core/CMath.h"
#include "Framework/Skins/SkinTemplateColor.h"
#include "Framework/Skins/SkinsTypes.h"
#include "engine/data/Json.h"
#include "engine/data/Resources.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "tests/Framework/Skins/SkinsFixture.h"

namespace sky::test {

namespace {

using namespace sky::test;
using sky::Json;
using sky::LogLevel;

// The shipped assets folder, with the render components known so that skin looks can be built.
class ShippedSkinsTest : public SkinsTest {
 protected:
  // The old root is stored in the initializer list, before the body replaces it. The root is
  // shared by the whole process, so the destructor has to put it back for the tests that follow.
  ShippedSkinsTest() : previousRoot(sky::Resources::Root()) {
    sky::Resources::SetRoot(std::string(SKYSTAIRS_SOURCE_DIR) + "/assets");
    sky::RegisterRenderTypes();
    RegisterSkinsTypes();
  }
  ~ShippedSkinsTest() override { sky::Resources::SetRoot(previousRoot); }

  static std::shared_ptr<SkinsConfig> Shipped() {
    return sky::Resources::LoadAsset<SkinsConfig>(SkinsConfig::RESOURCE_PATH);
  }
  // The result refers into the configuration, so the caller must keep the configuration alive
  // while using it. An unknown id records a failure and returns an empty static pack, which leaves
  // loops over its skins with nothing to do.
  static const SkinPack& PackOf(const SkinsConfig& config, const std::string& id) {
    for (const SkinPack& pack : config.skinPacks)
      if (pack.id == id) return pack;
    static const SkinPack none;
    ADD_FAILURE() << "no pack " << id;
    return none;
  }
  // A missing file gives a null value without a failure, so callers check the result themselves.
  // Text that does not parse is reported here along with the parser's message.
  static Json ReadJson(const std::string& resourcePath) {
    std::optional<std::string> text = sky::Resources::ReadText(resourcePath + ".json");
    if (!text) return Json();
    std::string problem;
    std::optional<Json> parsed = sky::ParseJson(*text, problem);
    EXPECT_TRUE(parsed.has_value()) << resourcePath << ": " << problem;
    return parsed.value_or(Json());
  }
  // The object at `path` ("a/b") below `root` in a template file, or null.
  static const Json* ChildAt(const Json& root, const std::string& path) {
    const Json* object = &root;
    size_t start = 0;
    // Each pass goes down one name: for "a/b" the first pass looks for "a" from position 0 and the
    // second for "b" from position 2, where no further slash ends the loop. An empty path does not
    // mean the root; it looks for a child with an empty name. If siblings share a name, the last
    // one wins.
    while (start <= path.size()) {
      size_t end = path.find('/', start);
      std::string name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
      const Json* next = nullptr;
      if (object->contains("children"))
        for (const Json& child : (*object)["children"])
          if (child.value("name", "") == name) next = &child;
      if (next == nullptr) return nullptr;
      object = next;
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return object;
  }
  // Returns the first component of that type, as a pointer into the given JSON, so it is valid
  // only while that JSON lives unchanged.
  static const Json* ComponentOf(const Json& object, const std::string& type) {
    if (!object.contains("components")) return nullptr;
    for (const Json& component : object["components"])
      if (component.value("type", "") == type) return &component;
    return nullptr;
  }

  std::string previousRoot;
};

TEST_F(ShippedSkinsTest, TheStartupSceneCreatesTheManagerWithTheShippedConfiguration) {
  Json scene = ReadJson("Scenes/StartupScene");
  const Json* managersEntry = nullptr;
  for (const Json& object : scene["objects"])
    if (object.value("name", "") == "Managers") managersEntry = &object;
  ASSERT_NE(managersEntry, nullptr);
  const Json& children = (*managersEntry)["children"];
  // The child count stands for "not found". A missing skins manager fails the range check below,
  // and a missing level sequence fails the order check, because count + 1 is not the index of any
  // child.
  size_t levelManager = children.size(), skinsManager = children.size();
  for (size_t i = 0; i < children.size(); ++i) {
    if (children[i].value("name", "") == "LevelManager") levelManager = i;
    if (children[i].value("name", "") == "SkinsManager") skinsManager = i;
  }
  ASSERT_LT(skinsManager, children.size());
  EXPECT_EQ(skinsManager, levelManager + 1) << "the skins manager loads right after the level sequence";

  // The one child is written back to text and loaded as a template of its own, so the manager is
  // built from its scene settings without creating the rest of the scene.
  auto parsed = sky::Resources::LoadFromText(children[skinsManager].dump(), "Tests/SkinsManagerObject");
  ASSERT_NE(parsed, nullptr) << log.Dump();
  sky::GameObject* object = sky::Resources::Instantiate(*parsed);
  ASSERT_NE(object, nullptr) << log.Dump();
  auto* manager = object->GetComponent<SkinsManager>();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(SkinsManager::instance.Get(), manager);
  ASSERT_TRUE(manager->config);
  EXPECT_EQ(manager->config.path(), "Configs/SkinsConfig");
  ASSERT_EQ(manager->GetSkinPackCount(), 3);
  EXPECT_EQ(manager->GetSkinPackId(0), "color");
  EXPECT_EQ(manager->GetSkinPackId(1), "hat");
  EXPECT_EQ(manager->GetSkinPackId(2), "block");
  // Instantiating the object must queue the manager exactly once under its name. Init is then
  // called by hand.
  const std::vector<std::string>& queued = resources->QueuedNames();
  EXPECT_EQ(std::count(queued.begin(), queued.end(), "SkinsManager"), 1);

  manager->Init();
  for (const char* pack : {"color", "hat", "block"}) {
    ASSERT_NE(manager->GetCurrentSkin(pack), nullptr) << pack;
    EXPECT_EQ(manager->GetCurrentSkin(pack)->GetId(), "default") << pack;
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(ShippedSkinsTest, EveryPackFillsWholeMenuPagesAndStartsOnItsDefaultSkin) {
  std::shared_ptr<SkinsConfig> config = Shipped();
  ASSERT_NE(config, nullptr) << log.Dump();
  struct Expected {
    const char* id;
    const char* legacyFile;
    SkinsMenuPageElement::SkinAnimation animation;
  };
  // The rows are compared with the packs by position, so their order matters as much as their
  // contents.
  const std::vector<Expected> packs = {
      {"color", "colorskins.bin", SkinsMenuPageElement::SkinAnimation::SWAY},
      {"hat", "hatskins.bin", SkinsMenuPageElement::SkinAnimation::ROTATE},
      {"block", "blockskins.bin", SkinsMenuPageElement::SkinAnimation::ROTATE},
  };
  ASSERT_EQ(config->GetSkinPacks().size(), packs.size());
  for (size_t p = 0; p < packs.size(); ++p) {
    const SkinPack& pack = config->GetSkinPacks()[p];
    SCOPED_TRACE(pack.id);
    EXPECT_EQ(pack.id, packs[p].id);
    EXPECT_EQ(pack.legacySaveFile, packs[p].legacyFile);
    EXPECT_EQ(pack.menuElementAnimation, packs[p].animation);
    // The minimum rules out an empty pack, which the remainder check alone would accept. 9 or 18
    // skins pass, while 10 would leave one over.
    ASSERT_GE(pack.skins.size(), 9u);
    EXPECT_EQ(pack.skins.size() % 9, 0u) << "the menu shows whole pages of nine skins only";
    EXPECT_EQ(pack.skins.front().GetId(), "default");
    std::set<std::string> ids;
    for (const UnlockableSkin& skin : pack.skins) {
      EXPECT_FALSE(skin.GetId().empty());
      // Inserting reports false in its second value when the id is already in the set, which
      // catches a repeated id within the pack.
      EXPECT_TRUE(ids.insert(skin.GetId()).second) << "duplicate id " << skin.GetId();
      EXPECT_TRUE(sky::Resources::Exists(skin.GetTemplate().path())) << skin.GetTemplate().path();
    }
    ASSERT_FALSE(pack.prices.empty());
    // Prices must rise strictly, so two equal neighbours fail. Together with the positive first
    // price this makes the whole list positive. A single price skips the loop.
    for (size_t i = 1; i < pack.prices.size(); ++i)
      EXPECT_GT(pack.prices[i], pack.prices[i - 1]) << "later pages cost more";
    EXPECT_GT(pack.prices.front(), 0);
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

// Opponents take their colours from the first six colour skins; each must be told apart at a glance.
TEST_F(ShippedSkinsTest, TheFirstSixColoursAreClearlyDistinct) {
  std::shared_ptr<SkinsConfig> config = Shipped();
  ASSERT_NE(config, nullptr);
  const SkinPack& colors = PackOf(*config, "color");
  ASSERT_GE(colors.skins.size(), 6u);
  std::vector<sky::Color> firstSix;
  for (size_t i = 0; i < 6; ++i)
    firstSix.push_back(SkinTemplateColor(colors.skins[i]));
  for (size_t i = 0; i < firstSix.size(); ++i) {
    // Starting at i + 1 compares each pair once and no colour with itself: 15 pairs for six
    // colours. The distance is measured in LAB space, where it follows perceived difference more
    // closely than in RGB.
    for (size_t j = i + 1; j < firstSix.size(); ++j) {
      float distance = Utils::CColor::LABColor::Distance(Utils::CColor::LABColor::FromColor(firstSix[i]),
                                                         Utils::CColor::LABColor::FromColor(firstSix[j]));
      EXPECT_GT(distance, 25.0f) << colors.skins[i].GetId() << " and " << colors.skins[j].GetId();
    }
  }
  // Every colour skin stands for a colour of its own, and a lively one.
  std::set<std::tuple<float, float, float>> seen;
  // The set compares the exact channel values, so this catches identical colours but not merely
  // similar ones. The alpha check keeps the colours fully opaque.
  for (const UnlockableSkin& skin : colors.skins) {
    sky::Color color = SkinTemplateColor(skin);
    EXPECT_TRUE(seen.insert({color.r, color.g, color.b}).second) << skin.GetId() << " repeats a colour";
    EXPECT_EQ(color.a, 1.0f) << skin.GetId();
  }
  // Reading a colour falls back to white with a warning, so a clean count shows that no skin here
  // was given that fallback.
  EXPECT_EQ(log.Count(LogLevel::Warning), 0) << log.Dump();
}

TEST_F(ShippedSkinsTest, ColourFiguresAndHatsBuildAndHatsFitOnTheHead) {
  std::shared_ptr<SkinsConfig> config = Shipped();
  ASSERT_NE(config, nullptr);
  for (const UnlockableSkin& skin : PackOf(*config, "color").skins) {
    SCOPED_TRACE(skin.GetId());
    sky::GameObject* figure = sky::Resources::Instantiate(skin.GetTemplate());
    ASSERT_NE(figure, nullptr) << log.Dump();
    // The bounds cover the built figure at the scene origin, so the lowest y shows whether its
    // feet are at height 0, and the height must lie between 1.2 and 2.
    sky::Bounds bounds = Utils::CMath::GetBounds(*figure, true);
    EXPECT_NEAR(bounds.min().y, 0.0f, 0.01f) << "stands on its origin";
    EXPECT_GT(bounds.size().y, 1.2f);
    EXPECT_LT(bounds.size().y, 2.0f);
    EXPECT_GE(figure->GetComponentsInChildren<sky::MeshRenderer>().size(), 2u)
        << "a body and a head at least";
  }
  for (const UnlockableSkin& skin : PackOf(*config, "hat").skins) {
    SCOPED_TRACE(skin.GetId());
    sky::GameObject* hat = sky::Resources::Instantiate(skin.GetTemplate());
    ASSERT_NE(hat, nullptr) << log.Dump();
    size_t parts = hat->GetComponentsInChildren<sky::MeshRenderer>().size();
    // The default hat must build but have no renderer. The size checks are skipped for it, since
    // there is nothing to measure.
    if (skin.GetId() == "default") {
      EXPECT_EQ(parts, 0u) << "the starting hat is no hat";
      continue;
    }
    EXPECT_GE(parts, 3u) << "a real little model";
    // The head is a sphere of radius 0.25 whose top is the origin.
    sky::Bounds bounds = Utils::CMath::GetBounds(*hat, true);
    // With the origin on top of the head, the head reaches down to y = -0.5. A hat may therefore
    // come down around it as far as -0.4, but it must also rise more than 0.03 above it.
    EXPECT_GT(bounds.max().y, 0.03f) << "something shows above the head";
    EXPECT_GT(bounds.min().y, -0.4f) << "nothing hangs down over the face";
    EXPECT_LT(bounds.max().y, 0.6f);
    // Takes the farther reach to either side of the centre: a hat from x = -0.3 to 0.2 reaches
    // 0.3. The limit of 0.5 is twice the radius of the head.
    EXPECT_LT(std::max(std::abs(bounds.min().x), bounds.max().x), 0.5f);
    EXPECT_LT(std::max(std::abs(bounds.min().z), bounds.max().z), 0.5f);
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

// Gameplay swaps a block's model for these; it relies on the trigger, the solid collider and the coloured
// renderer that the Block component names.
TEST_F(ShippedSkinsTest, BlockModelsHaveTheCollidersAndColouredRendererGameplayUses) {
  std::shared_ptr<SkinsConfig> config = Shipped();
  ASSERT_NE(config, nullptr);
  constexpr int COLLECTIBLE_LAYER = 12;
  for (const UnlockableSkin& skin : PackOf(*config, "block").skins) {
    SCOPED_TRACE(skin.GetId());
    // The template file is read directly, because the Block component names its parts by child
    // paths that can be followed in the JSON.
    Json root = ReadJson(skin.GetTemplate().path());
    ASSERT_TRUE(root.is_object());
    const Json* block = ComponentOf(root, "Block");
    ASSERT_NE(block, nullptr);

    // A missing "trigger" entry becomes an empty path, which normally finds no child, so the check
    // below stops the test before the pointer is used.
    const Json* trigger = ChildAt(root, block->value("trigger", ""));
    ASSERT_NE(trigger, nullptr);
    const Json* triggerBox = ComponentOf(*trigger, "BoxCollider");
    ASSERT_NE(triggerBox, nullptr);
    // The fallback values in these lookups are chosen to fail: a missing trigger flag counts as
    // false here, and a missing "enabled" further down counts as true.
    EXPECT_TRUE(triggerBox->value("isTrigger", false));
    EXPECT_EQ(trigger->value("layer", 0), COLLECTIBLE_LAYER);

    const Json* solid = ChildAt(root, block->value("physicsCollider", ""));
    ASSERT_NE(solid, nullptr);
    // Compares addresses within the same JSON tree, so the trigger and the solid collider have to
    // be two different objects.
    ASSERT_NE(solid, trigger);
    const Json* solidBox = ComponentOf(*solid, "BoxCollider");
    ASSERT_NE(solidBox, nullptr);
    EXPECT_FALSE(solidBox->value("isTrigger", false));
    EXPECT_FALSE(solidBox->value("enabled", true)) << "solid only once gameplay drops the block loose";
    EXPECT_EQ(solid->value("layer", 0), COLLECTIBLE_LAYER);
    // The numbers must match exactly. A box 0.3 high centred at y = 0.15 reaches from 0 to 0.3.
    EXPECT_EQ((*solidBox)["size"], Json::parse("[0.8, 0.3, 0.5]"));
    EXPECT_EQ((*solid)["position"], Json::parse("[0, 0.15, 0]")) << "the collider's bottom is the origin";

    ASSERT_TRUE(block->contains("colorable"));
    const Json& colorable = (*block)["colorable"];
    // The fallback of -1 makes a missing index fail instead of passing as material 0.
    EXPECT_EQ(colorable.value("materialIndex", -1), 0);
    const Json* colored = ChildAt(root, colorable.value("meshRenderer", ""));
    ASSERT_NE(colored, nullptr);
    EXPECT_NE(ComponentOf(*colored, "MeshRenderer"), nullptr);

    // The look alone, without the gameplay components, is a flat brick of about 0.8 x 0.3 x 0.5 standing on
    // its origin.
    Json look = root;
    // Works on a copy, because the pointers found above still refer into the original. This
    // removes the root's own components, Block among them; the children keep theirs until the next
    // step.
    look.erase("components");
    // Held in a std::function so that the lambda can call itself for the children. The components
    // to keep go into a new array, so nothing is erased while the old one is being walked.
    // Renderers stay, and just the box colliders go.
    std::function<void(Json&)> dropColliders = [&](Json& object) {
      if (object.contains("components")) {
        Json kept = Json::array();
        for (const Json& component : object["components"])
          if (component.value("type", "") != "BoxCollider") kept.push_back(component);
        object["components"] = kept;
      }
      if (object.contains("children"))
        for (Json& child : object["children"])
          dropColliders(child);
    };
    dropColliders(look);
    auto parsed = sky::Resources::LoadFromText(look.dump(), "Tests/BlockLook");
    ASSERT_NE(parsed, nullptr) << log.Dump();
    sky::GameObject* model = sky::Resources::Instantiate(*parsed);
    ASSERT_NE(model, nullptr) << log.Dump();
    sky::Bounds bounds = Utils::CMath::GetBounds(*model, true);
    // The tolerances leave room for detail on the model: the width may lie between 0.74 and 0.86.
    // The lowest point and the centre are held tighter, so that a swapped model does not visibly
    // shift.
    EXPECT_NEAR(bounds.size().x, 0.8f, 0.06f);
    EXPECT_NEAR(bounds.size().y, 0.3f, 0.06f);
    EXPECT_NEAR(bounds.size().z, 0.5f, 0.06f);
    EXPECT_NEAR(bounds.min().y, 0.0f, 0.02f);
    EXPECT_NEAR(bounds.center.x, 0.0f, 0.02f);
    EXPECT_NEAR(bounds.center.z, 0.0f, 0.03f);
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(ShippedSkinsTest, ASkinColourIsReadOnceFromTheFirstRendererOfItsTemplate) {
  std::shared_ptr<SkinsConfig> config = Shipped();
  ASSERT_NE(config, nullptr);
  // Points into the configuration, which the shared pointer above keeps alive for the rest of the
  // test.
  const UnlockableSkin* red = nullptr;
  for (const UnlockableSkin& skin : PackOf(*config, "color").skins)
    if (skin.GetId() == "red") red = &skin;
  ASSERT_NE(red, nullptr);
  // Counted before the first read, since reading the colour builds the template for a moment. An
  // equal count afterwards shows that the instance was removed again.
  const size_t objectsBefore = engine.ObjectCount();
  sky::Color color = SkinTemplateColor(*red);
  EXPECT_EQ(engine.ObjectCount(), objectsBefore) << "the instance it was read from is gone at once";
  const sky::Color expected = sky::Color::FromHex(0xE8303E);
  EXPECT_NEAR(color.r, expected.r, 1e-4f);
  EXPECT_NEAR(color.g, expected.g, 1e-4f);
  EXPECT_NEAR(color.b, expected.b, 1e-4f);
  // The second read has to give exactly the same colour, so no tolerance is needed here.
  EXPECT_EQ(SkinTemplateColor(*red), color);

  // A look without a renderer (the starting hat is no hat) gives white, and says so once.
  const UnlockableSkin& noHat = PackOf(*config, "hat").skins.front();
  log.Clear();
  EXPECT_EQ(SkinTemplateColor(noHat), sky::Color::White());
  // The repeated call is deliberate: two reads must leave one warning, so the white fallback has
  // to be remembered just like a colour that was found.
  EXPECT_EQ(SkinTemplateColor(noHat), sky::Color::White());
  EXPECT_EQ(log.Count(LogLevel::Warning), 1) << log.Dump();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "has no mesh renderer with a material")) << log.Dump();

  // A skin built in code with an id but no template takes a different path from the hat: the
  // result is white again, but the warning names the skin by its id.
  UnlockableSkin bare;
  bare.id = "bare";
  log.Clear();
  EXPECT_EQ(SkinTemplateColor(bare), sky::Color::White());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Skin \"bare\" has no template")) << log.Dump();
}

}  // namespace

}  // namespace sky::test
