#pragma once
// An off-screen picture on the GPU: a camera can draw into it, and materials or UI images sample it through
// TextureRef::renderTextureId. The CPU side is only its size and id; the renderer makes the GPU storage on
// first use and frees it once this object is gone.
#include <cstdint>
#include <memory>

#include "engine/core/Color.h"
#include "engine/render/Image.h"

namespace sky {

class RenderTexture {
 public:
  RenderTexture(int width, int height, bool depth = true);
  ~RenderTexture();
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  [[nodiscard]] uint32_t id() const { return id_; }
  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  [[nodiscard]] bool hasDepth() const { return depth_; }
  // Resizing drops the content.
  void Resize(int width, int height);
  [[nodiscard]] uint64_t version() const { return version_; }
  [[nodiscard]] TextureRef AsTexture() const { return TextureRef{nullptr, id_}; }

  // Fills the picture with a colour at the next frame (before any camera draws into it).
  void RequestClear(Color color);
  // Taken by the renderer: true with the colour when a clear is pending.
  bool TakePendingClear(Color& color);

  // The live render texture with this id, or null.
  [[nodiscard]] static RenderTexture* Find(uint32_t id);

 private:
  uint32_t id_;
  int width_, height_;
  bool depth_;
  uint64_t version_ = 1;
  bool clearPending_ = false;
  Color clearColor_;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

}  // namespace sky
