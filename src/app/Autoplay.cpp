#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include "app/OptionReader.h"
#include "app/Options.h"
#include "app/PrefsOption.h"
#include "app/ScriptRecorder.h"
#include "app/Sim.h"
#include "engine/content/Content.h"
#include "engine/content/Defs.h"
#include "engine/core/Camera.h"
#include "engine/core/ComponentTypes.h"
#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/Ui.h"
#include "engine/world/LocalAdsClient.h"
#include "engine/world/SceneBuilder.h"
#include "game/GameTypes.h"
#include "game/actions/CrashBox.h"
#include "game/actions/Shooting.h"
#include "game/menu/Base.h"
#include "game/menu/BaseOpen.h"
#include "game/run/Finish.h"
#include "game/run/Stars.h"
#include "game/tutorial/Lessons.h"

namespace tf::app {

namespace {

// A registered field of a component through the registry (the same view a dump has), or
// `fallback` when the component or the field is not there.
template <class V>
V field_or(Component* c, const char* name, V fallback) {
  V* v = find_field<V>(c, name);
  return v ? *v : fallback;
}

// A float field of the ball template's component `type` (`speed` of the Projectile, `drag`
// of the RigidBody), or `fallback`.
float ball_field(Component* shooting, const char* type, const char* field, float fallback) {
  const TemplateRef* t = find_field<TemplateRef>(shooting, "bullet");
  if (!t || !t->def) return fallback;
  for (const ComponentDef& cd : t->def->components)
    if (cd.type && cd.type->name == type)
      for (const FieldValueDef& f : cd.fields)
        if (f.field->name == field) return *static_cast<const float*>(f.value.get());
  return fallback;
}

struct Aim {
  Vec2 screen;
  bool ok = false;
};

// The screen point whose press sends a ball from `spawn` into a moving target, whose position
// `seconds` from now is target(seconds): the ball leaves toward the point on the tap ray at half
// the spawn-to-camera distance and then falls under gravity. The ball slows down by its drag (per
// second, as the physics damps it): launched at `speed` it has gone speed * (1 - e^(-drag t)) /
// drag after t seconds, and gravity has moved it by gravity * (t - (1 - e^(-drag t)) / drag) /
// drag.
template <class Path>
Aim solve_aim(const Camera& cam, const Vec3& spawn, const Path& target, float speed, float drag,
              const Vec3& gravity, float w, float h) {
  Vec3 cam_pos = cam.object().position();
  float k = distance(spawn, cam_pos) * 0.5f;
  const float dk = std::max(drag, 1e-4f);
  auto gone = [&](float t) { return (1 - std::exp(-dk * t)) / dk; };  // distance per unit speed
  // Direction that meets the target, time of flight refined a few times.
  float t = length(target(0) - spawn) / speed;
  Vec3 dir = normalize(target(0) - spawn);
  for (int i = 0; i < 6; ++i) {
    Vec3 to = target(t) - spawn;
    Vec3 need = to - gravity * ((t - gone(t)) / dk);
    dir = normalize(need);
    float f = std::min(dk * length(need) / speed, 0.95f);
    t = -std::log(1 - f) / dk;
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

// The player's hand on the world: through the run's recorder when it has one.
void move_pointer(World& world, const AutoplayOptions& opts, Vec2 p) {
  if (opts.recorder)
    opts.recorder->pointer(world, p);
  else
    world.input().move_pointer(p);
}
void queue_press(World& world, const AutoplayOptions& opts, Vec2 p) {
  if (opts.recorder)
    opts.recorder->press(world, p);
  else
    world.input().queue_press(p);
}
void run_frame(World& world, const AutoplayOptions& opts) {
  if (opts.recorder)
    opts.recorder->frame(world, opts.frame_dt);
  else
    world.frame(opts.frame_dt);
}

// "finished distance=728 stars=3 time=59.6 presses=65 tap_boxes=0": the figures of the
// result line.
std::string outcome_text(const AutoplayResult& res) {
  char line[200];
  std::snprintf(line, sizeof line, "%s distance=%d stars=%d time=%.1f presses=%d tap_boxes=%d",
                res.finished    ? "finished"
                : res.game_over ? "game_over"
                                : "unfinished",
                res.distance, res.finished ? res.stars : 0, res.time, res.presses, res.tap_boxes);
  return line;
}

// The value behind a field pointer of Found, or `fallback` when the field was not there.
template <class V>
V value_or(const V* v, V fallback) {
  return v ? *v : fallback;
}

}  // namespace

void AutoPlayer::Track::add(double t, const Vec3& p) {
  if (n == kSamples) {
    std::copy(time + 1, time + n, time);
    std::copy(pos + 1, pos + n, pos);
    --n;
  }
  time[n] = t;
  pos[n] = p;
  ++n;
  ++seen;
}

Vec3 AutoPlayer::Track::predict(double t) const {
  // The cubic through the samples (Lagrange form), continued to t. Animated props move along
  // cubic pieces, so it foresees them exactly within a piece and closely across a turn.
  Vec3 out{0, 0, 0};
  for (int i = 0; i < n; ++i) {
    double w = 1;
    for (int j = 0; j < n; ++j)
      if (j != i) w *= (t - time[j]) / (time[i] - time[j]);
    out = out + pos[i] * static_cast<float>(w);
  }
  return out;
}

PlayerModel PlayerModel::of(double skill) {
  // Errors grow with the square of the distance from perfect: a good player is nearly
  // perfect, an average one clearly worse, a beginner much worse.
  const double u = 1 - std::clamp(skill, 0.0, 1.0);
  const double q = u * u;
  PlayerModel m;
  m.reaction = 0.2 + 0.6 * q;
  m.reaction_jitter = 0.05 + 0.2 * q;
  m.tap_gap = 0.2 + 0.4 * q;
  m.aim_error = 0.003 + 0.05 * q;
  m.lead = 1 - 0.8 * q;
  m.miss = 0.01 + 0.4 * q;
  m.late = 0.05 + 0.5 * q;
  m.late_by = 0.1 + 0.5 * q;
  return m;
}

AutoPlayer::AutoPlayer(World& world, const AutoplayOptions& opts, std::FILE* out)
    : world_(world),
      opts_(opts),
      model_(opts.skill < 0 ? PlayerModel::perfect() : PlayerModel::of(opts.skill)),
      out_(out),
      next_report_(opts.report_every) {}

void AutoPlayer::say(const std::string& s) {
  if (out_) std::fprintf(out_, "%s\n", s.c_str());
}

float AutoPlayer::gauss() {
  Random& r = world_.random();
  float a = std::max(r.value(), 1e-7f), b = r.value();
  return std::sqrt(-2 * std::log(a)) * std::cos(6.2831853f * b);
}

const AutoPlayer::Found& AutoPlayer::found() {
  Found& f = found_;
  if (f.version == world_.structure_version() && (!f.camera || f.camera->name() == "Main Camera"))
    return f;
  f = Found{};
  f.version = world_.structure_version();
  f.camera = world_.find("Main Camera");
  if (f.camera) {
    f.camera_view = f.camera->get<Camera>();
    Component* sk = f.camera->get("SystemKilling");
    f.result = find_field<int32_t>(sk, "Result");
    f.reserve = find_field<float>(sk, "ReserveFloat");
    f.cycle_game_over = find_field<int32_t>(sk, "CycleGameOver");
    Component* stars = f.camera->get("Stars");
    f.hits = find_field<int32_t>(stars, "Hits");
    f.pusk_process = find_field<int32_t>(stars, "PuskProcess");
  }
  // One pass over every component, telling types apart by their declarations: the first of
  // each type on an object, as Object::get finds it.
  const ComponentTypes* types = world_.component_types();
  auto declared = [types](std::type_index t) { return types ? types->describe(t) : nullptr; };
  const TypeInfo* const shooting_t = declared(typeid(Shooting));
  const TypeInfo* const finish_t = declared(typeid(Finish));
  const TypeInfo* const lessons_t = declared(typeid(Lessons));
  const TypeInfo* const crash_box_t = declared(typeid(CrashBox));
  const TypeInfo* const mesh_t = declared(typeid(MeshRenderer));
  for (Object* o : world_.objects()) {
    Component *shooting = nullptr, *finish = nullptr, *lessons = nullptr, *crash_box = nullptr,
              *mesh = nullptr;
    for (const auto& owned : o->components()) {
      Component* c = owned.get();
      const TypeInfo* t = c->type_info();
      if (!t) continue;
      if (t == shooting_t && !shooting) shooting = c;
      if (t == finish_t && !finish) finish = c;
      if (t == lessons_t && !lessons) lessons = c;
      if (t == crash_box_t && !crash_box) crash_box = c;
      if (t == mesh_t && !mesh) mesh = c;
    }
    if (shooting) {
      f.has_shooting = true;
      f.can_shot = find_field<bool>(shooting, "canShot");
      f.shot_pos = find_field<ObjRef>(shooting, "shotPos");
      f.ball_speed = ball_field(shooting, "Projectile", "speed", 30);
      f.ball_drag = ball_field(shooting, "RigidBody", "drag", 0);
    }
    if (finish) f.finish_process = find_field<int32_t>(finish, "process");
    if (lessons) f.lessons.emplace_back(o, find_field<bool>(lessons, "TapBox"));
    if (o->tag() == "Badly") f.hazards.push_back(o);
    if (o->tag() == "TapIn") f.glass.emplace_back(o, mesh);
    if (crash_box)
      f.crates.push_back({o, find_field<bool>(crash_box, "ExplosionNoCollider"),
                          find_field<bool>(crash_box, "LoopNon")});
  }
  return f;
}

bool AutoPlayer::press_tap_box(const Camera& cam, float w, float h) {
  const Vec3 cp = cam.object().position();
  for (auto [o, tap_box] : found().lessons) {
    if (!value_or(tap_box, false) || !o->active_in_hierarchy()) continue;
    if (tapped_.count(o->creation_order())) continue;
    const float dz = o->position().z - cp.z;
    if (dz < 3 || dz > 24) continue;
    Vec3 s = cam.world_to_screen(o->position(), w, h);
    if (s.x < 0 || s.x > w || s.y < 0 || s.y > h) continue;
    move_pointer(world_, opts_, {s.x, s.y});
    queue_press(world_, opts_, {s.x, s.y});
    tapped_.insert(o->creation_order());
    next_press_ = world_.game_time() + model_.tap_gap;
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
        RectTransform::Rect r =
            close->get<RectTransform>()->screen_rect(in.screen_width(), in.screen_height());
        queue_press(world, opts_, {r.x + r.w / 2, r.y + r.h / 2});
      }
    return;
  }
  if (!opts_.shoot) return;
  const Found& f = found();
  Object* cam_obj = f.camera;
  Camera* cam = f.camera_view;
  if (!cam || !f.has_shooting || !value_or(f.can_shot, false)) return;

  const double now = world.game_time();
  const bool human = opts_.skill >= 0;
  const float w = world.input().screen_width(), h = world.input().screen_height();
  Object* shot_pos = f.shot_pos ? f.shot_pos->get() : nullptr;
  Vec3 spawn = shot_pos ? shot_pos->position() : cam_obj->position();
  Vec3 cp = cam_obj->position();
  struct Pick {
    Object* o;
    float score;
    const Track* track;
    bool press;  // pressed on directly (a crate), not aimed at with a ball
  };
  std::vector<Pick> picks;
  auto consider = [&](Object* o, float bias, bool press) {
    const uint64_t id = o->creation_order();
    Vec3 p = o->position();
    // Its path from the last samples, 0.1 s apart (objects move per step or per frame). The
    // first sample may predate the object's first animated pose, so a target is aimed at only
    // once that one has left the track.
    Track& tr = seen_at_[id];
    if (tr.seen == 0 || now - tr.time[tr.n - 1] >= 0.1) tr.add(now, p);
    if (tr.seen <= Track::kSamples) return;
    auto it = retry_at_.find(id);
    if (it != retry_at_.end() && now < it->second) return;
    float dz = p.z - cp.z;
    // A moving target is aimed at from nearer, where less of its path has to be foreseen.
    const bool moving = distance(tr.pos[0], tr.pos[tr.n - 1]) > 0.05f;
    if (dz < 3 || dz > (moving ? 24 : 32)) return;
    Vec3 s = cam->world_to_screen(p, w, h);
    if (s.x < 0 || s.x > w || s.y < 0 || s.y > h) return;
    if (human) {  // first sight starts the reaction; no tap before it ends
      auto r = ready_at_.find(id);
      if (r == ready_at_.end()) {
        double react = model_.reaction + model_.reaction_jitter * (2 * world.random().value() - 1);
        if (world.random().value() < model_.late) react += model_.late_by * world.random().value();
        ready_at_[id] = now + react;
        return;
      }
      if (now < r->second) return;
    }
    float lateral = std::hypot(p.x - cp.x, p.y - cp.y);
    picks.push_back({o, dz + lateral * 2 + bias, &tr, press});
  };
  for (Object* o : f.hazards)
    if (o->active_in_hierarchy()) consider(o, 0, false);
  for (auto [o, mesh] : f.glass)
    if (o->active_in_hierarchy() && mesh && mesh->enabled()) consider(o, 4, false);
  for (const Found::Crate& c : f.crates)
    if (c.object->active_in_hierarchy() && value_or(c.on_press, false) && value_or(c.whole, false))
      consider(c.object, 6, true);
  if (now < next_press_) return;
  if (press_tap_box(*cam, w, h)) return;
  std::sort(picks.begin(), picks.end(),
            [](const Pick& a, const Pick& b) { return a.score < b.score; });
  for (const Pick& pk : picks) {
    Aim a;
    double flight = 0;
    if (pk.press) {
      Vec3 s = cam->world_to_screen(pk.o->position(), w, h);
      a.screen = {s.x, s.y};
      a.ok = true;
    } else {
      const float speed = f.ball_speed;
      const float drag = f.ball_drag;
      const Vec3 at = pk.o->position();
      const float lead = static_cast<float>(model_.lead);
      auto path = [&](float seconds) {
        return at + (pk.track->predict(now + seconds) - at) * lead;
      };
      a = solve_aim(*cam, spawn, path, speed, drag, world.gravity(), w, h);
      flight = distance(spawn, pk.o->position()) / speed;
    }
    if (!a.ok) continue;
    // Tapped again only once this tap's ball should have arrived.
    retry_at_[pk.o->creation_order()] = now + flight + 0.1;
    next_press_ = now + model_.tap_gap;
    if (human) {
      if (world.random().value() < model_.miss) break;  // the tap is not made; retried later
      a.screen.x += gauss() * static_cast<float>(model_.aim_error) * h;
      a.screen.y += gauss() * static_cast<float>(model_.aim_error) * h;
    }
    // A tap that would land on the screen layer (the pause button) is held back: the player
    // means the level, not the menu.
    if (ui_press_target(world, a.screen)) break;
    move_pointer(world, opts_, a.screen);
    queue_press(world, opts_, a.screen);
    ++res_.presses;
    break;
  }
}

bool AutoPlayer::after_frame() {
  World& world = world_;
  const Found& f = found();
  if (!f.camera) return true;
  if (world.game_time() >= next_report_ && f.reserve) {
    next_report_ += opts_.report_every;
    char line[200];
    std::snprintf(line, sizeof line, "progress t=%.1f percent=%d%% reserve=%.1f star_hits=%d",
                  world.game_time(), value_or(f.result, 0), value_or(f.reserve, 0.0f),
                  value_or(f.hits, 0));
    say(line);
  }
  int game_over_phase = value_or(f.cycle_game_over, 0);
  int finish_phase = value_or(f.finish_process, 0);
  if (game_over_phase >= 1) res_.game_over = true;
  if (finish_phase >= 1) res_.finished = true;
  if (game_over_phase == 2) return true;
  return finish_phase == 3 && value_or(f.pusk_process, 1) == 0;
}

AutoplayResult AutoPlayer::result() {
  AutoplayResult res = res_;
  res.time = world_.game_time();
  if (Object* cam_obj = world_.find("Main Camera")) {
    Component* sk = cam_obj->get("SystemKilling");
    res.distance = static_cast<int>(cam_obj->position().z + field_or(sk, "ResetFloatAdd", 0.0f));
    res.star_hits = field_or(cam_obj->get("Stars"), "Hits", 0);
    // Hits is the rating once the result table has rated the run (the finish's last phase);
    // a run cut short before that is rated as the table would rate it.
    if (res.finished)
      res.stars =
          value_or(found().finish_process, 0) >= 3 ? res.star_hits : Stars::rating(res.star_hits);
  }
  say("result " + outcome_text(res));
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
  const Input& in = world.input();
  RectTransform::Rect s = r->screen_rect(in.screen_width(), in.screen_height());
  queue_press(world, opts, {s.x + s.w / 2, s.y + s.h / 2});
  run_frame(world, opts);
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
  run_frame(world, opts);  // start-up
  for (int i = 0; i < 120 && painter && field_or(painter, "SyclesOpen", false); ++i)
    run_frame(world, opts);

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
        run_frame(world, opts);
      }
      say("menu: page " + std::to_string(central->AssembleInt + 1) + " -> next");
      press_ui(world, forward->object(), opts);
      for (int i = 0; i < 300 && !field_or(forward, "NoLooper", false); ++i) run_frame(world, opts);
    }
    if (page >= 0 && central->AssembleInt != page)
      return "the menu did not page to level '" + level + "'";
    // Let the arriving page finish its slide.
    for (int i = 0; i < 30; ++i) run_frame(world, opts);
  }

  say("menu: press " + level);
  press_ui(world, target->object(), opts);
  for (int i = 0; i < 600 && world.scene_name() == menu; ++i) run_frame(world, opts);
  if (world.scene_name() != level)
    return "pressing level '" + level + "' in the menu did not load it";
  say("menu: loaded " + level + " at t=" + std::to_string(world.game_time()).substr(0, 5));
  return {};
}

AutoplayResult autoplay_world(World& world, const AutoplayOptions& opts, std::FILE* out) {
  AutoPlayer player(world, opts, out);
  bool done = false;
  // Bounded by frames too, so that a world standing still (paused) ends the run.
  const double max_frames = 2 * opts.max_time / opts.frame_dt;
  for (double frames = 0; !done && world.game_time() < opts.max_time && frames < max_frames;
       ++frames) {
    player.before_frame();
    run_frame(world, opts);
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
  std::string e = r.read(args, {{"--content", true},
                                {"--prefs", true},
                                {"--seed", true},
                                {"--no-shoot"},
                                {"--max-time", true},
                                {"--skill", true},
                                {"--from-menu"},
                                {"--write-script", true}});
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
  if (const std::string* v = r.value("--skill"))
    if (e = parse_fraction("--skill", *v, out.skill); !e.empty()) return e;
  if (const std::string* v = r.value("--write-script")) {
    if (v->empty()) return "--write-script needs a file path";
    // The human-like player draws from the world's random source between frames, which a
    // replay of its presses does not: the game's own draws would differ.
    if (out.skill >= 0) return "--write-script records the perfect player only, not --skill";
    out.write_script = *v;
  }
  out.shoot = !r.has("--no-shoot");
  out.from_menu = r.has("--from-menu");
  if (out.from_menu && r.positional().empty()) out.level.clear();  // the highest open level
  return read_scene_argument(r.positional(), "autoplay", out.level);
}

std::string start_autoplay(World& world, Content& content, const AutoplayOptions& opts,
                           std::string& label, std::FILE* out, std::FILE* err) {
  attach_content(world, content);
  setup_ads(world, content, {}, err);
  world.random().reseed(opts.seed);
  std::string e = load_start_scene(world, content, opts.from_menu ? kMenuScene : opts.level, label);
  if (!e.empty()) return e;
  if (opts.from_menu) {
    std::string level = opts.level;
    e = enter_from_menu(world, level, opts, out);
    if (!e.empty()) return "autoplay: " + e;
  }
  return {};
}

int run_autoplay(const AutoplayOptions& given, std::FILE* out, std::FILE* err) {
  AutoplayOptions opts = given;
  ScriptRecorder recorder;
  std::ofstream script;
  if (!opts.write_script.empty()) {
    // Opened first, so that a path that cannot be written fails before the run, not after.
    script.open(opts.write_script, std::ios::binary | std::ios::trunc);
    if (!script) {
      std::fprintf(err, "tapflight: autoplay: cannot write %s\n",
                   printable_text(opts.write_script).c_str());
      return kExitContent;
    }
    opts.recorder = &recorder;
  }
  Content content(opts.content_dir, all_types());
  if (!content.index_error().empty()) {
    std::fprintf(err, "%s\n", content.index_error().c_str());
    return kExitContent;
  }
  World world;
  if (!opts.prefs_path.empty()) {
    if (std::string e = use_prefs_option(world, opts.prefs_path); !e.empty()) {
      std::fprintf(err, "tapflight: %s\n", e.c_str());
      return kExitUsage;
    }
  }
  std::string label;
  if (std::string e = start_autoplay(world, content, opts, label, out, err); !e.empty()) {
    std::fprintf(err, "tapflight: %s\n", printable_text(e).c_str());
    return kExitContent;
  }
  const AutoplayResult res = autoplay_world(world, opts, out);
  world.prefs().commit();
  if (script.is_open()) {
    const std::string& scene = label;  // where the replay starts: the level, or the menu
    script << recorder.text("autoplay of " + scene + ", seed " + std::to_string(opts.seed) + ": " +
                            outcome_text(res) + ". Replay: tapflight sim " + scene + " --seed " +
                            std::to_string(opts.seed) + " --script FILE");
    if (!script.flush()) {
      std::fprintf(err, "tapflight: autoplay: cannot write %s\n",
                   printable_text(opts.write_script).c_str());
      return kExitContent;
    }
  }
  if (out) {
    std::fprintf(out, "prefs");
    for (auto& [k, v] : world.prefs().entries()) std::fprintf(out, " %s=%d", k.c_str(), v);
    std::fprintf(out, "\n");
  }
  return kExitOk;
}

}  // namespace tf::app
