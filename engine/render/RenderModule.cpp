/*
 * Turns the enabled render components into one RenderView per camera and hands each view to the
 * renderer. OnRender drives the frame in a fixed order: begin, build and draw the views, draw the
 * overlays, answer the picture requests, end. Debug lines, overlay sources and picture requests
 * collect in the module between frames. BuildView refills the same view_ for each camera, so a
 * view has to be drawn before the next one is built. renderer_ is never null, because a null
 * renderer fills the gap.
 */
#include "engine/render/RenderModule.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"

namespace sky {
namespace {

// Six planes (a, b, c, d) with the inside where a·x + b·y + c·z + d >= 0, taken from the rows of the
// view-projection matrix (Gribb and Hartmann, "Fast Extraction of Viewing Frustum Planes from the
// World-View-Projection Matrix").
struct Frustum {
  float planes[6][4];

  // A clip-space point is inside when -w <= x <= w, and likewise for y and z. Axis x therefore
  // gives planes 0 (w + x >= 0) and 1 (w - x >= 0), y gives 2 and 3, z 4 and 5. They are not
  // normalised, so only the sign of a distance has meaning.
  explicit Frustum(const Matrix4& m) {
    for (int i = 0; i < 3; ++i) {
      for (int sign = 0; sign < 2; ++sign) {
        float* p = planes[i * 2 + sign];
        float s = sign == 0 ? 1.0f : -1.0f;
        for (int c = 0; c < 4; ++c)
          p[c] = m.At(3, c) + s * m.At(i, c);
      }
    }
  }
  // r is the box's reach along the plane's normal, s the place of its centre. With the plane (1,
  // 0, 0, 5) and x extent 2, a centre at x = -6 gives -1 + 2 and stays; at x = -8 it gives -3 + 2
  // and is culled. A box just past a frustum corner can still pass.
  [[nodiscard]] bool Intersects(const Bounds& b) const {
    for (const auto& p : planes) {
      float r = b.extents.x * std::fabs(p[0]) + b.extents.y * std::fabs(p[1]) + b.extents.z * std::fabs(p[2]);
      float s = p[0] * b.center.x + p[1] * b.center.y + p[2] * b.center.z + p[3];
      if (s + r < 0) return false;
    }
    return true;
  }
};

// The scenes of the current engine, so that components of another engine in the same process are skipped.
class SceneFilter {
 public:
  SceneFilter() {
    if (Engine* engine = Engine::CurrentOrNull())
      for (Scene* s : engine->LoadedScenes())
        scenes_.insert(s);
  }
  [[nodiscard]] bool Accepts(const Component& c) const {
    return c.isActiveAndEnabled() && !c.IsDestroyRequested() && scenes_.count(c.gameObject().scene()) > 0;
  }

 private:
  std::unordered_set<const Scene*> scenes_;
};

// The sort key of the draw lists; BuildView's sorts take a larger value as farther away.
float ViewDepth(const Matrix4& view, Vector3 world) {
  return view.MultiplyPoint3x4(world).z;
}

// Light-space box around the part of the view that gets shadows: the bounding sphere of the camera's frustum
// slice out to the shadow distance. A sphere keeps its size however the camera turns, and snapping its centre
// to whole shadow texels keeps the shadow edges still as the camera moves.
void SetUpShadows(const Camera& camera, const RenderSettings& settings, LightSetup& light) {
  // With near 0.3, far 1000 and a shadow distance of 45 the slice runs from 0.3 to 45. A shadow
  // distance below near + 1 is raised to that.
  float nearClip = std::max(camera.nearClipPlane, 1e-3f);
  float farClip = std::min(camera.farClipPlane, std::max(settings.shadowDistance, nearClip + 1));
  Vector3 corners[8];
  int k = 0;
  for (float z : {nearClip, farClip})
    for (float y : {0.0f, 1.0f})
      for (float x : {0.0f, 1.0f})
        corners[k++] = camera.ViewportToWorldPoint({x, y, z});
  Vector3 centre;
  for (const Vector3& c : corners)
    centre += c / 8.0f;
  float radius = 0;
  for (const Vector3& c : corners)
    radius = std::max(radius, Vector3::Distance(c, centre));
  radius = std::ceil(radius * 2.0f) / 2.0f;  // half-metre steps: resizing the window does not shimmer

  int resolution = std::clamp(settings.shadowResolution, 256, 8192);
  float texel = 2 * radius / float(resolution);
  Vector3 forward = -light.towardsLight;
  // LookRotation needs an up vector that is not parallel to forward, which world up would be under
  // a light shining straight down.
  Vector3 up = std::fabs(forward.y) > 0.99f ? Vector3::Forward() : Vector3::Up();
  Matrix4 rotationOnly = Matrix4::Rotate(Quaternion::LookRotation(forward, up)).Inverse();
  Vector3 centreInLight = rotationOnly.MultiplyPoint3x4(centre);
  // With texels of 0.25, x = 1.1 snaps to 1.0. The rotation carries no translation, so the grid is
  // fixed to the world origin. z is left alone because it is depth, not a position in the map.
  centreInLight.x = std::floor(centreInLight.x / texel) * texel;
  centreInLight.y = std::floor(centreInLight.y / texel) * texel;
  // Casters up to this far beyond the sphere towards the light still throw their shadow into it.
  constexpr float CASTER_REACH = 60;
  // With radius 32 and a centre at z = 10 the near plane sits at -82 and the depth range is 124,
  // which ends at 42, the far side of the sphere.
  float nearInLight = centreInLight.z - radius - CASTER_REACH;
  Matrix4 view = Matrix4::Translate({-centreInLight.x, -centreInLight.y, -nearInLight}) * rotationOnly;
  Matrix4 projection = Matrix4::Orthographic(radius, 1, 0, 2 * radius + CASTER_REACH);
  light.shadowViewProjection = projection * view;
  light.shadowTexelWorldSize = texel;
  light.shadowResolution = resolution;
}

}  // namespace

RenderModule::RenderModule(std::unique_ptr<Renderer> renderer) : renderer_(std::move(renderer)) {
  if (!renderer_) renderer_ = std::make_unique<NullRenderer>();
  lines_.name = "DebugLines";
  lines_.topology = MeshTopology::Lines;
  lines_.dynamic = true;
}

RenderModule::~RenderModule() {
  // Whoever waits for a picture hears that it will not come.
  for (auto& request : screenshots_) {
    if (request.done) request.done(false, "the renderer shut down before the frame was drawn");
    if (request.capture) request.capture(nullptr);
  }
}

RenderModule* RenderModule::Current() {
  Engine* engine = Engine::CurrentOrNull();
  return engine ? engine->GetModule<RenderModule>() : nullptr;
}

// Values set on the fallback stay there: a module created later starts from its own defaults.
RenderSettings& RenderSettings::Current() {
  if (RenderModule* module = RenderModule::Current()) return module->settings();
  static RenderSettings fallback;
  return fallback;
}

// The old renderer is destroyed here, so references from renderer() end with it. Overlays, lines
// and waiting requests pass to the new one.
void RenderModule::SetRenderer(std::unique_ptr<Renderer> renderer) {
  renderer_ = renderer ? std::move(renderer) : std::make_unique<NullRenderer>();
}

// Ids only count up, so a removed one is not handed out again. The stable sort leaves equal orders
// as registered: adding orders 0, 10 and 0 gives ids 1, 2 and 3, drawn as 1, 3, 2.
int RenderModule::AddOverlaySource(OverlaySource source, int order) {
  int id = nextOverlayId_++;
  overlays_.push_back({id, order, std::move(source)});
  std::stable_sort(overlays_.begin(), overlays_.end(),
                   [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
  return id;
}

// An unknown id removes nothing. A source removed while overlays are being drawn may still run in
// that frame, because OnRender walks a copy.
void RenderModule::RemoveOverlaySource(int id) {
  std::erase_if(overlays_, [&](const Overlay& o) { return o.id == id; });
}

void RenderModule::DrawLine(Vector3 from, Vector3 to, Color color) {
  // Taken before the insert, this is the index of the line's first vertex: the third line uses 4
  // and 5.
  auto base = uint32_t(lines_.vertices.size());
  lines_.vertices.insert(lines_.vertices.end(), {from, to});
  lines_.colors.insert(lines_.colors.end(), {color, color});
  lines_.indices.insert(lines_.indices.end(), {base, base + 1});
}

void RenderModule::RequestScreenshot(std::string path, ScreenshotDone done) {
  screenshots_.push_back({std::move(path), std::move(done), nullptr});
}

void RenderModule::RequestCapture(std::function<void(ImagePtr)> done) {
  screenshots_.push_back({"", nullptr, std::move(done)});
}

// Light and shadows are set before the draw lists, because culling the casters needs them. Draw
// items hold raw pointers to meshes and materials, so the view is valid only while those live.
void RenderModule::BuildView(Camera& camera, RenderView& view) {
  SceneFilter filter;
  view.opaque.clear();
  view.blended.clear();
  view.shadowCasters.clear();
  view.outlines.clear();
  view.lines = nullptr;

  view.view = camera.worldToCameraMatrix();
  view.projection = camera.projectionMatrix();
  view.cameraPosition = camera.transform().position();
  view.cameraRotation = camera.transform().rotation();
  view.viewport = camera.pixelRect();
  view.targetTexture = camera.targetTexture ? camera.targetTexture->id() : 0;
  view.targetWidth = camera.targetWidth();
  view.targetHeight = camera.targetHeight();
  view.clear = camera.clearFlags;
  view.background = camera.backgroundColor;

  // view is reused, so without this reset a previous camera's light would remain when there is no
  // main light.
  view.light = {};
  view.light.ambient = settings_.ambientLight;
  if (Light* light = Light::main()) {
    view.light.enabled = true;
    view.light.towardsLight = (-light->transform().forward()).Normalized();
    Color c = light->color * std::max(0.0f, light->intensity);
    view.light.color = c.WithAlpha(1);
    view.light.shadows =
        light->shadows && camera.allowShadows && settings_.shadowDistance > 0 && light->shadowStrength > 0;
    view.light.shadowStrength = Mathf::Clamp01(light->shadowStrength);
    if (view.light.shadows) SetUpShadows(camera, settings_, view.light);
  }
  view.fog = {settings_.fog,
              settings_.fogMode,
              settings_.fogColor,
              settings_.fogStartDistance,
              settings_.fogEndDistance,
              settings_.fogDensity};

  Frustum frustum(view.projection * view.view);
  Frustum shadowFrustum(view.light.shadowViewProjection);
  auto add = [&](const Mesh* mesh, SubMesh range, const Material* material, const Matrix4& model,
                 Vector3 centre, bool receiveShadows) {
    if (range.indexCount == 0 || material == nullptr) return;
    DrawItem item{mesh, range, material, model, ViewDepth(view.view, centre), receiveShadows};
    (material->IsBlended() ? view.blended : view.opaque).push_back(item);
  };

  for (MeshRenderer* r : RenderRegistry<MeshRenderer>::All()) {
    if (!r->mesh || !filter.Accepts(*r) || !camera.CullsLayer(r->gameObject().layer())) continue;
    const Mesh& mesh = *r->mesh;
    if (mesh.vertices.empty() || mesh.indices.empty()) continue;
    Matrix4 model = r->transform().localToWorldMatrix();
    Bounds world = mesh.bounds().Transformed(model);
    bool visible = frustum.Intersects(world);
    // A mesh outside the view is kept when its shadow can fall into it; it then joins only the
    // shadow casters.
    bool casts = view.light.shadows && r->castShadows && shadowFrustum.Intersects(world);
    if (!visible && !casts) continue;
    const auto& materials = r->sharedMaterials();
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
      // Submeshes past the last material are not drawn: three submeshes with two materials draw
      // the first two.
      const Material* material = s < int(materials.size()) ? materials[size_t(s)].get() : nullptr;
      if (material == nullptr) continue;
      if (visible) add(&mesh, mesh.GetSubMesh(s), material, model, world.center, r->receiveShadows);
      if (casts && !material->IsBlended() && material->shader == Shader::Lit)
        view.shadowCasters.push_back({&mesh, mesh.GetSubMesh(s), material, model, 0, false});
    }
  }

  for (ParticleSystem* p : RenderRegistry<ParticleSystem>::All()) {
    if (p->particleCount() == 0 || !filter.Accepts(*p) || !camera.CullsLayer(p->gameObject().layer()))
      continue;
    const Mesh& mesh = p->BuildRenderMesh();
    if (mesh.indices.empty()) continue;
    // World-space particles already hold world positions; applying the transform would move them
    // twice.
    Matrix4 model = p->worldSpace ? Matrix4::Identity() : p->transform().localToWorldMatrix();
    Bounds world = mesh.bounds().Transformed(model);
    world.extents += Vector3{1, 1, 1} * 0.5f;  // sprites reach past their centres
    if (!frustum.Intersects(world)) continue;
    add(&mesh, mesh.GetSubMesh(0), p->RenderMaterial().get(), model, world.center, false);
  }

  for (TrailRenderer* t : RenderRegistry<TrailRenderer>::All()) {
    if (!filter.Accepts(*t) || !camera.CullsLayer(t->gameObject().layer())) continue;
    // The trail is built for this camera's position and in world space, hence the untransformed
    // bounds and the identity matrix.
    const Mesh& mesh = t->BuildRenderMesh(view.cameraPosition);
    if (mesh.indices.empty()) continue;
    Bounds world = mesh.bounds();
    if (!frustum.Intersects(world)) continue;
    add(&mesh, mesh.GetSubMesh(0), t->RenderMaterial().get(), Matrix4::Identity(), world.center, false);
  }

  for (TextMesh* t : RenderRegistry<TextMesh>::All()) {
    if (t->text.empty() || !filter.Accepts(*t) || !camera.CullsLayer(t->gameObject().layer())) continue;
    const Mesh& mesh = t->BuildMesh();
    if (mesh.indices.empty()) continue;
    const Transform& tr = t->transform();
    Matrix4 model = t->billboard ? Matrix4::TRS(tr.position(), view.cameraRotation, tr.lossyScale())
                                 : tr.localToWorldMatrix();
    Bounds world = mesh.bounds().Transformed(model);
    if (!frustum.Intersects(world)) continue;
    add(&mesh, mesh.GetSubMesh(0), t->RenderMaterial().get(), model, world.center, false);
  }

  int group = 0;
  for (Outline* o : RenderRegistry<Outline>::All()) {
    if (!filter.Accepts(*o) || o->width <= 0 || o->color.a <= 0) continue;
    ++group;
    // Widths are relative to a target 1280 pixels tall: a width of 4 becomes 2 at 640.
    float scale = float(view.targetHeight) / 1280.0f;
    for (MeshRenderer* r : o->gameObject().GetComponentsInChildren<MeshRenderer>()) {
      if (!r->mesh || !r->enabled() || !camera.CullsLayer(r->gameObject().layer())) continue;
      Matrix4 model = r->transform().localToWorldMatrix();
      if (!frustum.Intersects(r->mesh->bounds().Transformed(model))) continue;
      view.outlines.push_back({r->mesh.get(), model, o->color, o->width * scale, o->mode, group});
    }
  }

  // This points at the module's own mesh, so OnRender may clear the lines only after the views are
  // drawn.
  if (!lines_.indices.empty() && view.targetTexture == 0) view.lines = &lines_;

  // Within a queue near surfaces come first, so those behind them can fail the depth test before
  // being shaded.
  std::stable_sort(view.opaque.begin(), view.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.material->renderQueue != b.material->renderQueue)
      return a.material->renderQueue < b.material->renderQueue;
    return a.viewDepth < b.viewDepth;
  });
  // Within a queue far surfaces come first, since blending needs what lies behind already drawn:
  // depths 3, 9, 5 become 9, 5, 3.
  std::stable_sort(view.blended.begin(), view.blended.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.material->renderQueue != b.material->renderQueue)
      return a.material->renderQueue < b.material->renderQueue;
    return a.viewDepth > b.viewDepth;
  });
}

void RenderModule::OnRender() {
  // Waiting pictures stay queued here, while the next branch answers them at once. Both drop the
  // lines, which would otherwise pile up.
  if (skipDrawing) {
    lines_.vertices.clear();
    lines_.colors.clear();
    lines_.indices.clear();
    return;
  }
  if (renderer_->IsNull() && !buildViewsWithoutRenderer) {
    FinishScreenshots();
    lines_.vertices.clear();
    lines_.colors.clear();
    lines_.indices.clear();
    return;
  }
  renderer_->BeginFrame(Screen::width(), Screen::height());
  // DrawLine writes the arrays directly, so the change is announced here, before any view uses
  // them.
  lines_.MarkChanged();
  for (Camera* camera : Camera::allCameras()) {
    BuildView(*camera, view_);
    renderer_->DrawView(view_);
  }
  // A source may add or remove sources while drawing; walk a copy.
  std::vector<Overlay> overlays = overlays_;
  for (const Overlay& overlay : overlays) {
    if (!overlay.source) continue;
    const DrawList2D* list = overlay.source();
    if (list != nullptr && !list->commands.empty()) renderer_->DrawOverlay(*list);
  }
  // After the overlays, so that they are in the picture, and before the frame is closed.
  FinishScreenshots();
  renderer_->EndFrame();
  lines_.vertices.clear();
  lines_.colors.clear();
  lines_.indices.clear();
}

void RenderModule::FinishScreenshots() {
  if (screenshots_.empty()) return;
  // Moving the queue out lets a callback ask for another picture without changing the list being
  // walked; that request waits for a later frame.
  std::vector<ScreenshotRequest> requests = std::move(screenshots_);
  screenshots_.clear();
  auto image = std::make_shared<Image>();
  std::string error;
  // One capture serves all requests, so the capture callbacks share a single Image.
  bool captured = renderer_->CaptureFrame(*image, error);
  for (auto& request : requests) {
    if (request.capture) {
      request.capture(captured ? image : nullptr);
      continue;
    }
    // A copy per request, so one file's write error does not turn up in the next one's message.
    std::string why = error;
    bool ok = captured && WritePng(request.path, *image, why);
    if (!ok) Log::Warning("Screenshot " + request.path + " failed: " + why);
    if (request.done) request.done(ok, ok ? request.path : why);
  }
}

bool WritePng(const std::string& path, const Image& image, std::string& error) {
  // The signs are checked before the casts, since a negative size would turn into a huge one.
  if (image.format != ImageFormat::RGBA8 || image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < size_t(image.width) * size_t(image.height) * 4) {
    error = "the picture is empty or not RGBA";
    return false;
  }
  if (path.empty()) {
    error = "no file name";
    return false;
  }
  // PNG rows run top-down.
  size_t stride = size_t(image.width) * 4;
  std::vector<uint8_t> flipped(stride * size_t(image.height));
  for (int y = 0; y < image.height; ++y)
    std::copy_n(image.pixels.data() + size_t(image.height - 1 - y) * stride, stride,
                flipped.data() + size_t(y) * stride);
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, flipped.data(), int(stride))) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace sky
