// Time spent per frame by the game's own work (World::frame and particles) and by drawing,
// measured with the monotonic clock the same way in every frame loop (window and browser), so
// the platforms compare. Milliseconds, averaged over the frames since the last reset.
#pragma once

#include <chrono>

namespace tf {

class FrameStats {
 public:
  using Clock = std::chrono::steady_clock;
  Clock::time_point start() const { return Clock::now(); }
  void end_work(Clock::time_point t0) {
    work_ += Clock::now() - t0;
    ++frames_;
  }
  void end_draw(Clock::time_point t0) { draw_ += Clock::now() - t0; }
  int frames() const { return frames_; }
  double work_ms() const { return frames_ ? ms(work_) / frames_ : 0; }
  double draw_ms() const { return frames_ ? ms(draw_) / frames_ : 0; }
  void reset() { *this = FrameStats(); }

 private:
  static double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
  }
  Clock::duration work_{}, draw_{};
  int frames_ = 0;
};

}  // namespace tf
