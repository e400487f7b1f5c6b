// The house-ad client: an advertising client that needs no network and no account. It shows
// the game's own promotions (content/ads/*.json) with the engine's UI, above everything else,
// on a canvas of its own ("HouseAds", sort order 1000) that survives scene loads:
//   - a banner of the standard 320 x 50 proportions centred on the requested edge of the
//     screen, as wide as the screen up to 1080 reference units of a 1080 x 1920 canvas scaled
//     like the HUD's (so never taller than 168.75 of them); it takes the presses that land on
//     it (a press closes it);
//   - a full-screen interstitial whose close button works after `close_delay` seconds;
//   - a full-screen rewarded screen with a countdown of `reward_seconds`; its close button
//     works at once (closing early forgoes nothing: a rewarded ad grants nothing).
// Each ad's call-to-action button (its "Action") works at once: it takes the player to the
// ad's `goes_to` scene (the time scale back at 1) or, without one, closes the ad. Promotions
// are picked, in turn per format, among those whose `when` the saved state meets
// (house_ad_applies), when they are shown.
// A load is ready `load_delay` seconds of real time after it was asked for (or fails, with
// `fail_loads`); a new load drops the ad held before at once, and a load asked for while one is
// on its way joins it. A show of a format that is not ready does nothing. The frequency cap
// turns a full-screen show away while the session has had less than `session_grace` seconds
// of play, or less than `full_screen_interval` since the last full-screen ad closed (play:
// real time of frames outside full-screen ads); the ad stays ready. While a full-screen ad is
// up the client holds the world: no frame advances, audio is paused, presses reach only the ad.
// Every call and every outcome is an "ad" event in the world's event log, a show the cap turns
// away included ("interstitial capped: nothing shown (...)").
#pragma once

#include <string>
#include <vector>

#include "engine/content/HouseAds.h"
#include "engine/core/Object.h"
#include "engine/platform/Services.h"

namespace tf {

class World;

class LocalAdsClient : public AdsClient {
 public:
  enum class Screen { None, Interstitial, Rewarded };

  explicit LocalAdsClient(World& world, AdsConfig config = {});
  ~LocalAdsClient() override;

  void request_banner(BannerPlacement placement) override;
  void load_interstitial() override;
  void show_interstitial() override;
  void load_rewarded() override;
  void show_rewarded() override;
  void advance(double real_dt) override;
  bool holds_world() const override { return screen_ != Screen::None; }

  const AdsConfig& config() const { return config_; }
  void set_config(const AdsConfig& c) { config_ = c; }
  // The promotions to show, in turn per format. Without any, a built-in one serves every format.
  void set_house_ads(std::vector<HouseAd> ads);

  // A press on the overlay: "banner" closes the banner, "close" closes the full-screen ad once
  // its close button works, "banner_action" and "screen_action" are the call-to-action buttons
  // of the banner and of the full-screen ad.
  void press(const std::string& action);

  bool interstitial_ready() const { return inter_.ready; }
  bool rewarded_ready() const { return reward_.ready; }
  bool banner_shown() const { return banner_shown_; }
  Screen screen() const { return screen_; }
  // The full-screen ad's close button works.
  bool close_active() const { return screen_ != Screen::None && close_left_ <= 0; }
  // Seconds of play this session: real time of frames while no full-screen ad is up.
  double play_time() const { return play_time_; }
  // The close button of the full-screen ad on screen, or null.
  Object* close_button();
  // An object of the overlay by its path below "HouseAds" ("Rewarded/Status"), or null.
  Object* child(const char* path);

 private:
  // One format's pending load and the ad it holds.
  struct Slot {
    bool loading = false;
    double left = 0;  // seconds until the pending load completes
    bool ready = false;
  };
  enum class Format { Banner, Interstitial, Rewarded };

  void log(const std::string& detail);
  void start_load(Slot& s, const char* what, const std::string& unit);
  // Advances a pending load; true when it completed successfully in this call.
  bool advance_load(Slot& s, double dt, const char* what);
  // Opens the full-screen ad of slot `s` if it is ready and no other is up.
  void show(Slot& s, Screen screen, Format f, const char* what);
  const HouseAd& next_ad(Format f);
  Object* overlay();
  void show_banner();
  void fit_banner();
  void open_screen(Screen s, const HouseAd& ad);
  void refresh_screen();
  void close_screen();
  // Why a full-screen show is turned away now; empty when the cap lets it through.
  std::string capped() const;
  // The call to action of `ad`: to its scene, or closes what showed it (`close`).
  void act(const HouseAd& ad, const char* what, void (LocalAdsClient::*close)());
  void close_banner();

  World& world_;
  AdsConfig config_;
  std::vector<HouseAd> ads_;
  bool ads_loaded_ = false;
  std::vector<std::size_t> turn_{0, 0, 0};  // next house ad per format

  Slot banner_, inter_, reward_;
  BannerPlacement placement_ = BannerPlacement::Gameplay;
  bool banner_shown_ = false;

  HouseAd banner_ad_, screen_ad_;  // the promotions on show

  Screen screen_ = Screen::None;
  double close_left_ = 0;      // seconds until the close button works
  double countdown_left_ = 0;  // the rewarded screen's countdown
  double play_time_ = 0;       // seconds of play this session
  double last_close_ = -1;     // play time when the last full-screen ad closed; < 0: none yet
  ObjectHandle root_;
};

}  // namespace tf
