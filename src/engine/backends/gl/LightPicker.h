// Chooses the point lights that light a frame: at most a fixed number, those reaching deepest
// to a given point (just ahead of the eye) among those whose reach overlaps the view, each with
// a weight that fades it in and out as it nears the cut (so a light never pops when another
// takes its place).
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Math.h"

namespace tf::render {

// A light as the scene holds it, in world space.
struct LightSource {
  Vec3 center;            // middle of the light (of its line)
  Vec3 axis;              // unit direction of the line (any unit vector for a point)
  float half_length = 0;  // world units each way along `axis`; 0 is a point
  Color color;            // already multiplied by the intensity
  float range = 0;        // world units from the line where it fades to nothing
};

// A chosen light: the source and its weight (0..1, multiplies its colour).
struct PickedLight {
  LightSource source;
  float weight = 1;
};

// The frame's candidate lights and the choice among them.
class LightPicker {
 public:
  // How far a light fades out as it nears the cut, in its relative distance (see pick).
  static constexpr float kFade = 0.3f;

  void clear() { sources_.clear(); }
  // Adds a candidate; lights without reach or colour are dropped.
  void add(const LightSource& s);
  std::size_t candidates() const { return sources_.size(); }

  // The at most `max` lights nearest to `from` relative to their range (distance to their line
  // over their range: a far-reaching lamp a little farther away comes before a short strip)
  // among those for which `accept(source, reach)` holds (reach: how far from its centre it
  // lights), nearest first. Weights: 1, falling to 0 over kFade as a light's relative distance
  // approaches that of the nearest light left out.
  template <class Accept>
  std::vector<PickedLight> pick(const Vec3& from, std::size_t max, Accept accept) const;

  // Distance from `p` to the line (or point) of `s`.
  static float distance(const LightSource& s, const Vec3& p);

 private:
  std::vector<PickedLight> choose(const Vec3& from, std::size_t max,
                                  const std::vector<const LightSource*>& seen) const;
  std::vector<LightSource> sources_;
};

template <class Accept>
std::vector<PickedLight> LightPicker::pick(const Vec3& from, std::size_t max, Accept accept) const {
  std::vector<const LightSource*> seen;
  if (max == 0) return {};
  seen.reserve(sources_.size());
  for (const LightSource& s : sources_)
    if (accept(s, s.range + s.half_length)) seen.push_back(&s);
  return choose(from, max, seen);
}

}  // namespace tf::render
