// The asset recipes and the place they write to.
#pragma once

#include <string>
#include <vector>

#include "Raster.h"
#include "Synth.h"

namespace tf::assetgen {

// Collects the generated files under one output directory (content/ or a scratch copy).
class Sink {
 public:
  explicit Sink(std::string root) : root_(std::move(root)) {}
  void png(const std::string& rel, const Image& image);
  void wav(const std::string& rel, const Buf& clip, int rate = kRate);
  void copy(const std::string& rel, const std::string& from);

  const std::string& root() const { return root_; }
  int failures() const { return failures_; }
  // Relative paths written so far, in order.
  const std::vector<std::string>& written() const { return written_; }

 private:
  void done(const std::string& rel, bool ok);
  std::string root_;
  int failures_ = 0;
  std::vector<std::string> written_;
};

// Every sprite under sprites/ (title text in `bold`).
void make_sprites(Sink& out, const Font& bold);
// Every sound effect under sounds/.
void make_sounds(Sink& out);
// The music: sounds/music_menu.wav, sounds/music_loop.wav (the works) and
// sounds/music_station.wav, seamless loops.
void make_music(Sink& out);
// The app's icons under icons/: icon-192.png, icon-512.png (rounded squares) and
// icon-maskable-512.png (full bleed, the picture inside the central 80% circle).
void make_icons(Sink& out);

}  // namespace tf::assetgen
