// Shader sources, all in the OpenGL ES 3.0 (WebGL 2) subset.
#pragma once

#include <string>

namespace tf::render::shaders {

// Lit, fogged, instanced primitive meshes. Attributes: 0 position, 1 normal, 2 uv,
// 3..5 rows of the instance's model matrix, 6 colour, 7 emissive. The fragment stage comes in
// two variants: with the point lights per pixel (and the highlights that need them), or
// without that code at all, for the cheapest quality, which lights them per vertex.
extern const char* const kMeshVertex;
std::string mesh_fragment(bool per_pixel_lights);
// Depth of shadow casters seen from the light (same instance attributes as the meshes).
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
// Full-screen sky gradient drawn behind everything.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// Camera-facing billboards (particles, lens flares). Attributes: 0 corner, 1 centre+size,
// 2 colour.
extern const char* const kBillboardVertex;
extern const char* const kBillboardFragment;
// Unlit, fogged world-space triangles with a vertex colour (line strips).
extern const char* const kLineVertex;
extern const char* const kLineFragment;
// Screen-space UI: pixel positions, uv, colour, outline reach (attributes 0..3). One fragment
// stage per kind of run, so that none pays for another's sampling: the colour alone, a sprite
// texture times the colour, and the font atlas's distance field (u_tex on unit 0) in two
// variants: the letters in the colour, or the band of their outline reaching the attribute's
// distance out of them.
extern const char* const kUiVertex;
extern const char* const kUiPlainFragment;
extern const char* const kUiImageFragment;
std::string ui_text_fragment(bool outline);
// Copies the scene picture onto the target framebuffer (scaling with linear filtering), with
// a translucent tint laid over it.
extern const char* const kPresentVertex;
extern const char* const kPresentFragment;

}  // namespace tf::render::shaders
