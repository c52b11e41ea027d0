/*
 * Deep-copies a live object tree in two passes inside one creation batch. The first pass creates
 * the objects and bare components and records each original with its copy in a CloneContext; the
 * second copies fields, using that record to redirect references into the tree. The root's pose is
 * settled last, and a standard exception on the way destroys the partial copy and gives null.
 */
#include "engine/data/ObjectCloner.h"

#include <exception>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/FieldContext.h"

namespace sky {
namespace {

// Work left for the second pass; the type is kept so the registry need not be asked again.
struct ComponentCopy {
  Component* original;
  Component* copy;
  const ComponentType* type;
};

}  // namespace

GameObject* CloneObjectTree(Engine& engine, GameObject& original, Transform* parent,
                            const std::optional<WorldPose>& pose) {
  // The list is taken first: the copy may be going under the original itself, and must not copy itself.
  std::vector<GameObject*> originals;
  original.VisitHierarchy(true, [&](const GameObject& object) {
    if (!object.IsDestroyRequested()) originals.push_back(const_cast<GameObject*>(&object));
    return true;
  });
  if (originals.empty()) {
    Log::Error("Instantiate: " + original.transform().Path() + " is being destroyed and cannot be copied");
    return nullptr;
  }

  // Opened after the early return above, which therefore has no batch to close.
  engine.BeginCreationBatch();
  CloneContext context;
  std::unordered_map<const GameObject*, GameObject*> copies;
  std::vector<ComponentCopy> components;
  GameObject* root = nullptr;
  try {
    for (GameObject* source : originals) {
      // Parents have to come before children in the list: at() throws when the parent's copy is
      // missing, and the catch below then drops the whole copy.
      Transform* copyParent =
          source == &original ? parent : &copies.at(&source->transform().parent()->gameObject())->transform();
      GameObject* copy = engine.CreateGameObject(source->name(), copyParent);
      copies[source] = copy;
      context.Map(source, copy);
      if (root == nullptr) root = copy;
      copy->SetTag(source->tag());
      copy->SetLayer(source->layer());
      Transform& from = source->transform();
      Transform& to = copy->transform();
      to.SetLocalPosition(from.localPosition());
      to.SetLocalRotation(from.localRotation());
      to.SetLocalScale(from.localScale());
      if (!source->activeSelf()) copy->SetActive(false);
      for (const auto& component : source->components()) {
        if (component->IsDestroyRequested()) continue;
        const Component& instance = *component;
        const ComponentType* type = ComponentRegistry::Of(instance);
        if (type == nullptr) {
          Log::Error("Instantiate: " + source->transform().Path() + ": component " +
                     ComponentRegistry::ReadableTypeName(typeid(instance)) +
                     " is not registered and is left out of the copy");
          continue;
        }
        Component* added = copy->AttachComponent(type->create());
        // Component references are looked up by component, so mapping the objects alone would not
        // redirect them.
        context.Map(component.get(), added);
        components.push_back(ComponentCopy{component.get(), added, type});
      }
    }
    // Fields last, when every copy exists for references to point at.
    for (const ComponentCopy& pair : components) {
      pair.type->fields().CopyObject(pair.type->asDescribed(pair.original), pair.type->asDescribed(pair.copy),
                                     context);
      pair.copy->SetEnabled(pair.original->enabled());
    }
    if (pose) {
      root->transform().SetPositionAndRotation(pose->position, pose->rotation);
    } else if (parent == nullptr) {
      // The loop copied only local values. An original at local x 2 under a plain parent at x 10
      // would land at 2 as a root; this puts it at 12.
      root->transform().SetPositionAndRotation(original.transform().position(),
                                               original.transform().rotation());
    }
  } catch (const std::exception& e) {
    Log::Error("Instantiate: copying " + original.transform().Path() + " failed: " + e.what());
    if (root) engine.DestroyImmediate(root);
    root = nullptr;
  }
  // Reached after success and after a caught failure alike, so the batch is closed in both cases.
  engine.EndCreationBatch();
  return root;
}

}  // namespace sky
