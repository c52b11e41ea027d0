#pragma once
// Draws a mesh with one material per sub-mesh. Materials are shared by default: sharedMaterial() is the
// object other renderers may hold too, so changing it changes all of them; material() gives this renderer its
// own copy (made on the first call, returned again afterwards), so changing it changes only this one.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace sky {

template <class T>
class FieldTable;

class MeshRenderer : public Component {
 public:
  static void Describe(FieldTable<MeshRenderer>& fields);
  MeshRenderer() = default;
  MeshRenderer(MeshPtr mesh_, MaterialPtr material_);
  ~MeshRenderer() override;

  MeshPtr mesh;
  bool castShadows = true;
  bool receiveShadows = true;

  // Hiding is disabling: a hidden renderer draws nothing and casts no shadow.
  void SetVisible(bool visible) { SetEnabled(visible); }
  [[nodiscard]] bool visible() const { return enabled(); }

  [[nodiscard]] const MaterialPtr& sharedMaterial() const;
  void SetSharedMaterial(MaterialPtr m) { SetSharedMaterial(0, std::move(m)); }
  void SetSharedMaterial(int index, MaterialPtr m);
  [[nodiscard]] const std::vector<MaterialPtr>& sharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<MaterialPtr> list);

  // This renderer's own copy of slot 0 (or `index`), made on first use.
  [[nodiscard]] MaterialPtr material() { return GetMaterial(0); }
  [[nodiscard]] MaterialPtr GetMaterial(int index);
  // Installs `m` as this renderer's own material: later material() calls return it without copying.
  void SetMaterial(MaterialPtr m) { SetMaterial(0, std::move(m)); }
  void SetMaterial(int index, MaterialPtr m);
  [[nodiscard]] bool HasOwnMaterial(int index = 0) const;

  // Local box of the mesh, and the world box after the object's transform (the object's position with zero
  // size when there is no mesh).
  [[nodiscard]] Bounds localBounds() const;
  [[nodiscard]] Bounds bounds() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void EnsureSlot(int index);
  std::vector<MaterialPtr> materials_;
  std::vector<bool> owned_;
};

}  // namespace sky
