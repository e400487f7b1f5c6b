// Reading content files: the one reader the loader, the clip codec, `check` and the runner use.
#pragma once

#include <string>

namespace tf {

// Reads the whole file at `path` (bytes as they are) into `out`; false when it cannot be read.
bool read_file(const std::string& path, std::string& out);

}  // namespace tf
