// Unit-sized primitive meshes: cube (side 1), sphere (diameter 1), plane (1 x 1 in x/z facing
// +y), quad (1 x 1 in x/y facing -z, toward a camera looking along +z), cylinder (diameter 1,
// height 1 along y), shard (a flat splinter, 1 x 1 in x/y facing -z). Triangles wind
// counter-clockwise seen from outside.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tf::render {

enum class MeshKind : int { Cube = 0, Sphere, Plane, Quad, Cylinder, Shard, Count };

struct MeshVertex {
  float px, py, pz;
  float nx, ny, nz;
  float u, v;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;
  bool two_sided = false;        // flat meshes are seen from both sides
  float bounding_radius = 0.5f;  // around the origin, unit scale
};

// "cube", "sphere", "plane", "quad", "cylinder", "shard"; false for anything else.
bool mesh_kind_from_name(const std::string& name, MeshKind& out);

// Levels of detail: 0 is the finest; round meshes have fewer segments at higher levels (flat
// ones are the same at every level).
constexpr int kMeshDetailLevels = 3;
MeshData make_mesh(MeshKind kind, int detail = 0);

}  // namespace tf::render
