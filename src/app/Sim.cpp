/*
 * Plays a scene without a window by turning parsed script steps into direct calls on a World, one
 * after the other. run_sim parses the whole script before it builds the world, brings in the first
 * scene through load_start_scene, then hands each Step to a Runner, which ends the run at the
 * first step that does not return kExitOk. Input steps only queue or move something in the world's
 * input; game time passes in the Frames and Steps steps. Dump lines go to one stream and failures
 * to the other, so a caller can read them apart.
 */
#include "app/Sim.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/AdsSetup.h"
#include "app/Dump.h"
#include "app/PrefsOption.h"
#include "app/ScreenPoint.h"
#include "app/Script.h"
#include "engine/content/Content.h"
#include "engine/content/Files.h"
#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/Ui.h"
#include "engine/world/SceneBuilder.h"
#include "game/GameTypes.h"
#include "game/options/SavedOptions.h"

namespace tf::app {

namespace fs = std::filesystem;

namespace {

bool ends_with(const std::string& s, const std::string& suffix) {
  // The length test comes first, because the subtraction would wrap around for a string shorter
  // than the suffix.
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Loads a scene of the index; when the name is missing because the index (or its entry for the
// name) is broken, the index's own message says why.
std::string load_by_name(World& world, Content& content, const std::string& name) {
  if (!content.has_scene(name) && !content.index_error().empty()) {
    // The colon must follow the name directly: for the scene "a", an entry error about
    // "/scenes/ab: " does not match.
    for (const std::string& e : content.index_errors())
      if (e.find("/scenes/" + name + ": ") != std::string::npos) return e;
    // With no scenes at all the index as a whole is the trouble. Otherwise the name is just absent
    // from an index with other errors, and the loader's own message is used.
    if (content.scenes().empty()) return content.index_error();
  }
  return world.load_scene_now(name);
}

}  // namespace

// A file inside the content directory loads through the content (by its index name when it
// has one); outside, it is parsed from its text.
std::string load_start_scene(World& world, Content& content, const std::string& scene,
                             std::string& label) {
  // Stays as it is for an index name; the file branches below replace it when the load goes by
  // another name.
  label = scene;
  if (!ends_with(scene, ".json")) return load_by_name(world, content, scene);

  std::error_code ec;
  fs::path p(scene);
  // The error_code overloads keep a file system error from throwing; it shows up as
  // is_regular_file being false.
  fs::path full = p.is_absolute() ? p : fs::current_path(ec) / p;
  if (!fs::is_regular_file(full, ec) && p.is_relative()) full = fs::path(content.root()) / p;
  if (!fs::is_regular_file(full, ec)) return scene + ": /: cannot read the scene file";

  // Both paths are made canonical so that links and ".." do not blur what lies inside the content.
  // With the root /c, the file /c/levels/a.json gives "levels/a.json", while /d/a.json gives
  // "../d/a.json", whose first part marks it as outside.
  fs::path root = fs::weakly_canonical(content.root(), ec);
  fs::path canon = fs::weakly_canonical(full, ec);
  fs::path rel = canon.lexically_relative(root);
  std::string file = scene;  // the name the scene's errors and dumps use
  if (!root.empty() && !rel.empty() && *rel.begin() != "..") {
    // Forward slashes on every platform, so that the comparison with the index's file names does
    // not depend on the system's separator.
    file = rel.generic_string();
    for (auto& [name, indexed] : content.scenes())
      if (indexed == file) {
        label = name;
        return world.load_scene_now(name);
      }
    // A file the index does not list can still load by its path; if check_asset turns it down, it
    // is parsed from its text like an outside file.
    if (content.check_asset(file, "scene")) {
      label = file;
      return world.load_scene_file(file);
    }
  }
  Result<std::string> text = read_file(canon.string(), kMaxJsonBytes);
  if (!text) return scene + ": /: " + text.error();
  auto parsed = content.parse_scene(file, text.value());
  if (!parsed) {
    // All errors are joined, one a line, so that one run shows every mistake in the scene.
    std::string all;
    for (std::size_t i = 0; i < parsed.errors().size(); ++i)
      all += (i ? "\n" : "") + parsed.errors()[i];
    return all;
  }
  world.system<SceneBuilder>().build_scene(file, *parsed.value());
  label = file;
  return {};
}

namespace {

// Resolves object references of a field set by the runner: an id is an object's name or path.
class RunnerRefs : public ApplyCtx {
 public:
  explicit RunnerRefs(const World& w) : world_(w) {}
  Object* resolve(const std::string& id) const override { return find_object(world_, id); }
  // Collected while the codec applies a value; set_field looks at the list afterwards and reports
  // the first entry.
  void error(const std::string& message) override { errors.push_back(message); }
  std::vector<std::string> errors;

 private:
  const World& world_;
};

// Strips the "value: /: " prefix of a decode error of the whole value.
std::string decode_message(std::string m) {
  // The two prefixes come off in turn: "value: /: expected a number" becomes "expected a number",
  // while "value: /x: expected a number" keeps "/x: ", which says where inside the value the error
  // is.
  if (m.rfind("value: ", 0) == 0) m.erase(0, 7);
  if (m.rfind("/: ", 0) == 0) m.erase(0, 3);
  return m;
}

// Executes steps against a world and content it only refers to, so both must outlive it. The label
// is a copy of the starting scene's and Load steps leave it alone.
class Runner {
 public:
  Runner(World& w, Content& c, std::string label, std::FILE* out, std::FILE* err,
         ScreenshotFn screenshot)
      : world_(w),
        content_(c),
        label_(std::move(label)),
        out_(out),
        err_(err),
        screenshot_(screenshot) {}

  // Runs one step; returns an exit code, kExitOk to go on.
  int run(const Step& s) {
    switch (s.kind) {
      case Step::Kind::Frames: {
        double dt = s.dt < 0 ? world_.fixed_step() : s.dt;
        for (long long i = 0; i < s.count; ++i) world_.frame(dt);
        return kExitOk;
      }
      case Step::Kind::Steps:
        // The fixed step is asked for on each round, whereas the Frames case takes its length once
        // before the loop.
        for (long long i = 0; i < s.count; ++i) world_.frame(world_.fixed_step());
        return kExitOk;
      case Step::Kind::Press:
        // Only queued: the script needs a later frame before the game can react.
        world_.input().queue_press(s.point);
        return kExitOk;
      case Step::Kind::Pointer:
        world_.input().move_pointer(s.point);
        return kExitOk;
      case Step::Kind::PressOn:
        return press_on(s);
      case Step::Kind::Set:
        return set_field(s);
      case Step::Kind::SetTransform: {
        Object* o = object(s);
        if (!o) return kExitUsage;
        // Parts the step does not name keep their values.
        if (s.position) o->set_position(*s.position);
        if (s.rotation) o->set_rotation(Quat::euler(*s.rotation));
        if (s.scale) o->set_local_scale(*s.scale);
        // Physics is told once, after all the writes, so that it sees the final pose. An object
        // without a RigidBody, or a world without a physics system, skips this.
        PhysicsWorld* physics = world_.find_system<PhysicsWorld>();
        if (auto* rb = o->get<RigidBody>(); rb && physics) physics->body_changed(*rb);
        return kExitOk;
      }
      case Step::Kind::SetEnabled: {
        Object* o = object(s);
        if (!o) return kExitUsage;
        Component* c = component(s, *o);
        if (!c) return kExitUsage;
        c->set_enabled(s.flag);
        return kExitOk;
      }
      case Step::Kind::SetActive: {
        Object* o = object(s);
        if (!o) return kExitUsage;
        o->set_active(s.flag);
        return kExitOk;
      }
      case Step::Kind::TimeScale:
        world_.set_time_scale(s.number);
        return kExitOk;
      case Step::Kind::Focus:
        world_.set_suspended(!s.flag);
        return kExitOk;
      case Step::Kind::Gravity:
        world_.set_gravity(s.vector);
        return kExitOk;
      case Step::Kind::Quality:
        world_.set_quality_level(static_cast<int>(s.count));
        return kExitOk;
      case Step::Kind::Dump: {
        DumpRequest req{s.all_objects, s.objects, s.fields};
        std::string line = dump_line(world_, req, label_);
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), out_);
        return kExitOk;
      }
      case Step::Kind::Load: {
        std::string e = load_by_name(world_, content_, s.name);
        // A content exit code, not a usage one: the step was well formed and the scene is what
        // failed.
        if (!e.empty()) return fail(s, e, kExitContent);
        return kExitOk;
      }
      case Step::Kind::Call:
        return call(s);
      case Step::Kind::Screenshot: {
        // The picture has the size of the input's screen, so the width and height options decide
        // it.
        std::string e = screenshot_ ? screenshot_(world_, s.name,
                                                  static_cast<int>(world_.input().screen_width()),
                                                  static_cast<int>(world_.input().screen_height()))
                                    : "this build has no renderer";
        if (!e.empty()) return fail(s, e, kExitContent);
        return kExitOk;
      }
    }
    // Reached only if `kind` holds a value outside the enumeration.
    return kExitOk;
  }

  const std::string& label() const { return label_; }

 private:
  // Prints one line: control characters of quoted names are written "<U+000A>".
  int fail(const Step& s, const std::string& what, int code = kExitUsage) {
    std::string line = printable_text(step_label(s) + ": " + what);
    std::fprintf(err_, "tapflight: %s\n", line.c_str());
    return code;
  }

  // Reports a missing object itself, so a caller that gets null only has to return kExitUsage.
  Object* object(const Step& s) {
    Object* o = find_object(world_, s.object);
    if (!o) fail(s, "no object named '" + s.object + "'");
    return o;
  }

  Component* component(const Step& s, Object& o) {
    if (Component* c = o.get(s.component)) return c;
    // Tells a misspelt type from a real one that this object happens to lack.
    if (!content_.registry().find(s.component))
      fail(s, "unknown component type '" + s.component + "'");
    else
      fail(s, "object '" + o.path() + "' has no " + s.component);
    return nullptr;
  }

  int press_on(const Step& s) {
    Object* o = object(s);
    if (!o) return kExitUsage;
    Vec2 p;
    std::string why;
    if (!screen_point_of(world_, *o, p, why)) return fail(s, why);
    // Only the point is queued. If a later step moves the object before the next frame, the press
    // stays where the object was.
    world_.input().queue_press(p);
    return kExitOk;
  }

  int set_field(const Step& s) {
    Object* o = object(s);
    if (!o) return kExitUsage;
    Component* c = component(s, *o);
    if (!c) return kExitUsage;
    const TypeInfo* t = c->type_info();
    const FieldInfo* f = t ? t->field(s.name) : nullptr;
    if (!f) return fail(s, s.component + " has no field '" + s.name + "'");
    // decode_field takes JSON text, so the parsed value is written out again first.
    auto decoded = content_.decode_field(*f, s.value.dump());
    std::shared_ptr<const void> value = decoded.value();
    if (!decoded || !value)
      return fail(s, s.component + "." + s.name + ": " + decode_message(decoded.error()));
    RunnerRefs refs(world_);
    // The codec of the same field writes the decoded value in place, and asks `refs` for any
    // object it refers to by name or path.
    f->codec->apply(f->address(*c), value.get(), refs);
    if (!refs.errors.empty())
      return fail(s, s.component + "." + s.name + ": " + refs.errors.front());
    // Comes last, so that the component hears of the change only when the value is in place and no
    // reference failed.
    c->on_fields_written();
    return kExitOk;
  }

  int call(const Step& s) {
    Object* o = object(s);
    if (!o) return kExitUsage;
    Component* c = component(s, *o);
    if (!c) return kExitUsage;
    const TypeInfo* t = c->type_info();
    const OpInfo* op = t ? t->op(s.name) : nullptr;
    if (!op) return fail(s, s.component + " has no bindable operation '" + s.name + "'");
    // has_arg is not looked at here: a step without an argument passes the default 0.
    int arg = s.arg;
    // Like a designer-bound button: a content error inside the operation is logged.
    world_.guarded(c, op->name.c_str(), [&] { op->call(*c, arg); });
    // The step counts as done even if the operation logged an error, so the script goes on.
    return kExitOk;
  }

  World& world_;
  Content& content_;
  std::string label_;
  std::FILE* out_;
  std::FILE* err_;
  ScreenshotFn screenshot_;
};

}  // namespace

int run_sim(const SimOptions& opts, std::FILE* out, std::FILE* err) {
  std::vector<Step> steps;
  // A script file wins over script text given on the command line.
  if (!opts.script_path.empty()) {
    Result<std::string> text = read_regular_file(opts.script_path, kMaxJsonBytes);
    if (!text) {
      const std::string& e = text.error();
      // These two reasons are passed on word for word; any other read error becomes the same
      // general text.
      std::string why = e == too_large_text(kMaxJsonBytes) || e == "not a regular file"
                            ? e
                            : "cannot read the script";
      std::fprintf(err, "tapflight: %s\n", printable_text(opts.script_path + ": " + why).c_str());
      return kExitUsage;
    }
    std::string e = parse_script(opts.script_path, text.value(), steps);
    if (!e.empty()) {
      std::fprintf(err, "tapflight: %s\n", e.c_str());
      return kExitUsage;
    }
  } else if (opts.has_script_json) {
    std::string e = parse_script("--script-json", opts.script_json, steps);
    if (!e.empty()) {
      std::fprintf(err, "tapflight: %s\n", e.c_str());
      return kExitUsage;
    }
  } else {
    // Without a script: one dump of everything right after the load.
    Step dump;
    dump.kind = Step::Kind::Dump;
    dump.command = "dump";
    steps.push_back(dump);
  }

  // Declared before the world so that it is destroyed after it, since the world is attached to it.
  Content content(opts.content_dir, all_types());
  World world;
  attach_content(world, content);
  setup_ads(world, content, opts.ads, err);
  if (!opts.prefs_path.empty()) {
    if (std::string e = use_prefs_option(world, opts.prefs_path); !e.empty()) {
      std::fprintf(err, "tapflight: %s\n", e.c_str());
      return kExitUsage;
    }
  }
  // Seeded before the scene loads, so that random numbers drawn during the load follow the seed
  // too.
  if (opts.seed) world.random().reseed(*opts.seed);
  // Must follow the preference file, which holds the stored choices, and precede the load, so that
  // the scene starts with them.
  apply_saved_options(world);
  // Needs both sizes. The pointer starts in the middle: 1080 by 1920 puts it at (540, 960).
  if (opts.width && opts.height) {
    world.input().set_screen_size(static_cast<float>(*opts.width),
                                  static_cast<float>(*opts.height));
    world.input().move_pointer({*opts.width * 0.5f, *opts.height * 0.5f});
  }

  std::string label;
  std::string e = load_start_scene(world, content, opts.scene, label);
  if (!e.empty()) {
    std::fprintf(err, "tapflight: %s\n", e.c_str());
    return kExitContent;
  }

  Runner runner(world, content, label, out, err, opts.screenshot);
  for (const Step& s : steps) {
    int code = runner.run(s);
    if (code != kExitOk) {
      // Lines dumped before the failing step still reach the reader.
      std::fflush(out);
      return code;
    }
  }
  // Written only after every step succeeded, so a run that stopped early has no closing line.
  std::string end = end_line(world, runner.label()) + "\n";
  std::fwrite(end.data(), 1, end.size(), out);
  std::fflush(out);
  return kExitOk;
}

}  // namespace tf::app
