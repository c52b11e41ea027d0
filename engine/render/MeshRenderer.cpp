/*
 * Keeps a renderer's material slots and lists the renderer for view building while it is enabled.
 * Two parallel arrays carry the state: a material per slot and a flag saying whether it counts as
 * this renderer's own. The shared setters clear the flag; GetMaterial copies on first use and sets
 * it.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/RenderRegistry.h"

namespace sky {

MeshRenderer::MeshRenderer(MeshPtr mesh_, MaterialPtr material_) : mesh(std::move(mesh_)) {
  SetSharedMaterial(0, std::move(material_));
}

MeshRenderer::~MeshRenderer() {
  RenderRegistry<MeshRenderer>::Remove(this);
}

void MeshRenderer::OnEnable() {
  RenderRegistry<MeshRenderer>::Add(this);
}

void MeshRenderer::OnDisable() {
  RenderRegistry<MeshRenderer>::Remove(this);
}

// Grows both arrays together so that one index is valid in both; added slots hold a null material
// and count as shared.
void MeshRenderer::EnsureSlot(int index) {
  if (index < 0) return;
  if (size_t(index) >= materials_.size()) {
    materials_.resize(size_t(index) + 1);
    owned_.resize(size_t(index) + 1, false);
  }
}

const MaterialPtr& MeshRenderer::sharedMaterial() const {
  static const MaterialPtr none;
  return materials_.empty() ? none : materials_[0];
}

void MeshRenderer::SetSharedMaterial(int index, MaterialPtr m) {
  if (index < 0) return;
  EnsureSlot(index);
  materials_[size_t(index)] = std::move(m);
  owned_[size_t(index)] = false;
}

void MeshRenderer::SetSharedMaterials(std::vector<MaterialPtr> list) {
  materials_ = std::move(list);
  owned_.assign(materials_.size(), false);
}

MaterialPtr MeshRenderer::GetMaterial(int index) {
  if (index < 0) return nullptr;
  EnsureSlot(index);
  size_t i = size_t(index);
  if (!owned_[i]) {
    // The copy takes the shared material's place in the slot, so drawing uses it from then on.
    materials_[i] = materials_[i] ? materials_[i]->Copy() : Material::Create();
    owned_[i] = true;
  }
  return materials_[i];
}

void MeshRenderer::SetMaterial(int index, MaterialPtr m) {
  if (index < 0) return;
  EnsureSlot(index);
  // Tested before the move below empties m. A null m leaves the slot not owned, so a later
  // GetMaterial creates a material there.
  owned_[size_t(index)] = m != nullptr;
  materials_[size_t(index)] = std::move(m);
}

bool MeshRenderer::HasOwnMaterial(int index) const {
  return index >= 0 && size_t(index) < owned_.size() && owned_[size_t(index)];
}

Bounds MeshRenderer::localBounds() const {
  return mesh ? mesh->bounds() : Bounds{};
}

Bounds MeshRenderer::bounds() const {
  if (!mesh) return Bounds(transform().position(), {});
  return mesh->bounds().Transformed(transform().localToWorldMatrix());
}

}  // namespace sky
