#pragma once
// Text standing in the world (names over characters, labels on props): glyph quads from a signed-distance
// font, so it stays sharp at any distance. The text lies in the object's xy plane, read from its -z side
// (a camera looking along +z at it reads left to right); with `billboard` it always turns to the camera.
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/TextAnchor.h"

namespace sky {

template <class T>
class FieldTable;

enum class TextAlignment : uint8_t { Left, Center, Right };

class TextMesh : public Component {
 public:
  static void Describe(FieldTable<TextMesh>& fields);
  TextMesh();
  ~TextMesh() override;

  std::string text;         // UTF-8; '\n' breaks lines
  FontPtr font;             // null: the default text font
  float characterSize = 1;  // world height of one font-size unit (an em)
  float lineSpacing = 1;
  Color color = Color::White();
  TextAnchor anchor = TextAnchor::MiddleCenter;
  TextAlignment alignment = TextAlignment::Center;
  bool billboard = false;
  // An outline around the glyphs, in distance-field units (0 none, up to about 0.4).
  float outlineWidth = 0;
  Color outlineColor = Color::Black();
  // Drawn after and over the whole world, never behind it: names over characters stay readable behind a
  // tall stack or a bridge.
  bool overWorld = false;
  static constexpr int OVER_WORLD_QUEUE = 4000;

  // Glyph quads in local space (positions in the xy plane, UVs into the font atlas, the colour per vertex),
  // rebuilt only when the text, font, size, spacing, anchor or alignment changed.
  [[nodiscard]] const Mesh& BuildMesh();
  [[nodiscard]] const FontPtr& ResolvedFont();
  // Width and height of the laid-out text in local units.
  [[nodiscard]] Vector2 size();
  [[nodiscard]] const MaterialPtr& RenderMaterial();

  void OnEnable() override;
  void OnDisable() override;

 private:
  Mesh mesh_;
  MaterialPtr material_;
  Vector2 size_{};
  std::string builtText_;
  const Font* builtFont_ = nullptr;
  float builtSize_ = -1, builtSpacing_ = -1;
  TextAnchor builtAnchor_ = TextAnchor::MiddleCenter;
  TextAlignment builtAlignment_ = TextAlignment::Center;
  Color builtColor_;
};

}  // namespace sky
