/*
 * Derives a clip's short name from its path, so "anim/run.fast.fbx" gives "run.fast".
 */
#include "engine/core/Assets.h"

namespace tf {

std::string AnimClipRef::name() const {
  auto slash = path.rfind('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  auto dot = base.rfind('.');
  return dot == std::string::npos ? base : base.substr(0, dot);
}

}  // namespace tf
