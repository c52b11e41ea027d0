#pragma once
// A CPU-side picture (RGBA8 or single-channel A8) that the renderer uploads on first use and again whenever
// `version` changes. Font atlases, generated icons and decoded video frames are Images; the null renderer
// never uploads anything, so headless runs keep working with the same objects.
#include <cstdint>
#include <memory>
#include <vector>

namespace sky {

enum class ImageFormat : uint8_t { RGBA8, A8 };

struct Image {
  int width = 0;
  int height = 0;
  ImageFormat format = ImageFormat::RGBA8;
  std::vector<uint8_t> pixels;  // rows bottom-up, tightly packed
  uint64_t version = 1;         // bump after changing pixels
  bool smooth = true;           // linear filtering (false: nearest)

  [[nodiscard]] static int BytesPerPixel(ImageFormat f) { return f == ImageFormat::RGBA8 ? 4 : 1; }
};

using ImagePtr = std::shared_ptr<Image>;

// What a 2D draw or a material samples: an Image, or a GPU-only render texture by id (0 = plain white).
struct TextureRef {
  ImagePtr image;
  uint32_t renderTextureId = 0;
  [[nodiscard]] bool IsWhite() const { return !image && renderTextureId == 0; }
};

}  // namespace sky
