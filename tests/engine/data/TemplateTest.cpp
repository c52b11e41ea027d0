/*
 * Builds object trees from template and scene files, clones them and saves them, and checks the
 * resulting objects, references and errors. Most tests instantiate Levels/Level, which nests
 * Props/Dummy twice, once with overrides, so overridden and plain values can be compared side by
 * side. At and Get from the fixture find objects and components by path, and Linker and Spinner
 * record in Awake what they could see at that moment. The last tests feed in broken files and
 * check the exact message and that no objects stay behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/data/LayerNames.h"
#include "tests/engine/data/DataTestFixture.h"
#include "tests/engine/data/DataTestTypes.h"
#include "tests/support/Expect.h"

namespace sky::test {
namespace {

using sky::GameObject;
using sky::Resources;

// Tolerance for positions and scales, which may pick up rounding when poses are combined.
constexpr float EPSILON = 1e-5f;

// Compares the angle between the two rotations instead of their components, which leaves room for
// rounding in the quaternion.
void ExpectSameRotation(sky::Quaternion actual, sky::Quaternion expected) {
  EXPECT_LT(sky::Quaternion::Angle(actual, expected), 1e-2f);
}

using TemplateTest = DataTest;

TEST_F(TemplateTest, NestedTemplateTakesOverridesAndAdditions) {
  GameObject* level = Resources::Instantiate("Levels/Level");
  ASSERT_NE(level, nullptr) << Errors();
  EXPECT_EQ(log.Count(sky::LogLevel::Error), 0) << Errors();

  EXPECT_EQ(level->name(), "Level");
  EXPECT_EQ(level->layer(), 3);
  ASSERT_EQ(level->transform().childCount(), 3);
  // Children keep the order of the file: Stages, then Dummy2, then Dummy.
  EXPECT_EQ(level->transform().GetChild(1)->gameObject().name(), "Dummy2");
  EXPECT_EQ(level->transform().GetChild(2)->gameObject().name(), "Dummy");  // nested without a name

  GameObject& stage1 = At(level, "Stages/Stage1");
  sky::test::ExpectNear(stage1.transform().localPosition(), {0, 0, 10}, EPSILON);
  ExpectSameRotation(stage1.transform().localRotation(), sky::Quaternion::Euler(0, 90, 0));
  GameObject& bridge = At(level, "Stages/Stage2/Bridge");
  EXPECT_EQ(bridge.tag(), "Bridge");
  sky::test::ExpectNear(bridge.transform().localScale(), {2, 1, 1}, EPSILON);
  // The Spinner type is found by its registered name, and a list field is filled along with the
  // plain ones.
  EXPECT_EQ(Get<Spinner>(level, "Stages/Stage2/Bridge").steps, (std::vector<int>{1, 2, 3}));

  // The overridden copy: its own name and pose, the root's Spinner overridden, the Arm switched off and its
  // Spinner disabled, a component and a child added to its root.
  GameObject& dummy2 = At(level, "Dummy2");
  sky::test::ExpectNear(dummy2.transform().localPosition(), {4, 0, 0}, EPSILON);
  // The nested file says 2, as the plain copy further down shows.
  EXPECT_EQ(Get<Spinner>(level, "Dummy2").speed, 7);
  EXPECT_EQ(Get<Spinner>(level, "Dummy2").mood, Mood::ANGRY);  // not overridden: the nested file's value
  ASSERT_EQ(dummy2.components().size(), 2u);
  // Taken by index, because a FastSpinner is also a Spinner and the lookup by type finds the
  // root's own Spinner first.
  auto* fast = dynamic_cast<FastSpinner*>(dummy2.components()[1].get());
  ASSERT_NE(fast, nullptr);
  EXPECT_EQ(fast->boost, 4);
  EXPECT_EQ(fast->speed, 11);  // an inherited field
  EXPECT_NE(dummy2.transform().Find("Hat"), nullptr);
  GameObject& arm2 = At(level, "Dummy2/Body/Arm");
  // Finding the Arm by path works although it is switched off.
  EXPECT_FALSE(arm2.activeSelf());
  EXPECT_EQ(Get<Spinner>(level, "Dummy2/Body/Arm").speed, 9);
  // The component's enabled flag is separate from the object's active flag; the override sets
  // both.
  EXPECT_FALSE(Get<Spinner>(level, "Dummy2/Body/Arm").enabled());
  sky::test::ExpectNear(arm2.transform().localPosition(), {0.5f, 0, 0}, EPSILON);

  // The plain copy keeps the nested file's values.
  EXPECT_EQ(Get<Spinner>(level, "Dummy").speed, 2);
  // Overrides for Dummy2 must not reach the cached Props/Dummy template, or this second copy would
  // show them.
  EXPECT_TRUE(At(level, "Dummy/Body/Arm").activeSelf());
  EXPECT_EQ(Get<Spinner>(level, "Dummy/Body/Arm").speed, 5);
  EXPECT_TRUE(Get<Spinner>(level, "Dummy/Body/Arm").enabled());
  EXPECT_EQ(At(level, "Dummy").components().size(), 1u);
}

TEST_F(TemplateTest, PathsResolveInTheFileThatWritesThem) {
  GameObject* level = Resources::Instantiate("Levels/Level");
  ASSERT_NE(level, nullptr) << Errors();

  // An empty path means the root itself.
  Linker& root = Get<Linker>(level, "");
  // The Bridge comes after the root in the file, so references can only be resolved once the whole
  // tree exists.
  EXPECT_EQ(root.target.Get(), &At(level, "Stages/Stage2/Bridge"));  // forwards, deep
  EXPECT_EQ(root.spinner.Get(), &Get<Spinner>(level, "Dummy2"));     // the first Spinner of a nested root
  ASSERT_EQ(root.waypoints.size(), 3u);
  EXPECT_EQ(root.waypoints[0].Get(), &At(level, "Stages/Stage1"));
  EXPECT_EQ(root.waypoints[1].Get(), &At(level, "Stages/Stage2"));
  EXPECT_EQ(root.waypoints[2].Get(), level);  // "." is the root
  EXPECT_EQ(root.prefab.path(), "Props/Dummy");

  // Inside a nested file, paths are relative to that file's root; an override written in the outer file is
  // relative to the outer root.
  EXPECT_EQ(Get<Linker>(level, "Dummy/Body").target.Get(), &At(level, "Dummy/Body/Arm"));
  EXPECT_EQ(Get<Linker>(level, "Dummy/Body").spinner.Get(), &Get<Spinner>(level, "Dummy"));
  // Only target is overridden here, with a path of the outer file. The spinner path still comes
  // from the nested file and so leads to Dummy2's own Spinner.
  EXPECT_EQ(Get<Linker>(level, "Dummy2/Body").target.Get(), &At(level, "Stages/Stage1"));
  EXPECT_EQ(Get<Linker>(level, "Dummy2/Body").spinner.Get(), &Get<Spinner>(level, "Dummy2"));
}

TEST_F(TemplateTest, AwakeSeesEveryFieldAndObjectOfTheInstance) {
  GameObject* level = Resources::Instantiate("Levels/Level");
  ASSERT_NE(level, nullptr) << Errors();

  // The root's Linker is created first, yet sees the overridden speed of a component built after it.
  EXPECT_EQ(Get<Linker>(level, "").spinnerSpeedAtAwake, 7);
  // An empty name here would mean that Awake ran before the references were set.
  EXPECT_EQ(Get<Linker>(level, "").targetNameAtAwake, "Bridge");
  // 3 is the speed of the Bridge's Spinner, to which Stage1 refers.
  EXPECT_EQ(Get<Linker>(level, "Stages/Stage1").spinnerSpeedAtAwake, 3);
  EXPECT_TRUE(Get<Linker>(level, "Stages/Stage1").targetActiveAtAwake);
  // 7 is the overridden speed; the class default is 1 and the nested file says 2, so both steps
  // were done before Awake.
  EXPECT_EQ(Get<Spinner>(level, "Dummy2").speedAtAwake, 7);
  EXPECT_EQ(Get<Spinner>(level, "Dummy2").awakeCount, 1);
  // An object switched off by an override is not created until it is activated.
  Spinner& inactiveArm = Get<Spinner>(level, "Dummy2/Body/Arm");
  // The object exists and can be found, but its Awake has not run.
  EXPECT_EQ(inactiveArm.awakeCount, 0);
  At(level, "Dummy2/Body/Arm").SetActive(true);
  // The Spinner itself is still disabled, so Awake follows the activation of the object and not
  // the enabled flag.
  EXPECT_EQ(inactiveArm.awakeCount, 1);
  EXPECT_EQ(inactiveArm.speedAtAwake, 9);
}

TEST_F(TemplateTest, InstancesAreIndependentAndShareTheCachedTemplate) {
  std::shared_ptr<const sky::Template> first = Resources::Load("Levels/Level");
  ASSERT_NE(first, nullptr);
  // The extension is optional, and both spellings must lead to one cache entry, not to two
  // templates.
  EXPECT_EQ(Resources::Load("Levels/Level.json"), first);
  GameObject* parent = GameObject::Create("Parent");
  parent->transform().SetPosition({100, 0, 0});
  GameObject* a = Resources::Instantiate(*first, &parent->transform());
  // This overload takes a position and rotation for the root in place of a parent.
  GameObject* b = Resources::Instantiate(*first, sky::Vector3{0, 0, 50}, sky::Quaternion::Euler(0, 180, 0));
  // Both pointers are dereferenced below, so a failure has to end the test here.
  ASSERT_TRUE(a && b) << Errors();
  EXPECT_EQ(&a->transform().parent()->gameObject(), parent);
  sky::test::ExpectNear(a->transform().position(), {100, 0, 0},
                        EPSILON);  // the template's local pose under the parent
  sky::test::ExpectNear(b->transform().position(), {0, 0, 50}, EPSILON);
  ExpectSameRotation(b->transform().rotation(), sky::Quaternion::Euler(0, 180, 0));
  // Changing one instance must show neither in the other nor in the shared template.
  Get<Spinner>(a, "Dummy2").speed = 99;
  EXPECT_EQ(Get<Spinner>(b, "Dummy2").speed, 7);
  // References resolve anew for each instance, so b points at its own Bridge and not at the one in
  // a.
  EXPECT_EQ(Get<Linker>(b, "").target.Get(), &At(b, "Stages/Stage2/Bridge"));

  // A template field loads lazily, through the same cache.
  const sky::TemplateRef& prefab = Get<Linker>(a, "").prefab;
  EXPECT_EQ(prefab.Shared(), Resources::Load("Props/Dummy"));
  // Makes an instance straight from the field, without naming the path again.
  GameObject* made = Resources::Instantiate(prefab);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->name(), "Dummy");
}

TEST_F(TemplateTest, CloneRemapsReferencesInsideTheCopyAndKeepsOthers) {
  GameObject* level = Resources::Instantiate("Levels/Level");
  ASSERT_NE(level, nullptr) << Errors();
  GameObject& stages = At(level, "Stages");
  // Copies a live part of the scene and not a template, so the copy takes the current state of the
  // objects.
  GameObject* copy = Resources::Instantiate(stages);
  ASSERT_NE(copy, nullptr) << Errors();
  EXPECT_EQ(log.Count(sky::LogLevel::Error), 0) << Errors();
  // Stages has a parent, but a clone made without one becomes a root and does not join its
  // siblings.
  EXPECT_EQ(copy->transform().parent(), nullptr);
  sky::test::ExpectNear(copy->transform().position(), stages.transform().position(), EPSILON);

  Linker& copied = Get<Linker>(copy, "Stage1");
  Linker& original = Get<Linker>(level, "Stages/Stage1");
  // Guards the checks below, which would prove nothing if both lookups gave the same component.
  EXPECT_NE(&copied, &original);
  // Stage1 points at "Stages/Stage2/Bridge" in both fields: inside the copied tree, so the copy points at
  // its own Bridge.
  EXPECT_EQ(copied.target.Get(), &At(copy, "Stage2/Bridge"));
  // A component reference is remapped just as an object reference is.
  EXPECT_EQ(copied.spinner.Get(), &Get<Spinner>(copy, "Stage2/Bridge"));
  EXPECT_EQ(copied.spinnerSpeedAtAwake, 3);  // Awake of the copy ran with the copied fields

  // Cloning the whole level: references leaving a cloned Dummy point back into the level copy; cloning
  // only Dummy2 keeps its outside reference (to Stage1) on the original.
  GameObject* dummyCopy = Resources::Instantiate(At(level, "Dummy2"), &level->transform());
  ASSERT_NE(dummyCopy, nullptr);
  EXPECT_EQ(Get<Linker>(dummyCopy, "Body").target.Get(), &At(level, "Stages/Stage1"));
  // The two references of one component go different ways: this one points into the cloned tree
  // and is remapped, the target above points out of it and is kept.
  EXPECT_EQ(Get<Linker>(dummyCopy, "Body").spinner.Get(), &Get<Spinner>(dummyCopy, ""));
  // Being switched off is part of the copied state, and so is the disabled Spinner.
  EXPECT_FALSE(At(dummyCopy, "Body/Arm").activeSelf());
  EXPECT_FALSE(Get<Spinner>(dummyCopy, "Body/Arm").enabled());
  sky::test::ExpectNear(dummyCopy->transform().localPosition(), {4, 0, 0}, EPSILON);
  ASSERT_EQ(dummyCopy->components().size(), 2u);
  // The copy has the derived type and its own field, not just the Spinner part. The reference cast
  // throws if the type is wrong.
  EXPECT_EQ(dynamic_cast<FastSpinner&>(*dummyCopy->components()[1]).boost, 4);
}

TEST_F(TemplateTest, CloneIsIndependentOfTheOriginal) {
  GameObject* level = Resources::Instantiate("Levels/Level");
  ASSERT_NE(level, nullptr) << Errors();
  // Taken before the clone, so that the count can show both the full copy and its full removal.
  size_t before = engine.ObjectCount();
  GameObject* copy = Resources::Instantiate(*level, sky::Vector3{0, 10, 0}, sky::Quaternion::Identity());
  ASSERT_NE(copy, nullptr);
  // Inactive objects count too, so a clone that skipped the switched-off Arm would fall short of
  // double.
  EXPECT_EQ(engine.ObjectCount(), before * 2);
  sky::test::ExpectNear(copy->transform().position(), {0, 10, 0}, EPSILON);

  // Changes one thing of each sort in the copy: a number, a list, an object's name and a list of
  // references. The original is then checked for all four.
  Spinner& copied = Get<Spinner>(copy, "Stages/Stage2/Bridge");
  copied.speed = 42;
  copied.steps.push_back(4);
  At(copy, "Stages/Stage1").SetName("Renamed");
  Get<Linker>(copy, "").waypoints.clear();
  EXPECT_EQ(Get<Spinner>(level, "Stages/Stage2/Bridge").speed, 3);
  EXPECT_EQ(Get<Spinner>(level, "Stages/Stage2/Bridge").steps, (std::vector<int>{1, 2, 3}));
  EXPECT_NE(level->transform().Find("Stages/Stage1"), nullptr);
  EXPECT_EQ(Get<Linker>(level, "").waypoints.size(), 3u);

  engine.DestroyImmediate(copy);
  // DestroyImmediate must take the whole copied tree with it at once, not at some later update.
  EXPECT_EQ(engine.ObjectCount(), before);
  // Destroying the copy's Bridge must leave the reference to the original one intact.
  EXPECT_EQ(Get<Linker>(level, "").target.Get(), &At(level, "Stages/Stage2/Bridge"));
}

TEST_F(TemplateTest, CloneUnderItselfCopiesTheTreeOnce) {
  GameObject* dummy = Resources::Instantiate("Props/Dummy");
  ASSERT_NE(dummy, nullptr);
  GameObject* copy = Resources::Instantiate(*dummy, &dummy->transform());
  ASSERT_NE(copy, nullptr);
  // The old child Body and the new copy.
  EXPECT_EQ(dummy->transform().childCount(), 2);
  // Just the Body. If the copy were attached first and the children read afterwards, it would find
  // itself among them and copy itself as well.
  EXPECT_EQ(copy->transform().childCount(), 1);
  // A Dummy is three objects, the root, Body and Arm, so two of them make six.
  EXPECT_EQ(engine.ObjectCount(), 6u);
}

// Has no field table and no registered name, so neither cloning nor saving can describe it.
class Unregistered : public sky::Component {};

TEST_F(TemplateTest, CloneAndSaveLeaveOutWhatTheyCannotExpress) {
  GameObject* holder = GameObject::Create("Holder");
  holder->AddComponent<Unregistered>();
  Linker* linker = holder->AddComponent<Linker>();
  GameObject* outside = GameObject::Create("Outside");
  // Outside is no part of Holder's tree. A clone can keep such a reference because it is a live
  // pointer; a saved file can only write paths within the tree.
  linker->target = outside;

  GameObject* copy = Resources::Instantiate(*holder);
  ASSERT_NE(copy, nullptr);
  // The Linker alone is left: one component that cannot be copied does not stop the rest of the
  // clone.
  ASSERT_EQ(copy->components().size(), 1u);
  EXPECT_EQ(Get<Linker>(copy, "").target.Get(), outside);
  // The message holds the full C++ type name, so moving the class to another namespace changes the
  // expected text.
  EXPECT_EQ(Errors(),
            "Instantiate: Holder: component sky::test::(anonymous namespace)::Unregistered is not registered "
            "and is "
            "left out of the copy\n");

  sky::Json saved = Resources::SaveTemplate(*holder);
  ASSERT_EQ(saved["components"].size(), 1u);
  EXPECT_TRUE(saved["components"][0]["target"].is_null());
  // The loss is a warning and not an error, since the saved tree is still usable.
  EXPECT_TRUE(log.ContainsExact(
      sky::LogLevel::Warning,
      "An object reference to Outside leaves the saved tree of Holder; it is written as null"));
}

TEST_F(TemplateTest, SavedTreeLoadsBackEqual) {
  // Two functions that undo each other: one gives the number for a name or -1, the other the name
  // for a number or an empty string. Only 8 and "Ground" are known. The lookup is shared by the
  // whole process, so it is reset at the end of the test.
  sky::LayerNames::SetLookup([](std::string_view name) { return name == "Ground" ? 8 : -1; },
                             [](int layer) { return layer == 8 ? std::string("Ground") : std::string(); });
  GameObject* level = Resources::Instantiate("Levels/Level");
  ASSERT_NE(level, nullptr) << Errors();
  At(level, "Stages").SetLayer(8);
  // One third tests again that enough digits are written, this time for a component field.
  Get<Spinner>(level, "Stages/Stage2/Bridge").axis = {0.25f, 0.5f, 1.0f / 3.0f};
  Get<Spinner>(level, "Stages/Stage2/Bridge").mood = Mood::SLEEPY;
  At(level, "Stages/Stage1").transform().SetLocalRotation(sky::Quaternion::Euler(10, 20, 30));

  sky::Json saved = Resources::SaveTemplate(*level);
  // A layer with a name is saved by that name, so loading needs the same lookup to turn it back
  // into 8.
  EXPECT_EQ(saved["children"][0]["layer"], "Ground");
  // References are written as paths from the saved root, the form in which template files give
  // them.
  EXPECT_EQ(saved["components"][0]["target"], "Stages/Stage2/Bridge");
  // The name Saved/Level stands for no file; the text comes straight from memory.
  std::shared_ptr<const sky::Template> reloaded = Resources::LoadFromText(saved.dump(2), "Saved/Level");
  ASSERT_NE(reloaded, nullptr) << Errors();
  GameObject* again = Resources::Instantiate(*reloaded);
  ASSERT_NE(again, nullptr) << Errors();
  // Saving the reloaded tree and comparing covers what the format holds. The checks after it look
  // at live objects, where a loss common to both saves would show.
  EXPECT_EQ(Resources::SaveTemplate(*again), saved);
  EXPECT_EQ(Get<Spinner>(again, "Stages/Stage2/Bridge").axis, (sky::Vector3{0.25f, 0.5f, 1.0f / 3.0f}));
  // Exact equality, unlike the angle check used elsewhere: the rotation must be saved without any
  // loss.
  EXPECT_EQ(At(again, "Stages/Stage1").transform().localRotation(),
            At(level, "Stages/Stage1").transform().localRotation());
  // Must be the Stage1 of the new tree; the first level is still alive, so a mixed-up reference
  // would not be null.
  EXPECT_EQ(Get<Linker>(again, "Dummy2/Body").target.Get(), &At(again, "Stages/Stage1"));
  EXPECT_FALSE(Get<Spinner>(again, "Dummy2/Body/Arm").enabled());
  EXPECT_EQ(At(again, "Stages").layer(), 8);
  sky::LayerNames::ResetLookup();
}

TEST_F(TemplateTest, SceneFilesBuildThroughTheSceneBuilder) {
  // The engine gets the function that turns a scene name into objects, here one that reads
  // Scenes/<name>.json. It has to be set before the first LoadScene.
  engine.SetSceneBuilder(Resources::SceneBuilder());
  ASSERT_TRUE(engine.LoadScene("TestScene")) << Errors();
  // A reference into the active scene, so it is used only up to the next LoadScene; the code after
  // that asks the scene again.
  const std::vector<GameObject*>& roots = engine.activeScene().GetRootGameObjects();
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_EQ(engine.activeScene().name(), "TestScene");
  GameObject* managers = GameObject::Find("Managers");
  ASSERT_NE(managers, nullptr);
  Linker& linker = Get<Linker>(managers, "");
  EXPECT_EQ(linker.target.Get(), GameObject::Find("World/Ground"));  // scene paths start at a root
  // Awake has run with resolved references by the time LoadScene returns.
  EXPECT_EQ(linker.spinnerSpeedAtAwake, 4);
  EXPECT_EQ(roots[2]->name(), "Dummy");

  // A scene with an error builds nothing and the load reports failure.
  EXPECT_FALSE(engine.LoadScene("BrokenScene"));
  EXPECT_TRUE(log.ContainsExact(sky::LogLevel::Error,
                                "Scenes/BrokenScene.json: World/Ground: component \"Spinner\": "
                                "field \"speed\": expected a number, got a string"))
      << Errors();
  // The objects of TestScene are gone as well: a failed load leaves an empty scene and not the one
  // before it.
  EXPECT_TRUE(engine.activeScene().GetRootGameObjects().empty());
  EXPECT_EQ(engine.ObjectCount(), 0u);
  EXPECT_FALSE(engine.LoadScene("NoSuchScene"));
  EXPECT_TRUE(log.ContainsExact(sky::LogLevel::Error, "Scenes/NoSuchScene.json: file not found"));
}

// A path that cannot be instantiated and the message it must log.
struct BadFileCase {
  std::string path;
  std::string message;  // the first error logged
};
// GoogleTest finds this through the namespace of BadFileCase and prints the path where it would
// otherwise dump raw bytes.
void PrintTo(const BadFileCase& bad, std::ostream* out) {
  *out << bad.path;
}

// DataTest is a plain fixture, so the parameter interface has to be added for TEST_P to work.
class BadTemplateTest : public DataTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadTemplateTest, LogsWhereAndWhatAndLeavesNothingBehind) {
  const BadFileCase& bad = GetParam();
  // Gives the failed instance a place to hang on to, so half-built objects would show up both in
  // the object count and as children.
  GameObject* parent = GameObject::Create("Parent");
  size_t objectsBefore = engine.ObjectCount();
  EXPECT_EQ(Resources::Instantiate(bad.path, &parent->transform()), nullptr);
  std::vector<sky::LogRecord> records = log.Records();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.front().level, sky::LogLevel::Error);
  // The first error counts because it is the cause; files further out may log their own errors
  // after it.
  EXPECT_EQ(records.front().message, bad.message) << Errors();
  EXPECT_EQ(engine.ObjectCount(), objectsBefore);
  EXPECT_EQ(parent->transform().childCount(), 0);
  // A second attempt fails the same way (failures are not cached as successes).
  log.Clear();
  EXPECT_EQ(Resources::Instantiate(bad.path), nullptr);
  EXPECT_TRUE(log.ContainsExact(sky::LogLevel::Error, bad.message)) << Errors();
  EXPECT_EQ(engine.ObjectCount(), objectsBefore);
}

// An error inside a nested file is reported under that file's name, so Bad/NestedError expects the
// message of Bad/WrongType. In the same way CycleA is loaded first, but the loop is noticed in
// CycleB, where CycleA is named again. The last row is refused for its path alone.
INSTANTIATE_TEST_SUITE_P(
    Files, BadTemplateTest,
    ::testing::Values(
        BadFileCase{"Bad/Malformed",
                    "Bad/Malformed.json: malformed JSON at line 5, column 3: unexpected '}'"},
        BadFileCase{"Bad/Truncated",
                    "Bad/Truncated.json: malformed JSON at line 4, column 1: unexpected end of input"},
        BadFileCase{"Bad/UnknownType", "Bad/UnknownType.json: Root/Child: unknown component type \"Podum\""},
        BadFileCase{"Bad/UnknownField",
                    "Bad/UnknownField.json: Root/Child: component \"Spinner\": unknown field \"sped\""},
        BadFileCase{"Bad/WrongType",
                    "Bad/WrongType.json: Root/Child: component \"Spinner\": field \"speed\": expected a "
                    "number, got a string"},
        BadFileCase{"Bad/Dangling",
                    "Bad/Dangling.json: Root: component \"Linker\": field \"target\": no object at path "
                    "\"Nowhere/Thing\""},
        BadFileCase{"Bad/NoComponent",
                    "Bad/NoComponent.json: Root: component \"Linker\": field \"spinner\": object "
                    "\"Plain\" has no component \"Spinner\""},
        BadFileCase{"Bad/MissingNested",
                    "Bad/MissingNested.json: Root/Missing: nested template \"Props/Missing\" not found"},
        BadFileCase{"Bad/CycleA",
                    "Bad/CycleB.json: CycleB/CycleA: nested template \"Bad/CycleA\" nests itself "
                    "(Bad/CycleA -> Bad/CycleB -> Bad/CycleA)"},
        BadFileCase{"Bad/BadOverride",
                    "Bad/BadOverride.json: Root/Dummy/Body/Arm: component \"Spinner\": field "
                    "\"speed\": expected a number, got a boolean"},
        BadFileCase{"Bad/MissingOverridePath",
                    "Bad/MissingOverridePath.json: Root/Dummy: override \"Body/Leg\": no "
                    "such object in nested template \"Props/Dummy\""},
        BadFileCase{"Bad/UnknownKey", "Bad/UnknownKey.json: Root/Child: unknown key \"chidren\""},
        BadFileCase{"Bad/UnknownLayer",
                    "Bad/UnknownLayer.json: Root/Child: field \"layer\": unknown layer \"Lava\""},
        BadFileCase{"Bad/NestedError",
                    "Bad/WrongType.json: Root/Child: component \"Spinner\": field \"speed\": expected a "
                    "number, got a string"},
        BadFileCase{"Bad/MissingPrefab",
                    "Bad/MissingPrefab.json: Root: component \"Linker\": field \"prefab\": template "
                    "\"Props/Nothing\" not "
                    "found"},
        BadFileCase{"Bad/NoSuchFile", "Bad/NoSuchFile.json: file not found"},
        BadFileCase{"../Outside", "Resources: resource path \"../Outside\" is not inside the assets folder"}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) {
      // GoogleTest allows only letters, digits and underscores in these names and needs them to be
      // unique. Bad/CycleA becomes BadCycleA, so two paths that differ just in punctuation would
      // clash.
      std::string name;
      for (char c : info.param.path)
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
      return name;
    });

// Starting at CycleB, the loop is noticed one file further on, in CycleA, and the chain in the
// message starts at the file that was asked for.
TEST_F(TemplateTest, CycleIsReportedFromEitherEnd) {
  EXPECT_EQ(Resources::Load("Bad/CycleB"), nullptr);
  EXPECT_TRUE(log.ContainsExact(sky::LogLevel::Error,
                                "Bad/CycleA.json: CycleA/CycleB: nested template \"Bad/CycleB\" "
                                "nests itself (Bad/CycleB -> Bad/CycleA -> Bad/CycleB)"))
      << Errors();
  // The file that nests CycleA logs its own error after the cause, which shows how the failure
  // travels outwards.
  EXPECT_TRUE(log.ContainsExact(
      sky::LogLevel::Error,
      "Bad/CycleB.json: CycleB/CycleA: nested template \"Bad/CycleA\" could not be loaded"));
}

}  // namespace
}  // namespace sky::test
