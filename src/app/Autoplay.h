// `tapflight autoplay LEVEL`: plays a level headless by itself. Every frame it looks for whole
// glass targets, hazards and crates that break on a press ahead of the camera and, at most a
// few times a second, presses on the screen point that sends a ball into the nearest one (the
// ball's launch, its fall under gravity and the target's own motion are solved for) or, for a
// crate, on the crate itself; a tutorial tap box coming near is pressed once. Prints a progress
// line every few seconds of game time and a final result line.
//
// Two players: the perfect player (the default) sees everything at once and never misses; the
// human-like player of skill S (0..1, `--skill S`) reacts late, aims off, forgets taps and taps
// late, each drawn from the world's seeded random source, so every seed plays another run.
//
// With `from_menu` it starts in the menu scene instead and gets to the level as a player
// would: it pages the carousel to the level's page, presses the level's button and waits for
// the fade and the load. A level that the menu does not list, or that is locked, is an error.
// An empty level name with `from_menu` picks the highest open level.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace tf {
class Camera;
class Component;
class Content;
class World;
}  // namespace tf

namespace tf::app {

class ScriptRecorder;

// Longest --max-time, seconds of game time (a day).
constexpr double kMaxAutoplayTime = 86400;

struct AutoplayOptions {
  std::string level = "Level1";  // a scene name of the content index, or a .json scene file
  std::string content_dir;
  std::string prefs_path;  // empty: in-memory store
  uint64_t seed = 1;
  double frame_dt = 1.0 / 60.0;  // seconds per frame
  double report_every = 5;       // seconds of game time between progress lines
  double max_time = 240;         // give up after this much game time
  bool shoot = true;             // false: never press (a run without throws)
  double skill = -1;             // 0..1: the human-like player of that skill; < 0: perfect
  bool from_menu = false;        // start in the menu and enter the level through its button
  // Where every pointer move, press and frame of the run goes as a runner script (none when
  // null); write_script is the file run_autoplay() writes it to (none when empty).
  ScriptRecorder* recorder = nullptr;
  std::string write_script;
};

// How a human-like player of skill S plays; PlayerModel::of(S) gives the figures.
struct PlayerModel {
  double reaction = 0;         // seconds from first sight of a target to the first tap at it
  double reaction_jitter = 0;  // +- uniform seconds on top
  double tap_gap = 0.18;       // least seconds between two taps
  double aim_error = 0;        // standard deviation of the tap point, fraction of screen height
  double lead = 1;             // fraction of a moving target's motion during the throw aimed for
  double miss = 0;             // chance that a tap meant for a target is not made (retried later)
  double late = 0;             // chance that a tap comes late ...
  double late_by = 0;          // ... by up to this many seconds
  static PlayerModel perfect() { return {}; }
  static PlayerModel of(double skill);
};

struct AutoplayResult {
  bool finished = false;   // reached the finish line
  bool game_over = false;  // ran out of reserve
  int distance = 0;        // camera z in the level's unshifted coordinates
  int stars = -1;          // rating at the finish, -1 when not finished
  int star_hits = 0;       // Stars.Hits at the end
  int presses = 0;
  int tap_boxes = 0;  // tap boxes pressed (each once)
  double time = 0;    // game time
};

// The autoplayer's two halves around a frame, for loops that run the frames themselves (the
// window): before_frame() may queue a press; after_frame() prints progress and tells whether
// the run has ended; result() prints and returns the result line's figures.
class AutoPlayer {
 public:
  AutoPlayer(World& world, const AutoplayOptions& opts, std::FILE* out);
  void before_frame();
  bool after_frame();
  AutoplayResult result();

 private:
  void say(const std::string& s);
  // Gaussian draw from the world's random source (mean 0, deviation 1).
  float gauss();
  // Presses a tap box in reach that has not been pressed yet; whether it did.
  bool press_tap_box(const Camera& cam, float w, float h);

  // What the autoplayer looks at every frame, found again only when the world's
  // structure_version() has moved (or the camera object was renamed): objects by pointer and
  // the fields it reads as pointers into their components, so that a frame does no look-up by
  // name. A null field pointer reads as the field's fallback.
  struct Found {
    uint64_t version = ~uint64_t{0};
    Object* camera = nullptr;  // "Main Camera"
    Camera* camera_view = nullptr;
    // SystemKilling on the camera.
    const int32_t* result = nullptr;           // Result
    const float* reserve = nullptr;            // ReserveFloat
    const int32_t* cycle_game_over = nullptr;  // CycleGameOver
    // Stars on the camera.
    const int32_t* hits = nullptr;          // Hits
    const int32_t* pusk_process = nullptr;  // PuskProcess
    // The last object's Shooting, and its ball template's launch speed and drag.
    bool has_shooting = false;
    const bool* can_shot = nullptr;
    const ObjRef* shot_pos = nullptr;
    float ball_speed = 30, ball_drag = 0;
    const int32_t* finish_process = nullptr;  // the last object's Finish
    // Candidate targets in creation order: hazards (tag "Badly"), glass targets (tag "TapIn",
    // with their first MeshRenderer, whole while it is enabled), crates that break on a press
    // (with their break flags), objects with Lessons (with its TapBox flag).
    std::vector<Object*> hazards;
    std::vector<std::pair<Object*, const Component*>> glass;
    struct Crate {
      Object* object;
      const bool* on_press;  // ExplosionNoCollider
      const bool* whole;     // LoopNon
    };
    std::vector<Crate> crates;
    std::vector<std::pair<Object*, const bool*>> lessons;
  };
  const Found& found();
  World& world_;
  AutoplayOptions opts_;
  PlayerModel model_;
  std::FILE* out_;
  // The last positions of a target, to foresee where it will be.
  struct Track {
    static constexpr int kSamples = 4;
    double time[kSamples] = {};
    Vec3 pos[kSamples] = {};
    int n = 0;     // samples held
    int seen = 0;  // samples taken
    void add(double t, const Vec3& p);
    Vec3 predict(double t) const;  // the position at game time t
  };
  // Per target, keyed by object creation order: when it may be tapped at again, when the
  // player's reaction to it ends, and its track.
  std::map<uint64_t, double> retry_at_;
  std::map<uint64_t, double> ready_at_;
  std::map<uint64_t, Track> seen_at_;
  std::set<uint64_t> tapped_;  // creation orders of the tap boxes pressed
  double next_press_ = 0;
  double next_report_;
  AutoplayResult res_;
  Found found_;
};

// In the menu scene loaded in `world`: pages to `level`'s button (the highest open level when
// empty; `level` is then set to it), presses it and runs frames until the level has loaded.
// Prints a line per action to `out` when not null. Returns an error text, empty on success.
std::string enter_from_menu(World& world, std::string& level, const AutoplayOptions& opts,
                            std::FILE* out);

// Plays `world`'s current scene until the run ends; prints lines to `out` when not null.
AutoplayResult autoplay_world(World& world, const AutoplayOptions& opts, std::FILE* out);

// What `play` falls back to without a window: the scene played by itself; the menu becomes the
// highest open level entered from the menu.
AutoplayOptions autoplay_for(const PlayOptions& play);

// Sets `world` up as `tapflight autoplay` does (content, advertising client, seed; the
// preference store of --prefs is the caller's, see use_prefs_option), loads the starting scene (the
// level, or the menu: with `from_menu` it also gets to the level through its button) and names it
// in `label` for dumps. Returns an error text, empty on success.
std::string start_autoplay(World& world, Content& content, const AutoplayOptions& opts,
                           std::string& label, std::FILE* out, std::FILE* err);

std::string parse_autoplay_options(const std::vector<std::string>& args, AutoplayOptions& out);
int run_autoplay(const AutoplayOptions& opts, std::FILE* out, std::FILE* err);

}  // namespace tf::app
