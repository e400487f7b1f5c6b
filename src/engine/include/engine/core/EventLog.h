// What a player would see or hear happen: sounds played, scenes loaded, links opened,
// advertisement calls, content errors. Read by the headless runner and by tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tf {

struct Event {
  uint64_t frame = 0;    // frame counter when it happened
  double time = 0;       // game time in seconds
  std::string kind;      // "sound", "scene", "link", "ad", "error", "warning"
  std::string detail;
};

class EventLog {
 public:
  void add(uint64_t frame, double time, std::string kind, std::string detail) {
    events_.push_back({frame, time, std::move(kind), std::move(detail)});
  }
  const std::vector<Event>& all() const { return events_; }
  // Events added since the previous call (the runner's dumps).
  std::vector<Event> take_new() {
    std::vector<Event> out(events_.begin() + static_cast<std::ptrdiff_t>(read_), events_.end());
    read_ = events_.size();
    return out;
  }
  // Number of events of `kind` whose detail contains `needle` (tests).
  int count(const std::string& kind, const std::string& needle = "") const {
    int n = 0;
    for (auto& e : events_)
      if (e.kind == kind && e.detail.find(needle) != std::string::npos) ++n;
    return n;
  }
  void clear() { events_.clear(); read_ = 0; }

 private:
  std::vector<Event> events_;
  std::size_t read_ = 0;
};

}  // namespace tf
