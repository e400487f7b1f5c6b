// assetgen: writes the game's sprites, sounds and fonts from their recipes.
//
//   assetgen [--out DIR] [--web DIR] [--fonts DIR] [--only sprites|sounds|music|fonts|icons]
//            [--quiet]
//
// --out defaults to ./content; the app's icons go under --web (default ./web); fonts are copied
// from /usr/share/fonts/truetype/dejavu. The same
// build writes the same bytes on every run: noise comes from seeded generators and nothing
// depends on time, threads or the environment.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "Assets.h"

namespace fs = std::filesystem;

namespace tf::assetgen {

// The png, wav and copy methods all end here, so a run carries on past a failed file. A failure is
// reported and counted but its path stays out of written_, which keeps main's listing to files
// that were written, while the count decides the exit status.
void Sink::done(const std::string& rel, bool ok) {
  if (!ok) {
    std::fprintf(stderr, "assetgen: cannot write %s/%s\n", root_.c_str(), rel.c_str());
    ++failures_;
    return;
  }
  written_.push_back(rel);
}

// Creates the parent directories of path. The test is on ec because create_directories also
// returns false when the directory already exists, which is no error here.
static bool prepare(const std::string& path) {
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  return !ec;
}

void Sink::png(const std::string& rel, const Image& image) {
  std::string path = root_ + "/" + rel;
  // The && skips the write when the directory could not be made; done() then records a single
  // failure for both cases.
  done(rel, prepare(path) && image.write_png(path));
}

void Sink::wav(const std::string& rel, const Buf& clip, int rate) {
  std::string path = root_ + "/" + rel;
  done(rel, prepare(path) && write_wav(path, clip, rate));
}

void Sink::copy(const std::string& rel, const std::string& from) {
  std::string path = root_ + "/" + rel;
  std::error_code ec;
  // Without overwrite_existing, a second run into the same directory would fail on the file left
  // by the first.
  bool ok = prepare(path) && fs::copy_file(from, path, fs::copy_options::overwrite_existing, ec);
  if (!ok) std::fprintf(stderr, "assetgen: cannot copy %s\n", from.c_str());
  done(rel, ok);
}

}  // namespace tf::assetgen

int main(int argc, char** argv) {
  using namespace tf::assetgen;
  std::string out_dir = "content", web_dir = "web", font_dir = "/usr/share/fonts/truetype/dejavu",
              only;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // An option given last, with no value after it, fails the i + 1 < argc test and ends in the
    // usage message with status 2.
    if ((a == "--out" || a == "--web" || a == "--fonts" || a == "--only") && i + 1 < argc) {
      (a == "--out"     ? out_dir
       : a == "--web"   ? web_dir
       : a == "--fonts" ? font_dir
                        : only) = argv[++i];
    } else if (a == "--quiet") {
      quiet = true;
    } else {
      std::fprintf(stderr,
                   "usage: assetgen [--out DIR] [--web DIR] [--fonts DIR] "
                   "[--only sprites|sounds|music|fonts|icons] [--quiet]\n");
      return 2;
    }
  }
  auto want = [&](const char* part) { return only.empty() || only == part; };
  Sink out(out_dir);
  if (want("fonts") || want("sprites")) {
    const std::string bold_path = font_dir + "/DejaVuSans-Bold.ttf";
    if (want("fonts")) {
      out.copy("fonts/DejaVuSans.ttf", font_dir + "/DejaVuSans.ttf");
      out.copy("fonts/DejaVuSans-Bold.ttf", bold_path);
    }
    if (want("sprites")) {
      // The font is read from font_dir rather than from the copy under out_dir, so "--only
      // sprites" works when no fonts have been copied.
      Font bold;
      if (!bold.load(bold_path)) {
        std::fprintf(stderr, "assetgen: cannot load font %s\n", bold_path.c_str());
        // Ends the run at once, before sounds, music, icons and the listing.
        return 1;
      }
      make_sprites(out, bold);
    }
  }
  if (want("sounds")) make_sounds(out);
  if (want("music")) make_music(out);
  Sink web(web_dir);
  if (want("icons")) make_icons(web);
  if (!quiet) {
    for (const Sink* sink : {&out, &web})
      for (const std::string& rel : sink->written()) {
        std::error_code ec;
        auto size = fs::file_size(fs::path(sink->root()) / rel, ec);
        // On error file_size yields the largest uintmax_t value, so 0 is printed instead.
        std::printf("%-34s %9llu\n", (sink->root() + "/" + rel).c_str(),
                    static_cast<unsigned long long>(ec ? 0 : size));
      }
  }
  // The sum is compared, not returned: 2 failures in out and 1 in web give status 1.
  return out.failures() + web.failures() == 0 ? 0 : 1;
}
