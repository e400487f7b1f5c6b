// What a player would see or hear happen: sounds played, scenes loaded, links opened,
// advertisement calls, content errors. Read by the headless runner and by tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace tf {

struct Event {
  uint64_t frame = 0;  // frame counter when it happened
  double time = 0;     // game time in seconds
  std::string kind;    // "sound", "scene", "link", "ad", "error", "warning"
  std::string detail;
};

// The window of a log that no runner reads, a player's game in a window or a page: the latest
// events (a few minutes of play), enough for a look in a debugger or a page's dump, bounded
// however long the game runs.
constexpr std::size_t kPlayerEventWindow = 1000;

class EventLog {
 public:
  // Keeps the `most` latest events, the oldest dropped as new ones come; 0, the default, keeps
  // every event (the runner's dumps and the tests read them all).
  void set_window(std::size_t most) {
    window_ = most;
    trim();
  }
  void add(uint64_t frame, double time, std::string kind, std::string detail) {
    events_.push_back({frame, time, std::move(kind), std::move(detail)});
    trim();
  }
  // The events kept, oldest first.
  const std::deque<Event>& all() const { return events_; }
  // Events added since the previous call and still kept (the runner's dumps).
  std::vector<Event> take_new() {
    std::size_t skip = read_ > dropped_ ? read_ - dropped_ : 0;
    std::vector<Event> out(events_.begin() + static_cast<std::ptrdiff_t>(skip), events_.end());
    read_ = dropped_ + events_.size();
    return out;
  }
  // Events dropped from the window so far.
  uint64_t dropped() const { return dropped_; }
  // Number of kept events of `kind` whose detail contains `needle` (tests).
  int count(const std::string& kind, const std::string& needle = "") const {
    int n = 0;
    for (auto& e : events_)
      if (e.kind == kind && e.detail.find(needle) != std::string::npos) ++n;
    return n;
  }
  void clear() {
    events_.clear();
    read_ = dropped_ = 0;
  }

 private:
  void trim() {
    while (window_ && events_.size() > window_) {
      events_.pop_front();
      ++dropped_;
    }
  }
  std::deque<Event> events_;
  std::size_t window_ = 0;
  uint64_t dropped_ = 0;  // events dropped before events_.front()
  uint64_t read_ = 0;     // events (dropped or kept) take_new() has handed out
};

}  // namespace tf
