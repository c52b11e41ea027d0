/*
 * Turns a live object and everything below it into JSON, depth first. WriteObjectTree makes one
 * WriteContext on the root and hands it down the whole recursion, so every field at any depth is
 * written against the same root.
 */
#include "engine/data/TemplateWriter.h"

#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/LayerNames.h"

namespace sky {
namespace {

// Settings equal to their defaults are left out, as an author would write the file.
Json WriteObject(const GameObject& object, WriteContext& context) {
  Json out = Json::object();
  out["name"] = object.name();
  if (!object.activeSelf()) out["active"] = false;
  // Layer 0 is omitted; another layer goes out by name, or as its number when LayerNames gives an
  // empty name.
  if (object.layer() != 0) {
    std::string layerName = LayerNames::ToName(object.layer());
    out["layer"] = layerName.empty() ? Json(object.layer()) : Json(layerName);
  }
  if (object.tag() != "Untagged") out["tag"] = object.tag();
  const Transform& transform = object.transform();
  if (transform.localPosition() != Vector3::Zero())
    out["position"] = FieldCodec<Vector3>::Write(transform.localPosition(), context);
  if (transform.localRotation() != Quaternion::Identity())
    out["rotation"] = FieldCodec<Quaternion>::Write(transform.localRotation(), context);
  if (transform.localScale() != Vector3::One())
    out["scale"] = FieldCodec<Vector3>::Write(transform.localScale(), context);

  Json components = Json::array();
  for (const auto& component : object.components()) {
    if (component->IsDestroyRequested()) continue;
    // Through this reference typeid yields the component's actual class for the warning, where the
    // pointer would yield only the pointer's type.
    const Component& instance = *component;
    const ComponentType* type = ComponentRegistry::Of(instance);
    if (type == nullptr) {
      Log::Warning("Saving " + transform.Path() + ": component " +
                   ComponentRegistry::ReadableTypeName(typeid(instance)) +
                   " is not registered and is left out");
      continue;
    }
    Json entry = Json::object();
    entry["type"] = type->name;
    if (!component->enabled()) entry["enabled"] = false;
    Json fields = type->fields().WriteObject(type->asDescribed(component.get()), context);
    // Fields sit beside "type" and "enabled" in one flat object, so a described field with either
    // name would replace that entry.
    for (auto it = fields.begin(); it != fields.end(); ++it)
      entry[it.key()] = std::move(it.value());
    components.push_back(std::move(entry));
  }
  if (!components.empty()) out["components"] = std::move(components);

  Json children = Json::array();
  // A child marked for destruction is dropped with its whole subtree.
  for (const Transform* child : transform.children())
    if (!child->gameObject().IsDestroyRequested())
      children.push_back(WriteObject(child->gameObject(), context));
  if (!children.empty()) out["children"] = std::move(children);
  return out;
}

}  // namespace

Json WriteObjectTree(const GameObject& root) {
  WriteContext context(&root);
  return WriteObject(root, context);
}

}  // namespace sky
