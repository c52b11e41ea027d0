/*
 * Draws 3D views and 2D overlays with OpenGL 3.3 into an offscreen frame, then copies that to the
 * window. A frame runs BeginFrame, then DrawView and DrawOverlay calls, perhaps CaptureFrame, then
 * EndFrame. Below full render scale the views first go to a smaller scene target, which is
 * stretched into the frame before the first overlay or at the end. Meshes, images and render
 * textures get GPU copies on first use, held in maps and freed by a periodic sweep. The GL context
 * must be current throughout.
 */
#include "engine/render/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/GlShaders.h"
#include "engine/render/RenderTexture.h"

namespace sky {
namespace {

constexpr int64_t EVICT_AFTER_FRAMES = 180;  // GPU copies unused this long are freed
// With a sweep each 60 frames, an unused copy is freed 181 to 240 frames after its last use.
constexpr int SWEEP_EVERY_FRAMES = 60;

// The values index both MODE_DEFINES and programs_, so a new mode needs its define at the same
// position, before MODE_COUNT.
enum ProgramMode { MODE_LIT, MODE_UNLIT, MODE_PARTICLE, MODE_TEXT, MODE_DEPTH, MODE_OUTLINE, MODE_COUNT };
constexpr const char* MODE_DEFINES[MODE_COUNT] = {"MODE_LIT",  "MODE_UNLIT", "MODE_PARTICLE",
                                                  "MODE_TEXT", "MODE_DEPTH", "MODE_OUTLINE"};

// A linked shader program with its uniform locations remembered by name. The Set calls act on the
// program in use, so glUseProgram must have selected this one first.
struct Program {
  GLuint id = 0;
  std::unordered_map<std::string, GLint> locations;
  uint64_t passStamp = 0;  // the pass whose per-view uniforms are loaded

  // A name the shader lacks gives -1, which is remembered like the others; GL ignores a uniform
  // set at -1. Use can therefore set the same names on modes that may compile some of them out.
  GLint Loc(const char* name) {
    auto it = locations.find(name);
    if (it != locations.end()) return it->second;
    GLint loc = glGetUniformLocation(id, name);
    locations.emplace(name, loc);
    return loc;
  }
  void Set(const char* name, int v) { glUniform1i(Loc(name), v); }
  void Set(const char* name, float v) { glUniform1f(Loc(name), v); }
  void Set(const char* name, Vector2 v) { glUniform2f(Loc(name), v.x, v.y); }
  void Set(const char* name, Vector3 v) { glUniform3f(Loc(name), v.x, v.y, v.z); }
  void Set(const char* name, Color c) { glUniform4f(Loc(name), c.r, c.g, c.b, c.a); }
  void SetRgb(const char* name, Color c) { glUniform3f(Loc(name), c.r, c.g, c.b); }
  void Set(const char* name, const Matrix4& m) { glUniformMatrix4fv(Loc(name), 1, GL_FALSE, m.m.data()); }
  void Set(const char* name, const float (&m)[9]) { glUniformMatrix3fv(Loc(name), 1, GL_FALSE, m); }
};

GLuint Compile(GLenum type, const std::string& source, std::string& error) {
  GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof(log) - 1, nullptr, log);
    error = std::string("shader compile failed: ") + log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

bool Link(Program& program, const std::string& header, const char* vertex, const char* fragment,
          std::string& error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, header + vertex, error);
  if (!vs) return false;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, header + fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  program.id = glCreateProgram();
  glAttachShader(program.id, vs);
  glAttachShader(program.id, fs);
  glLinkProgram(program.id);
  // A shader attached to a program is only marked for deletion here and goes away with the
  // program, so nothing more has to be tracked.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program.id, sizeof(log) - 1, nullptr, log);
    error = std::string("shader link failed: ") + log;
    glDeleteProgram(program.id);
    program.id = 0;
    return false;
  }
  return true;
}

// Inverse transpose of the upper 3 x 3, column-major, so normals stay perpendicular under non-uniform scale.
void NormalMatrix(const Matrix4& model, float (&out)[9]) {
  Matrix4 inverse = model.Inverse();
  // Reading row c, column r of the inverse while writing column c is what transposes it. Example:
  // a scale of (2, 1, 1) turns the normal (1, 1, 0) into (0.5, 1, 0), still perpendicular to the
  // stretched edge (2, -1, 0).
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r)
      out[c * 3 + r] = inverse.At(c, r);
}

// Only the sign matters to Draw: a scale of (-1, 1, 1) gives -1, meaning the transform mirrors the
// mesh.
float Determinant3(const Matrix4& m) {
  return m.At(0, 0) * (m.At(1, 1) * m.At(2, 2) - m.At(1, 2) * m.At(2, 1)) -
         m.At(0, 1) * (m.At(1, 0) * m.At(2, 2) - m.At(1, 2) * m.At(2, 0)) +
         m.At(0, 2) * (m.At(1, 0) * m.At(2, 1) - m.At(1, 1) * m.At(2, 0));
}

// Normals averaged over vertices that share a position, so an outline pushed along them has no cracks at
// hard edges (a box's faces have split normals).
std::vector<Vector3> SmoothNormals(const Mesh& mesh) {
  struct Key {
    int32_t x, y, z;
    bool operator==(const Key&) const = default;
  };
  struct Hash {
    size_t operator()(const Key& k) const {
      return size_t(k.x) * 73856093u ^ size_t(k.y) * 19349663u ^ size_t(k.z) * 83492791u;
    }
  };
  // Positions are matched on a grid of 0.0001 units, so tiny rounding differences still meet:
  // 0.50004 and 0.49996 both become 5000.
  auto keyOf = [](Vector3 p) {
    return Key{int32_t(std::lround(p.x * 1e4f)), int32_t(std::lround(p.y * 1e4f)),
               int32_t(std::lround(p.z * 1e4f))};
  };
  std::unordered_map<Key, Vector3, Hash> sums;
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3::Up();
    sums[keyOf(mesh.vertices[i])] += n;
  }
  std::vector<Vector3> out(mesh.vertices.size());
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    Vector3 n = sums[keyOf(mesh.vertices[i])];
    // At a box corner (1, 0, 0), (0, 1, 0) and (0, 0, 1) combine to about (0.58, 0.58, 0.58).
    // Opposite normals, as on a double-sided sheet, cancel out and fall back to up, since a zero
    // vector has no direction.
    out[i] = n.SqrMagnitude() > 1e-12f ? n.Normalized() : Vector3::Up();
  }
  return out;
}

// Owns the GL objects behind its maps and frame buffers. The constructor only stores the options;
// Init does the GL work and must return true before a frame is begun.
class GlRenderer final : public Renderer {
 public:
  explicit GlRenderer(const GlRendererOptions& options) : options_(options) {}
  ~GlRenderer() override;
  bool Init(std::string& error);

  [[nodiscard]] const char* Name() const override { return "opengl"; }
  [[nodiscard]] RenderQuality quality() const override { return quality_; }
  [[nodiscard]] RenderQualityLook look() const override { return look_; }
  void BeginFrame(int width, int height) override;
  void DrawView(const RenderView& view) override;
  void DrawOverlay(const DrawList2D& list) override;
  bool CaptureFrame(Image& out, std::string& error) override;
  void EndFrame() override;

 private:
  // Version 0 means nothing usable has been uploaded. smoothVbo is made only for meshes that are
  // outlined.
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0, smoothVbo = 0;
    uint64_t version = 0, smoothVersion = 0;
    int64_t lastUsed = 0;
  };
  struct GpuTexture {
    // Weak, so the cache never keeps an image alive; Sweep drops the texture once the image is
    // gone.
    std::weak_ptr<Image> image;
    GLuint id = 0;
    uint64_t version = 0;
    int width = 0, height = 0;
    ImageFormat format = ImageFormat::RGBA8;
    bool smooth = true;
    int64_t lastUsed = 0;
  };
  struct GpuTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    bool hasDepth = false;
  };

  bool AllocateFrame(int width, int height);
  bool AllocateMultisampledFrame(int width, int height);
  bool AllocateSingleSampledFrame(int width, int height);
  bool AllocateScene(int width, int height);
  void FreeFrame();
  void SettleQuality();
  // With multisampling the finished picture is the resolved copy; without it the frame draws
  // straight into resolveColor_, and resolveFbo_ stays 0.
  [[nodiscard]] GLuint FinishedFrameFbo() const { return samples_ > 0 ? resolveFbo_ : frameFbo_; }
  // Binds the buffer a view for the screen draws into and scales its viewport to it.
  void BindScreenTarget(int& x, int& y, int& w, int& h);
  // Puts the upscaled scene (or a cleared picture) into the frame before anything draws there directly.
  void PrepareFrame();
  void EnsureFrameDepth();
  GpuMesh* Upload(const Mesh& mesh, bool needSmoothNormals);
  GLuint Texture(const TextureRef& ref);
  GLuint UploadImage(const ImagePtr& image);
  GpuTarget* Target(uint32_t id);
  void FreeTarget(GpuTarget& target);
  void Resolve();
  void Sweep();
  void RenderShadowMap(const RenderView& view);
  Program& Use(ProgramMode mode, const RenderView& view);
  void Draw(const DrawItem& item, const RenderView& view, bool blended);
  void DrawOutlines(const RenderView& view);
  void DrawElements(const Mesh& mesh, SubMesh range);

  GlRendererOptions options_;
  Program programs_[MODE_COUNT];
  Program ui_;
  std::unordered_map<uint64_t, GpuMesh> meshes_;
  std::unordered_map<const Image*, GpuTexture> textures_;
  std::unordered_map<uint32_t, GpuTarget> targets_;
  GLuint white_ = 0;
  GLuint frameFbo_ = 0, frameColor_ = 0, frameDepth_ = 0, resolveFbo_ = 0, resolveColor_ = 0;
  int frameWidth_ = 0, frameHeight_ = 0, samples_ = 0;
  bool resolved_ = false;
  RenderQuality quality_ = RenderQuality::HIGH;
  RenderQualityLook look_;
  // The 3D views' target below full render scale (0 at full scale), upscaled into the frame.
  GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
  int sceneWidth_ = 0, sceneHeight_ = 0;
  bool sceneDrawn_ = false;  // a view drew into the scene target since the frame began
  // The frame holds the picture so far (the upscaled scene, or cleared when there is none): the UI and any
  // later screen view draw there directly.
  bool frameReady_ = false;
  float drawScale_ = 1;  // pixels of the bound target per pixel of the frame
  GLuint shadowFbo_ = 0, shadowMap_ = 0;
  int shadowResolution_ = 0;
  Matrix4 shadowMatrix_;
  GLuint uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
  int64_t frame_ = 0;
  // Raised whenever per-view uniforms may have changed; a Program whose own stamp differs reloads
  // them in Use.
  uint64_t passStamp_ = 0;
  bool reportedGlError_ = false;
  bool reportedBadOverlay_ = false;
};

bool GlRenderer::Init(std::string& error) {
  if (epoxy_gl_version() < 33) {
    error = "OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
            std::to_string(epoxy_gl_version() % 10);
    return false;
  }
  // Comes before the shaders because the number of shadow taps is compiled into them as a define.
  SettleQuality();
  const std::string shadowTaps = "#define SHADOW_TAPS " + std::to_string(look_.shadowTaps) + "\n";
  for (int m = 0; m < MODE_COUNT; ++m) {
    std::string header = std::string("#version 330 core\n#define ") + MODE_DEFINES[m] + "\n" + shadowTaps;
    if (!Link(programs_[m], header, GlShaders::MESH_VERTEX, GlShaders::MESH_FRAGMENT, error)) {
      error = std::string(MODE_DEFINES[m]) + ": " + error;
      return false;
    }
  }
  if (!Link(ui_, "#version 330 core\n", GlShaders::UI_VERTEX, GlShaders::UI_FRAGMENT, error)) return false;

  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  const uint8_t whitePixel[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  glGenBuffers(1, &uiIbo_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
  static_assert(sizeof(UiVertex) == 8 * sizeof(float), "UiVertex is uploaded as 8 floats");
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, color)));
  glBindVertexArray(0);

  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // The tier's wish is limited to what the driver offers: 8 samples on a driver with 4 gives 4.
  // Zero means no multisampling.
  samples_ = std::clamp(look_.samples, 0, int(maxSamples));
  glFrontFace(GL_CW);  // meshes wind their front faces clockwise as seen from outside
  GLenum e = glGetError();
  if (e != GL_NO_ERROR) {
    error = "OpenGL error " + std::to_string(e) + " while setting up";
    return false;
  }
  return true;
}

GlRenderer::~GlRenderer() {
  if (options_.contextAlive && !*options_.contextAlive) return;  // the context took everything with it
  for (auto& p : programs_)
    if (p.id) glDeleteProgram(p.id);
  if (ui_.id) glDeleteProgram(ui_.id);
  for (auto& [id, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    GLuint buffers[3] = {m.vbo, m.ibo, m.smoothVbo};
    glDeleteBuffers(3, buffers);
  }
  for (auto& [key, t] : textures_)
    glDeleteTextures(1, &t.id);
  for (auto& [id, t] : targets_)
    FreeTarget(t);
  FreeFrame();
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowMap_) glDeleteTextures(1, &shadowMap_);
  glDeleteTextures(1, &white_);
  glDeleteVertexArrays(1, &uiVao_);
  GLuint buffers[2] = {uiVbo_, uiIbo_};
  glDeleteBuffers(2, buffers);
}

// The tier is chosen from the option and the driver's renderer name; a positive renderScale option
// then replaces the tier's scale, while 0 or less keeps it.
void GlRenderer::SettleQuality() {
  const GLubyte* name = glGetString(GL_RENDERER);
  const std::string rendererName = name ? reinterpret_cast<const char*>(name) : "";
  quality_ = ResolveRenderQuality(options_.quality, rendererName);
  look_ = LookOfQuality(quality_);
  if (options_.renderScale > 0) look_.renderScale = std::clamp(options_.renderScale, MIN_RENDER_SCALE, 1.0f);
  // Must follow the override: a scaled scene is copied with a stretching blit, which GL does not
  // allow into a multisampled frame, so scaling and samples exclude each other.
  if (look_.renderScale < 1) look_.samples = 0;
  Log::Info("Rendering at the " + std::string(RenderQualityName(quality_)) + " quality tier on " +
            rendererName + ": " + std::to_string(look_.samples) + " samples, " +
            std::to_string(look_.shadowTaps) + " shadow taps, 3D at " +
            std::to_string(int(std::lround(look_.renderScale * 100))) + " %");
}

// Works on a half-built frame too, since deleting name 0 does nothing. Zeroed sizes make the next
// BeginFrame allocate again, because a requested size is at least 1.
void GlRenderer::FreeFrame() {
  GLuint framebuffers[3] = {frameFbo_, resolveFbo_, sceneFbo_};
  glDeleteFramebuffers(3, framebuffers);
  GLuint renderbuffers[3] = {frameColor_, frameDepth_, sceneDepth_};
  glDeleteRenderbuffers(3, renderbuffers);
  GLuint textures[2] = {resolveColor_, sceneColor_};
  glDeleteTextures(2, textures);
  frameFbo_ = resolveFbo_ = frameColor_ = frameDepth_ = resolveColor_ = 0;
  sceneFbo_ = sceneColor_ = sceneDepth_ = 0;
  frameWidth_ = frameHeight_ = sceneWidth_ = sceneHeight_ = 0;
}

// Depth and stencil for the framebuffer bound to GL_FRAMEBUFFER.
void AttachDepth(int width, int height, GLuint& depth) {
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
}

// A colour texture and (when asked) a depth-stencil buffer of one size on a new framebuffer; false when
// incomplete.
bool AttachColorAndDepth(int width, int height, GLuint& fbo, GLuint& color, GLuint* depth) {
  // Leaves the new framebuffer bound. On failure the objects stay in the out parameters for the
  // caller to delete.
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glGenTextures(1, &color);
  glBindTexture(GL_TEXTURE_2D, color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
  if (depth != nullptr) AttachDepth(width, height, *depth);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Makes two framebuffers: one with several samples per pixel for drawing and a plain one to
// resolve into. On false, whatever was made is left for AllocateFrame to release through
// FreeFrame.
bool GlRenderer::AllocateMultisampledFrame(int width, int height) {
  glGenFramebuffers(1, &frameFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
  glGenRenderbuffers(1, &frameColor_);
  glBindRenderbuffer(GL_RENDERBUFFER, frameColor_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, frameColor_);
  glGenRenderbuffers(1, &frameDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, frameDepth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH24_STENCIL8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, frameDepth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
  // The samples are resolved into a texture for the window and for screenshots.
  glGenTextures(1, &resolveColor_);
  glBindTexture(GL_TEXTURE_2D, resolveColor_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glGenFramebuffers(1, &resolveFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveColor_, 0);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Without samples there is nothing to resolve: the frame's own texture is the finished picture. With a
// scaled 3D target the frame gets its depth buffer only when a view is drawn after the UI (EnsureFrameDepth).
bool GlRenderer::AllocateSingleSampledFrame(int width, int height) {
  return AttachColorAndDepth(width, height, frameFbo_, resolveColor_, sceneFbo_ ? nullptr : &frameDepth_);
}

// Needed when a 3D view follows an overlay at reduced scale: the scene's colour was copied into
// the frame but its depth was not, so the view starts from an empty depth buffer.
void GlRenderer::EnsureFrameDepth() {
  if (frameDepth_ != 0) return;
  glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
  AttachDepth(frameWidth_, frameHeight_, frameDepth_);
  // glClear obeys the scissor and the write masks, so they are opened first; otherwise parts of
  // the new storage could keep undefined values.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

bool GlRenderer::AllocateScene(int width, int height) {
  // 1920 x 1080 at 0.75 gives 1440 x 810. When nothing shrinks, the sizes go back to zero and no
  // framebuffer is made, which means views draw straight into the frame; a 1 x 1 frame ends up
  // there at any scale.
  sceneWidth_ = std::max(1, int(std::lround(width * look_.renderScale)));
  sceneHeight_ = std::max(1, int(std::lround(height * look_.renderScale)));
  if (sceneWidth_ >= width && sceneHeight_ >= height) {
    sceneWidth_ = sceneHeight_ = 0;
    return true;
  }
  if (AttachColorAndDepth(sceneWidth_, sceneHeight_, sceneFbo_, sceneColor_, &sceneDepth_)) return true;
  GLuint framebuffers[1] = {sceneFbo_};
  glDeleteFramebuffers(1, framebuffers);
  glDeleteRenderbuffers(1, &sceneDepth_);
  glDeleteTextures(1, &sceneColor_);
  sceneFbo_ = sceneColor_ = sceneDepth_ = 0;
  sceneWidth_ = sceneHeight_ = 0;
  return false;
}

// The steps depend on each other: a failed multisampled frame sets samples_ to 0 for good, the
// scene target is tried only without samples, and the single-sampled frame looks at the scene
// target to decide on its depth buffer. When nothing works frameFbo_ stays 0, which the drawing
// calls check, and the next BeginFrame tries again.
bool GlRenderer::AllocateFrame(int width, int height) {
  FreeFrame();
  if (samples_ > 0 && !AllocateMultisampledFrame(width, height)) {
    FreeFrame();
    Log::Warning("Multisampling unavailable; drawing without anti-aliasing");
    samples_ = 0;
  }
  // Scaling needs a single-sampled frame to copy into.
  if (samples_ == 0 && !AllocateScene(width, height))
    Log::Warning("Cannot create the scaled 3D target; drawing at full size");
  if (samples_ == 0 && !AllocateSingleSampledFrame(width, height)) {
    FreeFrame();
    Log::Error("Cannot create the frame buffer of " + std::to_string(width) + "x" + std::to_string(height));
    return false;
  }
  frameWidth_ = width;
  frameHeight_ = height;
  return true;
}

void GlRenderer::BeginFrame(int width, int height) {
  stats_ = {};
  ++frame_;
  ++passStamp_;
  width = std::clamp(width, 1, 16384);
  height = std::clamp(height, 1, 16384);
  if (width != frameWidth_ || height != frameHeight_) AllocateFrame(width, height);
  resolved_ = false;
  sceneDrawn_ = false;
  frameReady_ = sceneFbo_ == 0;
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glClearColor(0, 0, 0, 1);
  glClearDepth(1);
  glClearStencil(0);
  // With a scaled 3D target the frame is cleared only if no view covers it with the upscaled scene.
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_ != 0 ? sceneFbo_ : frameFbo_);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
  glViewport(0, 0, frameWidth_, frameHeight_);
}

// Chooses between two targets for a screen view: the frame once it is ready, with the rectangle
// unchanged, or the scene target with the rectangle scaled down.
void GlRenderer::BindScreenTarget(int& x, int& y, int& w, int& h) {
  resolved_ = false;
  if (frameReady_) {
    drawScale_ = 1;
    EnsureFrameDepth();
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
    return;
  }
  // Edges are scaled, not sizes, so that views which tile the frame still tile the scene target.
  const double sx = double(sceneWidth_) / frameWidth_, sy = double(sceneHeight_) / frameHeight_;
  // A 99-pixel frame with a 50-pixel scene and three 33-pixel views puts the edges at 0, 17, 33
  // and 50. Scaling the widths instead would give 17 three times, 51 in all, one too many.
  const int x0 = int(std::lround(x * sx)), x1 = int(std::lround((x + w) * sx));
  const int y0 = int(std::lround(y * sy)), y1 = int(std::lround((y + h) * sy));
  x = x0;
  y = y0;
  w = std::max(1, x1 - x0);
  h = std::max(1, y1 - y0);
  drawScale_ = float(sx);
  sceneDrawn_ = true;
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
}

void GlRenderer::PrepareFrame() {
  if (frameReady_) return;
  // Set once per frame. From here on later screen views bypass the scene target and draw into the
  // frame at full size, on top of what is already there.
  frameReady_ = true;
  glDisable(GL_SCISSOR_TEST);
  if (!sceneDrawn_) {
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    return;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFbo_);
  // Linear filtering is allowed for colour only, so depth stays behind; EnsureFrameDepth supplies
  // a fresh buffer if one is needed.
  glBlitFramebuffer(0, 0, sceneWidth_, sceneHeight_, 0, 0, frameWidth_, frameHeight_, GL_COLOR_BUFFER_BIT,
                    GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
}

// Returns the GPU copy with its vertex array bound, which DrawElements relies on. Buffers are
// filled only when the mesh's version differs from the copied one. The pointer holds until Sweep
// erases the entry, because unordered_map keeps its elements in place as it grows.
GlRenderer::GpuMesh* GlRenderer::Upload(const Mesh& mesh, bool needSmoothNormals) {
  GpuMesh& gpu = meshes_[mesh.id()];
  gpu.lastUsed = frame_;
  if (gpu.vao == 0) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ibo);
  }
  glBindVertexArray(gpu.vao);
  if (gpu.version != mesh.version()) {
    gpu.version = mesh.version();
    size_t n = mesh.vertices.size();
    // Interleaved: position 3, normal 3, uv 2, colour 4.
    std::vector<float> data(n * 12);
    for (size_t i = 0; i < n; ++i) {
      float* v = data.data() + i * 12;
      Vector3 p = mesh.vertices[i];
      // Short or absent arrays are filled in: normal up, uv (0, 0), colour white, so the layout is
      // the same for all meshes.
      Vector3 nn = i < mesh.normals.size() ? mesh.normals[i] : Vector3::Up();
      Vector2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vector2{};
      Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::White();
      float values[12] = {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
      std::memcpy(v, values, sizeof(values));
    }
    GLenum usage = mesh.dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), usage);
    // Indices past the vertices would read outside the buffer; such a mesh draws nothing.
    bool valid = mesh.IsValid();
    // The index buffer binding is stored in the bound vertex array, so it must happen after
    // glBindVertexArray.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(valid ? mesh.indices.size() * sizeof(uint32_t) : 0),
                 valid ? mesh.indices.data() : nullptr, usage);
    if (!valid) Log::Warning("Mesh \"" + mesh.name + "\" has indices or arrays that do not match; not drawn");
    // 12 floats are 48 bytes per vertex, with the normal at byte 12, the uv at 24 and the colour
    // at 32.
    const GLsizei stride = 12 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    if (!valid) gpu.version = 0;
  }
  // Kept in their own buffer and attribute slot 4, with their own version, so meshes without an
  // outline never pay for them, and a mesh outlined later gets them without uploading the rest
  // again.
  if (needSmoothNormals && gpu.smoothVersion != mesh.version()) {
    gpu.smoothVersion = mesh.version();
    std::vector<Vector3> smooth = SmoothNormals(mesh);
    if (gpu.smoothVbo == 0) glGenBuffers(1, &gpu.smoothVbo);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.smoothVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(smooth.size() * sizeof(Vector3)), smooth.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3), nullptr);
  }
  return &gpu;
}

GLuint GlRenderer::UploadImage(const ImagePtr& image) {
  const Image& img = *image;
  size_t needed = size_t(std::max(0, img.width)) * size_t(std::max(0, img.height)) *
                  size_t(Image::BytesPerPixel(img.format));
  // A pixel array shorter than width * height * bytes per pixel would make GL read past its end,
  // so such an image is drawn white.
  if (img.width <= 0 || img.height <= 0 || img.pixels.size() < needed) return white_;
  auto it = textures_.find(image.get());
  if (it != textures_.end() && it->second.image.lock() != image) {  // a new image at a freed one's address
    glDeleteTextures(1, &it->second.id);
    textures_.erase(it);
    it = textures_.end();
  }
  if (it == textures_.end()) {
    GpuTexture t;
    t.image = image;
    glGenTextures(1, &t.id);
    it = textures_.emplace(image.get(), t).first;
  }
  GpuTexture& t = it->second;
  // Stamped before the early return, or an unchanged image in constant use would be evicted as
  // idle.
  t.lastUsed = frame_;
  // The smooth flag is compared as well, because the filter is stored in the texture and needs
  // setting again.
  if (t.version == img.version && t.smooth == img.smooth) return t.id;
  glBindTexture(GL_TEXTURE_2D, t.id);
  // Rows are tightly packed. With GL's default alignment of 4, an A8 image 5 pixels wide would be
  // read as 8 bytes per row and come out skewed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  bool a8 = img.format == ImageFormat::A8;
  GLenum format = a8 ? GL_RED : GL_RGBA;
  // Same size and format: the storage is overwritten in place instead of being allocated anew, as
  // when a font atlas gains a glyph.
  if (t.width == img.width && t.height == img.height && t.format == img.format && t.version != 0) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, img.width, img.height, format, GL_UNSIGNED_BYTE,
                    img.pixels.data());
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, a8 ? GL_R8 : GL_RGBA8, img.width, img.height, 0, format, GL_UNSIGNED_BYTE,
                 img.pixels.data());
  }
  if (a8) {
    // A single channel reads as white with that alpha, for masks and distance fields alike.
    GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  }
  // The min filter has to be set: GL's default expects mipmaps, and without them the texture would
  // be incomplete.
  GLint filter = img.smooth ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  t.version = img.version;
  t.width = img.width;
  t.height = img.height;
  t.format = img.format;
  t.smooth = img.smooth;
  return t.id;
}

// An image wins over a render texture, and white_ covers the rest. The call may change the binding
// on the active texture unit, so callers bind the result afterwards.
GLuint GlRenderer::Texture(const TextureRef& ref) {
  if (ref.image) return UploadImage(ref.image);
  if (ref.renderTextureId != 0) {
    GpuTarget* target = Target(ref.renderTextureId);
    return target ? target->color : white_;
  }
  return white_;
}

void GlRenderer::FreeTarget(GpuTarget& t) {
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.color) glDeleteTextures(1, &t.color);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  t = {};
}

// Null when no RenderTexture has this id or its framebuffer cannot be made; Texture then falls
// back to white and DrawView skips the view.
GlRenderer::GpuTarget* GlRenderer::Target(uint32_t id) {
  RenderTexture* texture = RenderTexture::Find(id);
  if (texture == nullptr) return nullptr;
  // Called while drawing (a material sampling a render texture): leave the bound target and scissor as found.
  GLint boundFbo = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundFbo);
  GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  struct Restore {
    GLint fbo;
    GLboolean scissor;
    ~Restore() {
      glBindFramebuffer(GL_FRAMEBUFFER, GLuint(fbo));
      if (scissor)
        glEnable(GL_SCISSOR_TEST);
      else
        glDisable(GL_SCISSOR_TEST);
    }
  } restore{boundFbo, scissor};
  GpuTarget& t = targets_[id];
  if (t.fbo == 0 || t.width != texture->width() || t.height != texture->height() ||
      t.hasDepth != texture->hasDepth()) {
    FreeTarget(t);
    t.width = texture->width();
    t.height = texture->height();
    t.hasDepth = texture->hasDepth();
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (t.hasDepth) {
      glGenRenderbuffers(1, &t.depth);
      glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, t.width, t.height);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Error("Cannot create render texture " + std::to_string(id));
      FreeTarget(t);
      targets_.erase(id);
      return nullptr;
    }
    // New storage starts transparent black rather than whatever the driver left in it.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | (t.hasDepth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0));
  }
  Color clear;
  // A requested clear waits until the target is next used, whether drawn into or sampled, and
  // touches colour only.
  if (texture->TakePendingClear(clear)) {
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  return &t;
}

// Selects the program for a mode and loads the values shared by a whole view, once per program and
// pass. Uniforms stay with their program, so switching back to one already stamped loads nothing.
// drawScale_, the shadow map and shadowMatrix_ must be settled before the first call of a pass.
Program& GlRenderer::Use(ProgramMode mode, const RenderView& view) {
  Program& p = programs_[mode];
  glUseProgram(p.id);
  if (p.passStamp == passStamp_) return p;
  p.passStamp = passStamp_;
  p.Set("uView", view.view);
  p.Set("uProjection", view.projection);
  p.Set("uCameraPosition", view.cameraPosition);
  // Size in pixels of the bound target: a view 800 wide at a scale of 0.5 reports 400. The lower
  // limit keeps it from being 0.
  p.Set("uViewportSize", Vector2{std::max(1.0f, view.viewport.width * drawScale_),
                                 std::max(1.0f, view.viewport.height * drawScale_)});
  int fogMode = !view.fog.enabled                       ? 0
                : view.fog.mode == FogMode::Linear      ? 1
                : view.fog.mode == FogMode::Exponential ? 2
                                                        : 3;
  p.Set("uFogMode", fogMode);
  p.SetRgb("uFogColor", view.fog.color);
  p.Set("uFogParams", Vector3{view.fog.start, view.fog.end, view.fog.density});
  p.Set("uMainTex", 0);
  if (mode == MODE_LIT) {
    p.Set("uLightOn", view.light.enabled ? 1 : 0);
    p.Set("uTowardsLight", view.light.towardsLight);
    p.SetRgb("uLightColor", view.light.color);
    p.SetRgb("uAmbient", view.light.ambient);
    p.Set("uShadowOn", view.light.shadows && shadowMap_ ? 1 : 0);
    p.Set("uShadowStrength", view.light.shadowStrength);
    p.Set("uShadowTexel", 1.0f / float(std::max(1, shadowResolution_)));
    p.Set("uShadowMatrix", shadowMatrix_);
    // One and a half shadow texels in world units, for example 0.03 for texels of 0.02.
    p.Set("uNormalOffset", view.light.shadowTexelWorldSize * 1.5f);
    // Texture unit 1, where DrawView binds the map; the main texture stays on unit 0.
    p.Set("uShadowMap", 1);
  }
  return p;
}

// Draws one index range of the mesh whose vertex array Upload has just bound. A range that is
// empty or runs past the index array is skipped, since GL would read outside the buffer.
void GlRenderer::DrawElements(const Mesh& mesh, SubMesh range) {
  if (size_t(range.firstIndex) + range.indexCount > mesh.indices.size() || range.indexCount == 0) return;
  GLenum topology = mesh.topology == MeshTopology::Lines ? GL_LINES : GL_TRIANGLES;
  // GL takes a byte offset here: index 6 starts at byte 24.
  glDrawElements(topology, GLsizei(range.indexCount), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(uintptr_t(range.firstIndex) * sizeof(uint32_t)));
  stats_.drawCalls++;
  if (mesh.topology == MeshTopology::Triangles) stats_.triangles += range.indexCount / 3;
}

// Draws the casters' depth as seen from the light, then leaves the matrix that turns a world
// position into a lookup in that map. It binds its own framebuffer and viewport, so DrawView runs
// it before setting up the target.
void GlRenderer::RenderShadowMap(const RenderView& view) {
  int resolution = view.light.shadowResolution;
  // The tier can only lower the light's wish: 2048 with a tier limit of 1024 gives 1024. A limit
  // of 0 means none.
  if (look_.shadowResolution > 0) resolution = std::min(resolution, look_.shadowResolution);
  if (shadowMap_ == 0 || shadowResolution_ != resolution) {
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowMap_) glDeleteTextures(1, &shadowMap_);
    glGenTextures(1, &shadowMap_);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, resolution, resolution, 0, GL_DEPTH_COMPONENT,
                 GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float border[4] = {1, 1, 1, 1};  // outside the map counts as lit
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    // Sampling returns the result of a comparison instead of a depth: 1 where the tested depth is
    // at most the stored one, which is why a border of 1 reads as lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
    // There is no colour attachment; a framebuffer that still names one as its draw buffer would
    // be incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Error("Cannot create the shadow map; shadows are off");
      glDeleteFramebuffers(1, &shadowFbo_);
      glDeleteTextures(1, &shadowMap_);
      // Use sees the 0 and turns shadows off, and the next view with shadows tries again.
      shadowFbo_ = shadowMap_ = 0;
      return;
    }
    shadowResolution_ = resolution;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, resolution, resolution);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  // Slope-scaled offset keeps grazing surfaces from shadowing themselves.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.6f, 3.0f);
  Program& p = programs_[MODE_DEPTH];
  glUseProgram(p.id);
  // The renderer's stamp is at least 1 while drawing, so 0 never matches and Use is sure to
  // reload.
  p.passStamp = 0;  // the camera pass reloads its own matrices
  p.Set("uView", Matrix4::Identity());
  p.Set("uProjection", view.light.shadowViewProjection);
  for (const DrawItem& item : view.shadowCasters) {
    Upload(*item.mesh, false);
    p.Set("uModel", item.model);
    DrawElements(*item.mesh, item.range);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  // Maps clip space (-1..1) to texture space (0..1).
  Matrix4 bias = Matrix4::Translate({0.5f, 0.5f, 0.5f}) * Matrix4::Scale({0.5f, 0.5f, 0.5f});
  // Scale first, then shift: -1 becomes -0.5 and then 0, while 1 becomes 0.5 and then 1.
  shadowMatrix_ = bias * view.light.shadowViewProjection;
}

// Draws one item with the state DrawView has set: depth test on, and depth writes and blending
// chosen by the pass. A change to the depth test is undone at the end; cull and blend settings are
// made anew by the items that need them.
void GlRenderer::Draw(const DrawItem& item, const RenderView& view, bool blended) {
  const Material& m = *item.material;
  ProgramMode mode = m.shader == Shader::Lit        ? MODE_LIT
                     : m.shader == Shader::Unlit    ? MODE_UNLIT
                     : m.shader == Shader::Particle ? MODE_PARTICLE
                                                    : MODE_TEXT;
  Program& p = Use(mode, view);
  if (!Upload(*item.mesh, false)) return;
  p.Set("uModel", item.model);
  float normalMatrix[9];
  NormalMatrix(item.model, normalMatrix);
  p.Set("uNormalMatrix", normalMatrix);
  p.Set("uColor", m.color());
  TextureRef texture = m.mainTexture();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, Texture(texture));
  p.Set("uHasTexture", texture.IsWhite() ? 0 : 1);
  if (mode == MODE_LIT) {
    p.Set("uEmission", m.GetFloat(Material::EMISSION, 0));
    p.Set("uReceiveShadows", item.receiveShadows ? 1 : 0);
  }
  if (mode == MODE_TEXT) {
    p.Set("uTextOutline", std::clamp(m.GetFloat("_OutlineWidth", 0), 0.0f, 0.45f));
    p.Set("uOutlineColor", m.GetColor("_OutlineColor"));
  }
  if (m.cull == CullMode::Off) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    bool mirrored = Determinant3(item.model) < 0;  // a negative scale turns the winding around
    bool back = m.cull == CullMode::Back;
    // Culling back faces of an unmirrored mesh picks GL_BACK; mirroring swaps the winding, so
    // GL_FRONT is picked instead. Front culling works the other way round.
    glCullFace(back != mirrored ? GL_BACK : GL_FRONT);
  }
  if (blended) {
    glEnable(GL_BLEND);
    // Additive leaves the target's alpha alone. Normal blending has a separate factor for alpha so
    // that coverage adds up: 0.5 over an empty texture gives 0.5, where the colour factor would
    // give 0.25.
    if (m.blend == BlendMode::Additive)
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
  // Without the depth test GL writes no depth either. It goes back on afterwards for the next
  // item, which assumes it.
  if (!m.depthTest) glDisable(GL_DEPTH_TEST);
  DrawElements(*item.mesh, item.range);
  if (!m.depthTest) glEnable(GL_DEPTH_TEST);
}

void GlRenderer::DrawOutlines(const RenderView& view) {
  if (view.outlines.empty()) return;
  glEnable(GL_STENCIL_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  size_t i = 0;
  while (i < view.outlines.size()) {
    size_t end = i;
    // Neighbouring items with the same group are outlined as one shape, so no line appears between
    // the parts of an object. Items of a group must therefore be adjacent in the list.
    while (end < view.outlines.size() && view.outlines[end].group == view.outlines[i].group)
      ++end;
    // Mark the object's silhouette, then draw the pushed-out surface only outside it.
    glStencilMask(0xFF);
    // Cleared for each group, or one object's mark would cut holes in the next one's outline.
    glClear(GL_STENCIL_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // Marking ignores depth, so parts hidden behind other things are masked too and the hull does
    // not fill them.
    glDisable(GL_DEPTH_TEST);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    Program& mark = Use(MODE_DEPTH, view);
    for (size_t k = i; k < end; ++k) {
      Upload(*view.outlines[k].mesh, false);
      mark.Set("uModel", view.outlines[k].model);
      DrawElements(*view.outlines[k].mesh, view.outlines[k].mesh->GetSubMesh(0));
      for (int s = 1; s < view.outlines[k].mesh->subMeshCount(); ++s)
        DrawElements(*view.outlines[k].mesh, view.outlines[k].mesh->GetSubMesh(s));
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilMask(0);
    Program& hull = Use(MODE_OUTLINE, view);
    for (size_t k = i; k < end; ++k) {
      const OutlineItem& o = view.outlines[k];
      // Other modes ignore depth, so their outline shows through whatever stands in front.
      if (o.mode == OutlineMode::OutlineVisible) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
      } else {
        glDisable(GL_DEPTH_TEST);
      }
      if (o.color.a < 0.999f) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      } else {
        glDisable(GL_BLEND);
      }
      Upload(*o.mesh, true);
      hull.Set("uModel", o.model);
      float normalMatrix[9];
      NormalMatrix(o.model, normalMatrix);
      hull.Set("uNormalMatrix", normalMatrix);
      hull.Set("uColor", o.color);
      // Widths are given in frame pixels: 4 becomes 2 when the scene is drawn at half scale, and 4
      // again after the upscale.
      hull.Set("uOutlineWidth", o.widthPixels * drawScale_);
      for (int s = 0; s < o.mesh->subMeshCount(); ++s)
        DrawElements(*o.mesh, o.mesh->GetSubMesh(s));
    }
    i = end;
  }
  glStencilMask(0xFF);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
}

// Draws one view in a fixed order: shadow map, target and clear, opaque items, outlines, blended
// items, then lines. Opaque items lay down the depth that the later stages are tested against.
// Returns early when there is no frame buffer, the viewport rounds to nothing or the render
// texture is unavailable.
void GlRenderer::DrawView(const RenderView& view) {
  stats_.views++;
  ++passStamp_;
  if (frameFbo_ == 0) return;
  if (view.light.shadows) RenderShadowMap(view);
  int x = int(std::lround(view.viewport.x)), y = int(std::lround(view.viewport.y));
  int w = int(std::lround(view.viewport.width)), h = int(std::lround(view.viewport.height));
  if (w <= 0 || h <= 0) return;
  if (view.targetTexture != 0) {
    GpuTarget* target = Target(view.targetTexture);
    if (target == nullptr) return;
    drawScale_ = 1;
    glBindFramebuffer(GL_FRAMEBUFFER, target->fbo);
  } else {
    BindScreenTarget(x, y, w, h);
  }
  // A new stamp now that the target, drawScale_ and shadow matrix are known, so programs load this
  // view's values.
  ++passStamp_;
  glViewport(x, y, w, h);
  glEnable(GL_SCISSOR_TEST);
  // A viewport does not limit glClear, the scissor does; without it a split-screen view would wipe
  // its neighbours.
  glScissor(x, y, w, h);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  // Other clear settings keep what is there, so the view draws on top of earlier colour and depth.
  if (view.clear == CameraClearFlags::SolidColor) {
    Color c = view.background;
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  } else if (view.clear == CameraClearFlags::Depth) {
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  // Unit 0 stays active, as later code binds textures without always choosing a unit.
  glActiveTexture(GL_TEXTURE0);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  for (const DrawItem& item : view.opaque)
    Draw(item, view, false);
  DrawOutlines(view);
  // Blended items are tested against depth but do not write it, so one cannot hide another behind
  // it; the order of the list decides what lies on top.
  glDepthMask(GL_FALSE);
  for (const DrawItem& item : view.blended)
    Draw(item, view, true);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  if (view.lines != nullptr && !view.lines->indices.empty()) {
    Program& p = Use(MODE_UNLIT, view);
    Upload(*view.lines, false);
    p.Set("uModel", Matrix4::Identity());
    p.Set("uColor", Color::White());
    glBindTexture(GL_TEXTURE_2D, white_);
    DrawElements(*view.lines, view.lines->GetSubMesh(0));
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
}

void GlRenderer::DrawOverlay(const DrawList2D& list) {
  if (frameFbo_ == 0 || list.commands.empty()) return;
  uint32_t maxIndex = 0;
  // One bad index would make GL read outside the vertex buffer, so the whole list is refused; the
  // error is logged only the first time.
  for (uint32_t index : list.indices)
    maxIndex = std::max(maxIndex, index);
  if (!list.indices.empty() && maxIndex >= list.vertices.size()) {
    if (!reportedBadOverlay_) Log::Error("A 2D draw list indexes past its vertices; it is not drawn");
    reportedBadOverlay_ = true;
    return;
  }
  stats_.overlays++;
  resolved_ = false;
  // The scene has to be copied in before the UI is drawn, or the copy would cover it.
  PrepareFrame();
  glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
  glViewport(0, 0, frameWidth_, frameHeight_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_SCISSOR_TEST);
  glUseProgram(ui_.id);
  ui_.Set("uScreenSize", Vector2{float(frameWidth_), float(frameHeight_)});
  ui_.Set("uTexture", 0);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.vertices.size() * sizeof(UiVertex)), list.vertices.data(),
               GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list.indices.size() * sizeof(uint32_t)),
               list.indices.data(), GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  for (const UiDrawCommand& c : list.commands) {
    if (c.indexCount == 0 || size_t(c.firstIndex) + c.indexCount > list.indices.size()) continue;
    if (c.clipped) {
      // Rounded outwards so that partly covered pixels are kept: 10.4 to 20.2 becomes 10 to 21.
      // Empty rectangles are skipped, as GL rejects a negative size.
      int x0 = int(std::floor(c.clip.x)), y0 = int(std::floor(c.clip.y));
      int x1 = int(std::ceil(c.clip.x + c.clip.width)), y1 = int(std::ceil(c.clip.y + c.clip.height));
      if (x1 <= x0 || y1 <= y0) continue;
      glScissor(x0, y0, x1 - x0, y1 - y0);
    } else {
      glScissor(0, 0, frameWidth_, frameHeight_);
    }
    // Fetched first because it may upload an image or build a target; the overlay's own bindings
    // are then set again.
    GLuint texture = Texture(c.texture);
    glBindVertexArray(uiVao_);
    glUseProgram(ui_.id);
    glBindTexture(GL_TEXTURE_2D, texture);
    ui_.Set("uSdf", c.material == UiMaterial::SdfText ? 1 : 0);
    ui_.Set("uSharpness", c.sdfSharpness);
    glDrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(uintptr_t(c.firstIndex) * sizeof(uint32_t)));
    stats_.drawCalls++;
    stats_.triangles += c.indexCount / 3;
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

void GlRenderer::Resolve() {
  // Drawing resets the flag, so a second call with nothing drawn since, such as EndFrame right
  // after CaptureFrame, returns here.
  if (resolved_ || frameFbo_ == 0) return;
  PrepareFrame();
  resolved_ = true;
  if (samples_ == 0) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
  glBlitFramebuffer(0, 0, frameWidth_, frameHeight_, 0, 0, frameWidth_, frameHeight_, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
}

// Can be called part way through a frame: it captures what has been drawn so far and rebinds the
// frame so drawing can go on. Rows come out bottom first, as glReadPixels delivers them.
bool GlRenderer::CaptureFrame(Image& out, std::string& error) {
  if (frameFbo_ == 0) {
    error = "the frame buffer could not be created";
    return false;
  }
  Resolve();
  out.width = frameWidth_;
  out.height = frameHeight_;
  out.format = ImageFormat::RGBA8;
  out.pixels.assign(size_t(frameWidth_) * size_t(frameHeight_) * 4, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, FinishedFrameFbo());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, frameWidth_, frameHeight_, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
  glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
  GLenum e = glGetError();
  if (e != GL_NO_ERROR) {
    error = "reading the frame failed with OpenGL error " + std::to_string(e);
    return false;
  }
  for (size_t i = 3; i < out.pixels.size();
       i += 4)  // a screenshot is opaque, whatever blending left in alpha
    out.pixels[i] = 255;
  out.version++;
  return true;
}

void GlRenderer::EndFrame() {
  if (frameFbo_ != 0) {
    Resolve();
    int width = frameWidth_, height = frameHeight_;
    // The size starts as the frame's own and the callback may replace it. When the two differ, the
    // picture is stretched to fit with linear filtering.
    if (options_.drawableSize) options_.drawableSize(width, height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, FinishedFrameFbo());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    bool same = width == frameWidth_ && height == frameHeight_;
    glBlitFramebuffer(0, 0, frameWidth_, frameHeight_, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  GLenum e = glGetError();
  // Logged once, since an error in the frame loop would usually repeat and flood the log.
  if (e != GL_NO_ERROR && !reportedGlError_) {
    reportedGlError_ = true;
    Log::Error("OpenGL error " + std::to_string(e) + " during the frame");
  }
  if (frame_ % SWEEP_EVERY_FRAMES == 0) Sweep();
}

// Evicted meshes and textures are uploaded again if they are drawn later, since a new entry starts
// at version 0.
void GlRenderer::Sweep() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (frame_ - it->second.lastUsed > EVICT_AFTER_FRAMES) {
      glDeleteVertexArrays(1, &it->second.vao);
      GLuint buffers[3] = {it->second.vbo, it->second.ibo, it->second.smoothVbo};
      glDeleteBuffers(3, buffers);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.image.expired() || frame_ - it->second.lastUsed > EVICT_AFTER_FRAMES) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = targets_.begin(); it != targets_.end();) {
    // Render textures are not dropped for idleness: what was drawn into them exists only on the
    // GPU and could not be uploaded again.
    if (RenderTexture::Find(it->first) == nullptr) {
      FreeTarget(it->second);
      it = targets_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace

// The GL context must be current. On failure the half-built renderer is destroyed, null is
// returned and error says why.
std::unique_ptr<Renderer> CreateGlRenderer(const GlRendererOptions& options, std::string& error) {
  auto renderer = std::make_unique<GlRenderer>(options);
  if (!renderer->Init(error)) return nullptr;
  return renderer;
}

}  // namespace sky
