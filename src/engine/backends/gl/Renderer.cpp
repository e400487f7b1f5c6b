/*
 * Draws a World with OpenGL in two phases that share one reused Frame. Preparing places the
 * camera, turns live components into lists of meshes, line strips, billboards, lights and UI
 * quads, culls and sorts them, and may load textures and glyphs on the way. Submitting streams
 * those lists into GL buffers and draws shadow map, sky, opaque meshes, lines, transparent meshes
 * and billboards at the quality level's resolution, then stretches that picture to the output and
 * puts the UI on top at full size. Outside the frame, a step hook on the attached world records
 * poses for drawing between physics steps, and advance moves the particles. GL calls run from
 * construction to destruction, so the context must be current throughout.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <stdexcept>

#include "Font.h"
#include "Gl.h"
#include "LightPicker.h"
#include "Meshes.h"
#include "Particles.h"
#include "PoseTracker.h"
#include "RenderMath.h"
#include "Shaders.h"
#include "TextureCache.h"
#include "UiBuilder.h"
#include "engine/anim/Animation.h"
#include "engine/content/Content.h"
#include "engine/core/Camera.h"
#include "engine/core/PointLight.h"
#include "engine/core/World.h"
#include "engine/world/SceneAssets.h"
#include "engine/world/SceneBuilder.h"
#include "stb_image_write.h"

namespace tf {

using namespace render;

// The levels by what their pixels cost (measured on a software rasteriser, where every pixel
// and every sample is paid for in full): the 3D picture's resolution and multisampling dominate,
// then the shadow pass. Level 1 is the one that must hold 60 frames a second on the slowest
// devices: 0.45 of the resolution (the UI stays sharp at full resolution), no multisampling,
// no shadows, half the particles.
QualitySettings quality_settings(int level) {
  // Level 1 and anything below it share the cheapest settings, and 3 and above share the fullest.
  // A field that a branch does not set keeps its default from QualitySettings.
  QualitySettings q;
  if (level <= 1) {
    // The scale applies to both sides, so the pixel count falls with its square: 1920x1080 becomes
    // 864x486, about a fifth of the pixels.
    q.render_scale = 0.45f;
    q.msaa_samples = 0;
    q.particle_fraction = 0.5f;
    q.specular = false;
    q.point_lights = 4;
  } else if (level == 2) {
    q.render_scale = 0.8f;
    q.msaa_samples = 2;
    q.particle_fraction = 1;
    q.specular = false;
    q.shadow_map_size = 1024;
    q.shadow_taps = 1;
    q.point_lights = 4;
    // Picks the second mesh program, and also lets pick_lights accept lights that have a length.
    q.per_pixel_lights = true;
  } else {
    q.render_scale = 1;
    q.msaa_samples = 4;
    q.particle_fraction = 1;
    q.specular = true;
    q.shadow_map_size = 2048;
    q.shadow_taps = 4;
    q.point_lights = 8;
    q.per_pixel_lights = true;
  }
  return q;
}

std::array<uint8_t, 4> Pixels::at(int x, int y) const {
  // Coordinates outside the picture give transparent black instead of reading past the buffer.
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  // Rows lie bottom first, as read_pixels gets them from GL, so y counts upward. With a width of
  // 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92. The cast comes before the
  // multiplication so that a large picture does not overflow int.
  const uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

bool Pixels::write_png(const std::string& path) const {
  // An empty picture has no last row to start from, so it is refused before the pointer is
  // computed.
  if (width <= 0 || height <= 0) return false;
  // stb writes rows top first: start at the last row and step backwards.
  const int stride = width * 4;
  // For a 4x3 picture the stride is 16: writing starts at byte 32 and steps back to 16 and then 0.
  const uint8_t* last = rgba.data() + static_cast<std::size_t>(height - 1) * stride;
  return stbi_write_png(path.c_str(), width, height, 4, last, -stride) != 0;
}

namespace {
// The compile or link log of a shader or program (glGetShaderInfoLog / glGetProgramInfoLog).
std::string info_log(GLuint id, void (*read)(GLuint, GLsizei, GLsizei*, GLchar*)) {
  // The buffer starts zeroed, so a driver that writes nothing gives an empty string. Logs longer
  // than 2047 characters are cut off.
  char log[2048] = {};
  read(id, sizeof log, nullptr, log);
  return log;
}
}  // namespace

// Compiles both stages, links them and returns a program that the caller owns. A failed compile or
// link throws std::runtime_error carrying the program's name, the stage if one is to blame, and
// the driver's log.
GLuint render::build_program(const char* name, const char* vs, const char* fs) {
  auto compile = [&](GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      std::string log = info_log(s, glGetShaderInfoLog);
      glDeleteShader(s);
      throw std::runtime_error(std::string("shader ") + name +
                               (type == GL_VERTEX_SHADER ? " (vertex): " : " (fragment): ") + log);
    }
    return s;
  };
  GLuint v = compile(GL_VERTEX_SHADER, vs);
  GLuint f = compile(GL_FRAGMENT_SHADER, fs);
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // A shader still attached to a program is only marked for deletion and goes away with that
  // program. Doing it before the link check covers both outcomes, and from here on the program is
  // the only name to look after.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::string log = info_log(p, glGetProgramInfoLog);
    glDeleteProgram(p);
    throw std::runtime_error(std::string("program ") + name + ": " + log);
  }
  return p;
}

namespace {

constexpr int kMeshKinds = static_cast<int>(MeshKind::Count);
// A slot divided by kMeshDetailLevels gives back the kind, and the remainder gives the level.
// collect_mesh picks levels 0 to 2, so there must be at least three per kind, or a slot would run
// into the next kind's.
constexpr int kMeshSlots = kMeshKinds * kMeshDetailLevels;  // kind * levels + level
// World units: meshes of at most this bounding radius are not drawn while at the lens.
constexpr float kLensMeshRadius = 1.5f;

// The GL objects of one mesh slot. The radius bounds the unscaled mesh; collect_mesh multiplies it
// by the largest axis of the object's scale to cull it and to choose a level of detail.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei index_count = 0;
  bool two_sided = false;
  float radius = 0.5f;
};

// Per-instance data of a mesh: three rows of the model matrix, colour, emissive.
struct MeshInstance {
  float row[3][4];
  float color[4];
  float emissive[4];
};
// Five groups of four floats, 5 * 16 = 80 bytes. set_instance_pointers walks through them in steps
// of 16, so padding or a new field here would shift what the shader reads.
static_assert(sizeof(MeshInstance) == 80, "instance layout");

// One instance of a camera-facing square: the centre in the first three floats, the size in the
// fourth, then the colour. It is uploaded as it stands, as two groups of four floats, 32 bytes
// apart.
struct Billboard {
  float center_size[4];
  float color[4];
};

// Uploaded as it stands: the attribute set-up in init expects the colour 12 bytes in, right after
// the position.
struct LineVertex {
  float x, y, z;
  float r, g, b, a;
};

// One mesh to draw, with what decides its place in the order and its batch. The instance data is
// held by value and copied into Frame::instances after sorting.
struct DrawItem {
  MeshInstance inst;
  int mesh;  // mesh slot (kind and level of detail)
  GLuint texture;
  bool mirrored;
  float depth;  // along the view axis
  uint64_t order;
};

// The points where a*x + b*y + c*z + d is 0. frustum_planes scales it so that this sum is a
// distance in world units, positive on the inside.
struct Plane {
  float a, b, c, d;
};

// Alpha is left as it was; only the colour is scaled.
Color rgb_scale(const Color& c, float s) { return {c.r * s, c.g * s, c.b * s, c.a}; }
// A t of 0 gives a and 1 gives b. The result is opaque whatever the alphas of the two were.
Color mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

}  // namespace

// The draw pose of one object (between the last two steps), computed on first use.
class LazyPose {
 public:
  // Keeps references to the object and its current pose, so it must not outlive the visit to that
  // object in collect_drawables.
  LazyPose(PoseTracker& poses, Object& o, const Pose& now, uint64_t step, float alpha)
      : poses_(poses), o_(o), now_(now), step_(step), alpha_(alpha) {}
  // The first call does the interpolation and later ones return the stored result. An object with
  // a mesh, a flare and a light pays once, and one with nothing to draw pays nothing.
  const Pose& get() {
    if (!have_) {
      pose_ = poses_.draw_pose(o_, now_, step_, alpha_);
      have_ = true;
    }
    return pose_;
  }

 private:
  PoseTracker& poses_;
  Object& o_;
  const Pose& now_;
  uint64_t step_;
  float alpha_;
  bool have_ = false;
  Pose pose_;
};

// What one frame draws, built from the world without touching GL (except first uploads of
// textures), then submitted.
struct Frame {
  // w and h are the output's size, at which the UI is drawn; sw and sh are the size of the 3D
  // picture after the render scale.
  int w = 1, h = 1, sw = 1, sh = 1;
  QualitySettings q;
  SceneSettings ss;
  bool camera = false;
  Mat4 view_proj;
  Vec3 eye, forward, right, up, to_light;
  float fov = 60, aspect = 1, near_p = 0.3f;
  std::vector<DrawItem> opaque, transparent, casters;
  // In the same order as the sorted lists, so item i of a list is instance i plus the lengths of
  // the lists before it. With 5 opaque and 3 transparent items, the casters start at instance 8.
  std::vector<MeshInstance> instances;  // opaque, transparent, then shadow casters
  // While this is false the two light matrices keep whatever an earlier frame left in them, and
  // submit_scene sets the shadow taps to 0.
  bool shadows = false;
  Mat4 light_clip;  // world -> shadow pass clip space
  Mat4 light_tex;   // world -> shadow map coordinates and depth, 0..1
  float shadow_texel_world = 0;
  std::vector<LineVertex> lines;
  std::vector<Billboard> billboards;  // alpha-blended (back to front), additive, flares
  // The lengths of the three parts of billboards. submit_scene finds where each part starts by
  // adding up the ones before it.
  std::size_t n_alpha = 0, n_additive = 0, n_flares = 0;
  LightPicker light_candidates;
  std::vector<float> lights;  // the chosen point lights, 12 floats each (see the mesh shader)
  int n_lights = 0;
  Color light_ambient{0, 0, 0, 1};  // what the point lights add to the ambient (see pick_lights)
  UiList ui;
};

// Most point lights the mesh program takes (its kMaxLights).
constexpr int kMaxPointLights = 8;
// Lights are ranked by their distance from the point this far ahead of the eye, world units.
constexpr float kLightFocus = 7;
// Without per-pixel lights, this share of each chosen light's colour is added to the ambient.
constexpr float kLightAmbientShare = 0.06f;

struct Renderer::Impl {
  bool offscreen = false;
  // When set, submit empties GL's error queue after each frame, counts what it finds and warns
  // once per code.
  bool check_errors = false;
  int gl_errors = 0;
  RenderStats stats;

  // The mesh program's two variants: [0] point lights per vertex only, [1] also per pixel.
  GLuint mesh_progs[2] = {0, 0};
  GLuint sky_prog = 0, bb_prog = 0, line_prog = 0, present_prog = 0;
  // The UI's programs, by UiKind: plain, image, text, outline.
  static constexpr int kUiKinds = 4;
  GLuint ui_progs[kUiKinds] = {0, 0, 0, 0};
  // GL ignores a uniform set at location -1, so a program that lacks one of these needs no special
  // case.
  GLint ui_proj[kUiKinds] = {-1, -1, -1, -1}, ui_tex[kUiKinds] = {-1, -1, -1, -1};
  GLuint shadow_prog = 0;
  // init fills this by position, so the names here must stay in the same order as the lookups
  // there. The same goes for su, bu and lu below.
  struct MeshUniforms {
    GLint view_proj, tex, cam_pos, to_light, light_color, ambient, sky, fog_color, fog, specular,
        transparent, shadow_map, light_vp, shadow_taps, shadow_texel, shadow_offset, lights,
        light_count, light_mode, env_up, env_mid, env_down;
  } mesh_uniforms[2]{};
  GLint shadow_light_clip = -1;
  GLuint shadow_fbo = 0, shadow_tex = 0;
  int shadow_size = 0;
  struct {
    GLint forward, right, up, tan, zenith, horizon, ground, to_sun, sun_color;
  } su{};
  struct {
    GLint view_proj, right, up, cam_pos, fog, shape, additive, fog_color, fog_on;
  } bu{};
  struct {
    GLint view_proj, cam_pos, fog, fog_color;
  } lu{};
  GLint present_scene = -1, present_tint = -1, present_tint_keep = -1;

  GpuMesh meshes[kMeshSlots];
  GLuint instance_vbo = 0;
  // Capacities are in bytes, not in elements. stream raises them and never lowers them.
  std::size_t instance_capacity = 0;
  GLuint bb_vao = 0, bb_corner_vbo = 0, bb_vbo = 0;
  std::size_t bb_capacity = 0;
  GLuint line_vao = 0, line_vbo = 0;
  std::size_t line_capacity = 0;
  GLuint ui_vao = 0, ui_vbo = 0;
  std::size_t ui_capacity = 0;
  // Has no attributes. GL's core profile wants some vertex array bound even for draws that read no
  // vertex data, as the sky and the present pass do.
  GLuint empty_vao = 0;

  TextureCache textures;
  FontAtlas font;
  bool font_ok = false;
  bool font_tried = false;  // the faces are read from the world's content on the first draw
  // The GPU copy of the font atlas. Glyphs are rasterised into the atlas in memory first, and
  // submit_ui copies the changed rows here.
  GLuint font_tex = 0;

  // The scene whose assets are prepared: its world and scenes_built() count.
  bool prepare_at_load = true;
  // Only compared with the address of the world being drawn, never followed. Null forces preparing
  // on the next frame.
  const World* prepared_world = nullptr;
  uint64_t prepared_builds = 0;

  // 3D picture: multisampled (or not) colour + depth; resolved into a texture.
  int scene_w = 0, scene_h = 0, scene_samples = -1, samples_in_effect = 0;
  // With multisampling this draws into its own renderbuffers and is then resolved. Without it,
  // resolve_tex itself is the colour attachment and no copy is needed.
  GLuint scene_fbo = 0, scene_color_rb = 0, scene_depth_rb = 0;
  GLuint resolve_fbo = 0, resolve_tex = 0;
  // Offscreen target.
  int out_w = 0, out_h = 0;
  bool scene_incomplete = false, out_incomplete = false;  // framebuffers the driver refused
  GLuint out_fbo = 0, out_rb = 0;
  // The size of the last frame submitted, which is what read_pixels reads back. It stays 0 until
  // something has been drawn.
  int last_w = 0, last_h = 0;
  int max_samples = 0;

  PoseTracker poses;
  ParticleSystem particles;
  const World* particle_world = nullptr;  // the world the particles belong to
  // The world whose step hook points at this Impl. The destructor goes through this pointer to
  // remove the hook, so an attached world must outlive the renderer or be detached first.
  World* attached = nullptr;

  // Kept from frame to frame so that its vectors hold on to their memory.
  Frame frame;
  std::vector<std::pair<float, Billboard>> sorted_bb;
  std::set<std::string> warned;

  void init();
  void release();
  void warn_once(const std::string& msg) {
    // insert reports true only for a text not seen before, so a problem met every frame prints
    // once. Messages that name different objects are different texts and print separately.
    if (warned.insert(msg).second) std::fprintf(stderr, "renderer: %s\n", msg.c_str());
  }
  void ensure_scene_target(int w, int h, int samples);
  void ensure_out_target(int w, int h);
  void ensure_shadow_map(int size);
  template <class T>
  void stream(GLuint vbo, std::size_t& capacity, const std::vector<T>& data);
  void set_instance_pointers(std::size_t first);
  GLuint texture_for(World& world, const SpriteRef& ref);
  // What the UI draws an image's sprite with: its texture, or its one colour.
  UiSprite ui_sprite(World& world, const SpriteRef& ref);
  // Textures read and glyphs rasterised so far.
  int resource_loads() const { return textures.loads() + font.rasterised(); }
  // Reads the textures and rasterises the glyphs of every asset the world's scene names
  // (SceneAssets), once per scene load.
  void prepare_assets(World& world);

  void prepare(World& world, int w, int h);
  // The 3D part of a frame, in named steps: the camera, the shadow box, the frustum, what is
  // drawn (meshes, lines, flares), the draw order, the billboards.
  void prepare_scene(World& world);
  // The light's orthographic box around the near part of the view, its centre snapped to whole
  // shadow map texels so edges do not crawl as the camera moves: axes, centre, extent.
  struct ShadowBox {
    Vec3 right, up, forward;
    float cx = 0, cy = 0, radius = 1, zmin = 0, zmax = 1;
  };
  void clear_frame();
  // The scene's camera: the first live one in creation order.
  static Camera* scene_camera(World& world);
  // Eye, axes and projection of the frame from `cam`, posed between steps; the far plane.
  float place_camera(Camera& cam, uint64_t step, float alpha);
  ShadowBox fit_shadow_box(float far_p);
  void frustum_planes(Plane (&planes)[6]) const;
  void collect_drawables(World& world, const Plane (&planes)[6], const ShadowBox& box,
                         uint64_t step, float alpha, std::vector<Billboard>& flares);
  void collect_mesh(World& world, Object& o, const MeshRenderer& mr, LazyPose& pose,
                    const Plane (&planes)[6], const ShadowBox& box, float px_per_unit);
  void collect_line(const LineRenderer& line);
  void collect_flare(const LensFlare& flare, LazyPose& pose, std::vector<Billboard>& flares);
  void collect_light(const PointLight& light, LazyPose& pose);
  // The nearest of the candidate lights whose reach overlaps the view, packed for the shader.
  void pick_lights(const Plane (&planes)[6]);
  void sort_draw_items();
  void collect_billboards(World& world, const std::vector<Billboard>& flares);
  void submit();
  void submit_scene();
  void submit_ui();
};

// Builds the programs, looks up their uniforms and makes the vertex arrays and fixed buffers.
// build_program may throw partway; the constructor then calls release on what exists so far.
void Renderer::Impl::init() {
  for (int variant = 0; variant < 2; ++variant)
    mesh_progs[variant] =
        build_program(variant ? "mesh" : "mesh (lights per vertex)", shaders::kMeshVertex,
                      shaders::mesh_fragment(variant == 1).c_str());
  sky_prog = build_program("sky", shaders::kSkyVertex, shaders::kSkyFragment);
  bb_prog = build_program("billboard", shaders::kBillboardVertex, shaders::kBillboardFragment);
  line_prog = build_program("line", shaders::kLineVertex, shaders::kLineFragment);
  const std::string ui_fragments[kUiKinds] = {shaders::kUiPlainFragment, shaders::kUiImageFragment,
                                              shaders::ui_text_fragment(false),
                                              shaders::ui_text_fragment(true)};
  const char* const ui_names[kUiKinds] = {"ui (plain)", "ui (image)", "ui (text)", "ui (outline)"};
  for (int k = 0; k < kUiKinds; ++k)
    ui_progs[k] = build_program(ui_names[k], shaders::kUiVertex, ui_fragments[k].c_str());
  present_prog = build_program("present", shaders::kPresentVertex, shaders::kPresentFragment);
  shadow_prog = build_program("shadow", shaders::kShadowVertex, shaders::kShadowFragment);

  auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  for (int variant = 0; variant < 2; ++variant) {
    const GLuint mesh_prog = mesh_progs[variant];
    mesh_uniforms[variant] = {u(mesh_prog, "u_view_proj"),    u(mesh_prog, "u_tex"),
                              u(mesh_prog, "u_cam_pos"),      u(mesh_prog, "u_to_light"),
                              u(mesh_prog, "u_light_color"),  u(mesh_prog, "u_ambient"),
                              u(mesh_prog, "u_sky"),          u(mesh_prog, "u_fog_color"),
                              u(mesh_prog, "u_fog"),          u(mesh_prog, "u_specular"),
                              u(mesh_prog, "u_transparent"),  u(mesh_prog, "u_shadow_map"),
                              u(mesh_prog, "u_light_vp"),     u(mesh_prog, "u_shadow_taps"),
                              u(mesh_prog, "u_shadow_texel"), u(mesh_prog, "u_shadow_offset"),
                              u(mesh_prog, "u_lights"),       u(mesh_prog, "u_light_count"),
                              u(mesh_prog, "u_light_mode"),   u(mesh_prog, "u_env_up"),
                              u(mesh_prog, "u_env_mid"),      u(mesh_prog, "u_env_down")};
  }
  shadow_light_clip = u(shadow_prog, "u_light_clip");
  su = {u(sky_prog, "u_forward"), u(sky_prog, "u_right"),  u(sky_prog, "u_up"),
        u(sky_prog, "u_tan"),     u(sky_prog, "u_zenith"), u(sky_prog, "u_horizon"),
        u(sky_prog, "u_ground"),  u(sky_prog, "u_to_sun"), u(sky_prog, "u_sun_color")};
  bu = {u(bb_prog, "u_view_proj"), u(bb_prog, "u_right"),     u(bb_prog, "u_up"),
        u(bb_prog, "u_cam_pos"),   u(bb_prog, "u_fog"),       u(bb_prog, "u_shape"),
        u(bb_prog, "u_additive"),  u(bb_prog, "u_fog_color"), u(bb_prog, "u_fog_on")};
  lu = {u(line_prog, "u_view_proj"), u(line_prog, "u_cam_pos"), u(line_prog, "u_fog"),
        u(line_prog, "u_fog_color")};
  for (int k = 0; k < kUiKinds; ++k) {
    ui_proj[k] = u(ui_progs[k], "u_proj");
    ui_tex[k] = u(ui_progs[k], "u_tex");
  }
  present_scene = u(present_prog, "u_scene");
  present_tint = u(present_prog, "u_tint");
  present_tint_keep = u(present_prog, "u_tint_keep");

  glGenBuffers(1, &instance_vbo);
  for (int slot = 0; slot < kMeshSlots; ++slot) {
    // The reverse of the slot formula: the quotient is the kind and the remainder the level of
    // detail.
    MeshData d =
        make_mesh(static_cast<MeshKind>(slot / kMeshDetailLevels), slot % kMeshDetailLevels);
    GpuMesh& m = meshes[slot];
    m.index_count = static_cast<GLsizei>(d.indices.size());
    m.two_sided = d.two_sided;
    m.radius = d.bounding_radius;
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices.size() * sizeof(MeshVertex)),
                 d.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m.ibo);
    // The index buffer binding is stored in the bound vertex array, so it has to be made while
    // m.vao is bound. Drawing then needs only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    // Indices are two bytes each and are drawn as GL_UNSIGNED_SHORT, which limits a mesh to 65536
    // vertices.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * 2),
                 d.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo);
    // Attributes 3 to 7 take one MeshInstance per instance, not per vertex. Their pointers are not
    // set here, because the start differs for each run of instances; set_instance_pointers does
    // that before each draw.
    for (GLuint a = 3; a <= 7; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
  }

  // Two triangles that make up a square from -1 to 1. The six corners match the vertex count in
  // the billboard draw.
  const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  glGenVertexArrays(1, &bb_vao);
  glBindVertexArray(bb_vao);
  glGenBuffers(1, &bb_corner_vbo);
  glBindBuffer(GL_ARRAY_BUFFER, bb_corner_vbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
  glGenBuffers(1, &bb_vbo);
  glBindBuffer(GL_ARRAY_BUFFER, bb_vbo);
  // The centre with size and the colour advance once per billboard. submit_scene sets their
  // pointers for each of the three parts.
  for (GLuint a = 1; a <= 2; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }

  glGenVertexArrays(1, &line_vao);
  glBindVertexArray(line_vao);
  glGenBuffers(1, &line_vbo);
  glBindBuffer(GL_ARRAY_BUFFER, line_vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex), reinterpret_cast<void*>(12));

  glGenVertexArrays(1, &ui_vao);
  glBindVertexArray(ui_vao);
  glGenBuffers(1, &ui_vbo);
  glBindBuffer(GL_ARRAY_BUFFER, ui_vbo);
  // The offsets below must match the layout of UiVertex: two floats at 0, two at 8, four at 16 and
  // one at 32.
  const auto us = static_cast<GLsizei>(sizeof(UiVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, us, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(8));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(16));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(32));

  glGenVertexArrays(1, &empty_vao);
  glBindVertexArray(0);

  glGenTextures(1, &font_tex);
  glBindTexture(GL_TEXTURE_2D, font_tex);
  // Allocated without pixels, in one channel. The contents are undefined until submit_ui copies in
  // the rows the atlas marks as changed.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.size(), font.size(), 0, GL_RED, GL_UNSIGNED_BYTE,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  GLint n = 0;
  // The driver's upper limit; submit lowers the wanted sample count to it, because asking for more
  // is a GL error.
  glGetIntegerv(GL_MAX_SAMPLES, &n);
  max_samples = n;
  ensure_shadow_map(1);  // the shadow sampler always has a depth texture to point at
}

// Does nothing while the size stays the same, so it can be called every frame. When it does
// rebuild, it leaves framebuffer 0 bound, so the caller has to bind its own target afterwards.
void Renderer::Impl::ensure_shadow_map(int size) {
  if (size == shadow_size) return;
  shadow_size = size;
  if (!shadow_fbo) glGenFramebuffers(1, &shadow_fbo);
  if (shadow_tex) glDeleteTextures(1, &shadow_tex);
  glGenTextures(1, &shadow_tex);
  glBindTexture(GL_TEXTURE_2D, shadow_tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Lookups in the shader return the result of comparing a depth with the stored one, not the
  // stored depth itself. LEQUAL means lit when the point is no farther from the light than the
  // nearest caster.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_tex, 0);
  // The framebuffer holds depth only, so colour drawing and reading are switched off for it.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    warn_once("the shadow framebuffer is incomplete");
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Also runs after an init that stopped halfway: names not made yet are 0, and GL's delete calls
// ignore 0. The names are not reset here, so this belongs at the very end of the Impl's life.
void Renderer::Impl::release() {
  for (GLuint p : {mesh_progs[0], mesh_progs[1], sky_prog, bb_prog, line_prog, ui_progs[0],
                   ui_progs[1], ui_progs[2], ui_progs[3], present_prog, shadow_prog})
    if (p) glDeleteProgram(p);
  glDeleteTextures(1, &shadow_tex);
  glDeleteFramebuffers(1, &shadow_fbo);
  for (GpuMesh& m : meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  GLuint bufs[] = {instance_vbo, bb_corner_vbo, bb_vbo, line_vbo, ui_vbo};
  glDeleteBuffers(5, bufs);
  GLuint vaos[] = {bb_vao, line_vao, ui_vao, empty_vao};
  glDeleteVertexArrays(4, vaos);
  glDeleteTextures(1, &font_tex);
  glDeleteTextures(1, &resolve_tex);
  GLuint rbs[] = {scene_color_rb, scene_depth_rb, out_rb};
  glDeleteRenderbuffers(3, rbs);
  GLuint fbos[] = {scene_fbo, resolve_fbo, out_fbo};
  glDeleteFramebuffers(3, fbos);
  textures.release();
}

// Called for every frame but does work only when the size or the sample count changes. The
// framebuffer objects are kept, while the texture and the storage behind the renderbuffers are
// replaced.
void Renderer::Impl::ensure_scene_target(int w, int h, int samples) {
  if (w == scene_w && h == scene_h && samples == scene_samples) return;
  scene_w = w;
  scene_h = h;
  scene_samples = samples;
  if (!scene_fbo) glGenFramebuffers(1, &scene_fbo);
  if (!resolve_fbo) glGenFramebuffers(1, &resolve_fbo);
  if (!scene_depth_rb) glGenRenderbuffers(1, &scene_depth_rb);
  if (resolve_tex) glDeleteTextures(1, &resolve_tex);
  glGenTextures(1, &resolve_tex);
  glBindTexture(GL_TEXTURE_2D, resolve_tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Linear filtering smooths the picture when the present pass stretches it from sw x sh to the
  // output size.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindFramebuffer(GL_FRAMEBUFFER, resolve_fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolve_tex, 0);

  glBindFramebuffer(GL_FRAMEBUFFER, scene_fbo);
  // Multisampled colour cannot go straight into resolve_tex, an ordinary texture, so it gets a
  // renderbuffer that submit resolves later.
  if (samples > 0) {
    if (!scene_color_rb) glGenRenderbuffers(1, &scene_color_rb);
    glBindRenderbuffer(GL_RENDERBUFFER, scene_color_rb);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              scene_color_rb);
  } else {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolve_tex, 0);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, scene_depth_rb);
  // A sample count of 0 gives ordinary single-sampled storage, so one call serves both cases.
  // Colour and depth must have the same count or the framebuffer is incomplete.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scene_depth_rb);
  scene_incomplete = glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE;
  if (scene_incomplete) warn_once("the 3D framebuffer is incomplete");
  samples_in_effect = 0;
  if (samples > 0) {
    // A driver may grant more samples than asked for, so the statistics report the number read
    // back.
    GLint got = 0;
    glBindRenderbuffer(GL_RENDERBUFFER, scene_color_rb);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &got);
    samples_in_effect = got;
  }
}

// The offscreen picture is only drawn to and read back, never sampled, so a renderbuffer is
// enough. It has no depth, which the present pass and the UI do without.
void Renderer::Impl::ensure_out_target(int w, int h) {
  if (w == out_w && h == out_h && out_fbo) return;
  out_w = w;
  out_h = h;
  if (!out_fbo) glGenFramebuffers(1, &out_fbo);
  if (!out_rb) glGenRenderbuffers(1, &out_rb);
  glBindRenderbuffer(GL_RENDERBUFFER, out_rb);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, out_fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, out_rb);
  out_incomplete = glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE;
}

// Fresh storage every frame (no waiting on the previous frame's draws), grown as needed.
template <class T>
void Renderer::Impl::stream(GLuint vbo, std::size_t& capacity, const std::vector<T>& data) {
  // The buffer stays bound afterwards, and the attribute pointers that submit_scene sets for
  // billboards rely on that. Callers skip empty data.
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  std::size_t bytes = data.size() * sizeof(T);
  // Growing at least twofold keeps reallocation rare: with a capacity of 1000 bytes, 1200 bytes
  // give 2000, while 5000 bytes give exactly 5000.
  if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data.data());
}

// Makes attributes 3 to 7 of the bound vertex array start at instance `first`, so the mesh's
// vertex array must be bound before the call. This moves the start of a run without needing a base
// instance in the draw call.
void Renderer::Impl::set_instance_pointers(std::size_t first) {
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo);
  const auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
  // For first = 10 the base is 800, and attribute 5, the third of the five, starts at 832.
  std::size_t base = first * sizeof(MeshInstance);
  for (GLuint a = 0; a < 5; ++a)
    glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + a * 16));
}

// Returns 0 for an empty reference or a world without content. draw_runs replaces that with the
// white texture. The first request for a path may read the file, which then counts in
// resource_loads.
GLuint Renderer::Impl::texture_for(World& world, const SpriteRef& ref) {
  Content* content = content_of(world);
  if (!ref || !content) return 0;
  return textures.get(content->full_path(ref.path));
}

UiSprite Renderer::Impl::ui_sprite(World& world, const SpriteRef& ref) {
  UiSprite s;
  s.texture = texture_for(world, ref);
  // An image of a single colour is handed to the UI builder as that colour too, turned from bytes
  // into the range 0 to 1: 128 becomes about 0.5.
  if (const auto* c = textures.solid(s.texture)) {
    s.solid = true;
    s.color = {(*c)[0] / 255.0f, (*c)[1] / 255.0f, (*c)[2] / 255.0f, (*c)[3] / 255.0f};
  }
  return s;
}

// ---- building the frame ------------------------------------------------------------------

void Renderer::Impl::prepare(World& world, int w, int h) {
  Frame& f = frame;
  // A window can have a side of 0; at least 1 keeps the aspect ratio below from dividing by zero
  // and the render targets from being empty.
  f.w = std::max(1, w);
  f.h = std::max(1, h);
  f.q = quality_settings(world.quality_level());
  // Rounded to the nearest pixel: a width of 1366 at 0.45 is 614.7 and becomes 615.
  f.sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(f.w) * f.q.render_scale)));
  f.sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(f.h) * f.q.render_scale)));
  // Taken from the output size, not from sw and sh, so rounding the smaller picture does not
  // distort the view.
  f.aspect = static_cast<float>(f.w) / static_cast<float>(f.h);
  f.ss = world.scene_settings();
  // Starts the counts afresh. Both phases add to them, so the numbers are complete only after
  // submit.
  stats = RenderStats{};
  stats.scene_width = f.sw;
  stats.scene_height = f.sh;
  // Tried once, at the first frame whose world has content. A failure is remembered too, so the
  // files are not read again every frame; texts are then left out and the rest is drawn as usual.
  if (!font_tried && content_of(world)) {
    font_tried = true;
    const Content& c = *content_of(world);
    std::string err = font.load(c.full_path(kFontRegular), c.full_path(kFontBold));
    font_ok = err.empty();
    if (!font_ok) warn_once("texts are not drawn: " + err);
  }
  // Splits the loads of this frame in two. If preparing the assets loads 40 and building the frame
  // another 2, then prepared is 40 and first_use is 2: assets that were met only while drawing.
  const int loads_before = resource_loads();
  // The build count matters as well as the address, because the same world can load another scene.
  if (prepare_at_load && (prepared_world != &world || prepared_builds != scenes_built(world))) {
    prepared_world = &world;
    prepared_builds = scenes_built(world);
    prepare_assets(world);
  }
  const int loads_prepared = resource_loads();
  stats.prepared = loads_prepared - loads_before;
  prepare_scene(world);
  build_ui(
      world, static_cast<float>(f.w), static_cast<float>(f.h), font_ok ? &font : nullptr,
      [&](const SpriteRef& s) { return ui_sprite(world, s); }, f.ui);
  stats.ui_elements = f.ui.elements;
  stats.first_use = resource_loads() - loads_prepared;
}

void Renderer::Impl::prepare_assets(World& world) {
  SceneAssets assets = scene_assets(world);
  // The texture name is dropped on purpose; the call is made so that the texture is loaded before
  // the scene needs it.
  for (const std::string& s : assets.sprites) texture_for(world, SpriteRef{{s}});
  if (!font_ok) return;
  // Every printable ASCII character in both faces (texts whose content the game writes:
  // distances, counters), then whatever else the scene's texts hold.
  for (int face = 0; face < 2; ++face) {
    // Codes 32 to 126, so 95 characters in each face and 190 in all.
    for (uint32_t cp = 32; cp < 127; ++cp) font.glyph(face, cp);
    for (const std::string& t : assets.texts)
      for (uint32_t cp : decode_utf8(t)) font.glyph(face, cp);
  }
}

void Renderer::Impl::prepare_scene(World& world) {
  clear_frame();
  Camera* cam = scene_camera(world);
  frame.camera = cam != nullptr;
  stats.camera = frame.camera;
  // Without a camera the lists stay empty, and submit_scene then shows just the clear colour. The
  // UI is still built.
  if (!cam) return;
  const uint64_t step = world.physics_step_count();
  const auto alpha = static_cast<float>(world.step_remainder());
  // Has to come first: the shadow box, the frustum planes, the depths and the choice of lights all
  // read the eye and axes that this stores in the frame.
  const float far_p = place_camera(*cam, step, alpha);
  const ShadowBox box = fit_shadow_box(far_p);
  Plane planes[6];
  frustum_planes(planes);
  // Kept apart while collecting, because in the buffer the flares must follow all the particles.
  std::vector<Billboard> flares;
  collect_drawables(world, planes, box, step, alpha, flares);
  pick_lights(planes);
  sort_draw_items();
  collect_billboards(world, flares);
}

void Renderer::Impl::clear_frame() {
  Frame& f = frame;
  f.opaque.clear();
  f.transparent.clear();
  f.casters.clear();
  f.shadows = false;
  f.instances.clear();
  f.lines.clear();
  f.billboards.clear();
  f.n_alpha = f.n_additive = f.n_flares = 0;
  f.light_candidates.clear();
  f.lights.clear();
  f.n_lights = 0;
}

Camera* Renderer::Impl::scene_camera(World& world) {
  for (Camera* c : world.find_components<Camera>())
    if (c->is_live()) return c;
  // Null when no camera is live; prepare_scene then leaves the 3D lists empty.
  return nullptr;
}

float Renderer::Impl::place_camera(Camera& cam, uint64_t step, float alpha) {
  Frame& f = frame;
  Pose cam_pose = poses.draw_pose(cam.object(), world_pose(cam.object()), step, alpha);
  f.eye = cam_pose.position;
  const Quat crot = cam_pose.rotation;
  // The camera looks along its own +z with +y up, and right is forward x up. Without rotation that
  // is (0, 0, 1) x (0, 1, 0) = (-1, 0, 0), hence the minus sign below.
  f.forward = crot.rotate({0, 0, 1});
  f.right = crot.rotate({-1, 0, 0});  // right of the picture
  f.up = crot.rotate({0, 1, 0});
  // The projection divides by the distance between the planes and needs a near plane in front of
  // the eye. The two limits keep near positive and far a little beyond it, whatever the component
  // holds.
  f.near_p = std::max(cam.near_plane, 1e-4f);
  float far_p = std::max(cam.far_plane, f.near_p * 1.001f);
  // At 180 degrees the tangent of the half angle has no finite value, and at 0 the view has no
  // width.
  f.fov = std::clamp(cam.field_of_view, 1.0f, 179.0f);
  f.view_proj = perspective(f.fov, f.aspect, f.near_p, far_p) * view_matrix(f.eye, crot);
  f.to_light = normalize(-f.ss.light_direction);
  return far_p;
}

// Encloses the part of the view that gets shadows in a sphere and fits the light's box around
// that. The sphere's size does not depend on where the camera looks, so the texel size stays
// constant as it turns, which the snapping needs.
Renderer::Impl::ShadowBox Renderer::Impl::fit_shadow_box(float far_p) {
  Frame& f = frame;
  ShadowBox box;
  // A light direction of almost no length cannot be normalised, so it switches shadows off, as
  // does a map size of 0.
  f.shadows = f.q.shadow_map_size > 0 && length(f.ss.light_direction) > 1e-6f;
  if (!f.shadows) return box;
  box.forward = normalize(f.ss.light_direction);
  // The cross product with a nearly parallel vector has almost no length. For a light shining
  // straight down, |y| is 1, so the x axis is used as the hint.
  Vec3 hint = std::fabs(box.forward.y) < 0.99f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
  box.right = normalize(cross(hint, box.forward));
  box.up = cross(box.forward, box.right);
  // Shadows end at shadow_distance even if the view reaches farther; a smaller box spends the
  // map's texels on what is close. The near end is held to half of that, so the slice always has
  // some depth.
  float s_far = std::min(far_p, f.q.shadow_distance);
  float s_near = std::min(f.near_p, s_far * 0.5f);
  float t = std::tan(f.fov * 0.5f * kDegToRad);
  float mid = (s_near + s_far) * 0.5f;
  float hh = s_far * t, hw = hh * f.aspect;
  // The distance from the middle of the slice to a corner of its far end, the farthest point. Half
  // depth 20, hh 20 and hw 10 give a radius of sqrt(900) = 30; a 2048 map then has texels of 60 /
  // 2048, about 0.03 units.
  box.radius = std::sqrt((s_far - mid) * (s_far - mid) + hh * hh + hw * hw);
  Vec3 c = f.eye + f.forward * mid;
  float texel = 2 * box.radius / static_cast<float>(f.q.shadow_map_size);
  // With a texel of 0.03, a centre at 1.00 lands on 33 * 0.03 = 0.99. Smaller camera moves leave
  // the box where it is, so the same world points keep falling on the same texels.
  box.cx = std::floor(dot(box.right, c) / texel) * texel;
  box.cy = std::floor(dot(box.up, c) / texel) * texel;
  // z grows along the light's direction, so smaller values are closer to the light. That is why
  // the extra room for casters goes on zmin.
  float lcz = dot(box.forward, c);
  box.zmin = lcz - box.radius - 60;  // casters up to 60 units toward the light
  box.zmax = lcz + box.radius;
  f.shadow_texel_world = texel;
  Mat4& m = f.light_clip;
  m.m.fill(0);
  // Dividing by the radius sends the box's sides to the clip range: cx - radius becomes -1 and cx
  // + radius becomes 1.
  const Vec3 rows[2] = {box.right / box.radius, box.up / box.radius};
  const float offs[2] = {-box.cx / box.radius, -box.cy / box.radius};
  for (int i = 0; i < 2; ++i) {
    m.at(i, 0) = rows[i].x;
    m.at(i, 1) = rows[i].y;
    m.at(i, 2) = rows[i].z;
    m.at(i, 3) = offs[i];
  }
  // Sends zmin to -1 and zmax to 1, so depth in the map grows away from the light.
  float dz = box.zmax - box.zmin;
  m.at(2, 0) = 2 * box.forward.x / dz;
  m.at(2, 1) = 2 * box.forward.y / dz;
  m.at(2, 2) = 2 * box.forward.z / dz;
  m.at(2, 3) = -2 * box.zmin / dz - 1;
  m.at(3, 3) = 1;
  Mat4 bias;
  // Halves and shifts clip space from -1..1 to the 0..1 of texture coordinates and stored depth.
  // The numbers are in column order, so the shift stands in the last group of four.
  bias.m = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1};
  f.light_tex = bias * m;
  return box;
}

void Renderer::Impl::frustum_planes(Plane (&planes)[6]) const {
  // Gribb-Hartmann, normalised.
  const Mat4& vp = frame.view_proj;
  // Clip space keeps points with -w <= x <= w, and the same for y and z. Each side is the fourth
  // row plus or minus one of the first three: left, right, bottom, top, near, far.
  for (int i = 0; i < 6; ++i) {
    int row = i / 2;
    float s = (i % 2 == 0) ? 1.0f : -1.0f;
    Plane p{vp.at(3, 0) + s * vp.at(row, 0), vp.at(3, 1) + s * vp.at(row, 1),
            vp.at(3, 2) + s * vp.at(row, 2), vp.at(3, 3) + s * vp.at(row, 3)};
    float l = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
    // With a normal of length 1 the plane's value is a distance, which the callers compare with a
    // sphere's radius. A normal of length 0 is left alone to avoid dividing by zero.
    if (l > 0) p = {p.a / l, p.b / l, p.c / l, p.d / l};
    planes[i] = p;
  }
}

void Renderer::Impl::collect_drawables(World& world, const Plane (&planes)[6], const ShadowBox& box,
                                       uint64_t step, float alpha, std::vector<Billboard>& flares) {
  // Pixels that one world unit covers at a distance of 1. A picture 1080 high with a 60 degree
  // view gives 540 / 0.577, about 935.
  const float px_per_unit =
      static_cast<float>(frame.sh) * 0.5f / std::tan(frame.fov * 0.5f * kDegToRad);
  for_each_posed(world, [&](Object& o, const Pose& now) {
    LazyPose pose(poses, o, now, step, alpha);
    for (const auto& comp : o.components()) {
      Component* c = comp.get();
      // Each component goes to the collector of the first type that matches, and those that are
      // not live are skipped. One object can feed several collectors, which share its LazyPose.
      if (auto* mr = dynamic_cast<MeshRenderer*>(c)) {
        if (mr->is_live()) collect_mesh(world, o, *mr, pose, planes, box, px_per_unit);
      } else if (auto* line = dynamic_cast<LineRenderer*>(c)) {
        if (line->is_live()) collect_line(*line);
      } else if (auto* flare = dynamic_cast<LensFlare*>(c)) {
        if (flare->is_live()) collect_flare(*flare, pose, flares);
      } else if (auto* light = dynamic_cast<PointLight*>(c)) {
        if (light->is_live()) collect_light(*light, pose);
      }
    }
  });
}

// Decides two things separately: whether the mesh is seen and whether it casts a shadow. One
// outside the view can still throw its shadow into it, so it is dropped altogether only when both
// answers are no.
void Renderer::Impl::collect_mesh(World& world, Object& o, const MeshRenderer& mr, LazyPose& pose,
                                  const Plane (&planes)[6], const ShadowBox& box,
                                  float px_per_unit) {
  Frame& f = frame;
  MeshKind kind;
  if (!mesh_kind_from_name(mr.mesh, kind)) {
    warn_once(o.path() + ": unknown mesh '" + mr.mesh + "'");
    return;
  }
  Pose p = pose.get();
  // draw_scale changes how the mesh is drawn, on a copy; the object's own pose is untouched.
  p.scale = p.scale * mr.draw_scale;
  int slot = static_cast<int>(kind) * kMeshDetailLevels;
  // The largest axis counts, so the sphere encloses the mesh under uneven scaling too. A scale of
  // 0 on every axis makes it invisible.
  float smax = std::max({std::fabs(p.scale.x), std::fabs(p.scale.y), std::fabs(p.scale.z)});
  float radius = meshes[slot].radius * smax;
  // A small mesh at the lens (a hazard or a ball passing through the eye: nearer than its
  // diameter, so it would fill the whole view with one flat colour for a frame) is not drawn.
  bool visible = smax > 0 &&
                 !(radius <= kLensMeshRadius && length(p.position - f.eye) < 2 * radius + f.near_p);
  // A sphere wholly behind any one plane is out of view. Near the frustum's corners some that
  // cannot be seen still pass, which costs a little drawing but never drops a visible mesh.
  for (const Plane& pl : planes)
    if (pl.a * p.position.x + pl.b * p.position.y + pl.c * p.position.z + pl.d < -radius) {
      visible = false;
      break;
    }
  const Color& col = mr.color;
  // Meshes with an alpha below 1 cast no shadow.
  bool caster = f.shadows && mr.shadow && col.a >= 1;
  if (caster) {
    // x and y are measured from the box's centre, while z stays absolute because zmin and zmax
    // are. Adding the radius keeps casters that reach only partly into the box.
    float x = dot(box.right, p.position) - box.cx, y = dot(box.up, p.position) - box.cy,
          z = dot(box.forward, p.position);
    caster = std::fabs(x) <= box.radius + radius && std::fabs(y) <= box.radius + radius &&
             z + radius >= box.zmin && z - radius <= box.zmax;
  }
  if (!visible && !caster) {
    ++stats.culled;
    return;
  }
  DrawItem d;
  // Depth is measured along the view direction, not as the distance to the eye. It can be negative
  // for a caster behind the camera, so the division below uses at least the near plane.
  d.depth = dot(p.position - f.eye, f.forward);
  // Round meshes far away (small on screen) use fewer segments.
  float on_screen = radius * px_per_unit / std::max(d.depth, f.near_p);
  // With 935 pixels per unit, a radius of 0.5 at depth 10 covers about 47 pixels and gets level 1.
  // At depth 5 it covers about 94 and gets the finest level, 0.
  int level = on_screen > 64 ? 0 : on_screen > 20 ? 1 : 2;
  d.mesh = slot + (visible ? level : kMeshDetailLevels - 1);
  Mat4 m = model_matrix(p);
  // The fourth row of a model matrix is 0 0 0 1, so it is not sent.
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 4; ++k) d.inst.row[r][k] = m.at(r, k);
  d.inst.color[0] = col.r;
  d.inst.color[1] = col.g;
  d.inst.color[2] = col.b;
  d.inst.color[3] = col.a;
  d.inst.emissive[0] = mr.emissive.r;
  d.inst.emissive[1] = mr.emissive.g;
  d.inst.emissive[2] = mr.emissive.b;
  d.inst.emissive[3] = 0;
  d.texture = texture_for(world, mr.texture);
  // An odd number of negative axes turns the triangles' winding around: scale (-1, 1, 1) is
  // mirrored, (-1, -1, 1) is not. draw_runs flips the front face to match.
  d.mirrored = p.scale.x * p.scale.y * p.scale.z < 0;
  d.order = o.creation_order();
  if (caster) {  // the coarsest level is enough for a shadow's outline
    f.casters.push_back(d);
    // Using one level for all casters of a kind also gives them the same slot, so they batch into
    // fewer draws.
    f.casters.back().mesh = slot + kMeshDetailLevels - 1;
  }
  if (!visible) {
    // Casts a shadow but is not seen: it has gone into the casters and still counts as culled.
    ++stats.culled;
    return;
  }
  (col.a < 1 ? f.transparent : f.opaque).push_back(d);
}

void Renderer::Impl::collect_line(const LineRenderer& line) {
  Frame& f = frame;
  // A strip needs at least one segment and some width.
  if (line.points.size() < 2 || line.width <= 0) return;
  const std::vector<Vec3>& pts = line.points;
  const std::size_t n = pts.size();
  const float hw = line.width * 0.5f;
  const Color& lc = line.color;
  auto v = [&](const Vec3& p) { f.lines.push_back({p.x, p.y, p.z, lc.r, lc.g, lc.b, lc.a}); };
  // A strip facing the camera: each point pushed sideways across the line and the view.
  auto side = [&](std::size_t i) {
    // Inside the line the direction runs from the previous point to the next one, so the two
    // segments at a joint share the same edge and leave no gap. At the ends it is the end
    // segment's own direction.
    Vec3 a = pts[i == 0 ? 0 : i - 1], b = pts[i + 1 < n ? i + 1 : n - 1];
    Vec3 s = normalize(cross(b - a, f.eye - pts[i]));
    // Where the line points straight at the eye, or its points coincide, the cross product has no
    // usable direction; the picture's up axis takes its place.
    return (length(s) < 0.5f ? f.up : s) * hw;
  };
  // Each joint's offset is worked out once and carried over to the next segment. A line of n
  // points gives 6 * (n - 1) vertices, so 4 points give 18.
  Vec3 s0 = side(0);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    Vec3 s1 = side(i + 1);
    Vec3 a0 = pts[i] - s0, a1 = pts[i] + s0, b0 = pts[i + 1] - s1, b1 = pts[i + 1] + s1;
    // Two triangles per segment, a0 b0 b1 and a0 b1 a1. Their winding depends on the view, which
    // is why lines are drawn without culling.
    v(a0);
    v(b0);
    v(b1);
    v(a0);
    v(b1);
    v(a1);
    s0 = s1;
  }
  ++stats.lines;
}

void Renderer::Impl::collect_flare(const LensFlare& flare, LazyPose& pose,
                                   std::vector<Billboard>& flares) {
  const Frame& f = frame;
  if (flare.brightness <= 0 || flare.size <= 0) return;
  const Pose& p = pose.get();
  // A glow at or behind the near plane is skipped. This also keeps the distance below above zero,
  // so dividing by it is well defined.
  if (dot(p.position - f.eye, f.forward) <= f.near_p) return;
  float size = flare.size * flare.brightness;
  // With size 2, distance 10 and a near plane of 0.3, the centre moves min(1, 9.4) = 1 unit toward
  // the eye. The second limit stops a close flare from being pulled through the near plane.
  Vec3 to_eye = f.eye - p.position;
  float dist = length(to_eye);
  // Pulled toward the eye so the surface it sits on does not cut the glow.
  Vec3 c0 = p.position + to_eye / dist * std::min(size * 0.5f, std::max(0.0f, dist - f.near_p * 2));
  flares.push_back({{c0.x, c0.y, c0.z, size},
                    {flare.color.r, flare.color.g, flare.color.b,
                     flare.color.a * std::min(1.0f, flare.brightness)}});
}

void Renderer::Impl::collect_light(const PointLight& light, LazyPose& pose) {
  // Written as a negated comparison so that an intensity that is not a number is rejected too.
  if (frame.q.point_lights <= 0 || !(light.intensity > 0)) return;
  const Pose& p = pose.get();
  LightSource s;
  s.center = p.position;
  // A light with a length stretches along its object's own z axis, half the length to each side of
  // the centre.
  s.axis = p.rotation.rotate({0, 0, 1});
  s.half_length = light.length * 0.5f;
  // The intensity goes into the colour here, so later steps handle one value instead of two.
  s.color = rgb_scale(light.color, light.intensity);
  s.range = light.range;
  frame.light_candidates.add(s);
}

void Renderer::Impl::pick_lights(const Plane (&planes)[6]) {
  Frame& f = frame;
  // Limited to what the mesh program's array holds, whatever the quality level asks for.
  const auto max = static_cast<std::size_t>(std::clamp(f.q.point_lights, 0, kMaxPointLights));
  // Ranked from a point ahead of the eye: what the picture shows most of lies ahead (a light
  // beside or behind the camera lights little that is in view).
  const Vec3 focus = f.eye + f.forward * kLightFocus;
  // Lit per vertex, a line of light would tint a long surface evenly between its far-apart
  // corners: only points are taken then.
  const bool lines = f.q.per_pixel_lights;
  // The picker ranks the candidates, and the test it is given drops those whose reach r lies
  // wholly outside one of the view's planes. Lights out of view thus take none of the few places.
  std::vector<PickedLight> picked =
      f.light_candidates.pick(focus, max, [&](const LightSource& s, float r) {
        if (!lines && s.half_length > 0) return false;
        const Vec3& c = s.center;
        for (const Plane& pl : planes)
          if (pl.a * c.x + pl.b * c.y + pl.c * c.z + pl.d < -r) return false;
        return true;
      });
  // Cleared here for each frame with a camera; with per-pixel lights it stays at zero.
  f.light_ambient = {0, 0, 0, 1};
  for (const PickedLight& l : picked) {
    const LightSource& s = l.source;
    // The picker's weight scales both the light itself and its share of the ambient. A colour of 2
    // with a weight of 0.5 adds 2 * 0.5 * 0.06 = 0.06.
    const float w = l.weight;
    if (!f.q.per_pixel_lights) {
      // Per vertex, large surfaces see little of a light between their far-apart corners:
      // every surface gets a share of it evenly as well.
      f.light_ambient.r += s.color.r * w * kLightAmbientShare;
      f.light_ambient.g += s.color.g * w * kLightAmbientShare;
      f.light_ambient.b += s.color.b * w * kLightAmbientShare;
    }
    // Three groups of four floats per light: centre and range, colour and half length, axis and a
    // filler. submit_scene uploads n_lights * 3 groups, so the two must change together.
    f.lights.insert(f.lights.end(),
                    {s.center.x, s.center.y, s.center.z, s.range, s.color.r * w, s.color.g * w,
                     s.color.b * w, s.half_length, s.axis.x, s.axis.y, s.axis.z, 0});
  }
  f.n_lights = static_cast<int>(picked.size());
  stats.lights = f.n_lights;
}

void Renderer::Impl::sort_draw_items() {
  Frame& f = frame;
  // Equal meshes, textures and windings end up next to each other, which is what draw_runs needs
  // to draw them in one call. Nearest first inside a batch lets the depth test reject hidden
  // pixels early.
  std::stable_sort(f.opaque.begin(), f.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.texture != b.texture) return a.texture < b.texture;
    if (a.mirrored != b.mirrored) return a.mirrored < b.mirrored;
    return a.depth < b.depth;  // front to back inside a batch
  });
  // Blending is right only from far to near, so depth alone decides here and batches form just
  // where neighbours happen to match. The stable sort keeps items of equal depth in the order they
  // were collected.
  std::stable_sort(f.transparent.begin(), f.transparent.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
  // The shadow pass ignores texture and winding, so the mesh slot alone is enough to form runs.
  std::stable_sort(f.casters.begin(), f.casters.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.mesh < b.mesh; });
  // Copied only after sorting, because draw_runs takes an item's position in its list as its
  // position among the instances.
  for (const DrawItem& d : f.opaque) f.instances.push_back(d.inst);
  for (const DrawItem& d : f.transparent) f.instances.push_back(d.inst);
  for (const DrawItem& d : f.casters) f.instances.push_back(d.inst);
  stats.meshes = static_cast<int>(f.opaque.size() + f.transparent.size());
  stats.shadow_casters = static_cast<int>(f.casters.size());
  stats.transparent = static_cast<int>(f.transparent.size());
}

void Renderer::Impl::collect_billboards(World& world, const std::vector<Billboard>& flares) {
  // Particles: alpha-blended ones back to front, then additive ones, then flares.
  Frame& f = frame;
  sorted_bb.clear();
  std::vector<Billboard> additive;
  // The particle system holds one world's particles. Another world draws none until advance has
  // been called with it.
  if (particle_world == &world)
    for (const auto& [slot, e] : particles.emitters())
      for (const Particle& p : e.particles) {
        Color c = particle_color(p);
        Billboard b{{p.position.x, p.position.y, p.position.z, p.size}, {c.r, c.g, c.b, c.a}};
        // Additive particles need no sorting: their blend gives the same result in any order.
        if (e.additive)
          additive.push_back(b);
        else
          sorted_bb.push_back({dot(p.position - f.eye, f.forward), b});
      }
  // Farthest first, as for transparent meshes.
  std::stable_sort(sorted_bb.begin(), sorted_bb.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [d, b] : sorted_bb) f.billboards.push_back(b);
  f.n_alpha = sorted_bb.size();
  f.billboards.insert(f.billboards.end(), additive.begin(), additive.end());
  f.n_additive = additive.size();
  f.billboards.insert(f.billboards.end(), flares.begin(), flares.end());
  f.n_flares = flares.size();
  stats.particles = static_cast<int>(f.n_alpha + f.n_additive);
  stats.flares = static_cast<int>(f.n_flares);
}

// ---- submitting it -----------------------------------------------------------------------

void Renderer::Impl::submit() {
  Frame& f = frame;
  // The wanted count is capped by the driver's limit, and a single sample counts as no
  // multisampling, which saves the extra buffer and the resolve.
  int samples = std::min(f.q.msaa_samples, max_samples);
  if (samples < 2) samples = 0;
  ensure_scene_target(f.sw, f.sh, samples);
  stats.samples = samples_in_effect;
  // Under a UI that covers the whole screen (a full-screen ad) the 3D picture is not drawn.
  const bool scene = !f.ui.covers_screen;
  if (scene) submit_scene();
  // Averages the samples into resolve_tex. GL wants source and destination rectangles of the same
  // size for this, so the stretching to the output is left to the present pass.
  if (scene && scene_samples > 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_fbo);
    glBlitFramebuffer(0, 0, f.sw, f.sh, 0, 0, f.sw, f.sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  // Framebuffer 0 is the window.
  GLuint target = 0;
  if (offscreen) {
    ensure_out_target(f.w, f.h);
    target = out_fbo;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, f.w, f.h);
  // State left over from the 3D passes would otherwise apply to the picture being copied: blending
  // would mix it with the old contents of the target.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  if (scene) {
    glUseProgram(present_prog);
    glUniform1i(present_scene, 0);
    glUniform3f(present_tint, f.ui.tint.r, f.ui.tint.g, f.ui.tint.b);
    glUniform1f(present_tint_keep, f.ui.tint_keep);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, resolve_tex);
    // No vertex data is bound for these three vertices; the vertex shader has to make their
    // positions itself.
    glBindVertexArray(empty_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.draw_calls;
  }
  submit_ui();
  last_w = f.w;
  last_h = f.h;
  // GL can hold several error flags and returns one per call, so the loop runs until none is left.
  // Every error is counted, but each code prints once.
  if (check_errors)
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
      ++gl_errors;
      warn_once("GL error " + std::to_string(e));
    }
}

void Renderer::Impl::submit_scene() {
  const Frame& f = frame;
  const SceneSettings& ss = f.ss;
  // All instances go up in one piece, and each draw then points at its own part of the buffer.
  if (!f.instances.empty()) stream(instance_vbo, instance_capacity, f.instances);

  // Instanced draws of runs of equal meshes, textures and windings.
  auto draw_runs = [&](const std::vector<DrawItem>& items, std::size_t base, bool shading) {
    const GLuint white = textures.white();
    std::size_t i = 0;
    // Items i up to j, not including j, share one draw call. base is where this list starts among
    // the instances, so base + i is the run's first instance.
    while (i < items.size()) {
      std::size_t j = i + 1;
      while (j < items.size() && items[j].mesh == items[i].mesh &&
             (!shading ||
              (items[j].texture == items[i].texture && items[j].mirrored == items[i].mirrored)))
        ++j;
      const GpuMesh& gm = meshes[items[i].mesh];
      if (shading) {
        // A two-sided mesh is seen from behind as well, so culling must not remove its back faces.
        if (gm.two_sided)
          glDisable(GL_CULL_FACE);
        else
          glEnable(GL_CULL_FACE);
        // Mirroring reverses the winding; without the switch, culling would remove the faces
        // turned to the viewer and leave the inside.
        glFrontFace(items[i].mirrored ? GL_CW : GL_CCW);
        // A mesh without a texture samples plain white, so the same program serves both.
        glBindTexture(GL_TEXTURE_2D, items[i].texture ? items[i].texture : white);
      }
      glBindVertexArray(gm.vao);
      set_instance_pointers(base + i);
      glDrawElementsInstanced(GL_TRIANGLES, gm.index_count, GL_UNSIGNED_SHORT, nullptr,
                              static_cast<GLsizei>(j - i));
      ++stats.draw_calls;
      stats.triangles += gm.index_count / 3 * static_cast<int>(j - i);
      i = j;
    }
  };

  // ---- shadow map ------------------------------------------------------------------------
  if (f.camera && f.shadows) {
    ensure_shadow_map(f.q.shadow_map_size);
    // Bound again because a rebuild in ensure_shadow_map leaves framebuffer 0 bound.
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo);
    glViewport(0, 0, shadow_size, shadow_size);
    // glClear leaves depth alone while depth writing is off.
    glDepthMask(GL_TRUE);
    glClearDepthf(1);
    glClear(GL_DEPTH_BUFFER_BIT);
    // With no casters the map stays at 1, the far end, and the comparison finds everything lit.
    if (!f.casters.empty()) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
      glDisable(GL_BLEND);
      glDisable(GL_CULL_FACE);
      // Pushes the stored depths a little away from the light. Without this, a surface compared
      // with its own rounded depth would show stripes of shadow.
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(1.5f, 2.0f);
      glUseProgram(shadow_prog);
      glUniformMatrix4fv(shadow_light_clip, 1, GL_FALSE, f.light_clip.data());
      draw_runs(f.casters, f.opaque.size() + f.transparent.size(), false);
      glDisable(GL_POLYGON_OFFSET_FILL);
    }
  }

  glBindFramebuffer(GL_FRAMEBUFFER, scene_fbo);
  glViewport(0, 0, f.sw, f.sh);
  // The scissor and the write masks limit glClear as well, so they are opened up first.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(ss.clear_color.r, ss.clear_color.g, ss.clear_color.b, 1);
  glClearDepthf(1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!f.camera) return;
  const Vec3 eye = f.eye;

  // ---- sky -------------------------------------------------------------------------------
  {
    // The half height of the view at a distance of 1, and its half width after multiplying by the
    // aspect. At 90 degrees and 16:9 that is 1 and 1.78.
    float t = std::tan(f.fov * 0.5f * kDegToRad);
    Color zenith{ss.clear_color.r * 0.62f, ss.clear_color.g * 0.74f,
                 std::min(1.0f, ss.clear_color.b * 0.98f + 0.04f), 1};
    Color horizon = mix(ss.fog_color, ss.clear_color, 0.25f);
    Color ground = rgb_scale(ss.fog_color, 0.82f);
    // The sky neither tests nor writes depth, so everything drawn after it covers it.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glUseProgram(sky_prog);
    glUniform3f(su.forward, f.forward.x, f.forward.y, f.forward.z);
    glUniform3f(su.right, f.right.x, f.right.y, f.right.z);
    glUniform3f(su.up, f.up.x, f.up.y, f.up.z);
    glUniform2f(su.tan, t * f.aspect, t);
    glUniform3f(su.zenith, zenith.r, zenith.g, zenith.b);
    glUniform3f(su.horizon, horizon.r, horizon.g, horizon.b);
    glUniform3f(su.ground, ground.r, ground.g, ground.b);
    glUniform3f(su.to_sun, f.to_light.x, f.to_light.y, f.to_light.z);
    glUniform3f(su.sun_color, ss.light_color.r, ss.light_color.g, ss.light_color.b);
    glBindVertexArray(empty_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.draw_calls;
  }

  // ---- meshes ----------------------------------------------------------------------------
  Color sky = mix(ss.fog_color, ss.clear_color, 0.6f);
  const int variant = f.q.per_pixel_lights ? 1 : 0;
  const GLuint mesh_prog = mesh_progs[variant];
  const MeshUniforms& mu = mesh_uniforms[variant];
  // Uniforms belong to a program and keep their values. Setting them here covers the opaque pass
  // and, with one change, the transparent pass later in the frame.
  glUseProgram(mesh_prog);
  glUniformMatrix4fv(mu.view_proj, 1, GL_FALSE, f.view_proj.data());
  glUniform1i(mu.tex, 0);
  glUniform3f(mu.cam_pos, eye.x, eye.y, eye.z);
  glUniform3f(mu.to_light, f.to_light.x, f.to_light.y, f.to_light.z);
  glUniform3f(mu.light_color, ss.light_color.r, ss.light_color.g, ss.light_color.b);
  glUniform3f(mu.ambient, ss.ambient.r + f.light_ambient.r, ss.ambient.g + f.light_ambient.g,
              ss.ambient.b + f.light_ambient.b);
  glUniform3f(mu.sky, sky.r, sky.g, sky.b);
  glUniform3f(mu.fog_color, ss.fog_color.r, ss.fog_color.g, ss.fog_color.b);
  glUniform2f(mu.fog, ss.fog_start, ss.fog_end);
  glUniform1f(mu.specular, f.q.specular ? 1.0f : 0.0f);
  // Set back each frame, because the transparent pass leaves it at 1.
  glUniform1f(mu.transparent, 0);
  // The shadow map has a unit of its own: GL does not allow samplers of different types to read
  // the same unit in one draw.
  glUniform1i(mu.shadow_map, 2);
  glUniformMatrix4fv(mu.light_vp, 1, GL_FALSE, f.light_tex.data());
  // Zero taps when the frame has no shadows, since the matrix and the map may then be from an
  // earlier frame.
  glUniform1i(mu.shadow_taps, f.shadows ? f.q.shadow_taps : 0);
  glUniform1f(mu.shadow_texel, 1.0f / static_cast<float>(std::max(1, shadow_size)));
  // One and a half shadow texels in world units: a texel of 0.03 gives 0.045. It grows with the
  // box, as the map's error does.
  glUniform1f(mu.shadow_offset, f.shadow_texel_world * 1.5f);
  glUniform1i(mu.light_count, f.n_lights);
  // 0 is no lights, 1 lights worked out per vertex, 2 also per pixel. Mode 2 goes with the second
  // program variant, which the same setting chose above.
  glUniform1i(mu.light_mode, f.n_lights == 0 ? 0 : f.q.per_pixel_lights ? 2 : 1);
  if (f.n_lights > 0) glUniform4fv(mu.lights, f.n_lights * 3, f.lights.data());
  // Glass mirrors the room's colours: its upper lights, the fogged middle, the floor below.
  Color env_up = mix(ss.ambient, ss.light_color, 0.35f);
  Color env_mid = mix(ss.fog_color, ss.ambient, 0.45f);
  Color env_down = rgb_scale(mix(ss.fog_color, ss.ambient, 0.2f), 0.6f);
  glUniform3f(mu.env_up, env_up.r, env_up.g, env_up.b);
  glUniform3f(mu.env_mid, env_mid.r, env_mid.g, env_mid.b);
  glUniform3f(mu.env_down, env_down.r, env_down.g, env_down.b);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, shadow_tex);
  // draw_runs binds mesh textures to whichever unit is active, so leaving unit 2 active would
  // replace the shadow map.
  glActiveTexture(GL_TEXTURE0);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glCullFace(GL_BACK);
  draw_runs(f.opaque, 0, true);

  // ---- lines -----------------------------------------------------------------------------
  glEnable(GL_BLEND);
  // Alpha has factors of its own so that the picture stays opaque: a source alpha of 0.3 over 1
  // gives 0.3 + 1 * 0.7 = 1.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // draw_runs leaves culling and winding as its last run needed them, so both are put back before
  // the strips are drawn.
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  // Depth writing is still on from the opaque pass, so a line hides the transparent meshes and
  // particles behind it.
  if (!f.lines.empty()) {
    glUseProgram(line_prog);
    glUniformMatrix4fv(lu.view_proj, 1, GL_FALSE, f.view_proj.data());
    glUniform3f(lu.cam_pos, eye.x, eye.y, eye.z);
    glUniform2f(lu.fog, ss.fog_start, ss.fog_end);
    glUniform3f(lu.fog_color, ss.fog_color.r, ss.fog_color.g, ss.fog_color.b);
    glBindVertexArray(line_vao);
    stream(line_vbo, line_capacity, f.lines);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(f.lines.size()));
    ++stats.draw_calls;
  }

  // ---- transparent meshes, back to front, depth tested but not written -------------------
  if (!f.transparent.empty()) {
    // The program's other uniforms still hold this frame's values, and only the transparent switch
    // has to change.
    glUseProgram(mesh_prog);
    glUniform1f(mu.transparent, 1);
    glDepthMask(GL_FALSE);
    draw_runs(f.transparent, f.opaque.size(), true);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
  }

  // ---- particles and flares --------------------------------------------------------------
  if (!f.billboards.empty()) {
    glUseProgram(bb_prog);
    glUniformMatrix4fv(bu.view_proj, 1, GL_FALSE, f.view_proj.data());
    glUniform3f(bu.right, f.right.x, f.right.y, f.right.z);
    glUniform3f(bu.up, f.up.x, f.up.y, f.up.z);
    glUniform3f(bu.cam_pos, eye.x, eye.y, eye.z);
    glUniform2f(bu.fog, ss.fog_start, ss.fog_end);
    glUniform3f(bu.fog_color, ss.fog_color.r, ss.fog_color.g, ss.fog_color.b);
    // The order matters: with the vertex array bound, stream leaves bb_vbo bound, and the pointers
    // set in run then refer to that buffer.
    glBindVertexArray(bb_vao);
    stream(bb_vbo, bb_capacity, f.billboards);
    glDepthMask(GL_FALSE);
    auto run = [&](std::size_t first, std::size_t count, int shape, bool additive) {
      if (!count) return;
      // With 0.5 in the picture and 0.5 added, the result is 0.75; it nears 1 without passing it,
      // so overlapping glows do not burn out. The factors for alpha leave the picture's own alpha
      // as it was.
      if (additive)  // screen: dst + src * (1 - dst)
        glBlendFuncSeparate(GL_ONE_MINUS_DST_COLOR, GL_ONE, GL_ZERO, GL_ONE);
      else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glUniform1i(bu.shape, shape);
      // Fog applies to the particles only; flares, shape 1, are drawn without it.
      glUniform1i(bu.fog_on, shape == 0 ? 1 : 0);
      glUniform1f(bu.additive, additive ? 1.0f : 0.0f);
      // The part is chosen by moving the start of the attributes: first = 10 reads centres from
      // byte 320 and colours from byte 336.
      const auto off = first * sizeof(Billboard);
      glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Billboard),
                            reinterpret_cast<void*>(off));
      glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Billboard),
                            reinterpret_cast<void*>(off + 16));
      glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(count));
      ++stats.draw_calls;
    };
    run(0, f.n_alpha, 0, false);
    run(f.n_alpha, f.n_additive, 0, true);
    run(f.n_alpha + f.n_additive, f.n_flares, 1, true);
  }
  // Left on for whatever clears or draws depth next.
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

void Renderer::Impl::submit_ui() {
  const Frame& f = frame;
  // Glyphs rasterised in the meantime stay marked in the atlas and are uploaded by the next frame
  // that has a UI.
  if (f.ui.vertices.empty()) return;
  if (font.dirty()) {
    glBindTexture(GL_TEXTURE_2D, font_tex);
    // A row of the atlas has one byte per pixel and need not be a multiple of 4 bytes, which GL
    // assumes unless told otherwise.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int y0 = font.dirty_begin(), y1 = font.dirty_end();
    // Copies only the changed rows, at full width. If rows 40 to 59 changed, the source starts 40
    // * size bytes in and 20 rows are sent.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, font.size(), y1 - y0, GL_RED, GL_UNSIGNED_BYTE,
                    font.pixels().data() +
                        static_cast<std::size_t>(y0) * static_cast<std::size_t>(font.size()));
    font.mark_clean();
  }
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const Mat4 proj = ortho_pixels(static_cast<float>(f.w), static_cast<float>(f.h));
  // Each program keeps its own uniforms, so all four get this frame's projection before the loop
  // below switches between them.
  for (int k = 0; k < kUiKinds; ++k) {
    glUseProgram(ui_progs[k]);
    glUniformMatrix4fv(ui_proj[k], 1, GL_FALSE, proj.data());
    glUniform1i(ui_tex[k], 0);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(ui_vao);
  stream(ui_vbo, ui_capacity, f.ui.vertices);
  // Neither value matches a real program index or texture name, so the first draw sets both.
  int program = -1;
  GLuint bound = 0;
  // The draws keep the builder's order, since later ones cover earlier ones. Program and texture
  // change only where consecutive draws differ.
  for (const UiDraw& d : f.ui.draws) {
    const int k = static_cast<int>(d.kind);
    if (k != program) glUseProgram(ui_progs[k]);
    program = k;
    const GLuint tex = d.kind == UiKind::Image                               ? d.texture
                       : d.kind == UiKind::Text || d.kind == UiKind::Outline ? font_tex
                                                                             : 0;
    // A plain quad needs no texture and leaves the bound one in place, so an image or text draw
    // after it may not have to bind again.
    if (tex && tex != bound) glBindTexture(GL_TEXTURE_2D, tex);
    if (tex) bound = tex;
    glDrawArrays(GL_TRIANGLES, d.first, d.count);
    ++stats.draw_calls;
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}

// ---- the public face ---------------------------------------------------------------------

Renderer::Renderer(bool offscreen) : impl_(std::make_unique<Impl>()) {
  impl_->offscreen = offscreen;
  try {
    impl_->init();
  } catch (...) {
    // The destructor does not run for an object whose constructor threw, so what init had made is
    // deleted here before the error goes on.
    impl_->release();
    throw;
  }
}

Renderer::~Renderer() {
  // The hook holds a bare pointer to the Impl, so it has to be gone before the Impl is freed.
  if (impl_->attached) detach(*impl_->attached);
  impl_->release();
}

// One world at a time: attaching another first removes the hook from the old one. Attaching the
// same world again starts its poses and particles afresh.
void Renderer::attach(World& world) {
  if (impl_->attached && impl_->attached != &world) detach(*impl_->attached);
  impl_->attached = &world;
  // Before the hook is set, so the recorded poses start with this world's own steps.
  reset();
  Impl* impl = impl_.get();
  world.set_step_hook([impl](World& w) { impl->poses.record_step(w); });
}

void Renderer::detach(World& world) {
  // A world that is not the attached one is left alone; its hook is not this renderer's to clear.
  if (impl_->attached != &world) return;
  world.set_step_hook({});
  impl_->attached = nullptr;
  impl_->poses.clear();
}

void Renderer::advance(World& world, double real_dt) {
  // Particles never carry over between worlds: the first call with another one starts an empty
  // system.
  if (impl_->particle_world != &world) {
    impl_->particles = ParticleSystem{};
    impl_->particle_world = &world;
  }
  impl_->particles.advance(world, real_dt,
                           quality_settings(world.quality_level()).particle_fraction);
}

// Forgets what belongs to the current scene: poses, particles and the note that its assets are
// ready. The attachment and its hook stay as they are.
void Renderer::reset() {
  impl_->prepared_world = nullptr;
  impl_->particles = ParticleSystem{};
  impl_->particle_world = nullptr;
  impl_->poses.clear();
}

// Builds the frame without drawing it, which loads its textures and glyphs ahead of time. draw
// does not depend on it, as it prepares the frame itself.
void Renderer::prepare(World& world, int w, int h) { impl_->prepare(world, w, h); }

void Renderer::draw(World& world, int w, int h) {
  impl_->prepare(world, w, h);
  impl_->submit();
}

// Reports the state found when the targets were last built, so it is empty before the first draw.
// The scene's target is checked first, and the offscreen one only if it is in use.
std::string Renderer::target_error() const {
  if (impl_->scene_incomplete) return "the 3D framebuffer is incomplete";
  if (impl_->offscreen && impl_->out_incomplete) return "the offscreen framebuffer is incomplete";
  return {};
}

// A picture has to fit as a renderbuffer, as a texture and as a viewport, so the smallest limit
// counts for both sides.
int Renderer::max_size() {
  GLint rb = 0, tex = 0, vp[2] = {0, 0};
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &rb);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &tex);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, vp);
  return std::min({rb, tex, vp[0], vp[1]});
}

// Reads back the last submitted frame, bottom row first. Before any draw the size is 0 and the
// result is empty.
Pixels Renderer::read_pixels() const {
  const Impl& m = *impl_;
  Pixels p;
  p.width = m.last_w;
  p.height = m.last_h;
  if (p.width <= 0 || p.height <= 0) return p;
  p.rgba.resize(static_cast<std::size_t>(p.width) * p.height * 4);
  // For a window this is the default framebuffer, whose contents are no longer defined once the
  // buffers have been swapped, so read before swapping.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m.offscreen ? m.out_fbo : 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
  return p;
}

const RenderStats& Renderer::stats() const { return impl_->stats; }
void Renderer::set_prepare_at_load(bool on) {
  impl_->prepare_at_load = on;
  // Forgetting the world makes the next frame prepare its assets again if the setting is on.
  impl_->prepared_world = nullptr;
}
void Renderer::set_check_errors(bool on) { impl_->check_errors = on; }
// Added up over the renderer's whole life, unlike the statistics, which start again with each
// frame.
int Renderer::gl_errors() const { return impl_->gl_errors; }

std::string Renderer::gl_info() const {
  auto s = [](GLenum e) {
    // glGetString returns null on an error, and a std::string must not be built from that.
    const GLubyte* v = glGetString(e);
    return v ? std::string(reinterpret_cast<const char*>(v)) : std::string("?");
  };
  return s(GL_VERSION) + " | " + s(GL_RENDERER);
}

}  // namespace tf
