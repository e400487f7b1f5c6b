// Test components that write their callbacks into a log shared by their world, so a test can
// compare whole callback sequences. Built in code with add<Recorder>() or, through
// recorder_content(), from scene text.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/anim/Curve.h"
#include "engine/content/Content.h"
#include "engine/content/Registry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/world/SceneBuilder.h"

namespace tf::test {

// Lines written by every recorder of one world, in call order: "label.callback".
struct CallLog {
  std::vector<std::string> lines;
  void add(std::string line) { lines.push_back(std::move(line)); }
  // Returns the lines written so far and starts afresh.
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(lines);
    return out;
  }
  // Lines that end in one of `callbacks` (".update", ...), in order.
  std::vector<std::string> only(std::initializer_list<const char*> callbacks) const {
    std::vector<std::string> out;
    for (const std::string& l : lines)
      for (const char* c : callbacks) {
        std::string suffix = std::string(".") + c;
        if (l.size() >= suffix.size() &&
            l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0)
          out.push_back(l);
      }
    return out;
  }
};

inline CallLog& call_log(World& w) { return w.shared<CallLog>(); }

// Logs every callback as "label.callback" and runs the hook set for that callback, if any.
class Recorder : public Component {
 public:
  static constexpr const char* kTypeName = "Recorder";
  static void reflect(TypeBuilder<Recorder>& b) {
    b.field("label", &Recorder::label)
        .field("deactivate_in_awake", &Recorder::deactivate_in_awake)
        .field("target", &Recorder::target)
        .field("amount", &Recorder::amount)
        .field("curve", &Recorder::curve)
        .field("counts", &Recorder::counts)
        .field("targets", &Recorder::targets)
        .state("pressed", &Recorder::pressed)
        .op("Add", &Recorder::Add)
        .op("Ping", &Recorder::Ping);
  }

  std::string label;  // name in the log; the object's name when empty
  bool deactivate_in_awake = false;
  ObjRef target;
  int32_t amount = 0;
  Curve curve;
  Array<int32_t> counts;
  Array<ObjRef> targets;
  int32_t pressed = 0;  // presses received
  // Hooks by callback name: "awake", "start", "fixed_update", "update", "press", "enable",
  // "disable", "trigger", "collision".
  std::map<std::string, std::function<void(Recorder&)>> on;

  void Add(int n) {
    amount += n;
    note("Add(" + std::to_string(n) + ")");
  }
  void Ping() { note("Ping"); }

  std::string name() const { return label.empty() ? object().name() : label; }
  void note(const std::string& what) { call_log(world()).add(name() + "." + what); }

  void awake() override {
    note("awake");
    if (deactivate_in_awake) object().set_active(false);
    hook("awake");
  }
  void start() override {
    note("start");
    hook("start");
  }
  void fixed_update() override {
    note("fixed_update");
    hook("fixed_update");
  }
  void update() override {
    note("update");
    hook("update");
  }
  void on_press() override {
    ++pressed;
    note("press");
    hook("press");
  }
  void on_enable() override {
    note("enable");
    hook("enable");
  }
  void on_disable() override {
    note("disable");
    hook("disable");
  }
  void on_trigger_enter(Object& other) override {
    note("trigger(" + other.name() + ")");
    hook("trigger");
  }
  void on_collision_enter(Object& other) override {
    note("collision(" + other.name() + ")");
    hook("collision");
  }

 private:
  void hook(const char* cb) {
    auto it = on.find(cb);
    if (it == on.end() || !it->second) return;
    auto fn = it->second;  // a hook may replace or clear the hooks
    fn(*this);
  }
};

// Takes presses, as a UI button does, and logs "name.taken".
class PressTaker : public Component {
 public:
  static constexpr const char* kTypeName = "PressTaker";
  static void reflect(TypeBuilder<PressTaker>&) {}
  bool takes_presses() const override { return true; }
  void on_press() override { call_log(world()).add(object().name() + ".taken"); }
};

// Engine types plus the recorders, for scenes that name them.
inline const Registry& recorder_registry() {
  static const Registry r = [] {
    Registry reg;
    register_engine_types(reg);
    reg.add<Recorder>();
    reg.add<PressTaker>();
    return reg;
  }();
  return r;
}

// The test fixture content (tests/content) read with recorder_registry().
inline Content& recorder_content() {
  static Content c(TF_TEST_CONTENT_DIR, recorder_registry());
  return c;
}

// A world on recorder_content(), errors collected instead of printed.
struct RecWorld {
  RecWorld() {
    attach_content(world, recorder_content());
    world.set_error_sink([this](const std::string& e) { errors.push_back(e); });
  }
  World world;
  std::vector<std::string> errors;
  CallLog& log() { return call_log(world); }

  // Builds scene text (as file `name`) into the world; returns the parse errors.
  std::vector<std::string> build(const std::string& text,
                                 const std::string& name = "scenes/inline.json") {
    auto parsed = recorder_content().parse_scene(name, text);
    std::shared_ptr<const SceneDef> def = parsed.value();
    const std::vector<std::string>& errs = parsed.errors();
    if (errs.empty()) world.system<SceneBuilder>().build_scene(name, *def);
    return errs;
  }
  // A template made from the first object of scene text.
  static TemplateRef make_template(const std::string& text) {
    auto parsed = recorder_content().parse_scene("templates/inline.json", text);
    std::shared_ptr<const SceneDef> def = parsed.value();
    const std::vector<std::string>& errs = parsed.errors();
    if (!errs.empty()) throw std::runtime_error(errs.front());
    TemplateRef t;
    t.path = "templates/inline.json";
    t.def = std::make_shared<ObjectDef>(def->objects.at(0));
    return t;
  }
  Object& obj(const std::string& name) {
    Object* o = world.find(name);
    if (!o) throw std::runtime_error("no object named " + name);
    return *o;
  }
  Recorder& rec(const std::string& name) { return *obj(name).get<Recorder>(); }
};

}  // namespace tf::test
