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

// Advertising client: one instance for the whole run. The default is local and logs its calls.
class AdsClient {
 public:
  virtual ~AdsClient() = default;
  virtual void request_banner(const std::string& placement) = 0;
  virtual void load_interstitial() = 0;
  virtual bool interstitial_ready() const = 0;
  virtual void show_interstitial() = 0;
  virtual void load_rewarded() = 0;
  virtual bool rewarded_ready() const = 0;
  virtual void show_rewarded() = 0;
};

// Logs every call through `log`; loads succeed at once.
class LocalAdsClient : public AdsClient {
 public:
  explicit LocalAdsClient(std::function<void(const std::string&)> log = {}) : log_(std::move(log)) {}
  void request_banner(const std::string& placement) override { say("banner requested: " + placement); }
  void load_interstitial() override { interstitial_ = true; say("interstitial loaded"); }
  bool interstitial_ready() const override { return interstitial_; }
  void show_interstitial() override { say("interstitial shown"); interstitial_ = false; }
  void load_rewarded() override { rewarded_ = true; say("rewarded loaded"); }
  bool rewarded_ready() const override { return rewarded_; }
  void show_rewarded() override { say("rewarded shown"); rewarded_ = false; }
  void set_log(std::function<void(const std::string&)> log) { log_ = std::move(log); }

 private:
  void say(const std::string& s) { if (log_) log_(s); }
  std::function<void(const std::string&)> log_;
  bool interstitial_ = false, rewarded_ = false;
};

}  // namespace tf
