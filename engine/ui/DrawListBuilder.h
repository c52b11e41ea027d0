#pragma once
// Appends UI geometry to a DrawList2D. Triangles that follow each other with the same material, texture,
// clip and sharpness land in one command, so a screen of flat shapes is a handful of draws. Graphics write
// their vertices in element space and the pass maps them to the screen afterwards.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/DrawList2D.h"
#include "engine/ui/Affine2D.h"

namespace sky::ui {

class DrawListBuilder {
 public:
  explicit DrawListBuilder(DrawList2D& list) : list_(&list) {}

  // Starts over on `list` (cleared, its memory kept).
  void Begin(DrawList2D& list);
  // Clip rectangle (screen pixels) for the triangles that follow.
  void SetClip(bool clipped, const Rect& clip);
  // Material and texture for the triangles that follow.
  void SetMaterial(UiMaterial material, const TextureRef& texture, float sdfSharpness = 1.0f);

  uint32_t AddVertex(Vector2 position, Vector2 uv, Color color) {
    list_->vertices.push_back({position, uv, color});
    return uint32_t(list_->vertices.size() - 1);
  }
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    if (stateChanged_) StartCommandIfNeeded();
    auto& indices = list_->indices;
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
    list_->commands.back().indexCount += 3;
  }
  // a, b, c, d in order around the quad.
  void AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
  }

  [[nodiscard]] uint32_t vertexCount() const { return uint32_t(list_->vertices.size()); }
  [[nodiscard]] std::span<UiVertex> VerticesFrom(uint32_t first) {
    return std::span<UiVertex>(list_->vertices).subspan(first);
  }
  // Maps the vertices from `first` on from element space to screen pixels.
  void TransformVertices(uint32_t first, const Affine2D& m);
  [[nodiscard]] uint32_t indexCount() const { return uint32_t(list_->indices.size()); }

  // Reusable buffers for shape building, so a steady frame allocates nothing.
  std::vector<Vector2> scratchA, scratchB, scratchC, scratchD;

 private:
  struct State {
    UiMaterial material = UiMaterial::Solid;
    TextureRef texture;
    bool clipped = false;
    Rect clip;
    float sdfSharpness = 1;
  };
  [[nodiscard]] static bool SameState(const UiDrawCommand& command, const State& state);
  void StartCommandIfNeeded();

  DrawList2D* list_;
  State state_;
  bool stateChanged_ = true;  // the last command may not match state_ any more
};

}  // namespace sky::ui
