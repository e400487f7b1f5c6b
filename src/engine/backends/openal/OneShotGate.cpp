#include "OneShotGate.h"

namespace tf::audio {

bool OneShotGate::admit(uint64_t source, const std::string& clip, double length, double now) {
  auto key = std::make_pair(source, clip);
  auto it = last_.find(key);
  if (it != last_.end() && now - it->second < kRetrigger && now >= it->second) return false;
  std::deque<double>& ends = ends_[clip];
  while (!ends.empty() && ends.front() <= now) ends.pop_front();
  if (static_cast<int>(ends.size()) >= kClipVoices) return false;
  std::deque<double>& starts = starts_[clip];
  if (!starts.empty() && now < starts.back()) starts.clear();  // time began again
  while (!starts.empty() && now - starts.front() >= kRateWindow) starts.pop_front();
  if (static_cast<int>(starts.size()) >= kClipRate) return false;
  starts.push_back(now);
  // Kept sorted: plays of one clip end in the order they start.
  ends.push_back(now + length);
  last_[key] = now;
  return true;
}

}  // namespace tf::audio
