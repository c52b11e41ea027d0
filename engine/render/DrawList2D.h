#pragma once
// The 2D geometry the UI toolkit hands to the renderer each frame: indexed triangles in screen pixels (origin
// bottom-left, y up) grouped into commands that share a material, a texture and a clip rectangle. The UI
// tessellates everything itself (rounded corners, radial fills, gradients as vertex colours), so a renderer
// only needs three fragment programs and a scissor.
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/platform/Screen.h"
#include "engine/render/Image.h"

namespace sky {

struct UiVertex {
  Vector2 position;  // pixels
  Vector2 uv;
  Color color;  // straight (not premultiplied) alpha
};

enum class UiMaterial : uint8_t {
  Solid,    // colour × texture (white when none)
  SdfText,  // texture's single channel is a signed distance field; 0.5 is the glyph edge
};

struct UiDrawCommand {
  UiMaterial material = UiMaterial::Solid;
  TextureRef texture;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  bool clipped = false;
  Rect clip;                  // pixels, used when clipped
  float sdfSharpness = 1.0f;  // SdfText: screen pixels per distance-field unit, for anti-aliasing width
};

struct DrawList2D {
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<UiDrawCommand> commands;

  void Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
  }
};

}  // namespace sky
