#include "app/ScriptRecorder.h"

#include "app/Script.h"
#include "engine/content/JsonOut.h"
#include "engine/core/World.h"

namespace tf::app {

namespace {

// A screen point: each float widened to a double and written as that double, which the
// runner reads back (as a double, then narrowed) to the same float whatever its rounding.
std::string point(Vec2 p) {
  return "[" + JsonOut::format_double(p.x) + ", " + JsonOut::format_double(p.y) + "]";
}

}  // namespace

void ScriptRecorder::pointer(World& world, Vec2 p) {
  world.input().move_pointer(p);
  entries_.push_back({Entry::Kind::Pointer, p});
}

void ScriptRecorder::press(World& world, Vec2 p) {
  world.input().queue_press(p);
  entries_.push_back({Entry::Kind::Press, p});
}

void ScriptRecorder::frame(World& world, double dt) {
  world.frame(dt);
  ++frames_;
  if (!entries_.empty() && entries_.back().kind == Entry::Kind::Frames &&
      entries_.back().dt == dt && entries_.back().count < kMaxStepFrames) {
    ++entries_.back().count;
    return;
  }
  entries_.push_back({Entry::Kind::Frames, {}, dt, 1});
}

std::string ScriptRecorder::text(const std::string& comment) const {
  std::string out = "[";
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    out += i ? ",\n " : "\n ";
    out += "{";
    if (i == 0 && !comment.empty()) out += "\"comment\": " + JsonOut::quote(comment) + ", ";
    switch (e.kind) {
      case Entry::Kind::Pointer:
        out += "\"pointer\": " + point(e.point);
        break;
      case Entry::Kind::Press:
        out += "\"press\": " + point(e.point);
        break;
      case Entry::Kind::Frames:
        out +=
            "\"frames\": " + std::to_string(e.count) + ", \"dt\": " + JsonOut::format_double(e.dt);
        break;
    }
    out += "}";
  }
  out += entries_.empty() ? "]\n" : "\n]\n";
  return out;
}

}  // namespace tf::app
