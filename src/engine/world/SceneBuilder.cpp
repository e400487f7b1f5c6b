/*
 * Turns scene and template definitions into live objects in two passes. Builder::build creates the
 * object tree, files ids in a Scope and queues the component field values; Builder::apply_all then
 * writes the queued values once the whole tree exists, so a field can refer to an object built
 * after its own. Scene loading, instantiate and dry_build share these passes and hold wake-ups
 * before the first object is made. Content has to be attached beforehand: loading reports its
 * absence as text, instantiate throws.
 */
#include "engine/world/SceneBuilder.h"

#include <filesystem>
#include <functional>
#include <unordered_map>

#include "engine/content/Content.h"
#include "engine/core/Errors.h"
#include "engine/core/World.h"
#include "engine/world/LocalAdsClient.h"

namespace tf {

namespace {

// One namespace of ids: the scene's top level has one and so does each template instance, so two
// copies of a template can use the same ids without clashing.
struct Scope : ApplyCtx {
  std::unordered_map<std::string, Object*> ids;
  // The scopes of the template instances that have an id here: "inst/inner" is "inner" in the
  // scope of the instance "inst".
  std::unordered_map<std::string, const Scope*> instances;
  std::function<void(const std::string&)> sink;
  // The field being applied, named in errors as "file: /pointer".
  const std::string* file = nullptr;
  const std::string* pointer = nullptr;
  // Tries the whole id, then splits at the first slash: "a/b/c" asks instance "a" for "b/c", which
  // asks its own "b" for "c". An unknown id or instance gives null.
  Object* resolve(const std::string& id) const override {
    auto it = ids.find(id);
    if (it != ids.end()) return it->second;
    std::size_t slash = id.find('/');
    if (slash == std::string::npos) return nullptr;
    auto in = instances.find(id.substr(0, slash));
    return in == instances.end() ? nullptr : in->second->resolve(id.substr(slash + 1));
  }
  void error(const std::string& message) override {
    std::string where = file && pointer ? *file + ": " + *pointer : std::string();
    sink(where + ": " + message);
  }
};

// One field value waiting for apply_all. The pointers own nothing, so the component, the
// definition and the Builder that owns the scope must last until then.
struct Pending {
  Component* component;
  const FieldValueDef* field;
  Scope* scope;
  const std::string* file;  // the definition's file; definitions outlive the build
};

struct Builder {
  World& world;
  const Registry& reg;
  // Held by pointer so that a Scope keeps its address while the vector grows; Pending and
  // Scope::instances hold on to those addresses.
  std::vector<std::unique_ptr<Scope>> scopes;
  std::vector<Pending> pending;
  std::function<void(const std::string&)> sink;

  Scope& new_scope() {
    scopes.push_back(std::make_unique<Scope>());
    scopes.back()->sink = sink;
    return *scopes.back();
  }

  // With `all` false only the parts the instance sets itself are written, which leaves the
  // template's values for the others.
  static void place(Object& o, const ObjectDef& d, bool all) {
    if (all || d.has_position) o.set_local_position(d.position);
    if (all || d.has_rotation) o.set_local_rotation(Quat::euler(d.rotation));
    if (all || d.has_scale) o.set_local_scale(d.scale);
  }

  Object* build(const ObjectDef& d, Object* parent, Scope& scope) {
    if (d.instance_of) {
      Scope& inner = new_scope();
      Object* root = build(*d.instance_of, parent, inner);
      place(*root, d, false);
      if (d.has_name) root->set_name(d.name);
      if (d.has_tag) root->set_tag(d.tag);
      if (d.has_layer) root->set_layer(d.layer);
      if (d.has_active) root->set_active(d.active);
      if (!d.id.empty()) {
        // The outer scope learns the root by its id and the inner scope for slash paths.
        scope.ids[d.id] = root;
        scope.instances[d.id] = &inner;
      }
      for (const OverrideDef& ov : d.overrides) {
        Object* t = ov.target.empty() ? root : inner.resolve(ov.target);
        if (!t) continue;  // checked at load
        if (ov.name) t->set_name(*ov.name);
        if (ov.tag) t->set_tag(*ov.tag);
        if (ov.layer) t->set_layer(*ov.layer);
        if (ov.position) t->set_local_position(*ov.position);
        if (ov.rotation) t->set_local_rotation(Quat::euler(*ov.rotation));
        if (ov.scale) t->set_local_scale(*ov.scale);
        if (ov.active) t->set_active(*ov.active);
        for (const ComponentDef& cd : ov.components) {
          Component* c = nullptr;
          // The first component of the type takes the override; a second one of the same type on
          // the object keeps its values.
          for (auto& x : t->components())
            if (x->type_info() == cd.type) {
              c = x.get();
              break;
            }
          if (!c) continue;
          // Queued after the template's own values, so the override is written later and wins. It
          // resolves in the outer scope: a reference to an object within the copy needs the
          // "inst/inner" form.
          for (const FieldValueDef& f : cd.fields) pending.push_back({c, &f, &scope, &d.file});
        }
      }
      return root;
    }
    Object& o = world.create_object(d.name, parent);
    o.set_tag(d.tag);
    o.set_layer(d.layer);
    place(o, d, true);
    o.set_active(d.active);
    for (const ComponentDef& cd : d.components) {
      auto c = reg.create(*cd.type);
      c->set_enabled(cd.enabled);
      Component& ref = o.attach(std::move(c), cd.type->type);
      for (const FieldValueDef& f : cd.fields) pending.push_back({&ref, &f, &scope, &d.file});
    }
    if (!d.id.empty()) scope.ids[d.id] = &o;
    for (const ObjectDef& ch : d.children) build(ch, &o, scope);
    return &o;
  }

  void apply_all() {
    for (Pending& p : pending) {
      p.scope->file = p.file;
      p.scope->pointer = &p.field->pointer;
      p.field->field->codec->apply(p.field->field->address(*p.component), p.field->value.get(),
                                   *p.scope);
    }
  }
};

}  // namespace

SceneBuilder::SceneBuilder(World& world) : world_(world) {}

void SceneBuilder::set_content(Content* content) {
  content_ = content;
  world_.set_component_types(content ? &content->registry() : nullptr);
}

std::string SceneBuilder::load_scene(const std::string& name) {
  if (!content_) return "scene '" + name + "': no content is attached";
  Result<std::string> file = content_->scene_file(name);
  if (!file) return file.error();
  return load(name, file.value());
}

std::string SceneBuilder::load_scene_file(const std::string& path) { return load(path, path); }

std::string SceneBuilder::load(const std::string& name, const std::string& file) {
  if (!content_) return file + ": no content is attached";
  auto def = content_->load_scene_def(file);
  if (!def) return def.error();
  build_scene(name, *def.value());
  return {};
}

void SceneBuilder::build_scene(const std::string& name, const SceneDef& def) {
  World& world = world_;
  ++scenes_built_;
  world.replace_scene(name, [&] {
    world.set_scene_settings(def.settings);
    // Held until apply_all is done, so that no component wakes with its fields still at their
    // defaults.
    world.hold_wakeups();
    Builder b{world, content_->registry(), {}, {}, [&world](const std::string& m) {
                world.log_event("error", m);
              }};
    Scope& top = b.new_scope();
    for (const ObjectDef& d : def.objects) b.build(d, nullptr, top);
    b.apply_all();
    world.release_wakeups();
  });
}

Object* SceneBuilder::instantiate(const TemplateRef& t, const Vec3& position, const Quat& rotation,
                                  Object* parent) {
  World& world = world_;
  if (!t.def) throw ContentError("copy of an empty template");
  if (!content_) throw ContentError("template copy without content");
  world.hold_wakeups();
  Builder b{world, content_->registry(), {}, {}, [&world](const std::string& m) {
              world.log_event("error", m);
            }};
  Scope& top = b.new_scope();
  Object* root = b.build(*t.def, nullptr, top);
  // The given pose replaces the template root's own position and rotation and is set before the
  // parent is attached; the root's scale stays.
  root->set_position(position);
  root->set_rotation(rotation);
  if (parent) root->set_parent(parent, true);
  b.apply_all();
  world.release_wakeups();
  return root;
}

std::vector<std::string> SceneBuilder::dry_build(Content& content, const SceneDef& def) {
  // Components are created but never woken: nothing runs.
  World w;
  attach_content(w, content);
  w.set_error_sink([](const std::string&) {});
  w.hold_wakeups();
  std::vector<std::string> errors;
  // Errors go to the returned list instead of the world's log, so an empty list means that the
  // codecs reported nothing.
  Builder b{w, content.registry(), {}, {}, [&](const std::string& m) { errors.push_back(m); }};
  Scope& top = b.new_scope();
  for (const ObjectDef& d : def.objects) b.build(d, nullptr, top);
  b.apply_all();
  return errors;
}

SceneBuilder& attach_content(World& world, Content& content) {
  SceneBuilder& b = world.system<SceneBuilder>();
  b.set_content(&content);
  // The game's own pages (the about page of the web build) lie in "web" beside the content.
  std::error_code ec;
  // Made absolute first because a bare relative root such as "content" has no parent path: run
  // from /game it gives /game/content, then /game/web.
  world.set_pages_dir(
      (std::filesystem::absolute(content.root(), ec).lexically_normal().parent_path() / "web")
          .string());
  // The house ads come from the content: a world with content gets the house-ad client, unless
  // another was set.
  if (world.default_ads()) {
    world.set_ads(std::make_unique<LocalAdsClient>(world));
  }
  return b;
}

Content* content_of(const World& world) {
  SceneBuilder* b = world.find_system<SceneBuilder>();
  return b ? b->content() : nullptr;
}

}  // namespace tf
