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
#include "engine/platform/LocalAdsClient.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/Ui.h"
#include "game/GameTypes.h"

namespace tf::app {

namespace {

// Reads a registered field of a component through the registry (the same view a dump has).
template <class V>
bool read_field(Component* c, const char* name, V& out) {
  if (!c || !c->type_info()) return false;
  const FieldInfo* f = c->type_info()->field(name);
  if (!f) return false;
  out = *static_cast<const V*>(f->address(*c));
  return true;
}

template <class V>
V field_or(Component* c, const char* name, V fallback) {
  V v = fallback;
  read_field(c, name, v);
  return v;
}

// Launch speed of the balls: `speed` of the Projectile in the shooting template.
float ball_speed(Component* shooting) {
  TemplateRef t;
  if (!read_field(shooting, "bullet", t) || !t.def) return 30;
  for (const ComponentDef& cd : t.def->components)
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
  ObjRef shot_pos;
  read_field(shooting, "shotPos", shot_pos);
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

std::string parse_autoplay_options(const std::vector<std::string>& args, AutoplayOptions& out) {
  out = AutoplayOptions{};
  out.content_dir = default_content_dir();
  OptionReader r;
  std::string e = r.read(args, {{"--content", true}, {"--prefs", true}, {"--seed", true},
                                {"--no-shoot"}, {"--max-time", true}});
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
  return read_scene_argument(r.positional(), "autoplay", out.level);
}

int run_autoplay(const AutoplayOptions& opts, std::FILE* out, std::FILE* err) {
  Content content(opts.content_dir, all_types());
  if (!content.index_error().empty()) {
    std::fprintf(err, "%s\n", content.index_error().c_str());
    return kExitContent;
  }
  World world;
  world.set_content(&content);
  setup_ads(world, content, {}, err);
  world.random().reseed(opts.seed);
  if (!opts.prefs_path.empty()) world.set_prefs(std::make_unique<FilePrefs>(opts.prefs_path));
  std::string label;
  std::string e = load_start_scene(world, content, opts.level, label);
  if (!e.empty()) {
    std::fprintf(err, "tapflight: %s\n", printable_text(e).c_str());
    return kExitContent;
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
