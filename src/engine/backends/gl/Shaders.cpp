/*
 * Holds the GLSL ES 3.00 sources for the renderer's passes: shadow depth, sky, instanced meshes,
 * billboards, lines, UI and a final present step that tints the finished scene. Most are plain
 * string constants. The mesh and text fragment stages are put together on request by two
 * functions, which put a variant switch in front of a shared body. Vertex and fragment stages meet
 * through varyings of the same name, and the attribute locations written here must match the
 * vertex layouts that feed them. Mesh, billboard and line shaders use the same distance fog rule.
 */
#include "Shaders.h"

namespace tf::render::shaders {

// The point lights, shared by both stages of the mesh program: three vec4 per light (centre
// and range; colour and half length; unit axis), u_light_count of them; u_light_mode 0 none,
// 1 diffuse per vertex, 2 per pixel.
#define TF_POINT_LIGHTS                                                                           \
  "const int kMaxLights = 8;\n"                                                                   \
  "uniform vec4 u_lights[kMaxLights * 3];\n"                                                      \
  "uniform highp int u_light_count;\n"                                                            \
  "uniform highp int u_light_mode;\n"                                                             \
  "// Direction to light i from p (unit, xyz) and its falloff (w): 1 at the light, 0 at\n"        \
  "// its range and beyond, smooth in between.\n"                                                 \
  "vec4 toward_light(int i, vec3 p) {\n"                                                          \
  "  vec4 a = u_lights[i * 3];\n"                                                                 \
  "  vec3 axis = u_lights[i * 3 + 2].xyz;\n"                                                      \
  "  float h = u_lights[i * 3 + 1].w;\n"                                                          \
  "  vec3 q = a.xyz + axis * clamp(dot(p - a.xyz, axis), -h, h);\n"                               \
  "  vec3 d = q - p;\n"                                                                           \
  "  float d2 = dot(d, d);\n"                                                                     \
  "  float w = clamp(1.0 - d2 / (a.w * a.w), 0.0, 1.0);\n"                                        \
  "  return vec4(d * inversesqrt(max(d2, 1e-4)), w * w);\n"                                       \
  "}\n"                                                                                           \
  "// Diffuse light of the point lights at p with normal n (half wrapped, so that a light\n"      \
  "// just behind a surface still reaches it a little).\n"                                        \
  "vec3 point_diffuse(vec3 p, vec3 n) {\n"                                                        \
  "  vec3 sum = vec3(0.0);\n"                                                                     \
  "  for (int i = 0; i < u_light_count; ++i) {\n"                                                 \
  "    vec4 l = toward_light(i, p);\n"                                                            \
  "    float ndl = dot(n, l.xyz);\n"                                                              \
  "    sum += u_lights[i * 3 + 1].rgb * (l.w * (max(ndl, 0.0) * 0.8 + max(ndl * 0.5 + 0.5, 0.0) " \
  "* 0.2));\n"                                                                                    \
  "  }\n"                                                                                         \
  "  return sum;\n"                                                                               \
  "}\n"

// The three i_row vectors are the rows of a 3x4 model matrix, one set per instance. Transposing
// their xyz parts gives the matrix columns, and dividing the normal by the squared column lengths
// undoes the scale: with x scaled by 2, a normal x of 1 becomes 2 * 1/4 = 0.5. The floor of 1e-12
// avoids dividing by zero for a flattened axis. The normal leaves unnormalized, so the fragment
// stage normalizes it. u_light_count must stay within 0..8, the size of u_lights, and each light
// range must be above 0. At half the range the falloff is (1 - 0.25)^2, about 0.56.
const char* const kMeshVertex = "#version 300 es\n" TF_POINT_LIGHTS R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 i_row0;
layout(location = 4) in vec4 i_row1;
layout(location = 5) in vec4 i_row2;
layout(location = 6) in vec4 i_color;
layout(location = 7) in vec4 i_emissive;
uniform mat4 u_view_proj;
// The point lights' diffuse light when they are lit per vertex rides in the spare fourth
// components (r, g, b in v_world.w, v_normal.w, v_emissive.w): no extra varying to set up.
out vec4 v_world;
out vec4 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_emissive;
void main() {
  vec4 p = vec4(a_pos, 1.0);
  vec3 w = vec3(dot(i_row0, p), dot(i_row1, p), dot(i_row2, p));
  // Model = T * R * S: the inverse transpose of R * S is R * S^-1, i.e. each column divided
  // by its squared length.
  mat3 m = transpose(mat3(i_row0.xyz, i_row1.xyz, i_row2.xyz));
  vec3 s = max(vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])), vec3(1e-12));
  vec3 n = m * (a_normal / s);
  vec3 point = u_light_mode == 1 ? point_diffuse(w, normalize(n)) : vec3(0.0);
  v_normal = vec4(n, point.g);
  v_world = vec4(w, point.r);
  v_uv = a_uv;
  v_color = i_color;
  v_emissive = vec4(i_emissive.rgb, point.b);
  gl_Position = u_view_proj * vec4(w, 1.0);
}
)";

// The fragment stage after its #version and variant lines (see mesh_fragment).
const char* const kMeshFragmentBody = "precision highp float;\n" TF_POINT_LIGHTS R"(
uniform sampler2D u_tex;
uniform vec3 u_cam_pos;
uniform vec3 u_to_light;     // unit vector toward the light
uniform vec3 u_light_color;
uniform vec3 u_ambient;
uniform vec3 u_sky;          // reflected on glancing transparent surfaces
uniform vec3 u_env_up;       // what glass reflects above, at the horizon and below it
uniform vec3 u_env_mid;
uniform vec3 u_env_down;
uniform vec3 u_fog_color;
uniform vec2 u_fog;          // start, end (world units); end <= start: no fog
uniform float u_specular;    // 0 or 1
uniform float u_transparent; // 0 or 1
uniform highp sampler2DShadow u_shadow_map;
uniform mat4 u_light_vp;     // world -> shadow map (x, y, depth in 0..1)
uniform int u_shadow_taps;   // 0: no shadows, 1 or 4 filtered taps
uniform float u_shadow_texel;   // shadow map texel, 0..1 units
uniform float u_shadow_offset;  // receiver offset along its normal, world units
in vec4 v_world;     // xyz: position; w: per-vertex point light, red
in vec4 v_normal;    // xyz: normal; w: green
in vec2 v_uv;
in vec4 v_color;
in vec4 v_emissive;  // rgb: emissive; a: blue
out vec4 o_color;
// Share of the light reaching `p` (1 = fully lit).
float light_share(vec3 p, vec3 n, float ndl) {
  if (u_shadow_taps == 0 || ndl <= 0.0) return 1.0;
  vec4 s = u_light_vp * vec4(p + n * u_shadow_offset, 1.0);
  vec3 c = s.xyz / s.w;
  vec2 edge = min(c.xy, 1.0 - c.xy);
  if (min(edge.x, edge.y) <= 0.0 || c.z >= 1.0) return 1.0;
  c.z -= u_shadow_texel * 0.5;
  float lit;
  if (u_shadow_taps == 1) {
    lit = texture(u_shadow_map, c);
  } else {
    float d = u_shadow_texel * 0.75;
    lit = 0.25 * (texture(u_shadow_map, c + vec3(-d, -d, 0.0)) + texture(u_shadow_map, c + vec3(d, -d, 0.0)) +
                  texture(u_shadow_map, c + vec3(-d, d, 0.0)) + texture(u_shadow_map, c + vec3(d, d, 0.0)));
  }
  // Fades out toward the border of the shadowed region.
  return mix(1.0, lit, smoothstep(0.0, 0.06, min(edge.x, edge.y)));
}
// The point lights per pixel: diffuse light (rgb of `diffuse`) and, with highlights on, their
// specular highlights (returned).
vec3 point_lights(vec3 p, vec3 n, vec3 v, float shine, out vec3 diffuse) {
  diffuse = vec3(0.0);
  vec3 glints = vec3(0.0);
  for (int i = 0; i < u_light_count; ++i) {
    vec4 l = toward_light(i, p);
    vec3 c = u_lights[i * 3 + 1].rgb * l.w;
    float ndl = dot(n, l.xyz);
    diffuse += c * (max(ndl, 0.0) * 0.8 + max(ndl * 0.5 + 0.5, 0.0) * 0.2);
    if (shine > 0.0) glints += c * (pow(max(dot(n, normalize(l.xyz + v)), 0.0), 40.0) * step(0.0, ndl));
  }
  return glints * shine;
}
// What a glossy surface mirrors in direction r: the surroundings' gradient, brighter bands
// where the ceiling's lights would be.
vec3 environment(vec3 r) {
  vec3 e = r.y >= 0.0 ? mix(u_env_mid, u_env_up, smoothstep(0.0, 0.8, r.y))
                      : mix(u_env_mid, u_env_down, smoothstep(0.0, 0.5, -r.y));
  float bands = smoothstep(0.55, 0.9, r.y) * (0.5 + 0.5 * sin(r.z * 9.0 + r.x * 3.0));
  return e + u_light_color * bands * 0.35;
}
// Rolls bright colours off toward (not onto) white: unchanged while no channel is above 0.8,
// then scaled down as a whole so that the brightest channel follows an exponential shoulder
// that stays below 0.97: lit, emissive and highlighted surfaces keep their hue.
vec3 tone(vec3 c) {
  float m = max(c.r, max(c.g, c.b));
  if (m <= 0.8) return c;
  return c * ((0.8 + 0.17 * (1.0 - exp(-(m - 0.8) / 0.17))) / m);
}
void main() {
  vec3 p = v_world.xyz;
  vec3 n = normalize(v_normal.xyz);
  if (!gl_FrontFacing) n = -n;
  vec3 to_eye = u_cam_pos - p;
  float dist = length(to_eye);
  vec3 v = to_eye / max(dist, 1e-6);
  vec4 base = v_color * texture(u_tex, v_uv);
  float ndl = dot(n, u_to_light);
  // Half-wrapped diffuse keeps faces turned from the light readable; hemispheric ambient.
  float lit = light_share(p, n, ndl);
  float diff = max(ndl, 0.0) * 0.78 * lit + max(ndl * 0.5 + 0.5, 0.0) * 0.12;
  vec3 amb = u_ambient * mix(0.55, 1.05, n.y * 0.5 + 0.5);
  vec3 points = vec3(v_world.w, v_normal.w, v_emissive.a);
  vec3 point_glints = vec3(0.0);
#if TF_PER_PIXEL_LIGHTS
  if (u_light_mode == 2) point_glints = point_lights(p, n, v, u_specular * 0.45, points);
#endif
  vec3 col = base.rgb * (amb + u_light_color * diff + points) + point_glints;
  float alpha = clamp(base.a, 0.0, 1.0);
  vec3 h = normalize(u_to_light + v);
  float highlight = pow(max(dot(n, h), 0.0), 48.0) * step(0.0, ndl) * lit;
  col += u_light_color * highlight * 0.35 * u_specular;
  float nv = abs(dot(n, v));
  if (u_transparent > 0.5) {
    // Glass: a fresnel rim that brightens and thickens toward glancing angles, and the
    // surroundings mirrored in it.
    float fr = 0.06 + 0.94 * pow(1.0 - nv, 4.0);
    float rim = smoothstep(0.55, 0.95, 1.0 - nv);
    float glint = pow(max(dot(n, h), 0.0), 96.0) * step(0.0, ndl);
    vec3 env = environment(reflect(-v, n));
    col = mix(col, env + u_sky * 0.3, clamp(fr * 0.8 + 0.12, 0.0, 1.0)) + point_glints +
          u_light_color * glint * (0.4 + 0.6 * u_specular) + env * rim * 0.5;
    alpha = clamp(alpha + fr * 0.5 + rim * 0.3 + glint * 0.5, 0.0, 1.0);
  }
#if TF_PER_PIXEL_LIGHTS
  else if (u_specular > 0.5) {
    // A faint sheen at grazing angles gives solid shapes their outline against the room.
    col += environment(reflect(-v, n)) * pow(1.0 - nv, 5.0) * 0.35;
  }
#endif
  col = tone(col + v_emissive.rgb);
  float f = u_fog.y > u_fog.x ? smoothstep(u_fog.x, u_fog.y, dist) : 0.0;
  col = mix(col, u_fog_color, f);
  o_color = vec4(col, alpha);
}
)";

// Mode 2 point lights need the per-pixel variant: the vertex stage fills the spare varying
// components only in mode 1, so in mode 2 the plain variant receives zeros and shows no point
// lights. The plain variant also drops the grazing sheen on specular solids. In both, light_share
// skips the shadow map for surfaces facing away, whose direct diffuse term is zero anyway, and any
// tap count other than 0 or 1 takes four taps. Tone mapping runs before fog, so a fully fogged
// surface ends exactly at u_fog_color. A brightest channel of 1.0 is toned to about 0.92.
std::string mesh_fragment(bool per_pixel_lights) {
  // The #version directive has to come first in the source, so the switch can only follow it. The
  // body then sets the float precision before the shared light code, which declares float uniforms
  // and has no default float precision in a fragment stage. The light count and mode are marked
  // highp because fragment integers default to mediump, and a uniform declared in both stages must
  // have the same precision for the program to link.
  return std::string("#version 300 es\n#define TF_PER_PIXEL_LIGHTS ") +
         (per_pixel_lights ? "1" : "0") + "\n" + kMeshFragmentBody;
}

// Reads the position and the instance rows at the same locations as the mesh vertex stage (0 and 3
// to 5) and applies them the same way, so one vertex layout can serve both. Change the two
// together, or shadows will part from their meshes. u_light_clip yields clip coordinates, while
// u_light_vp in the mesh fragment stage must land in 0..1 for lookups.
const char* const kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 3) in vec4 i_row0;
layout(location = 4) in vec4 i_row1;
layout(location = 5) in vec4 i_row2;
uniform mat4 u_light_clip;
void main() {
  vec4 p = vec4(a_pos, 1.0);
  gl_Position = u_light_clip * vec4(dot(i_row0, p), dot(i_row1, p), dot(i_row2, p), 1.0);
}
)";

// The empty main is enough because depth is written without any shader output. The stage still has
// to exist, since an OpenGL ES 3.0 program does not link without a fragment shader.
const char* const kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Needs no vertex attributes: drawing three vertices gives the corners (-1,-1), (3,-1) and (-1,3),
// one triangle that covers the whole screen after clipping. With z equal to w it lies on the far
// plane, so against a depth buffer cleared to 1 the depth test must accept equal values or be off.
const char* const kSkyVertex = R"(#version 300 es
out vec2 v_ndc;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
  v_ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Rebuilds the view ray of each pixel from the camera axes; at the picture's centre it is
// u_forward, and with u_tan.y = 1 the top edge looks 45 degrees up. Both gradient branches give
// u_horizon at y = 0, so no seam shows there. The axes and u_to_sun must be unit vectors, as the
// high powers would blow up for a longer one. Ten degrees from the sun the tight disc has dropped
// to about 0.002, while the wide halo still adds 0.83 * 0.12, about 0.1.
const char* const kSkyFragment = R"(#version 300 es
precision highp float;
uniform vec3 u_forward;   // camera forward (world)
uniform vec3 u_right;     // right of the picture (world)
uniform vec3 u_up;
uniform vec2 u_tan;       // tan(fov/2) * aspect, tan(fov/2)
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform vec3 u_to_sun;
uniform vec3 u_sun_color;
in vec2 v_ndc;
out vec4 o_color;
void main() {
  vec3 d = normalize(u_forward + u_right * (v_ndc.x * u_tan.x) + u_up * (v_ndc.y * u_tan.y));
  float y = d.y;
  vec3 col = y >= 0.0 ? mix(u_horizon, u_zenith, pow(smoothstep(0.0, 1.0, y), 0.6))
                      : mix(u_horizon, u_ground, smoothstep(0.0, 0.35, -y));
  float s = max(dot(d, u_to_sun), 0.0);
  col += u_sun_color * (pow(s, 400.0) * 0.8 + pow(s, 12.0) * 0.12);
  o_color = vec4(col, 1.0);
}
)";

// Spans a quad around the centre along the camera's right and up axes, so it always faces the
// picture plane. Corners are expected in -1..1, which the fragment stage relies on for its round
// shapes; w of i_center_size is the full width, so size 2 reaches one unit each way. Fog is
// measured at the centre, giving the whole quad a single value.
const char* const kBillboardVertex = R"(#version 300 es
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 i_center_size;
layout(location = 2) in vec4 i_color;
uniform mat4 u_view_proj;
uniform vec3 u_right;
uniform vec3 u_up;
uniform vec3 u_cam_pos;
uniform vec2 u_fog;
uniform bool u_fog_on;
out vec2 v_corner;
out vec4 v_color;
out float v_fog;
void main() {
  float half_size = i_center_size.w * 0.5;
  vec3 w = i_center_size.xyz + (u_right * a_corner.x + u_up * a_corner.y) * half_size;
  float dist = length(u_cam_pos - i_center_size.xyz);
  // Lens flares are glare in the eye, not in the air: no fog.
  v_fog = u_fog.y > u_fog.x && u_fog_on ? smoothstep(u_fog.x, u_fog.y, dist) : 0.0;
  v_corner = a_corner;
  v_color = i_color;
  gl_Position = u_view_proj * vec4(w, 1.0);
}
)";

const char* const kBillboardFragment = R"(#version 300 es
precision highp float;
uniform int u_shape;        // 0 soft particle, 1 lens flare
uniform float u_additive;   // 1: colour is screened over the picture (premultiplied by alpha
                            // and shape, at most 0.8), so a glow over a bright surface stops short of white
uniform vec3 u_fog_color;
in vec2 v_corner;
in vec4 v_color;
in float v_fog;
out vec4 o_color;
void main() {
  float r2 = dot(v_corner, v_corner);
  float a;
  if (u_shape == 0) {
    float k = clamp(1.0 - r2, 0.0, 1.0);
    a = k * k;
  } else {
    float core = exp(-r2 * 22.0);
    float halo = exp(-r2 * 4.0) * 0.35;
    float ring = exp(-pow((sqrt(r2) - 0.72) * 14.0, 2.0)) * 0.08;
    float streak = exp(-abs(v_corner.y) * 45.0) * max(1.0 - abs(v_corner.x), 0.0) * 0.35;
    a = (core + halo + ring + streak) * (1.0 - smoothstep(0.85, 1.0, sqrt(r2)));
  }
  float alpha = clamp(v_color.a, 0.0, 1.0) * a;
  if (u_additive > 0.5)
    o_color = vec4(min(v_color.rgb * alpha, vec3(0.8)) * (1.0 - v_fog), 1.0);
  else
    o_color = vec4(mix(v_color.rgb, u_fog_color, v_fog), alpha);
}
)";

// Positions are already in world space, as there is no model matrix. Fog is worked out at the two
// ends and interpolated between them. The test that the end lies beyond the start also guards
// smoothstep, which is undefined when its edges are equal or reversed. With fog from 10 to 50, a
// vertex 30 away gets 0.5.
const char* const kLineVertex = R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec4 a_color;
uniform mat4 u_view_proj;
uniform vec3 u_cam_pos;
uniform vec2 u_fog;
out vec4 v_color;
out float v_fog;
void main() {
  float dist = length(u_cam_pos - a_pos);
  v_fog = u_fog.y > u_fog.x ? smoothstep(u_fog.x, u_fog.y, dist) : 0.0;
  v_color = a_color;
  gl_Position = u_view_proj * vec4(a_pos, 1.0);
}
)";

// Only the colour moves toward the fog; alpha stays, so a distant line takes on the fog colour
// instead of turning transparent.
const char* const kLineFragment = R"(#version 300 es
precision highp float;
uniform vec3 u_fog_color;
in vec4 v_color;
in float v_fog;
out vec4 o_color;
void main() {
  o_color = vec4(mix(v_color.rgb, u_fog_color, v_fog), clamp(v_color.a, 0.0, 1.0));
}
)";

// Supplies the varyings that the plain, image and text fragment stages read between them; an
// output that a stage does not declare is simply unused. Colours are clamped here, before
// interpolation, so the text outline can multiply alphas knowing they lie in 0..1. a_reach matters
// to outlined text alone and is measured in the font atlas's distance values.
const char* const kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_reach;
uniform mat4 u_proj;
out vec2 v_uv;
out vec4 v_color;
out float v_reach;
void main() {
  v_uv = a_uv;
  v_reach = a_reach;
  v_color = clamp(a_color, 0.0, 1.0);
  gl_Position = u_proj * vec4(a_pos, 0.0, 1.0);
}
)";

// Medium precision suffices as only a colour passes through, and it need not match the precision
// of the vertex stage's output.
const char* const kUiPlainFragment = R"(#version 300 es
precision mediump float;
in vec4 v_color;
out vec4 o_color;
void main() { o_color = v_color; }
)";

// The vertex colour multiplies all four channels, so opaque white shows the texture unchanged and
// a lower alpha fades it.
const char* const kUiImageFragment = R"(#version 300 es
precision highp float;
uniform sampler2D u_tex;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() { o_color = texture(u_tex, v_uv) * v_color; }
)";

// The text fragment stage after its #version and variant lines (see ui_text_fragment). The
// outline looks like eight copies of the letters in its colour, shifted by the reach in the
// eight compass directions and laid over one another: along an edge, copy k covers what lies
// within kShift[k] * reach outside the letters (its shift across the edge, in reach units),
// and their alphas compose.
const char* const kUiTextFragmentBody = R"(
precision highp float;
uniform sampler2D u_tex;  // the font atlas
in vec2 v_uv;
in vec4 v_color;
in float v_reach;
out vec4 o_color;
const float kShift[8] = float[8](1.0, 0.7, 0.7, 0.0, 0.0, -0.7, -0.7, -1.0);
void main() {
  float d = texture(u_tex, v_uv).r;
  float w = clamp(fwidth(d) * 0.7, 0.004, 0.25);
#if TF_OUTLINE
  float clear = 1.0;
  for (int k = 0; k < 8; ++k) {
    float edge = 0.5 - kShift[k] * v_reach;
    clear *= 1.0 - v_color.a * smoothstep(edge - w, edge + w, d);
  }
  o_color = vec4(v_color.rgb, 1.0 - clear);
#else
  o_color = vec4(v_color.rgb, v_color.a * smoothstep(0.5 - w, 0.5 + w, d));
#endif
}
)";

// In the atlas 0.5 marks the letter's edge and larger values lie inside. With reach 0.2 the eight
// copies have their edges between 0.3 and 0.7; at d = 0.45 and a narrow blend three of them cover
// the pixel, so an alpha of 0.5 composes to 1 - 0.5^3 = 0.875. The blend width w follows the
// change of d per pixel to keep edges smooth at any text size, and its lower bound keeps the two
// smoothstep edges apart where d is flat.
std::string ui_text_fragment(bool outline) {
  // No newline is added after the digit because the body starts with one; without it the first
  // body line would run into the #define.
  return std::string("#version 300 es\n#define TF_OUTLINE ") + (outline ? "1" : "0") +
         kUiTextFragmentBody;
}

// Uses the same three-vertex triangle as the sky. Its texture coordinates run from 0 to 2, and the
// part left on screen is exactly 0..1. It sits at z = 0 rather than the far plane, so depth
// testing must not reject it.
const char* const kPresentVertex = R"(#version 300 es
out vec2 v_uv;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
  v_uv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// A keep of 1 with a black tint copies the scene unchanged. Laying red at 30% over it takes tint
// (0.3, 0, 0) and keep 0.7, which turns white into (1, 0.7, 0.7). The tint must already be
// multiplied by its opacity, and the scene's own alpha is ignored.
const char* const kPresentFragment = R"(#version 300 es
precision highp float;
uniform sampler2D u_scene;
uniform vec3 u_tint;        // premultiplied colour laid over the picture
uniform float u_tint_keep;  // share of the picture kept under it
in vec2 v_uv;
out vec4 o_color;
void main() { o_color = vec4(texture(u_scene, v_uv).rgb * u_tint_keep + u_tint, 1.0); }
)";

}  // namespace tf::render::shaders
