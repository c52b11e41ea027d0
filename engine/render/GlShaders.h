/*
 * Holds two vertex and fragment shader pairs as raw strings: one for scene meshes, sprites, text,
 * outlines and depth, the other for flat UI. None of the strings has a #version line, so the code
 * that compiles them must put one first, ahead of the defines, as GLSL requires. The stages of a
 * pair meet through their out and in variables, which must match in name and type to link. Both
 * mesh stages need the same mode: for example, vShadowPosition holds real coordinates only if the
 * vertex stage was built with MODE_LIT too.
 */
#pragma once
// GLSL 3.30 sources of the OpenGL renderer. The mesh program is compiled once per mode with a #define in
// front (MODE_LIT, MODE_UNLIT, MODE_PARTICLE, MODE_TEXT, MODE_DEPTH, MODE_OUTLINE) and the quality tier's
// SHADOW_TAPS (1 or 9).
namespace sky::GlShaders {

// In particle mode aNormal carries the sprite's corner offset, not a direction. The outline shift
// is multiplied by clip.w to cancel the later perspective divide, so width 3 in a 1920 pixel wide
// viewport moves a sideways-facing vertex 3 * 2 / 1920 = 0.003125 in device units, 3 pixels at any
// distance. A normal that projects to almost nothing leaves its vertex in place instead of
// dividing by zero. uShadowMatrix must map into 0 to 1, because the fragment stage uses the result
// directly as texture coordinates and depth.
inline constexpr const char* MESH_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec3 aSmoothNormal;

uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform mat4 uShadowMatrix;
uniform float uNormalOffset;
uniform vec2 uViewportSize;
uniform float uOutlineWidth;

out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadowPosition;

void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
#if defined(MODE_PARTICLE)
  // Sprites: the corner offset (already scaled and rotated) is added in view space, so it faces the camera.
  vec4 viewPosition = uView * world;
  viewPosition.xy += aNormal.xy;
  gl_Position = uProjection * viewPosition;
#elif defined(MODE_OUTLINE)
  // Push the vertex out along its smoothed normal as seen on screen, by a constant number of pixels.
  vec4 clip = uProjection * uView * world;
  vec3 n = normalize(uNormalMatrix * aSmoothNormal);
  vec2 direction = (uProjection * uView * vec4(n, 0.0)).xy;
  float len = length(direction);
  direction = len > 1e-6 ? direction / len : vec2(0.0);
  clip.xy += direction * uOutlineWidth * 2.0 / uViewportSize * clip.w;
  gl_Position = clip;
#else
  gl_Position = uProjection * uView * world;
#endif
  vWorldPosition = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv;
  vColor = aColor;
#if defined(MODE_LIT)
  // Normal offset: sampling the shadow map from a point nudged off the surface removes self-shadowing
  // stripes without the gap a large depth bias leaves under objects.
  vec3 n0 = length(vNormal) > 1e-6 ? normalize(vNormal) : vec3(0.0, 1.0, 0.0);
  vShadowPosition = uShadowMatrix * vec4(world.xyz + n0 * uNormalOffset, 1.0);
#else
  vShadowPosition = vec4(0.0);
#endif
}
)";

// Fog factor 1 keeps the full colour: linear fog from 10 to 50 at distance 20 gives 30 / 40 =
// 0.75. Points beyond the shadow map's depth count as lit, and the border fade covers its outer
// twentieth, so 0.025 from the edge shadows have half strength. The wrap leaves 0.15 / 1.15, about
// 0.13, of the light on faces edge-on to it, provided uTowardsLight has unit length. Only particle
// mode reads uHasTexture; lit and unlit meshes always sample uMainTex, so a plain one needs a
// white texture bound. In text, uTextOutline 0.2 moves the outer edge from 0.5 to 0.3.
inline constexpr const char* MESH_FRAGMENT = R"(
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadowPosition;

uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform int uHasTexture;
uniform float uEmission;
uniform vec3 uTowardsLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uLightOn;
uniform sampler2DShadow uShadowMap;
uniform int uShadowOn;
uniform int uReceiveShadows;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParams;  // start, end, density
uniform vec3 uCameraPosition;
uniform vec4 uOutlineColor;
uniform float uTextOutline;

out vec4 fragColor;

vec3 ApplyFog(vec3 color) {
  if (uFogMode == 0) return color;
  float d = length(vWorldPosition - uCameraPosition);
  float f = 1.0;
  if (uFogMode == 1) f = clamp((uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
  else if (uFogMode == 2) f = exp(-uFogParams.z * d);
  else f = exp(-(uFogParams.z * d) * (uFogParams.z * d));
  return mix(uFogColor, color, f);
}

#if defined(MODE_LIT)
// 3 x 3 taps of the hardware-filtered comparison (each already a 2 x 2 bilinear test) give a soft edge of
// about four texels; the low tier's single tap gives one texel of a coarser map. The shadow fades out
// towards the border of the map instead of ending in a line.
float ShadowVisibility() {
  vec3 p = vShadowPosition.xyz / vShadowPosition.w;
  if (p.z >= 1.0) return 1.0;
#if SHADOW_TAPS == 1
  float visibility = texture(uShadowMap, p);
#else
  float sum = 0.0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      sum += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel * 1.25, p.z));
  float visibility = sum / 9.0;
#endif
  vec2 edge = min(p.xy, 1.0 - p.xy);
  float fade = clamp(min(edge.x, edge.y) * 20.0, 0.0, 1.0);
  return mix(1.0, visibility, fade);
}
#endif

void main() {
#if defined(MODE_DEPTH)
  fragColor = vec4(1.0);
#elif defined(MODE_OUTLINE)
  fragColor = uColor;
#elif defined(MODE_TEXT)
  float d = texture(uMainTex, vUv).a;
  float w = max(fwidth(d) * 0.7, 1e-3);
  float fill = smoothstep(0.5 - w, 0.5 + w, d);
  vec4 ink = uColor * vColor;
  if (uTextOutline > 0.0) {
    float outer = smoothstep(0.5 - uTextOutline - w, 0.5 - uTextOutline + w, d);
    vec3 rgb = mix(uOutlineColor.rgb, ink.rgb, fill);
    fragColor = vec4(ApplyFog(rgb), ink.a * outer);
  } else {
    fragColor = vec4(ApplyFog(ink.rgb), ink.a * fill);
  }
  if (fragColor.a < 0.004) discard;
#elif defined(MODE_PARTICLE)
  vec4 sprite;
  if (uHasTexture == 1) {
    sprite = texture(uMainTex, vUv);
  } else {
    float r = length(vUv - vec2(0.5));
    sprite = vec4(1.0, 1.0, 1.0, 1.0 - smoothstep(0.32, 0.5, r));
  }
  vec4 c = uColor * vColor * sprite;
  if (c.a < 0.004) discard;
  fragColor = vec4(ApplyFog(c.rgb), c.a);
#else
  vec4 albedo = uColor * texture(uMainTex, vUv) * vColor;
#if defined(MODE_LIT)
  vec3 n = length(vNormal) > 1e-6 ? normalize(vNormal) : vec3(0.0, 1.0, 0.0);
  if (!gl_FrontFacing) n = -n;
  vec3 light = uAmbient;
  if (uLightOn == 1) {
    // Slightly wrapped diffuse: faces turned a little away still catch some light, which keeps the look soft.
    float diffuse = clamp((dot(n, uTowardsLight) + 0.15) / 1.15, 0.0, 1.0);
    float visibility = 1.0;
    if (uShadowOn == 1 && uReceiveShadows == 1) visibility = mix(1.0, ShadowVisibility(), uShadowStrength);
    light += uLightColor * diffuse * visibility;
  }
  vec3 rgb = mix(albedo.rgb * light, albedo.rgb, clamp(uEmission, 0.0, 1.0));
#else
  vec3 rgb = albedo.rgb;
#endif
  fragColor = vec4(ApplyFog(rgb), albedo.a);
#endif
}
)";

// Positions share the units of uScreenSize, with the origin at the bottom left and y pointing up:
// x = 480 on a 1920 wide screen becomes -0.5.
inline constexpr const char* UI_VERTEX = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
void main() {
  gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
  vUv = aUv;
  vColor = aColor;
}
)";

// With uSdf set, only the texture's alpha is used, as a distance field with its edge at 0.5.
// uSharpness is screen pixels per unit of field, so 4 gives w = 0.125 and a ramp from 0.375 to
// 0.625, one pixel wide. The lower limit prevents a division by zero.
inline constexpr const char* UI_FRAGMENT = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uSdf;
uniform float uSharpness;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTexture, vUv);
  if (uSdf == 0) {
    fragColor = vColor * t;
  } else {
    // Half a screen pixel either side of the edge, in field units.
    float w = 0.5 / max(uSharpness, 1e-3);
    float a = smoothstep(0.5 - w, 0.5 + w, t.a);
    fragColor = vec4(vColor.rgb, vColor.a * a);
  }
}
)";

}  // namespace sky::GlShaders
