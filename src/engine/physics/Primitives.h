// Unit primitive meshes for mesh colliders. Every primitive fits the unit box centred on the
// object's origin:
//   "cube"      1 x 1 x 1
//   "plane"     1 x 1 in x and z at y = 0, facing +y
//   "quad"      1 x 1 in x and y at z = 0, facing -z (towards a camera that looks along +z)
//   "cylinder"  diameter 1 about y, height 1
//   "sphere"    diameter 1
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace tf::physics {

struct PrimitiveMesh {
  std::vector<Vec3> vertices;
  std::vector<int> triangles;  // three vertex indices per triangle
};

// The named primitive, or null for an unknown name.
const PrimitiveMesh* primitive_mesh(const std::string& name);

}  // namespace tf::physics
