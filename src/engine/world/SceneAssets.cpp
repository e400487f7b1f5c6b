/*
 * Collects the sprite paths, sound paths and texts that a world's objects use, including those of
 * templates they refer to. Walker reads live objects through their type info and, at a template
 * reference, switches to the template's definition, where values sit decoded in field entries
 * instead of in component members. Both paths fill the same SceneAssets, which scene_assets
 * returns.
 */
#include "engine/world/SceneAssets.h"

#include <typeindex>
#include <unordered_set>
#include <vector>

#include "engine/content/Defs.h"
#include "engine/content/Registry.h"
#include "engine/core/Assets.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "engine/world/SceneBuilder.h"

namespace tf {

namespace {

using Values = std::vector<std::shared_ptr<const void>>;  // an array field's decoded elements

class Walker {
 public:
  explicit Walker(SceneAssets& out) : out_(out) {}

  void object(Object& o) {
    for (const auto& comp : o.components()) {
      Component& c = *comp;
      // Text is taken straight from the component, before the type check, so a component without
      // type info still gives its text.
      if (auto* t = dynamic_cast<Text*>(&c)) add_text(t->text);
      const TypeInfo* type = c.type_info();
      if (!type) continue;
      for (const FieldInfo& f : type->fields) {
        void* m = f.address(c);
        const FieldCodec* k = f.codec;
        // A field's kind is told by the address of its codec, not by its name. A field with a
        // codec not named in this chain is skipped silently.
        if (k == &CodecFor<SpriteRef>::get()) {
          add(out_.sprites, *static_cast<SpriteRef*>(m));
        } else if (k == &CodecFor<SoundRef>::get()) {
          add(out_.sounds, *static_cast<SoundRef*>(m));
        } else if (k == &CodecFor<TemplateRef>::get()) {
          def(static_cast<TemplateRef*>(m)->def.get());
        } else if (k == &CodecFor<Array<SpriteRef>>::get()) {
          for (const SpriteRef& s : static_cast<Array<SpriteRef>*>(m)->items())
            add(out_.sprites, s);
        } else if (k == &CodecFor<Array<SoundRef>>::get()) {
          for (const SoundRef& s : static_cast<Array<SoundRef>*>(m)->items()) add(out_.sounds, s);
        } else if (k == &CodecFor<Array<TemplateRef>>::get()) {
          for (const TemplateRef& t : static_cast<Array<TemplateRef>*>(m)->items())
            def(t.def.get());
        }
      }
    }
  }

  // A template's objects, once each.
  void def(const ObjectDef* d) {
    // The definition is marked before its contents are walked, so templates that refer to
    // themselves or to each other end here instead of recursing forever.
    if (!d || !seen_.insert(d).second) return;
    for (const ComponentDef& c : d->components) component(c);
    // Overrides are added to what they replace: if an instance swaps sprite A for B, both are
    // listed, because the base template is walked too.
    for (const OverrideDef& o : d->overrides)
      for (const ComponentDef& c : o.components) component(c);
    for (const ObjectDef& ch : d->children) def(&ch);
    def(d->instance_of.get());
  }

 private:
  void component(const ComponentDef& c) {
    const bool text = c.type && c.type->type == std::type_index(typeid(Text));
    for (const FieldValueDef& v : c.fields) {
      if (!v.field || !v.value) continue;
      const FieldCodec* k = v.field->codec;
      const void* p = v.value.get();
      if (text && v.field->name == "text" && k == &CodecFor<std::string>::get()) {
        add_text(*static_cast<const std::string*>(p));
      } else if (k == &CodecFor<SpriteRef>::get()) {
        add(out_.sprites, *static_cast<const SpriteRef*>(p));
      } else if (k == &CodecFor<SoundRef>::get()) {
        add(out_.sounds, *static_cast<const SoundRef*>(p));
      } else if (k == &CodecFor<TemplateRef>::get()) {
        def(static_cast<const TemplateRef*>(p)->def.get());
      } else if (k == &CodecFor<Array<SpriteRef>>::get()) {
        // In a definition an array is a vector of type-erased elements, not an Array<SpriteRef> as
        // in a live component, so each element is cast singly and null ones are skipped.
        for (const auto& e : *static_cast<const Values*>(p))
          if (e) add(out_.sprites, *static_cast<const SpriteRef*>(e.get()));
      } else if (k == &CodecFor<Array<SoundRef>>::get()) {
        for (const auto& e : *static_cast<const Values*>(p))
          if (e) add(out_.sounds, *static_cast<const SoundRef*>(e.get()));
      } else if (k == &CodecFor<Array<TemplateRef>>::get()) {
        for (const auto& e : *static_cast<const Values*>(p))
          if (e) def(static_cast<const TemplateRef*>(e.get())->def.get());
      }
    }
  }
  static void add(std::set<std::string>& to, const AssetPath& a) {
    if (a) to.insert(a.path);
  }
  void add_text(const std::string& t) {
    if (!t.empty()) out_.texts.insert(t);
  }

  SceneAssets& out_;
  // Keyed by address, so two definitions with equal contents are both walked.
  std::unordered_set<const ObjectDef*> seen_;
};

}  // namespace

SceneAssets scene_assets(World& world) {
  SceneAssets out;
  Walker w(out);
  for (Object* o : world.objects()) w.object(*o);
  return out;
}

uint64_t scenes_built(const World& world) {
  const SceneBuilder* b = world.find_system<SceneBuilder>();
  return b ? b->scenes_built() : 0;
}

}  // namespace tf
