// The OpenGL ES 3.0 renderer: draws a world's scene (sky, lit meshes, glass, lines, particles,
// lens flares) and its UI. It only reads the world; the world runs the same without it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tf {

class World;

// What a graphics quality level (World::quality_level, 1..3; others clamp) draws.
struct QualitySettings {
  float render_scale = 1;         // 3D picture resolution relative to the framebuffer
  int msaa_samples = 0;           // requested multisampling of the 3D picture (0 = none)
  float particle_fraction = 1;    // share of each emitter's rate and particle cap
  bool specular = false;          // specular highlights on every surface
  int shadow_map_size = 0;        // shadow map pixels per side (0 = no shadows)
  int shadow_taps = 0;            // filtered shadow map samples per pixel (soft edges)
  float shadow_distance = 50;     // world units in front of the camera that get shadows
  int point_lights = 0;           // most point lights lighting a frame (the nearest; 0 = none)
  bool per_pixel_lights = false;  // point lights lit per pixel (else per vertex, diffuse only)
};
QualitySettings quality_settings(int level);

struct RenderStats {
  int draw_calls = 0;
  int meshes = 0;       // mesh instances drawn
  int culled = 0;       // mesh instances outside the view
  int transparent = 0;  // of the meshes, drawn as transparent
  int triangles = 0;    // mesh triangles submitted (shadow casters included)
  int shadow_casters = 0;
  int particles = 0;
  int lines = 0;
  int flares = 0;
  int lights = 0;       // point lights lighting the frame
  int ui_elements = 0;  // images and texts
  int scene_width = 0;  // 3D picture size in pixels
  int scene_height = 0;
  int samples = 0;      // multisampling in effect
  bool camera = false;  // a live camera was found
  // Textures read and glyphs rasterised for a scene new to the renderer (its load, or the
  // first frame drawn of a world): everything its objects and templates can show.
  int prepared = 0;
  // Textures read and glyphs rasterised because this frame used them first: the work that
  // makes a frame hitch. Stays 0 after a scene's first frame unless its content asks for an
  // image or a character its files never name.
  int first_use = 0;
};

// RGBA pixels, rows from the bottom (row 0 is screen y = 0, as screen points count).
struct Pixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  std::array<uint8_t, 4> at(int x, int y) const;
  // Writes a PNG (top row first); false on failure.
  bool write_png(const std::string& path) const;
};

class Renderer {
 public:
  // Needs a current OpenGL ES 3.0 context (or a compatible desktop context). `offscreen`
  // draws into the renderer's own framebuffer, read back by read_pixels(), instead of the
  // context's default framebuffer. Throws std::runtime_error when a shader does not build.
  explicit Renderer(bool offscreen = false);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Keeps the poses of the last two physics steps of `world` (through its step hook) so objects
  // moved by the steps are drawn between them. detach() before the world or renderer dies.
  void attach(World& world);
  void detach(World& world);

  // Advances the particles of `world` by `real_dt` seconds (another world's particles are
  // dropped).
  void advance(World& world, double real_dt);
  // Forgets particles and step poses (a new world, perhaps at the old one's address).
  void reset();
  // Draws the world onto a w x h pixel framebuffer. The UI is laid out from world.input()'s
  // screen size, which must be w x h (set it first) so the picture and the press hit test
  // agree.
  void draw(World& world, int w, int h);
  // The largest width and height draw() can take on the current context: the least of its
  // largest renderbuffer, texture and viewport. Past it the framebuffers are incomplete.
  static int max_size();
  // Why the last draw() could not draw (a framebuffer the driver refused, e.g. out of
  // memory at a large size); empty when it drew.
  std::string target_error() const;
  // The first half of draw(): builds the frame's draw lists from the world, issuing no GL
  // commands, except to upload the textures of a scene new to the renderer (and any texture
  // used for the first time).
  void prepare(World& world, int w, int h);

  // The last drawn frame (the target framebuffer; for the default framebuffer, before the
  // buffers are swapped).
  Pixels read_pixels() const;
  const RenderStats& stats() const;
  // On (the default): a scene's textures and glyphs are prepared in the first frame that draws
  // it (see RenderStats::prepared). Off: each on first use, as a test's point of comparison.
  void set_prepare_at_load(bool on);
  // Check GL errors after each draw (slow on some drivers); errors are counted in gl_errors().
  void set_check_errors(bool on);
  int gl_errors() const;
  // "GL_VERSION | GL_RENDERER".
  std::string gl_info() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tf
