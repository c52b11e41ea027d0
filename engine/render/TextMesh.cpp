/*
 * Turns a string into one mesh of textured glyph quads and keeps the material it is drawn with.
 * BuildMesh lays the text out in font units, aligns the lines, moves the block to its anchor and
 * scales it, caching the result against the inputs it was built from. size() goes through the same
 * build, so it agrees with the mesh, while RenderMaterial copies the public fields into the
 * material when asked. Enabling and disabling only add the component to the render registry and
 * take it out.
 */
#include "engine/render/TextMesh.h"

#include <algorithm>

#include "engine/render/RenderRegistry.h"

namespace sky {

TextMesh::TextMesh() {
  mesh_.name = "Text";
}

TextMesh::~TextMesh() {
  // Removed here too, so the registry keeps no pointer to a dead component when OnDisable has not
  // run.
  RenderRegistry<TextMesh>::Remove(this);
}

void TextMesh::OnEnable() {
  RenderRegistry<TextMesh>::Add(this);
}

void TextMesh::OnDisable() {
  RenderRegistry<TextMesh>::Remove(this);
}

const FontPtr& TextMesh::ResolvedFont() {
  // The default is written into the public field, so later calls reuse it.
  if (!font) font = Font::DefaultText();
  return font;
}

Vector2 TextMesh::size() {
  (void)BuildMesh();
  return size_;
}

const Mesh& TextMesh::BuildMesh() {
  const FontPtr& f = ResolvedFont();
  // builtSize_ starts at -1, so the first call with the default size of 1 builds even for empty
  // text.
  if (builtText_ == text && builtFont_ == f.get() && builtSize_ == characterSize &&
      builtSpacing_ == lineSpacing && builtAnchor_ == anchor && builtAlignment_ == alignment &&
      builtColor_ == color)
    return mesh_;
  builtText_ = text;
  builtFont_ = f.get();
  builtSize_ = characterSize;
  builtSpacing_ = lineSpacing;
  builtAnchor_ = anchor;
  builtAlignment_ = alignment;
  builtColor_ = color;

  mesh_.vertices.clear();
  mesh_.normals.clear();
  mesh_.uvs.clear();
  mesh_.colors.clear();
  mesh_.indices.clear();
  size_ = {};
  if (!f) {
    mesh_.MarkChanged();
    return mesh_;
  }

  // Lay out each line at the origin, then shift lines for alignment and the whole block for the anchor.
  std::u32string codePoints = Font::DecodeUtf8(text);
  struct Line {
    size_t firstVertex = 0;
    float width = 0;
  };
  std::vector<Line> lines(1);
  float lineStep = f->LineHeight() * lineSpacing;
  float penX = 0;
  int lineIndex = 0;
  char32_t previous = 0;
  for (char32_t cp : codePoints) {
    if (cp == U'\n') {
      lines.back().width = penX;
      // A line owns the vertices from its firstVertex up to the next line's.
      lines.push_back({mesh_.vertices.size(), 0});
      penX = 0;
      previous = 0;
      ++lineIndex;
      continue;
    }
    // previous is 0 at the start of each line, so no kerning reaches across a break.
    if (previous != 0) penX += f->Kerning(previous, cp);
    const GlyphMetrics& g = f->Glyph(cp);
    // A glyph without a drawable box, such as a space, adds no quad but still moves the pen.
    if (g.valid && g.width > 0 && g.height > 0) {
      // Baselines go down from y = 0: with a lineStep of 1.2 the third line sits at -2.4.
      float x0 = penX + g.bearingX, y0 = g.bearingY - lineStep * float(lineIndex);
      float x1 = x0 + g.width, y1 = y0 + g.height;
      auto base = uint32_t(mesh_.vertices.size());
      mesh_.vertices.insert(mesh_.vertices.end(),
                            {Vector3{x0, y0, 0}, Vector3{x1, y0, 0}, Vector3{x1, y1, 0}, Vector3{x0, y1, 0}});
      mesh_.uvs.insert(mesh_.uvs.end(),
                       {Vector2{g.u0, g.v0}, Vector2{g.u1, g.v0}, Vector2{g.u1, g.v1}, Vector2{g.u0, g.v1}});
      mesh_.indices.insert(mesh_.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    penX += g.advance;
    previous = cp;
  }
  lines.back().width = penX;

  float widest = 0;
  for (const Line& l : lines)
    widest = std::max(widest, l.width);
  float blockHeight = f->Ascent() - f->Descent() + lineStep * float(lines.size() - 1);
  for (size_t li = 0; li < lines.size(); ++li) {
    // For widths 4 and 2, the second line moves by 1 when centred and by 2 when right-aligned.
    float shift = alignment == TextAlignment::Left     ? 0
                  : alignment == TextAlignment::Center ? (widest - lines[li].width) * 0.5f
                                                       : widest - lines[li].width;
    size_t end = li + 1 < lines.size() ? lines[li + 1].firstVertex : mesh_.vertices.size();
    for (size_t v = lines[li].firstVertex; v < end; ++v)
      mesh_.vertices[v].x += shift;
  }
  // TextAnchor must count row by row from the top left, three to a row: 4 gives column 1, row 1,
  // the centre.
  int column = int(anchor) % 3, row = int(anchor) / 3;
  float anchorX = column == 0 ? 0 : column == 1 ? widest * 0.5f : widest;
  float top = f->Ascent();
  float anchorY = row == 0 ? top : row == 1 ? top - blockHeight * 0.5f : top - blockHeight;
  // Scaled last, because the anchor offsets are in the font's unscaled units.
  for (Vector3& v : mesh_.vertices)
    v = Vector3{v.x - anchorX, v.y - anchorY, 0} * characterSize;
  mesh_.normals.assign(mesh_.vertices.size(), Vector3::Back());
  mesh_.colors.assign(mesh_.vertices.size(), color);
  size_ = Vector2{widest, blockHeight} * characterSize;
  mesh_.MarkChanged();
  return mesh_;
}

const MaterialPtr& TextMesh::RenderMaterial() {
  if (!material_) {
    material_ = Material::Create(Shader::Text, Color::White(), "Text");
    material_->blend = BlendMode::Transparent;
    material_->cull = CullMode::Off;
  }
  material_->depthTest = !overWorld;
  material_->renderQueue = overWorld ? OVER_WORLD_QUEUE : 0;
  const FontPtr& f = ResolvedFont();
  if (f && material_->mainTexture().image != f->Atlas())
    material_->SetTexture(Material::MAIN_TEXTURE, {f->Atlas(), 0});
  if (material_->GetFloat("_OutlineWidth", -1) != outlineWidth)
    material_->SetFloat("_OutlineWidth", outlineWidth);
  if (material_->GetColor("_OutlineColor") != outlineColor)
    material_->SetColor("_OutlineColor", outlineColor);
  return material_;
}

}  // namespace sky
