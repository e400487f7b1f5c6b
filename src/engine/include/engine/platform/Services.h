// Platform services behind interfaces, so tests and the headless runner swap in fakes.
#pragma once

#include <functional>
#include <string>

namespace tf {

// Opens http and https addresses in the system browser. Anything else is refused.
class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  // Returns false when the address is refused or could not be handed to the browser.
  virtual bool open(const std::string& url) = 0;
};

// True for an http or https address without spaces or control characters.
bool is_openable_link(const std::string& url);

// Records links instead of opening them (headless runs, tests).
class RecordingLinkOpener : public LinkOpener {
 public:
  explicit RecordingLinkOpener(std::function<void(const std::string&)> on_open = {})
      : on_open_(std::move(on_open)) {}
  bool open(const std::string& url) override {
    if (!is_openable_link(url)) return false;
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
