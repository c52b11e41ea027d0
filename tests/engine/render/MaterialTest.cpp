#include "engine/render/Material.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"

namespace sky {
namespace {

TEST(MaterialTest, PropertiesDefaultAndCopiesAreIndependent) {
  MaterialPtr m = Material::Create(Shader::Lit, Color::Red(), "Block");
  EXPECT_EQ(m->GetColor(Material::COLOR), Color::Red());
  EXPECT_EQ(m->GetColor("_EmissionColor"), Color::White());  // never set
  EXPECT_FALSE(m->HasColor("_EmissionColor"));
  EXPECT_EQ(m->GetFloat("_Glossiness", 0.25f), 0.25f);
  EXPECT_TRUE(m->mainTexture().IsWhite());
  m->SetFloat("_Glossiness", 0.5f);
  uint64_t before = m->version();
  m->SetColor(Color::Blue());
  EXPECT_GT(m->version(), before);

  MaterialPtr copy = m->Copy();
  EXPECT_EQ(copy->name, "Block (Instance)");
  EXPECT_EQ(copy->color(), Color::Blue());
  EXPECT_EQ(copy->GetFloat("_Glossiness"), 0.5f);
  copy->SetColor(Color::Green());
  EXPECT_EQ(m->color(), Color::Blue());
  EXPECT_EQ(copy->Copy()->name, "Block (Instance)");  // not "(Instance) (Instance)"
}

TEST(MaterialTest, SeeThroughColourBlendsEvenWhenOpaque) {
  MaterialPtr m = Material::Create();
  EXPECT_FALSE(m->IsBlended());
  m->SetColor(Color::White().WithAlpha(0.65f));
  EXPECT_TRUE(m->IsBlended());
  m->SetColor(Color::White());
  m->blend = BlendMode::Additive;
  EXPECT_TRUE(m->IsBlended());
}

// Two renderers sharing a material: changing the shared one changes both; asking one for its own copy
// separates it once, and later requests return that same copy.
TEST(MaterialTest, SharedMaterialChangesEveryUserAndOwnCopyOnlyOne) {
  Engine engine;
  MaterialPtr shared = Material::Create(Shader::Lit, Color::Red());
  MeshPtr box = Primitives::Box();
  auto* a = GameObject::Create("A")->AddComponent<MeshRenderer>(box, shared);
  auto* b = GameObject::Create("B")->AddComponent<MeshRenderer>(box, shared);

  a->sharedMaterial()->SetColor(Color::Green());
  EXPECT_EQ(b->sharedMaterial()->color(), Color::Green());
  EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());

  EXPECT_FALSE(a->HasOwnMaterial());
  MaterialPtr own = a->material();
  EXPECT_TRUE(a->HasOwnMaterial());
  EXPECT_NE(own, shared);
  EXPECT_EQ(a->material(), own);  // made once
  EXPECT_EQ(a->sharedMaterial(), own);
  own->SetColor(Color::Blue());
  EXPECT_EQ(b->sharedMaterial()->color(), Color::Green());
  EXPECT_EQ(shared->color(), Color::Green());

  // Changing the shared material no longer reaches the renderer that has its own.
  shared->SetColor(Color::Black());
  EXPECT_EQ(a->material()->color(), Color::Blue());
  EXPECT_EQ(b->sharedMaterial()->color(), Color::Black());

  // Assigning a shared material again makes the next material() call copy again.
  a->SetSharedMaterial(shared);
  EXPECT_FALSE(a->HasOwnMaterial());
  EXPECT_NE(a->material(), shared);

  // A material installed as the renderer's own is returned as it is.
  MaterialPtr installed = Material::Create(Shader::Unlit);
  b->SetMaterial(installed);
  EXPECT_EQ(b->material(), installed);
}

TEST(MaterialTest, SlotsPerSubMeshAndAMissingMaterialGivesADefaultCopy) {
  Engine engine;
  auto* r = GameObject::Create("R")->AddComponent<MeshRenderer>();
  EXPECT_EQ(r->sharedMaterial(), nullptr);
  MaterialPtr made = r->material();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(r->sharedMaterial(), made);

  MaterialPtr second = Material::Create(Shader::Lit, Color::Red());
  r->SetSharedMaterial(2, second);
  ASSERT_EQ(r->sharedMaterials().size(), 3u);
  EXPECT_EQ(r->sharedMaterials()[2], second);
  MaterialPtr ownSecond = r->GetMaterial(2);
  EXPECT_NE(ownSecond, second);
  EXPECT_EQ(ownSecond->color(), Color::Red());
  EXPECT_EQ(r->GetMaterial(-1), nullptr);
}

TEST(MeshRendererTest, WorldBoundsFollowTheTransform) {
  Engine engine;
  GameObject* o = GameObject::Create("Box");
  auto* r = o->AddComponent<MeshRenderer>(Primitives::Box({1, 2, 1}), Material::Create());
  o->transform().SetPosition({5, 0, 0});
  o->transform().SetEulerAngles({0, 0, 90});  // the tall side now lies along x
  Bounds b = r->bounds();
  EXPECT_NEAR(b.center.x, 5, 1e-5f);
  EXPECT_NEAR(b.size().x, 2, 1e-4f);
  EXPECT_NEAR(b.size().y, 1, 1e-4f);
  r->mesh = nullptr;
  EXPECT_EQ(r->bounds().size(), Vector3{});
  EXPECT_NEAR(r->bounds().center.x, 5, 1e-5f);
  r->SetVisible(false);
  EXPECT_FALSE(r->visible());
  EXPECT_FALSE(r->enabled());
}

}  // namespace
}  // namespace sky
