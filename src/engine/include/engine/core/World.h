// The world: owns the scene's objects, time, its systems (the physics world, the UI's press
// picker, the scene builder: see system()), input, the event log, the random source, the
// preference store and the platform services. One rendered frame is World::frame().
//
// Frame order:
//   1. start(): every enabled component on an active object not yet started, creation order.
//   2. physics steps: game time real_dt x time_scale joins an accumulator; per whole fixed step:
//      fixed_update() of live components, then each StepSystem's step (the physics step and its
//      trigger and contact events). No step runs at time scale 0.
//   3. input: this frame's presses, offered to the PressPickers by rank (UI first, then a ray
//      into the scene).
//   4. update() of live components.
//   5. timed routines whose wait has ended, in the order they were started.
//   6. due delayed destructions, then destructions requested this frame; a requested scene load
//      replaces the scene; the preference store commits.
//   7. the attached renderer draws.
// Before phase 1 the advertising client advances by the frame's real time. While it holds the
// world (on_hold()) a frame does only that, hands presses to the UI (never into the scene),
// syncs the audio (paused) and draws: the frame counter and game time stay, nothing else runs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/EventLog.h"
#include "engine/core/Input.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/PressPicker.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneSettings.h"
#include "engine/core/StepSystem.h"

namespace tf {

class Prefs;
class ComponentTypes;
struct TemplateRef;
class LinkOpener;
class AdsClient;
class AudioBackend;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- the frame -------------------------------------------------------------------------
  // The longest frame, seconds of real time: a longer real_dt (a stall, a debugger, a
  // runner's huge dt) counts as this much, so game time falls behind instead of the
  // physics catching up in one burst.
  static constexpr double kMaxFrameTime = 0.1;
  // Physics steps one frame may run, whatever the time scale and fixed step; whole steps
  // past it are dropped. At the default 0.02 s step and the largest time scale (100) a
  // frame of kMaxFrameTime needs 500.
  static constexpr int kMaxStepsPerFrame = 1000;
  // Runs one frame of `real_dt` seconds (NaN, infinite and negative count as 0; capped at
  // kMaxFrameTime); game time advances by that times the time scale.
  void frame(double real_dt);
  // Frames of exactly one fixed step each.
  void run_steps(int n);
  void run_frames(int n, double dt);
  uint64_t frame_count() const { return frame_; }

  // ---- time ------------------------------------------------------------------------------
  double time_scale() const { return time_scale_; }
  // Negative and NaN scales count as 0, scales above 100 as 100.
  void set_time_scale(double s) { time_scale_ = s > 0 ? (s < 100 ? s : 100) : 0; }
  double fixed_step() const { return static_cast<double>(fixed_step_ns_) * 1e-9; }
  void set_fixed_step(double seconds);
  double game_time() const { return static_cast<double>(game_time_ns_) * 1e-9; }
  // Game time that the current frame added (real time x time scale), seconds.
  double delta_time() const { return static_cast<double>(delta_ns_) * 1e-9; }
  // Real time the game's frames have run, seconds: every frame's real_dt as frame() counts it
  // (capped at kMaxFrameTime), whatever the time scale. Frames held by a full-screen
  // advertisement and a suspended world add nothing. A frame's callbacks see its own time in.
  double real_time() const { return static_cast<double>(real_time_ns_) * 1e-9; }
  uint64_t physics_step_count() const { return steps_; }
  // Fraction of a fixed step accumulated but not yet simulated (for drawing between steps).
  double step_remainder() const {
    return static_cast<double>(accumulator_ns_) / static_cast<double>(fixed_step_ns_);
  }

  // ---- engine-wide state that holds across scenes ------------------------------------------
  const Vec3& gravity() const { return gravity_; }
  void set_gravity(const Vec3& g) { gravity_ = g; }
  int quality_level() const { return quality_level_; }
  void set_quality_level(int level) { quality_level_ = level; }
  bool audio_paused() const { return audio_paused_; }
  void set_audio_paused(bool p) { audio_paused_ = p; }
  // The player asked for less motion (off by default): effects that shake, flash or spin the
  // view are calmer or left out.
  bool reduced_motion() const { return reduced_motion_; }
  void set_reduced_motion(bool r) { reduced_motion_ = r; }
  // The sound effects switch: while set, every sound source that is not music
  // (SoundSource::music) is silent, whatever its own mute says, from its first sample on.
  bool effects_muted() const { return effects_muted_; }
  void set_effects_muted(bool m) { effects_muted_ = m; }
  // Set while the window has lost focus: frames do nothing. A change tells every live
  // component through on_application_pause(): on suspending before frames stop, on resuming
  // before the next frame runs.
  bool suspended() const { return suspended_; }
  void set_suspended(bool s);
  // True while the advertising client holds the world (a full-screen ad is up): frames only
  // advance the client and hand presses to its screen; no frame of the game advances and the
  // audio is paused.
  bool on_hold() const;

  // ---- objects ---------------------------------------------------------------------------
  Object& create_object(std::string name, Object* parent = nullptr);
  // Lookups see every object of the scene that is not being destroyed, active or not, in
  // creation order.
  Object* find(const std::string& name) const;
  Object* find_with_tag(const std::string& tag) const;
  std::vector<Object*> find_all_with_tag(const std::string& tag) const;
  template <class T>
  T* find_component() const {
    for (auto& o : objects_)
      if (!o->destroying_)
        if (T* c = o->get<T>()) return c;
    return nullptr;
  }
  template <class T>
  std::vector<T*> find_components() const {
    std::vector<T*> out;
    for (auto& o : objects_)
      if (!o->destroying_)
        for (auto& c : o->components_)
          if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // The first live T (enabled, on an active object; objects in creation order, components in
  // attach order), or null. Stops at the first: the scene's camera is found without a walk
  // over every component.
  template <class T>
  T* find_live_component() const {
    for (auto& o : objects_)
      if (!o->destroying_ && o->active_in_hierarchy_)
        for (auto& c : o->components_)
          if (auto* t = dynamic_cast<T*>(c.get()); t && t->is_live()) return t;
    return nullptr;
  }
  Object* resolve(ObjectHandle h) const;
  // Moves on whenever an object is created, starts being destroyed or changes its tag and
  // whenever a component is added: while it stays the same, the objects and components a lookup
  // finds stay the same (names aside, which game code may set at any time). Lookups run every
  // frame cache their results under it.
  uint64_t structure_version() const { return structure_version_; }
  // Objects in creation order (roots and children alike).
  std::vector<Object*> objects() const;
  std::vector<Object*> roots() const;

  // Destruction takes effect at the end of the frame; the object and its children stop at once.
  void destroy(Object& o);
  // Destroys `o` after `seconds` of game time. An earlier request is not postponed by a later one.
  void destroy(Object& o, double seconds);

  // Points every declared reference field of every component (ObjRef, Ref<T>, arrays of them)
  // that holds `from` at `to` instead: an object that gives way to a surviving twin hands its
  // place over, so the scene's references keep working. Ref<T> fields take `to`'s T (none when
  // it has no T). Call it before destroying `from`.
  void retarget_references(const Object& from, Object& to);

  // Copies a template: fresh objects with the template's designer values. Returns the root.
  Object* instantiate(const TemplateRef& t, const Vec3& position, const Quat& rotation,
                      Object* parent = nullptr);

  // ---- scenes ----------------------------------------------------------------------------
  // Loads the scene named `name` (through the content index) at the end of this frame.
  void load_scene(const std::string& name);
  // Loads now, replacing the scene; returns an error text, empty on success. On failure the
  // running scene is kept as it was. Loads go through the scene loader (SceneBuilder).
  std::string load_scene_now(const std::string& name);
  // Loads a scene file (a path) now; same contract.
  std::string load_scene_file(const std::string& path);
  // Removes the scene's objects (all but those that survive loads), names the new scene
  // `name`, runs `build` to create its objects, and logs a "scene" event. The one way a scene
  // is replaced; the scene builder calls it once the new scene's definition is known good.
  void replace_scene(const std::string& name, const std::function<void()>& build);
  const std::string& scene_name() const { return scene_name_; }
  const SceneSettings& scene_settings() const { return scene_settings_; }
  void set_scene_settings(const SceneSettings& s) { scene_settings_ = s; }

  // ---- services --------------------------------------------------------------------------
  Input& input() { return input_; }
  const Input& input() const { return input_; }
  EventLog& events() { return events_; }
  void log_event(std::string kind, std::string detail);
  Random& random() { return random_; }
  Prefs& prefs() { return *prefs_; }
  // Its writes and deletes are logged as "prefs" events.
  void set_prefs(std::unique_ptr<Prefs> p);
  LinkOpener& links() { return *links_; }
  void set_links(std::unique_ptr<LinkOpener> l);
  // Opens `url` in the system browser through the link opener. An http or https address goes
  // as link_address() gives it (refused when that is empty). A page link (is_page_link:
  // "about.html", one of the game's own pages) goes as it is to an opener that opens_relative()
  // (the browser resolves it against the game's page); to any other, as the file:// address of
  // that file in the pages directory, when it is a regular file there. Every attempt is a
  // "link" event: its detail is the address handed over, "refused: " and the address
  // (printable), "failed: " and the address when the opener could not start, or "missing: "
  // and the page when its file is not there. A refusal and a missing page are also one warning
  // each. Returns whether an address was handed to the opener.
  bool open_link(const std::string& url);
  // The directory holding the game's own pages on this machine (attaching content sets it to
  // "web" beside the content directory); empty: none.
  const std::string& pages_dir() const { return pages_dir_; }
  void set_pages_dir(std::string dir) { pages_dir_ = std::move(dir); }
  AudioBackend& audio() { return *audio_; }
  void set_audio(std::unique_ptr<AudioBackend> a);
  AdsClient& ads() { return *ads_; }
  // Null puts back the default (NoAdsClient).
  void set_ads(std::unique_ptr<AdsClient> a);
  // Whether the client is the default one, which attaching content replaces.
  bool default_ads() const { return default_ads_; }

  // Per-world shared state of a component type (what would be a static field): created on
  // first use, survives scene loads, dies with the world.
  template <class T>
  T& shared() {
    auto& slot = shared_[std::type_index(typeid(T))];
    if (!slot) slot = std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
    return *static_cast<T*>(slot.get());
  }

  // A system of this world (physics, UI presses, the scene builder): created on first use as
  // T(World&), survives scene loads, dies with the world after its objects. A system that is a
  // StepSystem is stepped in phase 2, a PressPicker takes part in phase 3, a SceneLoader
  // becomes the world's loader.
  template <class T>
  T& system() {
    for (auto& s : systems_)
      if (s.type == std::type_index(typeid(T))) return *static_cast<T*>(s.object.get());
    T* t = new T(*this);
    auto del = [](void* p) { delete static_cast<T*>(p); };
    systems_.push_back({std::type_index(typeid(T)), std::shared_ptr<void>(t, del)});
    if constexpr (std::is_base_of_v<StepSystem, T>) steppers_.push_back(t);
    if constexpr (std::is_base_of_v<PressPicker, T>) add_picker(t);
    if constexpr (std::is_base_of_v<SceneLoader, T>) loader_ = t;
    return *t;
  }
  // The system of type T if it was created, else null.
  template <class T>
  T* find_system() const {
    for (auto& s : systems_)
      if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.object.get());
    return nullptr;
  }

  // Renderer hook, called in phase 7 of every frame.
  void set_draw_hook(std::function<void(World&)> fn) { draw_hook_ = std::move(fn); }
  // Called after every physics step (after its events): lets a renderer keep the poses of the
  // last two steps to draw between them.
  void set_step_hook(std::function<void(World&)> fn) { step_hook_ = std::move(fn); }

  // ---- callbacks and content errors ------------------------------------------------------
  // Runs `fn` as a callback of `c`: a ContentError (or any other exception) is caught, logged
  // once per (object, component, message) and the game goes on.
  template <class F>
  void guarded(Component* c, const char* callback, F&& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      report_callback_error(c, callback, e.what());
    }
  }
  void report_callback_error(Component* c, const char* callback, const std::string& what);
  // A "warning" event and a line to the error sink.
  void warn(const std::string& what);
  // Warnings and errors also go to this sink (default: stderr).
  void set_error_sink(std::function<void(const std::string&)> sink) {
    error_sink_ = std::move(sink);
  }

  // ---- used by systems, the loader and components ----------------------------------------
  // Trigger-enter (`trigger`) or contact-enter between the objects `a` and `b`: every
  // component of each side that is still there and active gets the event, `a`'s first.
  void dispatch_contact(ObjectHandle a, ObjectHandle b, bool trigger);
  // The declarations components are named by (the content registry); may be null.
  void set_component_types(const ComponentTypes* types) { types_ = types; }
  const ComponentTypes* component_types() const { return types_; }
  // While held, components attached to objects are not woken; release() wakes them all in
  // creation order (a scene or template is built completely before anyone's awake()).
  void hold_wakeups();
  void release_wakeups();
  void start_routine(Component& owner, const char* name, const Routine& r);
  void stop_routines(Component& owner);
  bool has_routine(const Component& owner, const char* name) const;

 private:
  friend class Object;
  friend class Component;
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  struct RunningRoutine {
    Component* owner;
    const char* name;
    std::shared_ptr<const std::vector<Routine::Step>> steps;
    std::size_t next = 0;
    int64_t wake_ns = 0;
    uint64_t set_frame = 0;
    bool wait_frame = false;
    bool dead = false;
  };
  struct DelayedDestroy {
    ObjectHandle handle;
    int64_t due_ns;
  };

  void register_component(Component& c, std::type_index type);
  void on_component_live_changed(Component& c);
  void set_live(Component& c, bool live);
  void wake(Component& c);
  void stop_object_routines(Object& o);
  void run_routine(RunningRoutine& r);
  void run_starts();
  void run_physics(int64_t delta_ns);
  void listen_to_prefs();
  // ui_only: presses that miss the UI go nowhere (no ray into the scene).
  void dispatch_presses(bool ui_only = false);
  void run_routines();
  void end_of_frame();
  void mark_destroying(Object& o);
  void remove_destroyed();
  void clear_scene();
  void add_picker(PressPicker* p);

  // objects
  std::vector<std::unique_ptr<Object>> objects_;  // creation order
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_slots_;
  std::vector<Component*> components_;  // creation order
  // The components whose types declare fixed_update() / update(), creation order: the loops
  // of phases 2 and 4.
  std::vector<Component*> fixed_updaters_;
  std::vector<Component*> updaters_;
  uint64_t next_order_ = 1;
  uint64_t structure_version_ = 0;
  bool any_destroying_ = false;
  bool starts_pending_ = false;  // a live component may not have had start() yet
  bool in_callbacks_ = false;    // phases 1-5 of a frame are running
  std::vector<ObjectHandle> destroy_requests_;
  std::vector<DelayedDestroy> delayed_destroys_;
  int hold_wakeups_ = 0;
  std::vector<Component*> pending_wakeups_;

  // routines
  std::vector<std::unique_ptr<RunningRoutine>> routines_;

  // time
  double time_scale_ = 1.0;
  int64_t fixed_step_ns_ = 20'000'000;
  int64_t accumulator_ns_ = 0;
  int64_t game_time_ns_ = 0;
  int64_t delta_ns_ = 0;
  int64_t real_time_ns_ = 0;
  uint64_t frame_ = 0;
  uint64_t steps_ = 0;

  Vec3 gravity_{0, -9.81f, 0};
  int quality_level_ = 2;
  bool audio_paused_ = false;
  bool reduced_motion_ = false;
  bool effects_muted_ = false;
  bool suspended_ = false;

  // scenes
  std::string scene_name_;
  SceneSettings scene_settings_;
  std::string pending_scene_;
  bool scene_requested_ = false;

  Input input_;
  EventLog events_;
  Random random_;
  std::unique_ptr<Prefs> prefs_;
  std::unique_ptr<LinkOpener> links_;
  std::string pages_dir_;
  std::unique_ptr<AdsClient> ads_;
  std::unique_ptr<AudioBackend> audio_;
  const ComponentTypes* types_ = nullptr;
  std::unordered_map<std::type_index, std::shared_ptr<void>> shared_;
  struct System {
    std::type_index type;
    std::shared_ptr<void> object;
  };
  std::vector<System> systems_;  // creation order
  std::vector<StepSystem*> steppers_;
  std::vector<PressPicker*> pickers_;  // ascending press_rank()
  SceneLoader* loader_ = nullptr;
  bool default_ads_ = true;
  std::vector<std::string> reported_errors_;
  std::function<void(World&)> draw_hook_;
  std::function<void(World&)> step_hook_;
  std::function<void(const std::string&)> error_sink_;
};

}  // namespace tf
