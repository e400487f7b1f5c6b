/*
 * Generates the vertex and index lists of five simple shapes and looks them up by name. Each
 * builder returns a finished mesh by value, and the first lookup runs them all and keeps the
 * results in function-local statics. Later lookups only compare names and hand out a pointer to
 * shared, read-only data that the caller must not free.
 */
#include "physics/Primitives.h"

#include <cmath>

namespace tf::physics {

namespace {

PrimitiveMesh make_cube() {
  PrimitiveMesh m;
  // Bit 0 of the index picks the x side, bit 1 the y side and bit 2 the z side, so vertex 5
  // (binary 101) is (0.5, -0.5, 0.5). The index table below depends on this numbering.
  for (int i = 0; i < 8; ++i)
    m.vertices.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
  // Two triangles per face, wound outwards.
  m.triangles = {0, 2, 3, 0, 3, 1,   // -z
                 4, 5, 7, 4, 7, 6,   // +z
                 0, 4, 6, 0, 6, 2,   // -x
                 1, 3, 7, 1, 7, 5,   // +x
                 0, 1, 5, 0, 5, 4,   // -y
                 2, 6, 7, 2, 7, 3};  // +y
  return m;
}

PrimitiveMesh make_plane() {
  PrimitiveMesh m;
  m.vertices = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}};
  // Taking corner 2 before corner 1 turns the normal up: (1, 0, 1) x (1, 0, 0) = (0, 1, 0).
  m.triangles = {0, 2, 1, 0, 3, 2};
  return m;
}

PrimitiveMesh make_quad() {
  PrimitiveMesh m;
  m.vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  m.triangles = {0, 1, 2, 0, 2, 3};
  return m;
}

PrimitiveMesh make_cylinder() {
  constexpr int kSegments = 24;
  PrimitiveMesh m;
  for (int i = 0; i < kSegments; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / kSegments;
    float x = 0.5f * std::cos(a), z = 0.5f * std::sin(a);
    m.vertices.push_back({x, -0.5f, z});
    m.vertices.push_back({x, 0.5f, z});
  }
  // Taken before the centres are pushed: 24 bottom/top pairs fill 0 to 47, so the bottom centre is
  // 48 and the top centre 49.
  int bottom = static_cast<int>(m.vertices.size());
  m.vertices.push_back({0, -0.5f, 0});
  m.vertices.push_back({0, 0.5f, 0});
  for (int i = 0; i < kSegments; ++i) {
    // The last segment joins back to the first: i = 23 gives j = 0.
    int j = (i + 1) % kSegments;
    int b0 = 2 * i, t0 = 2 * i + 1, b1 = 2 * j, t1 = 2 * j + 1;
    m.triangles.insert(m.triangles.end(), {b0, t0, t1, b0, t1, b1});
    m.triangles.insert(m.triangles.end(), {bottom, b0, b1});
    m.triangles.insert(m.triangles.end(), {bottom + 1, t1, t0});
  }
  return m;
}

PrimitiveMesh make_sphere() {
  constexpr int kRings = 8, kSegments = 16;
  PrimitiveMesh m;
  m.vertices.push_back({0, -0.5f, 0});
  for (int r = 1; r < kRings; ++r) {
    // The angle runs up from the bottom pole, so r = 4 is the equator, with y = 0 and ring radius
    // 0.5.
    float polar = kPi * static_cast<float>(r) / kRings;
    float y = -0.5f * std::cos(polar), ring = 0.5f * std::sin(polar);
    for (int s = 0; s < kSegments; ++s) {
      float a = 2 * kPi * static_cast<float>(s) / kSegments;
      m.vertices.push_back({ring * std::cos(a), y, ring * std::sin(a)});
    }
  }
  int top = static_cast<int>(m.vertices.size());
  m.vertices.push_back({0, 0.5f, 0});
  // Vertex 0 is the bottom pole, hence the leading 1: at(2, 3) = 1 + 16 + 3 = 20. A seg of 16
  // wraps to 0 and closes the ring.
  auto at = [](int ring, int seg) { return 1 + (ring - 1) * kSegments + seg % kSegments; };
  for (int s = 0; s < kSegments; ++s) {
    m.triangles.insert(m.triangles.end(), {0, at(1, s + 1), at(1, s)});
    m.triangles.insert(m.triangles.end(), {top, at(kRings - 1, s), at(kRings - 1, s + 1)});
    for (int r = 1; r + 1 < kRings; ++r)
      m.triangles.insert(m.triangles.end(), {at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r, s),
                                             at(r + 1, s + 1), at(r + 1, s)});
  }
  return m;
}

}  // namespace

const PrimitiveMesh* primitive_mesh(const std::string& name) {
  static const PrimitiveMesh cube = make_cube(), plane = make_plane(), quad = make_quad(),
                             cylinder = make_cylinder(), sphere = make_sphere();
  if (name == "cube") return &cube;
  if (name == "plane") return &plane;
  if (name == "quad") return &quad;
  if (name == "cylinder") return &cylinder;
  if (name == "sphere") return &sphere;
  return nullptr;
}

}  // namespace tf::physics
