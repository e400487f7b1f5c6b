// Asset and template handles held in component fields. Assets are named by a path relative to
// the content directory ("sprites/bar.png"); an empty path is "none".
#pragma once

#include <memory>
#include <string>

namespace tf {

struct AssetPath {
  std::string path;
  explicit operator bool() const { return !path.empty(); }
  bool operator==(const AssetPath& o) const { return path == o.path; }
};

struct SpriteRef : AssetPath {};  // an image under sprites/ (.png)
struct SoundRef : AssetPath {};   // a clip under sounds/ (.wav, .ogg)
struct AnimClip;
struct AnimClipRef : AssetPath {  // an animation clip under clips/ (.json)
  // The clip's name, as the animation component plays it (the file name without extension).
  std::string name() const;
  // The clip as the content read it when the field was loaded: null with `error` set when the
  // file is bad, null with no error when the field was set without content.
  std::shared_ptr<const AnimClip> clip;
  std::string error;
};
struct FontRef : AssetPath {};  // a font under fonts/ (.ttf)

struct ObjectDef;

// A template (an object tree written in content/templates/), copied at run time by
// World::instantiate with fresh state.
struct TemplateRef {
  std::string path;
  std::shared_ptr<const ObjectDef> def;
  explicit operator bool() const { return def != nullptr; }
};

}  // namespace tf
