// Figures over a benchmark's repetitions or iterations: quote the median, the minimum shows
// the best the machine gave.
#pragma once

#include <algorithm>
#include <vector>

namespace tf::bench {

// Median of `v`; 0 when empty.
inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  std::size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

// Smallest of `v`; 0 when empty.
inline double minimum(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

}  // namespace tf::bench
