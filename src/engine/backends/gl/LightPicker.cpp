/*
 * Filters and normalises the lights a scene offers, then ranks those the caller accepted by
 * distance over range and keeps the nearest, dimming the ones close to the first light left out.
 * The choice works on pointers into the stored list, so nothing may be added or cleared while a
 * pick runs.
 */
#include "LightPicker.h"

#include <algorithm>
#include <cmath>

namespace tf::render {

void LightPicker::add(const LightSource& s) {
  // Written as !(x > 0) so that NaN is dropped as well; choose later divides by the range.
  if (!(s.range > 0) || !std::isfinite(s.range)) return;
  if (!(s.color.r > 0 || s.color.g > 0 || s.color.b > 0)) return;
  LightSource c = s;
  c.half_length = std::isfinite(s.half_length) ? std::max(0.0f, s.half_length) : 0.0f;
  float len = length(c.axis);
  c.axis = len > 1e-6f ? c.axis / len : Vec3{0, 0, 1};
  sources_.push_back(c);
}

float LightPicker::distance(const LightSource& s, const Vec3& p) {
  // Projects `p` on the line and clamps to its ends, so a point light (half length 0) measures
  // from its centre.
  float t = std::clamp(dot(p - s.center, s.axis), -s.half_length, s.half_length);
  return length(p - (s.center + s.axis * t));
}

std::vector<PickedLight> LightPicker::choose(const Vec3& from, std::size_t max,
                                             const std::vector<const LightSource*>& seen) const {
  std::vector<std::pair<float, const LightSource*>> by_distance;
  by_distance.reserve(seen.size());
  for (const LightSource* s : seen) by_distance.push_back({distance(*s, from) / s->range, s});
  // Ties keep the order the lights were added in, so equal scenes give equal pictures.
  std::stable_sort(by_distance.begin(), by_distance.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<PickedLight> out;
  const std::size_t n = std::min(max, by_distance.size());
  const bool cut = by_distance.size() > n;
  const float cut_at = cut ? by_distance[n].first : 0;
  for (std::size_t i = 0; i < n; ++i) {
    PickedLight p{*by_distance[i].second, 1};
    // With the first light left out at 1.0, one at 0.85 gets 0.15 / 0.3 = 0.5 and one at 0.7 or
    // nearer gets 1; a tie with the cut gets 0 and is dropped.
    if (cut) p.weight = std::clamp((cut_at - by_distance[i].first) / kFade, 0.0f, 1.0f);
    if (p.weight > 0) out.push_back(p);
  }
  return out;
}

}  // namespace tf::render
