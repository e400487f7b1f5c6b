// Reading files: the one reader the loader, the clip codec, `check`, the runner and the
// backends use.
#pragma once

#include <cstddef>
#include <limits>
#include <string>

#include "engine/core/Result.h"

namespace tf {

constexpr std::size_t kNoSizeLimit = std::numeric_limits<std::size_t>::max();

// The whole file at `path`, bytes as they are. Fails with "cannot read the file", or with
// "file larger than N MiB" when it holds more than `max_bytes` (checked before reading where
// the size is known, and again after: a file that grew, or one that is not a regular file).
Result<std::string> read_file(const std::string& path, std::size_t max_bytes);
// The same for a file that must be a regular file: anything else (a FIFO, a device, a
// directory) fails with "not a regular file", at once: opening it never waits for a writer.
Result<std::string> read_regular_file(const std::string& path, std::size_t max_bytes);
// The refusal of a file or text past `max_bytes`: "file larger than N MiB".
std::string too_large_text(std::size_t max_bytes);

}  // namespace tf
