/*
 * Runs the simulation: it owns the objects, keeps flat lists of their components, and drives both
 * through frame() in a fixed order of starts, fixed steps, presses, updates, routines and
 * clean-up. Callbacks may create, destroy or stop things while those lists are being walked, so
 * loops go by index, destruction only sets flags, and remove_destroyed() frees memory once
 * in_callbacks_ is off. Handles pair a slot index with a generation, so a handle to a removed
 * object resolves to null. Times are held as integer nanoseconds, and scene loads asked for by
 * load_scene() wait for the end of the frame.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/core/ComponentTypes.h"
#include "engine/core/Errors.h"
#include "engine/core/PrintableText.h"
#include "engine/platform/AudioBackend.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Services.h"

namespace tf {

namespace {
// Seconds to integer nanoseconds. NaN is 0; values beyond about 290 years saturate, so an
// endless wait stays endless instead of wrapping into the past.
int64_t seconds_to_ns(double s) {
  // Kept below the int64 limit of about 9.22e18, so a game time of up to roughly seven years can
  // still be added to a saturated wait without overflow.
  constexpr double kMax = 9.0e18;
  double ns = s * 1e9;
  if (std::isnan(ns)) return 0;
  if (ns >= kMax) return static_cast<int64_t>(kMax);
  if (ns <= -kMax) return -static_cast<int64_t>(kMax);
  return static_cast<int64_t>(std::llround(ns));
}
}  // namespace

World::World()
    : prefs_(std::make_unique<MemoryPrefs>()),
      links_(std::make_unique<RecordingLinkOpener>()),
      ads_(std::make_unique<NoAdsClient>()),
      audio_(std::make_unique<NullAudio>()) {
  slots_.push_back({});  // slot 0 is never used: index 0 + generation 0 is the null handle
  listen_to_prefs();
}

World::~World() {
  // Tear down objects before the services they may reach in on_disable(). An on_disable() may
  // still create objects: walk by index and stop those too.
  for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->destroying_ = true;
  // Objects made by an on_disable() append their components to this same list, so the loop reaches
  // them too, and marking their object here keeps it from resolving afterwards.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    c->object_->destroying_ = true;
    if (c->live_) {
      c->live_ = false;
      guarded(c, "on_disable", [&] { c->on_disable(); });
    }
  }
  routines_.clear();
  // These lists hold plain pointers to components owned by the objects, so they are emptied before
  // the objects go.
  components_.clear();
  fixed_updaters_.clear();
  updaters_.clear();
  objects_.clear();
}

void World::set_fixed_step(double seconds) {
  int64_t ns = seconds_to_ns(seconds);
  // Zero, negative and NaN steps fall back to 20 ms, because run_physics() divides by the step and
  // would never use up its time with a step of zero.
  fixed_step_ns_ = ns > 0 ? ns : 20'000'000;
}

void World::set_prefs(std::unique_ptr<Prefs> p) {
  prefs_ = std::move(p);
  // The listener belongs to the store, so a new store needs it again or its writes would be
  // missing from the event log. The store must not be null: there is no fallback here, unlike for
  // ads and audio.
  listen_to_prefs();
}

// Every write and delete of a preference goes into the event log: "set KEY VALUE", "delete KEY".
void World::listen_to_prefs() {
  prefs_->set_listener([this](const std::string& key, std::optional<int32_t> value) {
    log_event("prefs", value ? "set " + key + " " + std::to_string(*value) : "delete " + key);
  });
}
void World::set_links(std::unique_ptr<LinkOpener> l) { links_ = std::move(l); }
void World::set_ads(std::unique_ptr<AdsClient> a) {
  // Read before the move on the next line, which leaves the argument empty.
  default_ads_ = !a;
  ads_ = a ? std::move(a) : std::make_unique<NoAdsClient>();
}
bool World::on_hold() const { return ads_->holds_world(); }
void World::set_audio(std::unique_ptr<AudioBackend> a) {
  audio_ = a ? std::move(a) : std::make_unique<NullAudio>();
}
void World::add_picker(PressPicker* p) {
  auto by_rank = [](PressPicker* a, PressPicker* b) { return a->press_rank() < b->press_rank(); };
  // Keeps pickers sorted by ascending rank; upper_bound places a new one behind those of equal
  // rank, so among equals the one added first is asked first.
  auto at = std::upper_bound(pickers_.begin(), pickers_.end(), p, by_rank);
  pickers_.insert(at, p);
}

void World::log_event(std::string kind, std::string detail) {
  events_.add(frame_, game_time(), std::move(kind), std::move(detail));
}

// Resolves the link in two tries, first as an outside address and then as one of the game's own
// pages. A page goes to an opener that takes relative links unchanged, and otherwise becomes the
// address of a file that must exist under pages_dir_. Each outcome is logged, and the result is
// true only if the opener accepted the address.
bool World::open_link(const std::string& url) {
  std::string address = link_address(url);
  if (address.empty() && is_page_link(url)) {
    if (links_->opens_relative()) {
      address = url;
    } else {
      // With an error code the file check reports failure by returning false instead of throwing,
      // so an unreadable path counts as a missing page.
      std::error_code ec;
      const std::filesystem::path file = std::filesystem::path(pages_dir_) / page_path(url);
      if (pages_dir_.empty() || !std::filesystem::is_regular_file(file, ec)) {
        log_event("link", "missing: " + url);
        warn("link: the page '" + url + "' is not installed" +
             (pages_dir_.empty() ? std::string() : " in " + printable_text(pages_dir_)));
        return false;
      }
      // Whatever follows the page path in the link is put back after the file address, since it is
      // not part of the file name.
      address = file_address(std::filesystem::absolute(file, ec).lexically_normal().string()) +
                url.substr(page_path(url).size());
    }
  }
  if (address.empty()) {
    std::string shown = url.size() > 120 ? url.substr(0, 80) + "..." : url;  // one short line
    shown = printable_text(shown);
    log_event("link", "refused: " + shown);
    warn("link refused (only http and https addresses and the game's own pages are opened): '" +
         shown + "'");
    return false;
  }
  if (!links_->open(address)) {
    log_event("link", "failed: " + address);
    return false;
  }
  log_event("link", address);
  return true;
}

// ---- objects ---------------------------------------------------------------------------------

Object& World::create_object(std::string name, Object* parent) {
  uint32_t index;
  if (!free_slots_.empty()) {
    // Reuses the slot freed last. Its generation was raised on removal, so handles to the former
    // occupant do not match the new object.
    index = free_slots_.back();
    free_slots_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  ObjectHandle h{index, slots_[index].generation};
  auto obj = std::unique_ptr<Object>(new Object(*this, h, next_order_++, std::move(name)));
  Object& ref = *obj;
  slots_[index].object = &ref;
  objects_.push_back(std::move(obj));
  ++structure_version_;
  // Linked only after the object is in its slot and list, since set_parent() may run callbacks
  // that look it up. The local pose is kept, so the object moves into the parent's space.
  if (parent) ref.set_parent(parent, false);
  return ref;
}

Object* World::resolve(ObjectHandle h) const {
  if (h.generation == 0 || h.index >= slots_.size()) return nullptr;
  const Slot& s = slots_[h.index];
  // An object marked for destruction stops resolving at once, although its memory stays until
  // remove_destroyed().
  if (s.generation != h.generation || !s.object || s.object->destroying_) return nullptr;
  return s.object;
}

Object* World::find(const std::string& name) const {
  // The list stays in creation order, so among objects with the same name the oldest one wins.
  // Inactive objects are found as well.
  for (auto& o : objects_)
    if (!o->destroying_ && o->name_ == name) return o.get();
  return nullptr;
}

Object* World::find_with_tag(const std::string& tag) const {
  for (auto& o : objects_)
    if (!o->destroying_ && o->tag_ == tag) return o.get();
  return nullptr;
}

std::vector<Object*> World::find_all_with_tag(const std::string& tag) const {
  std::vector<Object*> out;
  for (auto& o : objects_)
    if (!o->destroying_ && o->tag_ == tag) out.push_back(o.get());
  return out;
}

std::vector<Object*> World::objects() const {
  std::vector<Object*> out;
  out.reserve(objects_.size());
  for (auto& o : objects_)
    if (!o->destroying_) out.push_back(o.get());
  return out;
}

std::vector<Object*> World::roots() const {
  std::vector<Object*> out;
  for (auto& o : objects_)
    if (!o->destroying_ && !o->parent_) out.push_back(o.get());
  return out;
}

void World::register_component(Component& c, std::type_index type) {
  c.order_ = next_order_++;
  // A type that is already set is left alone; without a type table the component still runs but
  // retarget_references() passes over it.
  if (!c.type_ && types_) {
    c.type_ = types_->describe(type);
    // Components built in code (add<T>()) name their handles as loaded ones do.
    if (c.type_) {
      c.type_name_ = types_->name_of(*c.type_);
      types_->name_handles(*c.type_, c);
    }
  }
  components_.push_back(&c);
  if (c.has_fixed_update_) fixed_updaters_.push_back(&c);
  if (c.has_update_) updaters_.push_back(&c);
  ++structure_version_;
}

void World::wake(Component& c) {
  if (c.awoken_) return;
  // Set before the call, so that a nested wake from inside awake() returns at once and awake()
  // runs a single time.
  c.awoken_ = true;
  guarded(&c, "awake", [&] { c.awake(); });
}

void World::set_live(Component& c, bool live) {
  if (c.live_ == live) return;
  // The flag changes before the callback, so a callback that switches the component again meets
  // the new state and does not repeat itself.
  c.live_ = live;
  if (live && !c.started_) starts_pending_ = true;
  if (live)
    guarded(&c, "on_enable", [&] { c.on_enable(); });
  else
    guarded(&c, "on_disable", [&] { c.on_disable(); });
}

void World::on_component_live_changed(Component& c) {
  Object& o = *c.object_;
  // A component not yet woken (its wake-up held back while a scene or template is built) goes
  // live when it is woken: on_enable() never precedes awake().
  bool live = c.enabled_ && c.awoken_ && o.active_in_hierarchy_ && !o.destroying_;
  set_live(c, live);
}

void World::hold_wakeups() { ++hold_wakeups_; }

void World::release_wakeups() {
  // Holds nest: with two open, the first release only lowers the count to 1, and the last one does
  // the work.
  if (hold_wakeups_ > 0 && --hold_wakeups_ > 0) return;
  std::vector<Component*> pending;
  // The queue is taken over first, so a callback that attaches components or opens a new hold
  // cannot change the list being walked.
  pending.swap(pending_wakeups_);
  // Awake every component first (in creation order), then bring the live ones online.
  for (Component* c : pending) {
    // Components on inactive objects are dropped from the queue without harm: refresh_active()
    // wakes them when their object becomes active.
    if (c->object_->destroying_ || !c->object_->active_in_hierarchy_) continue;
    wake(*c);
  }
  for (Component* c : pending) {
    // Checked again because an awake() in the first pass may have destroyed or deactivated the
    // object.
    if (c->object_->destroying_ || !c->object_->active_in_hierarchy_) continue;
    on_component_live_changed(*c);
  }
}

void World::destroy(Object& o) {
  if (o.destroying_) return;
  // The object is stopped right away, and its on_disable() callbacks run inside this call; only
  // the removal from memory is left for later.
  destroy_requests_.push_back(o.handle_);
  mark_destroying(o);
}

void World::destroy(Object& o, double seconds) {
  if (o.destroying_) return;
  if (seconds <= 0) {
    destroy(o);
    return;
  }
  // Due times count game time, so a time scale of 0 holds them back. Asking for 5 s and then 2 s
  // keeps both entries: the earlier one destroys the object, and the later handle then resolves to
  // null.
  int64_t due = game_time_ns_ + seconds_to_ns(seconds);
  // A pending request that is due no later already covers this one.
  for (const DelayedDestroy& d : delayed_destroys_)
    if (d.handle == o.handle_ && d.due_ns <= due) return;
  delayed_destroys_.push_back({o.handle_, due});
}

void World::mark_destroying(Object& o) {
  // Children first are stopped with their parent: the whole subtree goes.
  std::vector<Object*> stack{&o};
  std::vector<Object*> subtree;
  while (!stack.empty()) {
    Object* x = stack.back();
    stack.pop_back();
    if (x->destroying_) continue;
    subtree.push_back(x);
    for (Object* ch : x->children_) stack.push_back(ch);
  }
  // The stack walk yields no useful order, so the subtree is sorted to disable objects in creation
  // order, whatever their place in the tree.
  std::sort(subtree.begin(), subtree.end(),
            [](Object* a, Object* b) { return a->order_ < b->order_; });
  for (Object* x : subtree) {
    // Marked before the callbacks below, so lookups from on_disable() no longer find this object,
    // and start_routine() refuses to start anything on it.
    x->destroying_ = true;
    any_destroying_ = true;
    ++structure_version_;
    stop_object_routines(*x);
    for (std::size_t i = 0; i < x->components_.size(); ++i) set_live(*x->components_[i], false);
  }
}

void World::remove_destroyed() {
  if (!any_destroying_) return;
  // While callbacks of this frame run (a scene loaded at once from inside one), objects stay in
  // place; the end of the frame removes them.
  if (in_callbacks_) return;
  // Objects created under, or moved under, a doomed object after its destruction was requested
  // go with it.
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    Object* o = objects_[i].get();
    if (o->destroying_) continue;
    for (Object* p = o->parent_; p; p = p->parent_)
      if (p->destroying_) {
        mark_destroying(*o);
        break;
      }
  }
  // Cleared only after the loop above, whose mark_destroying() calls set it again for objects that
  // are removed in this same pass.
  any_destroying_ = false;
  // Detach destroyed subtrees from surviving parents.
  for (auto& o : objects_)
    if (o->destroying_ && o->parent_ && !o->parent_->destroying_) {
      // A surviving parent would otherwise keep a dangling child pointer. Inside a doomed subtree
      // the links can stay, as both ends are freed together.
      auto& sib = o->parent_->children_;
      sib.erase(std::remove(sib.begin(), sib.end(), o.get()), sib.end());
      o->parent_ = nullptr;
    }
  // Routines and component lists are filtered before the objects are erased, because these tests
  // read the owner's object.
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](const std::unique_ptr<RunningRoutine>& r) {
                                   return r->dead || r->owner->object_->destroying_;
                                 }),
                  routines_.end());
  for (std::vector<Component*>* list : {&components_, &fixed_updaters_, &updaters_})
    list->erase(std::remove_if(list->begin(), list->end(),
                               [](Component* c) { return c->object_->destroying_; }),
                list->end());
  pending_wakeups_.erase(std::remove_if(pending_wakeups_.begin(), pending_wakeups_.end(),
                                        [](Component* c) { return c->object_->destroying_; }),
                         pending_wakeups_.end());
  for (auto& o : objects_)
    if (o->destroying_) {
      Slot& s = slots_[o->handle_.index];
      s.object = nullptr;
      // Raising the generation makes old handles stale. On wrap-around it skips 0, which marks the
      // null handle.
      if (++s.generation == 0) s.generation = 1;
      free_slots_.push_back(o->handle_.index);
    }
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                [](const std::unique_ptr<Object>& o) { return o->destroying_; }),
                 objects_.end());
}

void World::retarget_references(const Object& from, Object& to) {
  if (!types_) return;
  for (Component* c : components_) {
    if (c->object_->destroying_ || !c->type_) continue;
    types_->retarget_references(*c->type_, *c, from, to);
  }
}

// ---- routines --------------------------------------------------------------------------------

void World::start_routine(Component& owner, const char* name, const Routine& r) {
  // On an inactive or doomed object the request is dropped silently, not kept for later.
  if (!owner.object_->active_in_hierarchy_ || owner.object_->destroying_) return;
  auto rr = std::make_unique<RunningRoutine>();
  rr->owner = &owner;
  rr->name = name;
  rr->steps = std::make_shared<const std::vector<Routine::Step>>(r.steps());
  RunningRoutine& ref = *rr;
  routines_.push_back(std::move(rr));
  // The first steps run inside this call, up to the first wait. Each routine has its own
  // allocation, so the reference stays valid if a step starts another routine and the list grows.
  run_routine(ref);
}

void World::stop_routines(Component& owner) {
  // Only marked, not erased, because this may be called from a step while run_routines() walks the
  // list.
  for (auto& r : routines_)
    if (r->owner == &owner) r->dead = true;
}

bool World::has_routine(const Component& owner, const char* name) const {
  for (auto& r : routines_)
    if (!r->dead && r->owner == &owner && std::string(r->name) == name) return true;
  return false;
}

void World::stop_object_routines(Object& o) {
  for (auto& r : routines_)
    if (r->owner->object_ == &o) r->dead = true;
}

void World::run_routine(RunningRoutine& r) {
  const auto& steps = *r.steps;
  // Holding a second reference keeps the step list alive.
  auto steps_keep = r.steps;  // the routine may be erased while a step runs
  while (!r.dead && r.next < steps.size()) {
    // The index moves on before the step runs, so after a wait the routine resumes at the step
    // behind it.
    const Routine::Step& s = steps[r.next++];
    switch (s.kind) {
      case Routine::Step::Kind::Call: {
        bool ok = true;
        try {
          s.call();
        } catch (const std::exception& e) {
          ok = false;
          report_callback_error(r.owner, r.name, e.what());
        }
        // A step that throws ends its routine, and the steps after it do not run.
        if (!ok) r.dead = true;
        break;
      }
      case Routine::Step::Kind::Check: {
        bool go = false;
        try {
          go = s.check();
        } catch (const std::exception& e) {
          report_callback_error(r.owner, r.name, e.what());
        }
        // A check that returns false, or throws, ends the routine quietly at this point.
        if (!go) r.dead = true;
        break;
      }
      case Routine::Step::Kind::WaitSeconds:
        r.wait_frame = false;
        // The wait ends at the first frame that reaches the due time: 0.05 s set at 1.00 with 0.02
        // s frames resumes at 1.06. A wait of 0 still lasts until the next frame because of
        // set_frame.
        r.wake_ns = game_time_ns_ + seconds_to_ns(s.seconds);
        r.set_frame = frame_;
        return;
      case Routine::Step::Kind::WaitFrame:
        r.wait_frame = true;
        r.set_frame = frame_;
        return;
    }
  }
  r.dead = true;
}

void World::run_routines() {
  // Routines started during this phase wait for a later frame (set_frame == frame_).
  std::size_t n = routines_.size();
  // Nothing is erased during this walk: routines that end are flagged, and in_callbacks_ holds
  // remove_destroyed() back, so the indexes stay valid.
  for (std::size_t i = 0; i < n; ++i) {
    RunningRoutine* r = routines_[i].get();
    if (r->dead || r->set_frame >= frame_) continue;
    if (!r->wait_frame && game_time_ns_ < r->wake_ns) continue;
    run_routine(*r);
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](const std::unique_ptr<RunningRoutine>& r) { return r->dead; }),
                  routines_.end());
}

// ---- the frame -------------------------------------------------------------------------------

void World::run_starts() {
  // Only a component that went live since the last pass can be waiting: skip the walk otherwise.
  if (!starts_pending_) return;
  // Cleared before the walk, so a component enabled by a start() behind the current position
  // raises it again and gets its turn in the next pass. Components added at the end are still
  // reached in this one.
  starts_pending_ = false;
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->started_ || !c->live_) continue;
    c->started_ = true;
    guarded(c, "start", [&] { c->start(); });
  }
}

void World::run_physics(int64_t delta_ns) {
  accumulator_ns_ += delta_ns;
  // With a 20 ms step and 50 ms collected, two steps run and 10 ms carry over to the next frame.
  // The time scale is tested each round, so a callback that pauses the game stops the remaining
  // steps.
  for (int taken = 0; accumulator_ns_ >= fixed_step_ns_ && time_scale_ > 0; ++taken) {
    if (taken == kMaxStepsPerFrame) {
      // Whole steps past the cap are dropped: a frame never does more than that much work.
      accumulator_ns_ %= fixed_step_ns_;
      break;
    }
    accumulator_ns_ -= fixed_step_ns_;
    ++steps_;
    std::size_t n = fixed_updaters_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Component* c = fixed_updaters_[i];
      // A component that went live during these steps has not had its start() yet, so it waits
      // until run_starts() of a later frame.
      if (c->live_ && c->started_) guarded(c, "fixed_update", [&] { c->fixed_update(); });
    }
    for (std::size_t i = 0; i < steppers_.size(); ++i) steppers_[i]->fixed_step(fixed_step());
    if (step_hook_) step_hook_(*this);
  }
}

void World::dispatch_contact(ObjectHandle a, ObjectHandle b, bool trigger) {
  for (int side = 0; side < 2; ++side) {
    Object* self = resolve(side == 0 ? a : b);
    Object* other = resolve(side == 0 ? b : a);
    if (!self || !other || !self->active_in_hierarchy_) continue;
    for (std::size_t k = 0; k < self->components_.size(); ++k) {
      Component* c = self->components_[k].get();
      // Looked up again before each callback, since the previous one may have destroyed either
      // object.
      if (!resolve(side == 0 ? b : a) || self->destroying_) break;
      if (trigger)
        guarded(c, "on_trigger_enter", [&] { c->on_trigger_enter(*other); });
      else
        guarded(c, "on_collision_enter", [&] { c->on_collision_enter(*other); });
    }
  }
}

void World::dispatch_presses(bool ui_only) {
  input_.pressed_ = false;
  input_.over_ui_ = false;
  std::vector<Vec2> presses;
  // Taking the queue first means that a press queued by a callback is handled in the next call,
  // not in this one.
  presses.swap(input_.queued_);
  for (const Vec2& p : presses) {
    input_.pointer_ = p;
    input_.pressed_ = true;
    Object* target = nullptr;
    // Pickers are asked in rank order and the first hit takes the press. With ui_only set, a press
    // that hits no UI picker is used up without reaching anything.
    for (std::size_t i = 0; i < pickers_.size() && !target; ++i) {
      if (ui_only && !pickers_[i]->over_ui()) continue;
      target = pickers_[i]->pick(p);
      if (target && pickers_[i]->over_ui()) input_.over_ui_ = true;
    }
    if (!target) continue;
    for (std::size_t k = 0; k < target->components_.size(); ++k) {
      Component* c = target->components_[k].get();
      if (target->destroying_) break;
      guarded(c, "on_press", [&] { c->on_press(); });
    }
  }
}

void World::end_of_frame() {
  // Due delayed destructions, in the order they were requested.
  if (!delayed_destroys_.empty()) {
    std::vector<DelayedDestroy> keep;
    std::vector<ObjectHandle> due;
    for (auto& d : delayed_destroys_) {
      if (d.due_ns <= game_time_ns_)
        due.push_back(d.handle);
      else
        keep.push_back(d);
    }
    // The kept list is put back before anything is marked, because an on_disable() below may ask
    // for new delayed destructions, and these must not be lost.
    delayed_destroys_.swap(keep);
    for (ObjectHandle h : due)
      if (Object* o = resolve(h)) mark_destroying(*o);
  }
  destroy_requests_.clear();
  remove_destroyed();
  if (scene_requested_) {
    // The flag is cleared and the name copied before loading, so a load_scene() call made during
    // the load is kept for the end of the next frame.
    scene_requested_ = false;
    std::string name = pending_scene_;
    std::string err = load_scene_now(name);
    if (!err.empty()) log_event("error", err);
  }
  // Committing here gathers the frame's preference changes into one commit.
  prefs_->commit();
}

void World::set_suspended(bool s) {
  if (s == suspended_) return;
  // Told while frames still run (on suspending) or already run again (on resuming), so what a
  // component does here takes effect in the frames around the gap.
  if (!s) suspended_ = false;
  // When called from inside a frame's callback, the flag is already set and must stay set, or
  // objects could be freed under the loop that is still running.
  const bool outer = !in_callbacks_;
  in_callbacks_ = true;
  std::size_t n = components_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c->live_ && c->started_)
      guarded(c, "on_application_pause", [&] { c->on_application_pause(s); });
  }
  if (outer) in_callbacks_ = false;
  suspended_ = s;
}

void World::frame(double real_dt) {
  if (suspended_) return;
  // A negative, infinite or NaN time counts as 0, and a long stall is cut to kMaxFrameTime, which
  // also caps the real-time clock.
  double dt = std::isfinite(real_dt) && real_dt > 0 ? std::min(real_dt, kMaxFrameTime) : 0.0;
  // Neither the frame number nor game time advances here and end_of_frame() is skipped, so
  // destructions and scene loads requested by these presses take effect in the next full frame.
  if (ads_->holds_world()) {
    // Only the advertisement's screen is live: its clock and presses, then sound (paused) and
    // drawing.
    ads_->advance(dt);
    in_callbacks_ = true;
    dispatch_presses(true);
    in_callbacks_ = false;
    audio_->sync(*this);
    if (draw_hook_) draw_hook_(*this);
    return;
  }
  // Counted before any callback, so routines that begin to wait in this frame record its number
  // and are passed over until the next.
  ++frame_;
  // The frame's game time holds from its first callback on: start() and update() of one frame
  // see the same game_time() and delta_time().
  int64_t delta = seconds_to_ns(dt * time_scale_);
  delta_ns_ = delta;
  game_time_ns_ += delta;
  real_time_ns_ += seconds_to_ns(dt);
  ads_->advance(dt);  // real time: loads go on whatever the time scale
  in_callbacks_ = true;
  run_starts();
  run_physics(delta);
  dispatch_presses();
  std::size_t n = updaters_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = updaters_[i];
    if (c->live_ && c->started_) guarded(c, "update", [&] { c->update(); });
  }
  run_routines();
  // Must be off before end_of_frame(), since remove_destroyed() does nothing while it is set.
  in_callbacks_ = false;
  end_of_frame();
  audio_->sync(*this);
  if (draw_hook_) draw_hook_(*this);
}

void World::run_steps(int n) {
  for (int i = 0; i < n; ++i) frame(fixed_step());
}

void World::run_frames(int n, double dt) {
  for (int i = 0; i < n; ++i) frame(dt);
}

// ---- scenes ----------------------------------------------------------------------------------

void World::load_scene(const std::string& name) {
  // Only the latest request counts: a second call in the same frame replaces the first.
  pending_scene_ = name;
  scene_requested_ = true;
}

void World::clear_scene() {
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    Object* o = objects_[i].get();
    // Marking the roots is enough, as mark_destroying() takes their whole subtree; a surviving
    // root keeps its children.
    if (!o->destroying_ && !o->parent_ && !o->survive_) mark_destroying(*o);
  }
  // Pending delayed destructions of removed objects simply find nothing later.
  remove_destroyed();
}

// Returns an empty string on success and otherwise the error text, which end_of_frame() logs. This
// runs at once, while load_scene() waits for the end of the frame.
std::string World::load_scene_now(const std::string& name) {
  if (!loader_) return "scene '" + name + "': no content is attached";
  return loader_->load_scene(name);
}

std::string World::load_scene_file(const std::string& path) {
  if (!loader_) return path + ": no content is attached";
  return loader_->load_scene_file(path);
}

void World::replace_scene(const std::string& name, const std::function<void()>& build) {
  clear_scene();
  // Set before build(), so callbacks that run while the scene is built already see the new name.
  scene_name_ = name;
  build();
  log_event("scene", name);
}

Object* World::instantiate(const TemplateRef& t, const Vec3& position, const Quat& rotation,
                           Object* parent) {
  if (!loader_) throw ContentError("template copy without content");
  return loader_->instantiate(t, position, rotation, parent);
}

// ---- errors ----------------------------------------------------------------------------------

void World::warn(const std::string& what) {
  log_event("warning", what);
  if (error_sink_)
    error_sink_("warning: " + what);
  else
    std::fprintf(stderr, "warning: %s\n", what.c_str());
}

void World::report_callback_error(Component* c, const char* callback, const std::string& what) {
  std::string where = c ? c->object_->path() + " " + c->type_name() + "." + callback : callback;
  std::string msg = where + ": " + what;
  // The same message is reported once, so a callback that fails in each frame does not flood the
  // log. A text that varies, such as one with a changing number, counts as new each time.
  if (std::find(reported_errors_.begin(), reported_errors_.end(), msg) != reported_errors_.end())
    return;
  reported_errors_.push_back(msg);
  log_event("error", msg);
  if (error_sink_)
    error_sink_(msg);
  else
    std::fprintf(stderr, "content error: %s\n", msg.c_str());
}

}  // namespace tf
