/*
 * Runs banner, interstitial and rewarded ads from the content's own promotions, with timers
 * standing for loading. A request starts a slot's timer, and advance() counts it down in real
 * seconds; a loaded banner shows itself, while a full-screen ad waits for its show call. next_ad
 * picks the promotion, and its text and colours are written into a hidden overlay that is built on
 * first use. Presses on that overlay come back through AdsPress to press(), which closes the ad or
 * follows its call to action. Play time, which the caps are measured in, stands still while a
 * full-screen ad is up.
 */
#include "engine/world/LocalAdsClient.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Content.h"
#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/Ui.h"
#include "engine/world/AdsPress.h"
#include "engine/world/SceneBuilder.h"

namespace tf {

namespace {

constexpr int32_t kOverlaySortOrder = 1000;   // above every canvas of the game
constexpr float kRefW = 1080, kRefH = 1920;   // the overlay canvas's reference resolution
// 1080 * 50 / 320 gives 168.75 reference units.
constexpr float kBannerH = kRefW * 50 / 320;  // the standard 320 x 50 banner at its widest

const char* placement_name(BannerPlacement p) {
  return p == BannerPlacement::Menu ? "menu" : "gameplay";
}

// The promotion shown when the content has none.
HouseAd builtin_ad() {
  HouseAd ad;
  // Appears in the log where a promotion from the content would show its file.
  ad.file = "(built in)";
  ad.title = "Tapflight";
  ad.text = "Thanks for playing.";
  ad.action = "Close";
  ad.banner = ad.interstitial = ad.rewarded = true;
  return ad;
}

// With equal anchors `size` is the rectangle's own size; with anchors apart it is added to the
// span between them, so negative values leave a margin.
RectTransform& rect(Object& o, Vec2 amin, Vec2 amax, Vec2 pivot, Vec2 pos, Vec2 size) {
  RectTransform& r = o.add<RectTransform>();
  r.anchor_min = amin;
  r.anchor_max = amax;
  r.pivot = pivot;
  r.position = pos;
  r.size = size;
  return r;
}

// A rectangle centred on its parent's centre, offset by `pos`.
RectTransform& centred(Object& o, Vec2 pos, Vec2 size) {
  return rect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
}

// Anchors at 0 and 1 with no extra size cover the parent exactly; directly under the canvas that
// means the whole screen, not just the safe area.
RectTransform& full(Object& o) { return rect(o, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}); }

Image& image(Object& o, Color c) {
  Image& i = o.add<Image>();
  i.color = c;
  return i;
}

Text& text(Object& o, float size, bool bold, int32_t align = 1, Color c = {1, 1, 1, 1}) {
  Text& t = o.add<Text>();
  t.font_size = size;
  t.bold = bold;
  t.alignment = align;
  t.color = c;
  return t;
}

// Builds one full-screen ad: background, badge, title, body, call to action, status line and
// the close button in the top right corner.
void build_screen(World& w, Object& root, const char* name) {
  // The names given here are the paths that open_screen, refresh_screen and close_button look up
  // through child(), so a rename has to be made in both places.
  Object& s = w.create_object(name, &root);
  full(s);
  image(s, {0, 0, 0, 1});
  Object& badge = w.create_object("Badge", &s);
  // Anchor and pivot share the top left corner and y grows upward, so -50 moves the badge down
  // from the edge.
  rect(badge, {0, 1}, {0, 1}, {0, 1}, {40, -50}, {110, 64});
  image(badge, {1, 1, 1, 0.85f}).raycast_target = false;
  Object& badge_text = w.create_object("Label", &badge);
  full(badge_text);
  text(badge_text, 40, true, 1, {0.1f, 0.1f, 0.1f, 1}).text = "Ad";
  Object& title = w.create_object("Title", &s);
  centred(title, {0, 470}, {960, 240});
  text(title, 104, true);
  Object& body = w.create_object("Body", &s);
  centred(body, {0, 150}, {900, 260});
  text(body, 54, false);
  Object& action = w.create_object("Action", &s);
  centred(action, {0, -220}, {620, 170});
  image(action, {1, 1, 1, 1});
  // Must match a name that press() tests for, since any other is ignored.
  action.add<AdsPress>().action = "screen_action";
  Object& label = w.create_object("Label", &action);
  full(label);
  text(label, 66, true, 1, {0.08f, 0.08f, 0.12f, 1});
  Object& status = w.create_object("Status", &s);
  centred(status, {0, -520}, {900, 120});
  text(status, 52, false, 1, {1, 1, 1, 0.85f});
  Object& close = w.create_object("Close", &s);
  rect(close, {1, 1}, {1, 1}, {1, 1}, {-40, -40}, {140, 140});
  image(close, {1, 1, 1, 0.9f});
  close.add<AdsPress>().action = "close";
  Object& x = w.create_object("Label", &close);
  full(x);
  text(x, 76, true, 1, {0.1f, 0.1f, 0.1f, 1}).text = "X";
  // Stays hidden until open_screen has filled in the texts and colours.
  s.set_active(false);
}

}  // namespace

LocalAdsClient::LocalAdsClient(World& world, AdsConfig config)
    : world_(world), config_(std::move(config)) {}

LocalAdsClient::~LocalAdsClient() = default;

void LocalAdsClient::set_house_ads(std::vector<HouseAd> ads) {
  ads_ = std::move(ads);
  // Keeps next_ad from replacing this list with the content's.
  ads_loaded_ = true;
  // One counter for each format, indexed by its enum value in next_ad.
  turn_.assign(3, 0);
}

void LocalAdsClient::log(const std::string& detail) { world_.log_event("ad", detail); }

// ---- the operations ------------------------------------------------------------------------

void LocalAdsClient::request_banner(BannerPlacement placement) {
  log(std::string("request_banner ") + placement_name(placement));
  // Set before the load starts, because with no load delay the banner is shown within the next
  // call and reads it.
  placement_ = placement;
  start_load(banner_, "banner", config_.banner_unit);
}

void LocalAdsClient::load_interstitial() {
  log("load_interstitial");
  start_load(inter_, "interstitial", config_.interstitial_unit);
}

void LocalAdsClient::load_rewarded() {
  log("load_rewarded");
  start_load(reward_, "rewarded", config_.rewarded_unit);
}

void LocalAdsClient::show_interstitial() {
  log("show_interstitial");
  show(inter_, Screen::Interstitial, Format::Interstitial, "interstitial");
}

void LocalAdsClient::show_rewarded() {
  log("show_rewarded");
  show(reward_, Screen::Rewarded, Format::Rewarded, "rewarded");
}

std::string LocalAdsClient::capped() const {
  auto secs = [](double v) { return std::to_string(static_cast<int>(std::lround(v))); };
  // Play time excludes the time spent in full-screen ads. With an interval of 90 and a close at
  // 100, a show at 150 is turned away and one at 190 passes. Both full-screen formats share
  // last_close_, and a negative value skips the interval test.
  if (play_time_ < config_.session_grace)
    return "none in the first " + secs(config_.session_grace) + " s of play";
  if (last_close_ >= 0 && play_time_ - last_close_ < config_.full_screen_interval)
    return "at most one every " + secs(config_.full_screen_interval) + " s of play";
  return {};
}

void LocalAdsClient::show(Slot& s, Screen screen, Format f, const char* what) {
  std::string w = what;
  // Turned away by the cap whether or not it has loaded; a loaded ad stays ready.
  if (std::string why = capped(); !why.empty())
    return log(w + " capped: nothing shown (" + why + ")");
  if (!s.ready) return log(w + " not loaded: nothing shown");
  // Another full-screen ad is up: this one stays ready for a later show.
  if (screen_ != Screen::None) return log(w + ": another ad is on screen, nothing shown");
  // Each load pays for one show; the next needs a new load.
  s.ready = false;
  open_screen(screen, next_ad(f));
}

// ---- loading -------------------------------------------------------------------------------

void LocalAdsClient::start_load(Slot& s, const char* what, const std::string& unit) {
  // The new ad replaces the one held before at once; a load asked for while another is on its
  // way joins it (loads take the same time, so the later one would be ready no sooner).
  if (s.ready && &s != &banner_) log(std::string(what) + " held before is replaced");
  // The ad held before is gone even if the new load then fails.
  s.ready = false;
  if (s.loading) return;
  s.loading = true;
  s.left = config_.load_delay;
  log(std::string(what) + " loading (app " + config_.app_id + ", unit " + unit + ")");
  // With no delay the load ends within this call instead of at the next advance(). Only a banner
  // that loaded goes straight on screen; the other formats just become ready.
  if (s.left <= 0 && advance_load(s, 0, what) && &s == &banner_) show_banner();
}

bool LocalAdsClient::advance_load(Slot& s, double dt, const char* what) {
  if (!s.loading) return false;
  s.left -= dt;
  // Repeated subtraction leaves rounding dust: in doubles, ten steps of 0.1 from 1 end near 1e-16
  // instead of at 0, which would cost one more step.
  if (s.left > 1e-9) return false;
  s.loading = false;
  s.ready = !config_.fail_loads;
  log(std::string(what) + (s.ready ? " loaded" : " failed to load"));
  return s.ready;
}

void LocalAdsClient::fit_banner() {
  // At most the screen's width, at most the reference width (the canvas scales like the
  // HUD's, so the strip it takes is never taller than kBannerH reference units).
  Object& b = *child("Banner");
  // The parent is the canvas's own object, so this is the whole canvas in reference units. A 1920
  // x 1080 screen scales by 0.5625 and is about 3413 units wide, and the banner stays at 1080 x
  // 168.75.
  float w = std::min(kRefW, b.parent()->get<RectTransform>()->canvas_rect().w);
  b.get<RectTransform>()->size = {w, w * 50 / 320};
}

void LocalAdsClient::advance(double real_dt) {
  if (advance_load(banner_, real_dt, "banner")) show_banner();
  if (banner_shown_) fit_banner();  // the screen may have changed size
  advance_load(inter_, real_dt, "interstitial");
  advance_load(reward_, real_dt, "rewarded");
  if (screen_ == Screen::None) {
    // Only time without a full-screen ad counts as play, so the caps do not run down while one is
    // being watched.
    play_time_ += real_dt;
    return;
  }
  close_left_ -= real_dt;
  // Taken before the subtraction so that the end is logged once, in the step that crosses zero. A
  // countdown that starts at zero never gets here as counting; open_screen logs that case itself.
  const bool counting = countdown_left_ > 0;
  countdown_left_ -= real_dt;
  if (counting && countdown_left_ <= 0 && screen_ == Screen::Rewarded)
    log("rewarded finished (nothing is granted)");
  refresh_screen();
}

const HouseAd& LocalAdsClient::next_ad(Format f) {
  if (!ads_loaded_) {
    // Set before reading, so content that is absent or faulty is tried once and not at every ad.
    ads_loaded_ = true;
    if (Content* content = content_of(world_)) {
      std::vector<std::string> errors;
      ads_ = load_house_ads(*content, errors);
      for (const std::string& e : errors) world_.log_event("warning", e);
    }
  }
  // Filtered afresh for each ad, because house_ad_applies depends on the stored preferences, which
  // may have changed since the last one.
  std::vector<const HouseAd*> fit;
  for (const HouseAd& a : ads_)
    if (((f == Format::Banner && a.banner) || (f == Format::Interstitial && a.interstitial) ||
         (f == Format::Rewarded && a.rewarded)) &&
        house_ad_applies(a, world_.prefs()))
      fit.push_back(&a);
  if (fit.empty()) {
    // Static, so the returned reference stays valid after the call.
    static const HouseAd fallback = builtin_ad();
    return fallback;
  }
  std::size_t& turn = turn_[static_cast<std::size_t>(f)];
  // Takes turns among those that fit now: with three, turns 0, 1, 2, 3 pick 0, 1, 2, 0. If the
  // number that fit changes, the same counter goes on with the new size.
  const HouseAd& ad = *fit[turn % fit.size()];
  ++turn;
  return ad;
}

// ---- the overlay ---------------------------------------------------------------------------

Object* LocalAdsClient::overlay() {
  // Built on first use, and again if the handle no longer resolves.
  if (Object* o = world_.resolve(root_)) return o;
  Object& root = world_.create_object("HouseAds");
  // A call to action can load a scene, and the overlay has to outlast it.
  root.set_survives_loads(true);
  Canvas& cv = root.add<Canvas>();
  cv.reference_resolution = {kRefW, kRefH};
  cv.match = 0.5f;
  cv.expand = true;  // as the HUD and the menu: the reference rectangle fits every screen
  // ui_press_target searches the draw order from its end, so the overlay also gets presses before
  // the game's canvases.
  cv.sort_order = kOverlaySortOrder;
  full(root);

  Object& banner = world_.create_object("Banner", &root);
  rect(banner, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0}, {kRefW, kBannerH});
  image(banner, {0, 0, 0, 1});
  banner.add<AdsPress>().action = "banner";
  Object& badge = world_.create_object("Badge", &banner);
  rect(badge, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {24, 0}, {96, 60});
  image(badge, {1, 1, 1, 0.85f});
  Object& badge_text = world_.create_object("Label", &badge);
  full(badge_text);
  text(badge_text, 36, true, 1, {0.1f, 0.1f, 0.1f, 1}).text = "Ad";
  Object& title = world_.create_object("Title", &banner);
  // On a banner 1080 wide this spans 140 to 760: right of the badge, which ends at 120, and left
  // of the button, which starts at 776.
  rect(title, {0, 0}, {1, 1}, {0, 0.5f}, {140, 0}, {-460, -20});
  text(title, 50, true, 0);
  Object& action = world_.create_object("Action", &banner);
  rect(action, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-24, 0}, {280, 110});
  image(action, {1, 1, 1, 1});
  // A press is looked up from the object hit towards its parents, so the button's own action is
  // met before the banner's.
  action.add<AdsPress>().action = "banner_action";
  Object& label = world_.create_object("Label", &action);
  full(label);
  text(label, 44, true, 1, {0.08f, 0.08f, 0.12f, 1});
  banner.set_active(false);

  build_screen(world_, root, "Interstitial");
  build_screen(world_, root, "Rewarded");
  root_ = root.handle();
  return &root;
}

Object* LocalAdsClient::child(const char* path) {
  // Follows a path such as "Banner/Action/Label" one name at a time from the overlay's root,
  // building the overlay if needed. A name that is not found ends the walk with null.
  Object* o = overlay();
  std::string p = path;
  std::size_t at = 0;
  while (o && at <= p.size()) {
    std::size_t slash = p.find('/', at);
    std::string name = p.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
    Object* next = nullptr;
    // The search does not stop at a match, so the last of several children with one name is taken.
    for (Object* c : o->children())
      if (c->name() == name) next = c;
    o = next;
    if (slash == std::string::npos) break;
    at = slash + 1;
  }
  return o;
}

void LocalAdsClient::show_banner() {
  banner_.ready = false;  // a banner is shown as soon as it has loaded
  const HouseAd& ad = next_ad(Format::Banner);
  // Copied, because the reference may point into ads_, which set_house_ads can replace while the
  // banner is up.
  banner_ad_ = ad;
  Object& b = *child("Banner");
  bool top = placement_ == BannerPlacement::Menu;
  RectTransform& r = *b.get<RectTransform>();
  // Anchor and pivot move to the same edge, so the banner grows inward from it. Since the anchors
  // do not span the screen, parent_rect lays it out in the safe area.
  r.anchor_min = r.anchor_max = {0.5f, top ? 1.0f : 0.0f};
  r.pivot = {0.5f, top ? 1.0f : 0.0f};
  fit_banner();
  b.get<Image>()->color = ad.background;
  child("Banner/Title")->get<Text>()->text = ad.title;
  child("Banner/Action")->get<Image>()->color = ad.accent;
  child("Banner/Action/Label")->get<Text>()->text = ad.action;
  b.set_active(true);
  // From here on advance() refits the banner and press() accepts its actions.
  banner_shown_ = true;
  log(std::string("banner shown at the ") + (top ? "top" : "bottom") + ": " + ad.file);
}

void LocalAdsClient::open_screen(Screen s, const HouseAd& ad) {
  const char* name = s == Screen::Interstitial ? "Interstitial" : "Rewarded";
  std::string n = name;
  Object& screen = *child(name);
  screen.get<Image>()->color = ad.background;
  child((n + "/Title").c_str())->get<Text>()->text = ad.title;
  child((n + "/Body").c_str())->get<Text>()->text = ad.text;
  child((n + "/Action").c_str())->get<Image>()->color = ad.accent;
  child((n + "/Action/Label").c_str())->get<Text>()->text = ad.action;
  screen.set_active(true);
  screen_ = s;
  screen_ad_ = ad;
  // Only an interstitial holds back its close button; a rewarded ad can be closed at once, before
  // its countdown ends.
  close_left_ = s == Screen::Interstitial ? config_.close_delay : 0;
  countdown_left_ = s == Screen::Rewarded ? config_.reward_seconds : 0;
  // Reads screen_ and both timers, so it has to follow their assignment.
  refresh_screen();
  log(std::string(s == Screen::Interstitial ? "interstitial" : "rewarded") + " shown: " + ad.file);
  if (s == Screen::Rewarded && countdown_left_ <= 0) log("rewarded finished (nothing is granted)");
}

void LocalAdsClient::refresh_screen() {
  std::string n = screen_ == Screen::Interstitial ? "Interstitial" : "Rewarded";
  // Rounds up, so 2.2 s left reads "3"; the small offset keeps a remainder just above 3 from
  // reading "4".
  auto secs = [](double left) { return std::to_string(static_cast<int>(std::ceil(left - 1e-9))); };
  const bool ready = close_left_ <= 0;
  std::string status;
  if (screen_ == Screen::Rewarded)  // nothing is promised: it only says how long it lasts
    status =
        countdown_left_ > 0 ? "Ad ends in " + secs(countdown_left_) + " s" : "Thanks for watching";
  else if (!ready)
    status = "Close in " + secs(close_left_) + " s";
  child((n + "/Status").c_str())->get<Text>()->text = status;
  // The button is dimmed while it cannot be used yet, and its label counts the seconds down in
  // place of the "X".
  child((n + "/Close").c_str())->get<Image>()->color.a = ready ? 0.9f : 0.3f;
  child((n + "/Close/Label").c_str())->get<Text>()->text = ready ? "X" : secs(close_left_);
}

void LocalAdsClient::close_screen() {
  // The name is taken first, because screen_ is cleared before the log line is written.
  const char* name = screen_ == Screen::Interstitial ? "interstitial" : "rewarded";
  child(screen_ == Screen::Interstitial ? "Interstitial" : "Rewarded")->set_active(false);
  screen_ = Screen::None;
  // play_time_ stood still while the ad was up, so the interval starts from the moment play
  // resumes.
  last_close_ = play_time_;
  log(std::string(name) + " closed");
}

Object* LocalAdsClient::close_button() {
  if (screen_ == Screen::None) return nullptr;
  return child(screen_ == Screen::Interstitial ? "Interstitial/Close" : "Rewarded/Close");
}

void LocalAdsClient::close_banner() {
  // Only hides the banner: a load still on its way goes on and will show a new one.
  child("Banner")->set_active(false);
  banner_shown_ = false;
  log("banner closed");
}

void LocalAdsClient::act(const HouseAd& ad, const char* what, void (LocalAdsClient::*close)()) {
  const std::string scene = ad.goes_to;  // `ad` is the promotion on show, replaced by a later one
  log(std::string(what) + " action: " + (scene.empty() ? "closes it" : "goes to " + scene));
  (this->*close)();
  // Without a destination the action just closes the ad, and the game's time scale is left as it
  // was.
  if (scene.empty()) return;
  world_.set_time_scale(1);  // the player leaves whatever held the game, as a scene button does
  world_.load_scene(scene);
}

// An action counts only while its ad is on show, so a late press or an unknown name does nothing.
// "close" also waits for the close button to become active, but "screen_action" does not: it
// closes an interstitial even during the close delay.
void LocalAdsClient::press(const std::string& action) {
  if (action == "banner" && banner_shown_) {
    close_banner();
  } else if (action == "close" && close_active()) {
    close_screen();
  } else if (action == "banner_action" && banner_shown_) {
    act(banner_ad_, "banner", &LocalAdsClient::close_banner);
  } else if (action == "screen_action" && screen_ != Screen::None) {
    act(screen_ad_, screen_ == Screen::Interstitial ? "interstitial" : "rewarded",
        &LocalAdsClient::close_screen);
  }
}

}  // namespace tf
