/*
 * Turns JSON text into game objects with physics components and checks what arrives: field values,
 * corrected values, error messages and the form written back. Text goes through
 * Resources::LoadFromText to a template and through Resources::Instantiate to live objects, which
 * the tests read with the components' own getters. Two further tests skip the objects and read a
 * small struct straight from JSON, to look at layer masks and constraint flags on their own. Error
 * text is compared whole, so the fixture insists on a log without errors at the start, and layer
 * names are loaded before JSON that uses them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "engine/data/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/data/DataTestFixture.h"
#include "tests/engine/physics/PhysicsScene.h"

namespace sky::test {

// Holds the physics value types, so their codecs can be read and written on their own.
struct PhysicsValues {
  // Has to stay the first member: the last test fills it by position with PhysicsValues{c.mask}.
  LayerMask mask;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
  static void Describe(FieldTable<PhysicsValues>& fields);
};
// The strings are the JSON keys and also turn up in messages such as field "mask": unknown layer
// "Lava", so renaming one breaks the expected errors below.
SKY_STRUCT(PhysicsValues) {
  fields.Add("mask", &PhysicsValues::mask).Add("constraints", &PhysicsValues::constraints);
}

namespace {

// Every component of the library with a value other than its default in each field.
constexpr std::string_view RIG = R"({
  "name": "Rig",
  "children": [
    { "name": "Box", "position": [10, 0, 0],
      "components": [{ "type": "BoxCollider", "center": [0, 1, 0], "size": [2, 3, 4], "isTrigger": true }] },
    { "name": "Ball", "components": [{ "type": "SphereCollider", "radius": 0.75 }] },
    { "name": "Pill",
      "components": [{ "type": "CapsuleCollider", "radius": 0.3, "height": 1.5, "direction": 2 }] },
    { "name": "Ramp", "components": [{ "type": "MeshCollider",
        "mesh": { "vertices": [[0, 0, 0], [0, 0, 1], [1, 0, 0], [1, 0, 1]],
                  "indices": [0, 1, 2, 2, 1, 3] } }] },
    { "name": "Player", "components": [{ "type": "CharacterController", "center": [0, 0.9, 0],
        "radius": 0.4, "height": 1.8, "stepOffset": 0.25, "slopeLimit": 50, "skinWidth": 0.05,
        "minMoveDistance": 0.01 }] },
    { "name": "Body", "components": [
        { "type": "Rigidbody", "mass": 2.5, "isKinematic": true, "useGravity": false, "drag": 0.5,
          "angularDrag": 0.2, "maxAngularVelocity": 12,
          "constraints": ["FreezeRotation", "FreezePositionY"] },
        { "type": "FixedJoint", "connectedBody": "Limb", "anchor": [0, 1, 0], "enableCollision": true }] },
    { "name": "Limb", "components": [
        { "type": "Rigidbody" },
        { "type": "ConeTwistJoint", "connectedBody": "Body", "axis": [0, 1, 0], "swingAxis": [1, 0, 0],
          "swingLimit1": 30, "swingLimit2": 25, "twistLimit": 10 }] }
  ]
})";

class PhysicsTypesTest : public sky::test::DataTest {
 protected:
  // The layer table and the component types must be in place before a test builds from text. The
  // module gives the Physics queries a world to look in.
  void SetUp() override {
    DataTest::SetUp();
    ASSERT_TRUE(PhysicsLayers::LoadFile(LayersFile()));
    RegisterPhysicsTypes();
    // Registration must not log an error: later tests compare the whole error text, and a leftover
    // message would make them fail in the wrong place.
    ASSERT_EQ(Errors(), "");
    engine.AddModule<PhysicsModule>();
  }
  void TearDown() override {
    // The layer table is reached through static calls and isn't held by the fixture, so it is read
    // from the file again before the next test runs.
    PhysicsLayers::LoadFile(LayersFile());
    DataTest::TearDown();
  }

  // Returns null when the text doesn't load or can't be instantiated, so callers check the result
  // first. The name passed here comes back as Tests/Physics.json at the start of error messages.
  static GameObject* Build(std::string_view text) {
    std::shared_ptr<const Template> parsed = Resources::LoadFromText(text, "Tests/Physics");
    return parsed ? Resources::Instantiate(*parsed) : nullptr;
  }
  // One object named Thing with the given component entries.
  static GameObject* BuildThing(std::string_view components) {
    // The entries are pasted between the brackets of the components array, so the argument is one
    // JSON object, or several separated by commas, without brackets of its own.
    return Build(R"({ "name": "Thing", "components": [)" + std::string(components) + "] }");
  }
};

TEST_F(PhysicsTypesTest, AuthoredFieldsReachEveryComponent) {
  GameObject* rig = Build(RIG);
  ASSERT_NE(rig, nullptr) << Errors();
  EXPECT_EQ(Errors(), "");

  auto& box = Get<BoxCollider>(rig, "Box");
  EXPECT_EQ(box.center(), (Vector3{0, 1, 0}));
  EXPECT_EQ(box.size(), (Vector3{2, 3, 4}));
  EXPECT_TRUE(box.isTrigger());
  // The world has the box where the data put it: its top is at y = 1 + 1.5.
  Physics::SyncTransforms();
  // The box reaches from y = 1 - 1.5 = -0.5 up to 2.5. A probe at 2.4 with radius 0.05 spans 2.35
  // to 2.45 and is inside; one at 2.6 ends at 2.55, just clear. The box is a trigger, so the first
  // check also needs queries to count triggers by default.
  EXPECT_TRUE(Physics::CheckSphere({10, 2.4f, 0}, 0.05f));
  EXPECT_FALSE(Physics::CheckSphere({10, 2.6f, 0}, 0.05f));

  EXPECT_FLOAT_EQ(Get<SphereCollider>(rig, "Ball").radius(), 0.75f);
  auto& pill = Get<CapsuleCollider>(rig, "Pill");
  EXPECT_FLOAT_EQ(pill.radius(), 0.3f);
  EXPECT_FLOAT_EQ(pill.height(), 1.5f);
  EXPECT_EQ(pill.direction(), 2);
  auto& ramp = Get<MeshCollider>(rig, "Ramp");
  EXPECT_EQ(ramp.vertices().size(), 4u);
  // Six indices, three to a triangle. Both triangles use vertices 1 and 2, so four vertices are
  // enough.
  EXPECT_EQ(ramp.triangleCount(), 2);

  auto& player = Get<CharacterController>(rig, "Player");
  EXPECT_EQ(player.center(), (Vector3{0, 0.9f, 0}));
  EXPECT_FLOAT_EQ(player.radius(), 0.4f);
  EXPECT_FLOAT_EQ(player.height(), 1.8f);
  EXPECT_FLOAT_EQ(player.stepOffset(), 0.25f);
  EXPECT_FLOAT_EQ(player.slopeLimit(), 50);
  EXPECT_FLOAT_EQ(player.skinWidth(), 0.05f);
  EXPECT_FLOAT_EQ(player.minMoveDistance(), 0.01f);

  auto& body = Get<Rigidbody>(rig, "Body");
  EXPECT_FLOAT_EQ(body.mass(), 2.5f);
  EXPECT_TRUE(body.isKinematic());
  EXPECT_FALSE(body.useGravity());
  EXPECT_FLOAT_EQ(body.drag(), 0.5f);
  EXPECT_FLOAT_EQ(body.angularDrag(), 0.2f);
  EXPECT_FLOAT_EQ(body.maxAngularVelocity(), 12);
  EXPECT_EQ(body.constraints(), RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY);

  auto& fixed = Get<FixedJoint>(rig, "Body");
  // Body comes before Limb in the text, so this link points forward while the cone joint's link
  // points back. Neither order of creation could satisfy both, so links have to be resolved once
  // both objects exist.
  EXPECT_EQ(fixed.connectedBody(), &Get<Rigidbody>(rig, "Limb"));
  EXPECT_EQ(fixed.anchor(), (Vector3{0, 1, 0}));
  EXPECT_TRUE(fixed.enableCollision());
  auto& cone = Get<ConeTwistJoint>(rig, "Limb");
  EXPECT_EQ(cone.connectedBody(), &body);
  EXPECT_EQ(cone.axis(), (Vector3{0, 1, 0}));
  EXPECT_EQ(cone.swingAxis(), (Vector3{1, 0, 0}));
  EXPECT_FLOAT_EQ(cone.swingLimit1(), 30);
  EXPECT_FLOAT_EQ(cone.swingLimit2(), 25);
  EXPECT_FLOAT_EQ(cone.twistLimit(), 10);
}

TEST_F(PhysicsTypesTest, SavedAndClonedRigsLoadBackEqual) {
  GameObject* rig = Build(RIG);
  ASSERT_NE(rig, nullptr) << Errors();
  Json saved = Resources::SaveTemplate(*rig);
  // Index 5 is Body, counting from Box at 0, so inserting a child before it in RIG shifts this.
  // Its Rigidbody is component 0 and its FixedJoint component 1.
  const Json& body = saved["children"][5]["components"];
  // The rig says FreezeRotation, then FreezePositionY. Saving splits the combined name into its
  // three axes and puts the position flag first.
  EXPECT_EQ(body[0]["constraints"],
            Json::parse(R"(["FreezePositionY", "FreezeRotationX", "FreezeRotationY", "FreezeRotationZ"])"));
  EXPECT_EQ(body[1]["connectedBody"], "Limb");

  GameObject* reloaded = Build(saved.dump());
  ASSERT_NE(reloaded, nullptr) << Errors();
  // One save is compared with another, not with RIG, because saving changes the spelling, as the
  // constraints above show.
  EXPECT_EQ(Resources::SaveTemplate(*reloaded), saved);
  GameObject* clone = Resources::Instantiate(*rig);
  ASSERT_NE(clone, nullptr) << Errors();
  EXPECT_EQ(Resources::SaveTemplate(*clone), saved);
  // The original and the clone both have a Limb, and the clone's joint must use its own. Equal
  // saves can't prove that, since they hold a path and not the object.
  EXPECT_EQ(Get<FixedJoint>(clone, "Body").connectedBody(), &Get<Rigidbody>(clone, "Limb"));
}

// Data goes through the same setters as code, so it is checked and clamped the same way.
TEST_F(PhysicsTypesTest, DataIsCheckedByTheComponentsSetters) {
  struct Case {
    std::string entry;
    std::function<float(GameObject&)> read;
    float expected;
  };
  // Row by row: mass 0 is raised to 0.0001, drag -1 to 0, a size of -2 becomes 2, a step offset of
  // 5 comes down to 1, which is the height in the same entry, and a swing limit of 200 comes down
  // to 180.
  const Case cases[] = {
      {R"({"type": "Rigidbody", "mass": 0})",
       [](GameObject& o) { return o.GetComponent<Rigidbody>()->mass(); }, 1e-4f},
      {R"({"type": "Rigidbody", "drag": -1})",
       [](GameObject& o) { return o.GetComponent<Rigidbody>()->drag(); }, 0},
      {R"({"type": "BoxCollider", "size": [-2, 1, 1]})",
       [](GameObject& o) { return o.GetComponent<BoxCollider>()->size().x; }, 2},
      {R"({"type": "CharacterController", "radius": 0.25, "height": 1, "stepOffset": 5})",
       [](GameObject& o) { return o.GetComponent<CharacterController>()->stepOffset(); }, 1},
      {R"({"type": "ConeTwistJoint", "swingLimit1": 200})",
       [](GameObject& o) { return o.GetComponent<ConeTwistJoint>()->swingLimit1(); }, 180},
  };
  for (const Case& c : cases) {
    GameObject* thing = BuildThing(c.entry);
    ASSERT_NE(thing, nullptr) << c.entry << "\n" << Errors();
    EXPECT_FLOAT_EQ(c.read(*thing), c.expected) << c.entry;
  }
  // A refused value is logged and the default stays.
  GameObject* thing = BuildThing(R"({"type": "CapsuleCollider", "direction": 3})");
  ASSERT_NE(thing, nullptr);
  EXPECT_EQ(thing->GetComponent<CapsuleCollider>()->direction(), 1);
  // The log isn't cleared after the loop, so this exact match also shows that the values corrected
  // above were changed without an error message.
  EXPECT_EQ(Errors(), "CapsuleCollider: direction must be 0 (x), 1 (y) or 2 (z), not 3\n");
}

// A value of the wrong kind, an unknown name or a dead link makes the whole build return null,
// unlike the out-of-range numbers in the test before, where the object still loads.
TEST_F(PhysicsTypesTest, BadValuesAreReportedWithTheirField) {
  const std::string constraintNames =
      "None, FreezePositionX, FreezePositionY, FreezePositionZ, FreezeRotationX, FreezeRotationY, "
      "FreezeRotationZ, FreezePosition, FreezeRotation, FreezeAll";
  struct Case {
    std::string entry;
    std::string error;
  };
  // The field path leads to the exact element: constraints[1] is the second list entry,
  // mesh.vertices[0] the first vertex inside the mesh. The path "." finds Thing itself, which has
  // no Rigidbody, so its message differs from the one for a path that leads nowhere.
  const Case cases[] = {
      {R"({"type": "BoxCollider", "size": "big"})",
       R"(component "BoxCollider": field "size": expected [x, y, z], got a string)"},
      {R"({"type": "Rigidbody", "mass": true})",
       R"(component "Rigidbody": field "mass": expected a number, got a boolean)"},
      {R"({"type": "Rigidbody", "constraints": "Frozen"})",
       R"(component "Rigidbody": field "constraints": unknown name "Frozen" (one of )" + constraintNames +
           ")"},
      {R"({"type": "Rigidbody", "constraints": ["FreezeAll", 64]})",
       R"(component "Rigidbody": field "constraints[1]": value 64 is out of range)"},
      {R"({"type": "SphereCollider", "radius2": 1})",
       R"(component "SphereCollider": unknown field "radius2")"},
      {R"({"type": "MeshCollider", "mesh": {"vertices": [[0, 0]]}})",
       R"(component "MeshCollider": field "mesh.vertices[0]": expected [x, y, z], got [0,0])"},
      {R"({"type": "FixedJoint", "connectedBody": "Nowhere"})",
       R"(component "FixedJoint": field "connectedBody": no object at path "Nowhere")"},
      {R"({"type": "FixedJoint", "connectedBody": "."})",
       R"(component "FixedJoint": field "connectedBody": object "." has no component "Rigidbody")"},
  };
  for (const Case& c : cases) {
    // Drops the previous entry's message, so the comparison below sees just this one.
    log.Clear();
    EXPECT_EQ(BuildThing(c.entry), nullptr) << c.entry;
    EXPECT_EQ(Errors(), "Tests/Physics.json: Thing: " + c.error + "\n") << c.entry;
  }
}

TEST_F(PhysicsTypesTest, LayerMasksAndConstraintsReadNamesListsAndNumbers) {
  // Looked up by name, so the index of Ground in the layer file may change. Default is written as
  // 1u below and therefore has to stay layer 0.
  const uint32_t ground = 1u << LayerMask::NameToLayer("Ground");
  struct Case {
    std::string json;
    uint32_t mask;
    uint8_t constraints;
    std::string error;  // empty: reads
  };
  // A number means different things by place. Alone it is the mask itself, so 5 selects layers 0
  // and 2; in a list it is a layer index, so 3 adds 1 << 3 = 8. Constraint lists take flag values
  // instead: FreezePositionX is 1, FreezeRotationZ is 0x20 and the plain 2 joins them to 0x23.
  const Case cases[] = {
      {R"({"mask": "Ground"})", ground, 0, ""},
      {R"({"mask": ["Default", "Ground", 3]})", 1u | ground | 8u, 0, ""},
      {R"({"mask": 5})", 5u, 0, ""},
      {R"({"mask": []})", 0u, 0, ""},
      {R"({"constraints": "FreezePosition"})", 0, 0x07, ""},
      {R"({"constraints": ["FreezePositionX", "FreezeRotationZ", 2]})", 0, 0x23, ""},
      {R"({"mask": "Lava"})", 0, 0, R"(field "mask": unknown layer "Lava")"},
      {R"({"mask": [0, 32]})", 0, 0, R"(field "mask[1]": layer 32 is out of range (0..31))"},
      {R"({"mask": -1})", 0, 0, R"(field "mask": value -1 does not fit in uint32)"},
      {R"({"mask": true})", 0, 0,
       R"(field "mask": expected a layer name, a list of layers or a number, got a boolean)"},
  };
  for (const Case& c : cases) {
    log.Clear();
    // A fresh struct per case: a key missing from the JSON leaves its member at the default, which
    // is why the other column expects 0.
    PhysicsValues values;
    bool read = Resources::ReadAsset(Json::parse(c.json), "Values.json", values);
    if (c.error.empty()) {
      EXPECT_TRUE(read) << c.json << "\n" << Errors();
      EXPECT_EQ(values.mask.value, c.mask) << c.json;
      EXPECT_EQ(static_cast<uint8_t>(values.constraints), c.constraints) << c.json;
    } else {
      EXPECT_FALSE(read) << c.json;
      EXPECT_EQ(Errors(), "Values.json: " + c.error + "\n");
    }
  }
}

TEST_F(PhysicsTypesTest, LayerMasksAreSavedByNameWhileEveryLayerHasOne) {
  const int unnamed = 31;
  // Guards the cases below, which need a layer without a name. If the layer file names layer 31,
  // pick another index and change the expected numbers.
  ASSERT_EQ(LayerMask::LayerToName(unnamed), "");
  struct Case {
    LayerMask mask;
    Json saved;
  };
  // One unnamed layer turns the whole mask into a number: layers 0 and 31 give 1 + 0x80000000 =
  // 0x80000001, although layer 0 has a name. An empty mask is saved as an empty list, not as 0.
  const Case cases[] = {
      {LayerMask::GetMask({"Default", "Ground"}), Json::parse(R"(["Default", "Ground"])")},
      {LayerMask::None(), Json::array()},
      {LayerMask::All(), Json(0xFFFFFFFFu)},
      {LayerMask::Only(0) | LayerMask::Only(unnamed), Json(0x80000001u)},
  };
  for (const Case& c : cases) {
    PhysicsValues values{c.mask};
    Json saved = Resources::SaveAsset(values);
    EXPECT_EQ(saved["mask"], c.saved);
    PhysicsValues again;
    // Reads the saved form back, so names and plain numbers must both lead to the same bits.
    ASSERT_TRUE(Resources::ReadAsset(saved, "Values.json", again)) << Errors();
    EXPECT_EQ(again.mask, c.mask);
  }
}

}  // namespace
}  // namespace sky::test
