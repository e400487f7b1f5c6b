#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "app/OptionReader.h"
#include "app/Options.h"
#include "app/Sim.h"
#include "engine/content/Content.h"
#include "engine/content/Defs.h"
#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/world/LocalAdsClient.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/Ui.h"
#include "engine/world/SceneBuilder.h"
#include "game/GameTypes.h"
#include "game/menu/Base.h"
#include "game/menu/BaseOpen.h"

namespace tf::app {

namespace {

// A registered field of a component through the registry (the same view a dump has), or
// `fallback` when the component or the field is not there.
template <class V>
V field_or(Component* c, const char* name, V fallback) {
  V* v = find_field<V>(c, name);
  return v ? *v : fallback;
}

// Launch speed of the balls: `speed` of the Projectile in the shooting template.
float ball_speed(Component* shooting) {
  const TemplateRef* t = find_field<TemplateRef>(shooting, "bullet");
  if (!t || !t->def) return 30;
  for (const ComponentDef& cd : t->def->components)
    if (cd.type && cd.type->name == "Projectile")
      for (const FieldValueDef& f : cd.fields)
        if (f.field->name == "speed") return *static_cast<const float*>(f.value.get());
  return 30;
}

struct Aim {
  Vec2 screen;
  bool ok = false;
};

// The screen point whose press sends a ball from `spawn` into `target`: the ball leaves toward
// the point on the tap ray at half the spawn-to-camera distance and then falls under gravity.
Aim solve_aim(const Camera& cam, const Vec3& spawn, const Vec3& target, float speed,
              const Vec3& gravity, float w, float h) {
  Vec3 cam_pos = cam.object().position();
  float k = distance(spawn, cam_pos) * 0.5f;
  // Direction that hits the target, time of flight refined a few times.
  Vec3 to = target - spawn;
  float t = length(to) / speed;
  Vec3 dir = normalize(to);
  for (int i = 0; i < 4; ++i) {
    Vec3 need = to - gravity * (0.5f * t * t);
    dir = normalize(need);
    t = length(need) / speed;
  }
  // Fixed-point search for the tap whose launch direction is `dir`.
  const float reach = 10;
  Vec3 want = cam.world_to_screen(spawn + dir * reach, w, h);
  Vec2 p{want.x, want.y};
  for (int i = 0; i < 8; ++i) {
    Ray r = cam.screen_point_to_ray(p, w, h);
    Vec3 launch = normalize(r.origin + r.direction * k - spawn);
    Vec3 got = cam.world_to_screen(spawn + launch * reach, w, h);
    p = {p.x + (want.x - got.x), p.y + (want.y - got.y)};
  }
  Aim a;
  a.screen = p;
  a.ok = p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= h && want.z > 0;
  return a;
}

bool is_whole_target(Object& o) {
  auto* mr = o.get("MeshRenderer");
  return mr && mr->enabled();
}

}  // namespace

AutoPlayer::AutoPlayer(World& world, const AutoplayOptions& opts, std::FILE* out)
    : world_(world), opts_(opts), out_(out), next_report_(opts.report_every) {}

void AutoPlayer::say(const std::string& s) {
  if (out_) std::fprintf(out_, "%s\n", s.c_str());
}

bool AutoPlayer::press_tap_box(const Camera& cam, float w, float h) {
  const Vec3 cp = cam.object().position();
  for (Object* o : world_.objects()) {
    Component* lessons = o->get("Lessons");
    if (!lessons || !field_or(lessons, "TapBox", false) || !o->active_in_hierarchy()) continue;
    if (tapped_.count(o->creation_order())) continue;
    const float dz = o->position().z - cp.z;
    if (dz < 3 || dz > 24) continue;
    Vec3 s = cam.world_to_screen(o->position(), w, h);
    if (s.x < 0 || s.x > w || s.y < 0 || s.y > h) continue;
    world_.input().move_pointer({s.x, s.y});
    world_.input().queue_press({s.x, s.y});
    tapped_.insert(o->creation_order());
    next_press_ = world_.game_time() + 0.18;
    ++res_.presses;
    ++res_.tap_boxes;
    return true;
  }
  return false;
}

void AutoPlayer::before_frame() {
  World& world = world_;
  // A full-screen advertisement holds the game: close it as a player would, as soon as its
  // close button works.
  if (world.on_hold()) {
    auto* ads = dynamic_cast<LocalAdsClient*>(&world.ads());
    if (ads && ads->close_active())
      if (Object* close = ads->close_button()) {
        const Input& in = world.input();
        RectTransform::Rect r = close->get<RectTransform>()->screen_rect(in.screen_width(),
                                                                          in.screen_height());
        world.input().queue_press({r.x + r.w / 2, r.y + r.h / 2});
      }
    return;
  }
  if (!opts_.shoot || world.game_time() < next_press_) return;
  Object* cam_obj = world.find("Main Camera");
  Camera* cam = cam_obj ? cam_obj->get<Camera>() : nullptr;
  Component* shooting = nullptr;
  for (Object* o : world.objects())
    if (Component* s = o->get("Shooting")) shooting = s;
  if (!cam || !shooting || !field_or(shooting, "canShot", false)) return;

  const float w = world.input().screen_width(), h = world.input().screen_height();
  if (press_tap_box(*cam, w, h)) return;
  ObjRef shot_pos = field_or(shooting, "shotPos", ObjRef());
  Vec3 spawn = shot_pos ? shot_pos->position() : cam_obj->position();
  Vec3 cp = cam_obj->position();
  struct Pick {
    Object* o;
    float score;
  };
  std::vector<Pick> picks;
  auto consider = [&](const char* tag, float bias) {
    for (Object* o : world.find_all_with_tag(tag)) {
      if (!o->active_in_hierarchy()) continue;
      if (std::string(tag) == "TapIn" && !is_whole_target(*o)) continue;
      auto it = shot_at_.find(o->creation_order());
      if (it != shot_at_.end() && world.game_time() - it->second < 1.2) continue;
      Vec3 p = o->position();
      float dz = p.z - cp.z;
      if (dz < 3 || dz > 32) continue;
      Vec3 s = cam->world_to_screen(p, w, h);
      if (s.x < 0 || s.x > w || s.y < 0 || s.y > h) continue;
      float lateral = std::hypot(p.x - cp.x, p.y - cp.y);
      picks.push_back({o, dz + lateral * 2 + bias});
    }
  };
  consider("Badly", 0);
  consider("TapIn", 4);
  std::sort(picks.begin(), picks.end(), [](const Pick& a, const Pick& b) { return a.score < b.score; });
  for (const Pick& pk : picks) {
    Aim a = solve_aim(*cam, spawn, pk.o->position(), ball_speed(shooting), world.gravity(), w, h);
    if (!a.ok) continue;
    world.input().move_pointer(a.screen);
    world.input().queue_press(a.screen);
    shot_at_[pk.o->creation_order()] = world.game_time();
    next_press_ = world.game_time() + 0.18;
    ++res_.presses;
    break;
  }
}

bool AutoPlayer::after_frame() {
  World& world = world_;
  Object* cam_obj = world.find("Main Camera");
  if (!cam_obj) return true;
  Component* sk = cam_obj->get("SystemKilling");
  Component* stars = cam_obj->get("Stars");
  Component* finish = nullptr;
  for (Object* o : world.objects())
    if (Component* f = o->get("Finish")) finish = f;
  if (world.game_time() >= next_report_ && sk) {
    next_report_ += opts_.report_every;
    char line[200];
    std::snprintf(line, sizeof line, "progress t=%.1f percent=%d%% reserve=%.1f star_hits=%d",
                  world.game_time(), field_or(sk, "Result", 0), field_or(sk, "ReserveFloat", 0.0f),
                  field_or(stars, "Hits", 0));
    say(line);
  }
  int game_over_phase = field_or(sk, "CycleGameOver", 0);
  int finish_phase = field_or(finish, "process", 0);
  if (game_over_phase >= 1) res_.game_over = true;
  if (finish_phase >= 1) res_.finished = true;
  if (game_over_phase == 2) return true;
  return finish_phase == 3 && field_or(stars, "PuskProcess", 1) == 0;
}

AutoplayResult AutoPlayer::result() {
  AutoplayResult res = res_;
  res.time = world_.game_time();
  if (Object* cam_obj = world_.find("Main Camera")) {
    Component* sk = cam_obj->get("SystemKilling");
    res.distance = static_cast<int>(cam_obj->position().z + field_or(sk, "ResetFloatAdd", 0.0f));
    res.star_hits = field_or(cam_obj->get("Stars"), "Hits", 0);
    if (res.finished) res.stars = res.star_hits;
  }
  char line[200];
  std::snprintf(line, sizeof line,
                "result %s distance=%d stars=%d time=%.1f presses=%d tap_boxes=%d",
                res.finished ? "finished" : res.game_over ? "game_over" : "unfinished", res.distance,
                res.finished ? res.stars : 0, res.time, res.presses, res.tap_boxes);
  say(line);
  return res;
}

namespace {

// The scene a level button loads, or "" when its list has no entry at its index.
std::string button_scene(const BaseOpen& b) {
  if (b.LevelsList < 0 || static_cast<std::size_t>(b.LevelsList) >= b.LevelsListName.size())
    return {};
  return b.LevelsListName.items()[static_cast<std::size_t>(b.LevelsList)];
}

bool is_under(const Object* o, const Object* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}

// Queues a press at the centre of `o`'s rectangle and runs one frame.
void press_ui(World& world, Object& o, const AutoplayOptions& opts) {
  const RectTransform* r = o.get<RectTransform>();
  Input& in = world.input();
  RectTransform::Rect s = r->screen_rect(in.screen_width(), in.screen_height());
  in.queue_press({s.x + s.w / 2, s.y + s.h / 2});
  world.frame(opts.frame_dt);
}

}  // namespace

std::string enter_from_menu(World& world, std::string& level, const AutoplayOptions& opts,
                            std::FILE* out) {
  auto say = [&](const std::string& s) {
    if (out) std::fprintf(out, "%s\n", s.c_str());
  };
  const std::string menu = world.scene_name();
  // Let the menu start up: the painter has painted and the opening fade has begun.
  BaseOpen* painter = nullptr;
  std::vector<BaseOpen*> buttons;
  for (BaseOpen* b : world.find_components<BaseOpen>()) {
    if (b->ThisBase)
      painter = b;
    else
      buttons.push_back(b);
  }
  world.frame(opts.frame_dt);  // start-up
  for (int i = 0; i < 120 && painter && field_or(painter, "SyclesOpen", false); ++i)
    world.frame(opts.frame_dt);

  int progress = world.prefs().get_int("AssembleL");
  BaseOpen* target = nullptr;
  if (level.empty()) {
    // The highest open level the menu lists.
    for (BaseOpen* b : buttons)
      if (b->LevelsList <= progress && (!target || b->LevelsList > target->LevelsList)) target = b;
    if (!target) return "the menu has no open level";
    level = button_scene(*target);
  } else {
    for (BaseOpen* b : buttons)
      if (button_scene(*b) == level && !target) target = b;
    if (!target) return "the menu has no button for level '" + level + "'";
  }
  if (target->LevelsList > progress)
    return "level '" + level + "' is locked in the menu (index " +
           std::to_string(target->LevelsList) + ", progress " + std::to_string(progress) + ")";

  // Page the carousel forward until the button's page is in view.
  Base* central = nullptr;
  Base* forward = nullptr;
  for (Base* b : world.find_components<Base>()) {
    if (b->TapUp && !forward) forward = b;
    if (!b->TapUp && !b->TapDown && !central) central = b;
  }
  if (central && forward) {
    int page = -1;
    for (std::size_t k = 0; k < central->Rooms.size(); ++k)
      if (Object* room = central->Rooms.items()[k].object())
        if (is_under(&target->object(), room)) page = static_cast<int>(k);
    for (std::size_t turns = 0;
         page >= 0 && central->AssembleInt != page && turns <= central->Rooms.size(); ++turns) {
      // Wait until the paging button takes presses (the marker shown, the last paging done).
      for (int i = 0; i < 300; ++i) {
        Image* gate = forward->PontWay.get();
        if (gate && gate->alpha() > 0.9f && field_or(forward, "NoLooper", false)) break;
        world.frame(opts.frame_dt);
      }
      say("menu: page " + std::to_string(central->AssembleInt + 1) + " -> next");
      press_ui(world, forward->object(), opts);
      for (int i = 0; i < 300 && !field_or(forward, "NoLooper", false); ++i)
        world.frame(opts.frame_dt);
    }
    if (page >= 0 && central->AssembleInt != page)
      return "the menu did not page to level '" + level + "'";
    // Let the arriving page finish its slide.
    for (int i = 0; i < 30; ++i) world.frame(opts.frame_dt);
  }

  say("menu: press " + level);
  press_ui(world, target->object(), opts);
  for (int i = 0; i < 600 && world.scene_name() == menu; ++i) world.frame(opts.frame_dt);
  if (world.scene_name() != level)
    return "pressing level '" + level + "' in the menu did not load it";
  say("menu: loaded " + level + " at t=" + std::to_string(world.game_time()).substr(0, 5));
  return {};
}

AutoplayResult autoplay_world(World& world, const AutoplayOptions& opts, std::FILE* out) {
  AutoPlayer player(world, opts, out);
  bool done = false;
  while (!done && world.game_time() < opts.max_time) {
    player.before_frame();
    world.frame(opts.frame_dt);
    done = player.after_frame();
  }
  return player.result();
}

AutoplayOptions autoplay_for(const PlayOptions& play) {
  AutoplayOptions a;
  a.content_dir = play.content_dir;
  a.prefs_path = play.prefs_path;
  if (play.seed) a.seed = *play.seed;
  a.from_menu = play.scene == kMenuScene;
  a.level = a.from_menu ? "" : play.scene;
  return a;
}

std::string parse_autoplay_options(const std::vector<std::string>& args, AutoplayOptions& out) {
  out = AutoplayOptions{};
  out.content_dir = default_content_dir();
  OptionReader r;
  std::string e = r.read(args, {{"--content", true}, {"--prefs", true}, {"--seed", true},
                                {"--no-shoot"}, {"--max-time", true}, {"--from-menu"}});
  if (!e.empty()) return e;
  if (const std::string* v = r.value("--content")) {
    if (v->empty()) return "--content needs a directory";
    out.content_dir = *v;
  }
  if (const std::string* v = r.value("--prefs")) {
    if (v->empty()) return "--prefs needs a file path";
    out.prefs_path = *v;
  }
  if (const std::string* v = r.value("--seed"))
    if (e = parse_u64("--seed", *v, out.seed); !e.empty()) return e;
  if (const std::string* v = r.value("--max-time"))
    if (e = parse_seconds("--max-time", *v, kMaxAutoplayTime, out.max_time); !e.empty()) return e;
  out.shoot = !r.has("--no-shoot");
  out.from_menu = r.has("--from-menu");
  if (out.from_menu && r.positional().empty()) out.level.clear();  // the highest open level
  return read_scene_argument(r.positional(), "autoplay", out.level);
}

int run_autoplay(const AutoplayOptions& opts, std::FILE* out, std::FILE* err) {
  Content content(opts.content_dir, all_types());
  if (!content.index_error().empty()) {
    std::fprintf(err, "%s\n", content.index_error().c_str());
    return kExitContent;
  }
  World world;
  attach_content(world, content);
  setup_ads(world, content, {}, err);
  world.random().reseed(opts.seed);
  if (!opts.prefs_path.empty()) world.set_prefs(std::make_unique<FilePrefs>(opts.prefs_path));
  std::string label;
  std::string e = load_start_scene(world, content, opts.from_menu ? kMenuScene : opts.level, label);
  if (!e.empty()) {
    std::fprintf(err, "tapflight: %s\n", printable_text(e).c_str());
    return kExitContent;
  }
  if (opts.from_menu) {
    std::string level = opts.level;
    e = enter_from_menu(world, level, opts, out);
    if (!e.empty()) {
      std::fprintf(err, "tapflight: autoplay: %s\n", e.c_str());
      return kExitContent;
    }
  }
  autoplay_world(world, opts, out);
  world.prefs().commit();
  if (out) {
    std::fprintf(out, "prefs");
    for (auto& [k, v] : world.prefs().entries()) std::fprintf(out, " %s=%d", k.c_str(), v);
    std::fprintf(out, "\n");
  }
  return kExitOk;
}

}  // namespace tf::app
