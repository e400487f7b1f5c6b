/*
 * Builds the vertices and indices of the primitives in code. A builder is picked by kind and
 * appends its vertices before the triangles that index them, so several parts can share one
 * MeshData. Builders need not care about winding: orient runs last over the whole mesh and settles
 * it from the normals, which must already point outward by then. Indices are 16 bits wide, which
 * limits a mesh to 65536 vertices.
 */
#include "Meshes.h"

#include <array>
#include <cmath>

#include "engine/core/Math.h"

namespace tf::render {

// The match is exact, case included. kNames must stay in the order of MeshKind, since a name's
// position is cast to the kind; `out` is left alone when nothing matches.
bool mesh_kind_from_name(const std::string& name, MeshKind& out) {
  static const char* const kNames[] = {"cube", "sphere", "plane", "quad", "cylinder", "shard"};
  for (int i = 0; i < static_cast<int>(MeshKind::Count); ++i)
    if (name == kNames[i]) {
      out = static_cast<MeshKind>(i);
      return true;
    }
  return false;
}

namespace {

void add_vertex(MeshData& m, Vec3 p, Vec3 n, float u, float v) {
  m.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, u, v});
}

// A face with outward normal n = u x v, centred at c, spanning half sizes along u and v.
void add_face(MeshData& m, Vec3 c, Vec3 n, Vec3 u, Vec3 v) {
  // Indices count from the vertices already present, so faces can be added one after another: a
  // cube's second face starts at 4.
  auto base = static_cast<uint16_t>(m.vertices.size());
  add_vertex(m, c - u - v, n, 0, 0);
  add_vertex(m, c + u - v, n, 1, 0);
  add_vertex(m, c + u + v, n, 1, 1);
  add_vertex(m, c - u + v, n, 0, 1);
  for (uint16_t i : {0, 1, 2, 0, 2, 3}) m.indices.push_back(static_cast<uint16_t>(base + i));
}

// Each face has four corners of its own, 24 vertices in all, because a corner shared by three
// faces would need three normals.
MeshData cube() {
  MeshData m;
  const float h = 0.5f;
  add_face(m, {h, 0, 0}, {1, 0, 0}, {0, 0, -h}, {0, h, 0});
  add_face(m, {-h, 0, 0}, {-1, 0, 0}, {0, 0, h}, {0, h, 0});
  add_face(m, {0, h, 0}, {0, 1, 0}, {h, 0, 0}, {0, 0, -h});
  add_face(m, {0, -h, 0}, {0, -1, 0}, {h, 0, 0}, {0, 0, h});
  add_face(m, {0, 0, h}, {0, 0, 1}, {h, 0, 0}, {0, h, 0});
  add_face(m, {0, 0, -h}, {0, 0, -1}, {-h, 0, 0}, {0, h, 0});
  m.bounding_radius = std::sqrt(3.0f) * h;
  return m;
}

// A grid of stacks + 1 rings with slices + 1 vertices each: 25 * 17 = 425 at the finest level. The
// last vertex of a ring repeats the first position with u = 1 instead of 0, so the texture does
// not run backwards across the seam.
MeshData sphere(int slices, int stacks) {
  MeshData m;
  for (int i = 0; i <= stacks; ++i) {
    float th = kPi * static_cast<float>(i) / stacks;  // from the north pole
    for (int j = 0; j <= slices; ++j) {
      float ph = 2 * kPi * static_cast<float>(j) / slices;
      Vec3 n{std::sin(th) * std::cos(ph), std::cos(th), -std::sin(th) * std::sin(ph)};
      add_vertex(m, n * 0.5f, n, static_cast<float>(j) / slices,
                 1 - static_cast<float>(i) / stacks);
    }
  }
  for (int i = 0; i < stacks; ++i)
    for (int j = 0; j < slices; ++j) {
      auto a = static_cast<uint16_t>(i * (slices + 1) + j);
      auto b = static_cast<uint16_t>(a + slices + 1);
      // a and a + 1 lie on one ring, b and b + 1 below them on the next. In the first row a and a
      // + 1 are both the pole, in the last b and b + 1 are, so the triangle that would have no
      // area is left out.
      if (i != 0) m.indices.insert(m.indices.end(), {a, b, static_cast<uint16_t>(a + 1)});
      if (i != stacks - 1)
        m.indices.insert(m.indices.end(),
                         {static_cast<uint16_t>(a + 1), b, static_cast<uint16_t>(b + 1)});
    }
  return m;
}

MeshData cylinder(int seg) {
  MeshData m;
  const float r = 0.5f, h = 0.5f;
  for (int j = 0; j <= seg; ++j) {
    float ph = 2 * kPi * static_cast<float>(j) / seg;
    Vec3 n{std::cos(ph), 0, -std::sin(ph)};
    float u = static_cast<float>(j) / seg;
    add_vertex(m, {n.x * r, -h, n.z * r}, n, u, 0);
    add_vertex(m, {n.x * r, h, n.z * r}, n, u, 1);
  }
  // Wall vertices come in pairs, bottom then top, so segment j starts at 2 * j and shares the pair
  // of segment j + 1.
  for (int j = 0; j < seg; ++j) {
    auto a = static_cast<uint16_t>(2 * j);
    m.indices.insert(m.indices.end(), {a, static_cast<uint16_t>(a + 2),
                                       static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 1),
                                       static_cast<uint16_t>(a + 2), static_cast<uint16_t>(a + 3)});
  }
  // The caps need their own rings because their normals point along y, not outward. Both are
  // indexed in the same turning direction, which is clockwise from outside for the bottom one
  // until orient swaps it.
  for (int cap = 0; cap < 2; ++cap) {
    float y = cap == 0 ? h : -h;
    Vec3 n{0, cap == 0 ? 1.0f : -1.0f, 0};
    auto centre = static_cast<uint16_t>(m.vertices.size());
    add_vertex(m, {0, y, 0}, n, 0.5f, 0.5f);
    for (int j = 0; j <= seg; ++j) {
      float ph = 2 * kPi * static_cast<float>(j) / seg;
      float c = std::cos(ph), s = std::sin(ph);
      add_vertex(m, {c * r, y, -s * r}, n, 0.5f + c * 0.5f, 0.5f + s * 0.5f);
    }
    for (int j = 0; j < seg; ++j) {
      auto a = static_cast<uint16_t>(centre + 1 + j);
      m.indices.insert(m.indices.end(), {centre, a, static_cast<uint16_t>(a + 1)});
    }
  }
  m.bounding_radius = std::sqrt(0.5f);
  return m;
}

// A splinter of glass: a flat four-cornered sliver (two-sided, facing -z, 1 x 1 in x and y)
// whose two triangles are shaded as facets tilted apart, so that a turning shard catches the
// light on one, then the other.
MeshData shard() {
  MeshData m;
  const Vec3 a{-0.5f, -0.5f, 0}, b{0.5f, -0.2f, 0}, c{0.12f, 0.5f, 0}, d{-0.15f, 0.05f, 0};
  const Vec3 tilt[2] = {normalize(Vec3{-0.3f, 0.12f, -1}), normalize(Vec3{0.25f, -0.18f, -1})};
  const std::array<Vec3, 3> facets[2] = {{a, b, d}, {b, c, d}};
  for (int f = 0; f < 2; ++f) {
    // Corners b and d are added once per facet, so each facet keeps one flat normal instead of
    // blending across the shared edge.
    auto base = static_cast<uint16_t>(m.vertices.size());
    for (const Vec3& v : facets[f]) add_vertex(m, v, tilt[f], v.x + 0.5f, v.y + 0.5f);
    for (uint16_t i : {0, 1, 2}) m.indices.push_back(static_cast<uint16_t>(base + i));
  }
  m.two_sided = true;
  m.bounding_radius = std::sqrt(0.5f);
  return m;
}

// Makes every triangle wind counter-clockwise around its vertices' mean normal.
void orient(MeshData& m) {
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const MeshVertex& a = m.vertices[m.indices[t]];
    const MeshVertex& b = m.vertices[m.indices[t + 1]];
    const MeshVertex& c = m.vertices[m.indices[t + 2]];
    Vec3 e1{b.px - a.px, b.py - a.py, b.pz - a.pz}, e2{c.px - a.px, c.py - a.py, c.pz - a.pz};
    Vec3 n{a.nx + b.nx + c.nx, a.ny + b.ny + c.ny, a.nz + b.nz + c.nz};
    // A negative product means the triangle's geometric normal opposes the stored ones; swapping
    // two indices reverses it without touching the vertices. Both shard facets are turned here.
    if (dot(cross(e1, e2), n) < 0) std::swap(m.indices[t + 1], m.indices[t + 2]);
  }
}

}  // namespace

MeshData make_mesh(MeshKind kind, int detail) {
  static const int kSlices[kMeshDetailLevels] = {24, 14, 9};
  static const int kStacks[kMeshDetailLevels] = {16, 10, 6};
  static const int kSegments[kMeshDetailLevels] = {28, 16, 10};
  // Levels out of range are clamped: -1 gives level 0 and 7 gives level 2.
  int d = detail < 0 ? 0 : detail >= kMeshDetailLevels ? kMeshDetailLevels - 1 : detail;
  MeshData m;
  switch (kind) {
    case MeshKind::Cube:
      m = cube();
      break;
    case MeshKind::Sphere:
      m = sphere(kSlices[d], kStacks[d]);
      break;
    case MeshKind::Plane:
      add_face(m, {0, 0, 0}, {0, 1, 0}, {0.5f, 0, 0}, {0, 0, -0.5f});
      m.two_sided = true;
      m.bounding_radius = std::sqrt(0.5f);
      break;
    case MeshKind::Quad:
      // u runs toward -x, which is to the right for a viewer looking along +z with +y up, so a
      // texture is not mirrored.
      add_face(m, {0, 0, 0}, {0, 0, -1}, {-0.5f, 0, 0}, {0, 0.5f, 0});
      m.two_sided = true;
      m.bounding_radius = std::sqrt(0.5f);
      break;
    case MeshKind::Cylinder:
      m = cylinder(kSegments[d]);
      break;
    case MeshKind::Shard:
      m = shard();
      break;
    case MeshKind::Count:
      break;
  }
  orient(m);
  return m;
}

}  // namespace tf::render
