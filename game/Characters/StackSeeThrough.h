#pragma once
// Keeps the player's figure in sight behind its own stack: the carried blocks that stand between the camera
// and the figure on screen draw partly see-through. Drawing only: the blocks keep their place, colliders and
// colours, and nothing is done where no picture is drawn (headless).
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"

namespace sky {
class Camera;
class MeshRenderer;
template <class T>
class FieldTable;

class StackSeeThrough : public sky::Component {
 public:
  static constexpr float SEE_THROUGH_ALPHA = 0.35f;

  // Where a box lands on screen: its extent in viewport units and how far its centre is along the view.
  struct ScreenBox {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    float depth = 0;
  };

  // Which blocks hide the figure: those overlapping it on screen with their centre nearer to the camera.
  [[nodiscard]] static std::vector<bool> BlocksHidingFigure(const ScreenBox& figure,
                                                            const std::vector<ScreenBox>& blocks);
  [[nodiscard]] static ScreenBox Project(const sky::Camera& camera, const sky::Bounds& bounds);

  static void Describe(sky::FieldTable<StackSeeThrough>& fields);

 protected:
  void LateUpdate() override;
  void OnDisable() override;

 private:
  struct Swapped {
    sky::Ref<sky::MeshRenderer> renderer;
    int slot = 0;
    bool owned = false;
    MaterialPtr original;
    MaterialPtr seeThrough;
  };
  struct Cached {
    std::weak_ptr<Material> original;
    uint64_t version = 0;
    MaterialPtr seeThrough;
  };

  void RestoreAll();
  MaterialPtr SeeThroughOf(const MaterialPtr& original);

  std::vector<Swapped> swapped_;
  std::unordered_map<const Material*, Cached> cache_;
};

}  // namespace sky
