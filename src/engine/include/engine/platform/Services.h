// Platform services behind interfaces, so tests and the headless runner swap in fakes.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace tf {

// Opens addresses in the system browser: http and https addresses, and the game's own pages.
// Game code goes through World::open_link, which screens the address and logs the attempt; an
// opener only ever sees an address that link_address() gave, or a file:// address the world
// built for a page file it found.
class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  // Hands `url` to the browser without waiting for it. Returns false when that could not be
  // started.
  virtual bool open(const std::string& url) = 0;
  // Whether this opener takes the game's own pages as relative addresses ("about.html"),
  // which the browser resolves against the page the game runs in. Otherwise the world opens
  // the page's file in its pages directory (World::set_pages_dir).
  virtual bool opens_relative() const { return false; }
};

// Longest address handed to a browser, in bytes.
constexpr std::size_t kMaxLinkLength = 2048;

// The address handed to the browser for `url`, or empty when it is refused. Accepted: an http or
// https address (the scheme in either case) with a host, of printable ASCII without spaces. The
// scheme and the authority (user, host, port) must be made of the characters RFC 3986 allows
// there; in the path, query and fragment any other printable character (" < > [ \ ] ^ ` { | } and
// a second #, or a % that does not start an escape) is percent-encoded. Characters outside
// ASCII are refused (the designer writes them percent-encoded), as is a result longer than
// kMaxLinkLength. No shell ever sees the address.
std::string link_address(const std::string& url);
bool is_openable_link(const std::string& url);

// Whether `url` names one of the game's own pages: a relative path of letters, digits and
// - . _ ~ ! $ & ' ( ) * + , ; = : @ in segments joined by "/" (no empty, "." or ".." segment, no
// ":" in the first), optionally followed by a query and a fragment of the characters RFC 3986
// allows there; at most kMaxLinkLength bytes. "about.html", "about.html#install".
bool is_page_link(const std::string& url);
// The path part of a page link (before any "?" or "#").
std::string page_path(const std::string& url);
// The file:// address of an absolute file path: every byte but letters, digits, - . _ ~ and /
// percent-encoded.
std::string file_address(const std::string& absolute_path);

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
