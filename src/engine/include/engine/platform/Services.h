// Platform services behind interfaces, so tests and the headless runner swap in fakes.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace tf {

// Opens http and https addresses in the system browser. Game code goes through
// World::open_link, which screens the address and logs the attempt; an opener only ever sees
// addresses that passed is_openable_link.
class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  // Hands `url` to the browser without waiting for it. Returns false when that could not be
  // started.
  virtual bool open(const std::string& url) = 0;
};

// Longest address handed to a browser, in bytes.
constexpr std::size_t kMaxLinkLength = 2048;

// True for an http or https address with a host, at most kMaxLinkLength bytes, of printable
// ASCII without spaces, quotes, backslashes or the shell's command characters ; | $ < > `.
bool is_openable_link(const std::string& url);

// Records links instead of opening them (headless runs, tests).
class RecordingLinkOpener : public LinkOpener {
 public:
  explicit RecordingLinkOpener(std::function<void(const std::string&)> on_open = {})
      : on_open_(std::move(on_open)) {}
  bool open(const std::string& url) override {
    if (on_open_) on_open_(url);
    return true;
  }

 private:
  std::function<void(const std::string&)> on_open_;
};

// Where the game asks for a banner: the menu's placement is the top edge of the screen, the
// gameplay placement the bottom edge.
enum class BannerPlacement { Menu, Gameplay };

// The advertising client, as the game sees it: one instance for the whole run, owned by the
// world, that outlives every scene. No call returns a result and no outcome reaches the game.
class AdsClient {
 public:
  virtual ~AdsClient() = default;
  // Requests a banner of the standard banner size at the placement's edge; it shows once loaded.
  virtual void request_banner(BannerPlacement placement) = 0;
  // Prepares a new interstitial; it replaces the one held before.
  virtual void load_interstitial() = 0;
  // Shows the prepared interstitial if it has loaded; otherwise nothing happens.
  virtual void show_interstitial() = 0;
  // Prepares a rewarded video.
  virtual void load_rewarded() = 0;
  // Shows the rewarded video if it has loaded; otherwise nothing happens.
  virtual void show_rewarded() = 0;

  // Engine side, called by the world's frame. `real_dt` is the frame's real time in seconds;
  // it is passed even while the client holds the world.
  virtual void advance(double /*real_dt*/) {}
  // True while a full-screen advertisement is up: the world is suspended (no frame advances,
  // audio is paused) and presses reach only the advertisement.
  virtual bool holds_world() const { return false; }
};

// Shows nothing and logs nothing: the world's client until one is set (attaching content
// sets the house-ad client, engine/world/LocalAdsClient.h).
class NoAdsClient : public AdsClient {
 public:
  void request_banner(BannerPlacement) override {}
  void load_interstitial() override {}
  void show_interstitial() override {}
  void load_rewarded() override {}
  void show_rewarded() override {}
};

}  // namespace tf
