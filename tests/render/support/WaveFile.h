// Writes interleaved stereo samples (-1..1) as a 16-bit PCM wave file, for listening to a
// test's mix.
#pragma once

#include <string>
#include <vector>

namespace tf::test {

void write_wav(const std::string& path, const std::vector<float>& stereo, int rate);

}  // namespace tf::test
