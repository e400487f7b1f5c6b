// Distances as players read them: the game's distances are world units along the flight, shown
// as metres ("512 m").
#pragma once

#include <cstdint>
#include <string>

namespace tf {

inline std::string metres(int32_t d) { return std::to_string(d) + " m"; }

}  // namespace tf
