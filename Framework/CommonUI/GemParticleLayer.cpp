#include "Framework/CommonUI/GemParticleLayer.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "Framework/CommonUI/InventoryEffectsManager.h"
#include "engine/data/Registry.h"
#include "engine/ui/DrawListBuilder.h"
#include "engine/ui/Shapes.h"

namespace sky {

SKY_COMPONENT(GemParticleLayer, "GemParticleLayer") {
  fields.Inherit<ui::Graphic>();
}

namespace {

constexpr float DEGREES_TO_RADIANS = 0.0174532925f;
constexpr float GROW_SECONDS = 0.08f;  // a new particle grows from nothing, so bursts do not pop in

struct Pose {
  Vector2 centre;
  float cosA = 1, sinA = 0;
  [[nodiscard]] Vector2 Apply(Vector2 p) const {
    return {centre.x + p.x * cosA - p.y * sinA, centre.y + p.x * sinA + p.y * cosA};
  }
};

[[nodiscard]] Color Faded(Color c, float alpha) {
  return {c.r, c.g, c.b, c.a * alpha};
}

// A rounded rectangle around `offset` (in the particle's own frame), turned and placed by `pose`.
void EmitRoundedRect(ui::DrawListBuilder& builder, const Pose& pose, Vector2 offset, Vector2 size,
                     float radius, Color color, float fringe) {
  std::vector<Vector2>& shape = builder.scratchC;
  const Rect local{offset.x - size.x * 0.5f, offset.y - size.y * 0.5f, size.x, size.y};
  ui::RoundedRectPolygon(local, radius, 3, shape);
  for (Vector2& p : shape)
    p = pose.Apply(p);
  ui::VertexColoring coloring;
  coloring.base = color;
  ui::EmitPolygon(builder, shape, coloring, fringe);
}

// A convex outline in the particle's frame, scaled by `size`, turned and placed by `pose`.
void EmitConvex(ui::DrawListBuilder& builder, const Pose& pose, std::span<const Vector2> outline, float size,
                Color color, float fringe) {
  std::vector<Vector2>& shape = builder.scratchC;  // EmitPolygon works in scratchD
  shape.clear();
  for (Vector2 p : outline)
    shape.push_back(pose.Apply(p * size));
  ui::VertexColoring coloring;
  coloring.base = color;
  ui::EmitPolygon(builder, shape, coloring, fringe);
}

[[nodiscard]] Color Mixed(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A cut gem seen from the side: a flat crown over a pointed pavilion, counter-clockwise from the tip.
constexpr Vector2 GEM_OUTLINE[] = {
    {0, -0.5f}, {0.5f, 0.14f}, {0.28f, 0.42f}, {-0.28f, 0.42f}, {-0.5f, 0.14f}};
constexpr Vector2 GEM_CROWN[] = {{-0.5f, 0.14f}, {0.5f, 0.14f}, {0.28f, 0.42f}, {-0.28f, 0.42f}};
constexpr Vector2 GEM_SHADED_FACET[] = {{0, -0.5f}, {0.5f, 0.14f}, {0.08f, 0.14f}};
constexpr Vector2 GEM_SHINE[] = {{-0.34f, 0.2f}, {-0.2f, 0.2f}, {-0.1f, 0.36f}, {-0.22f, 0.36f}};

void EmitGem(ui::DrawListBuilder& builder, const Pose& pose, float size, Color face, Color rim, float alpha,
             float fringe) {
  const float rimSize = size * 1.16f;
  // The rim's outline is the gem's, moved down a little so it reads as a thicker edge at the bottom.
  const Pose rimPose{pose.Apply({0, -size * 0.03f}), pose.cosA, pose.sinA};
  EmitConvex(builder, rimPose, GEM_OUTLINE, rimSize, Faded(rim, alpha), fringe);
  EmitConvex(builder, pose, GEM_OUTLINE, size, Faded(face, alpha), fringe);
  EmitConvex(builder, pose, GEM_CROWN, size, Faded(Mixed(face, Color(1, 1, 1, 1), 0.45f), alpha), fringe);
  EmitConvex(builder, pose, GEM_SHADED_FACET, size, Faded(Mixed(face, rim, 0.4f), alpha), fringe);
  EmitConvex(builder, pose, GEM_SHINE, size, Color(1, 1, 1, 0.9f * alpha), fringe);
}

void EmitKey(ui::DrawListBuilder& builder, const Pose& pose, float size, Color face, Color rim, float alpha,
             float fringe) {
  const float bow = size * 0.46f;
  const Vector2 bowCentre{-size * 0.26f, 0};
  // The bow is a ring: a full circle of the rim colour, the face inside, a hole in the middle.
  EmitRoundedRect(builder, pose, bowCentre, {bow, bow}, bow * 0.5f, Faded(rim, alpha), fringe);
  EmitRoundedRect(builder, pose, {size * 0.12f, 0}, {size * 0.56f, size * 0.16f}, size * 0.05f,
                  Faded(rim, alpha), fringe);
  EmitRoundedRect(builder, pose, {size * 0.32f, -size * 0.1f}, {size * 0.09f, size * 0.18f}, size * 0.02f,
                  Faded(rim, alpha), fringe);
  EmitRoundedRect(builder, pose, {size * 0.18f, -size * 0.09f}, {size * 0.08f, size * 0.14f}, size * 0.02f,
                  Faded(rim, alpha), fringe);
  EmitRoundedRect(builder, pose, bowCentre, {bow * 0.74f, bow * 0.74f}, bow * 0.37f, Faded(face, alpha),
                  fringe);
  EmitRoundedRect(builder, pose, {size * 0.12f, 0}, {size * 0.5f, size * 0.08f}, size * 0.03f,
                  Faded(face, alpha), fringe);
  EmitRoundedRect(builder, pose, bowCentre, {bow * 0.3f, bow * 0.3f}, bow * 0.15f, Faded(rim, alpha), fringe);
}

}  // namespace

void GemParticleLayer::Awake() {
  Graphic::Awake();
  raycastTarget = false;
}

void GemParticleLayer::Populate(ui::DrawListBuilder& builder, const Rect& /*rect*/,
                                const ui::GraphicDrawContext& context) {
  const auto* effects = gameObject().GetComponent<InventoryEffectsManager>();
  if (effects == nullptr || !(context.pixelsPerUnit > 0)) return;
  ui::Affine2D toLocal;
  if (!rectTransform().LocalToScreen().Inverse(toLocal)) return;
  builder.SetMaterial(UiMaterial::Solid, TextureRef{});
  const float fringe = 1.0f / context.pixelsPerUnit;
  // Particle sizes are canvas units; this element's units may differ from them by its own scale.
  const float unitsPerCanvasUnit = effects->PixelScale() / context.pixelsPerUnit;
  const float alpha = context.alpha;

  for (const GemParticleEffect& effect : effects->gemEffects()) {
    if (!effect.active) continue;
    for (const GemParticle& p : effect.particles) {
      const float grow = std::min(1.0f, p.age / GROW_SECONDS);
      const float size = effects->gemSettings.size * p.sizeScale * grow * unitsPerCanvasUnit;
      const float angle = p.angle * DEGREES_TO_RADIANS;
      const Pose pose{toLocal.Apply(p.position), std::cos(angle), std::sin(angle)};
      EmitGem(builder, pose, size, effects->gemColor, effects->gemRimColor, alpha, fringe);
    }
  }
  for (const GemParticle& p : effects->keyEffect().particles) {
    const float grow = std::min(1.0f, p.age / GROW_SECONDS);
    const float size = effects->keySettings.size * grow * unitsPerCanvasUnit;
    // Keys lean like the ones in the slots.
    const float angle = 35 * DEGREES_TO_RADIANS;
    const Pose pose{toLocal.Apply(p.position), std::cos(angle), std::sin(angle)};
    EmitKey(builder, pose, size, effects->keyColor, effects->keyRimColor, alpha, fringe);
  }
}

}  // namespace sky
