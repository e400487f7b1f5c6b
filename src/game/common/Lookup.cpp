/*
 * Resolves designer references through component_of and object names through the world, turning a
 * failed name lookup into a thrown ContentError.
 */
#include "game/common/Lookup.h"

#include "engine/core/World.h"
#include "engine/ui/Ui.h"

namespace tf {

Image& image_of(const ObjRef& ref) { return component_of<Image>(ref); }
Text& text_of(const ObjRef& ref) { return component_of<Text>(ref); }

Object& find_named(World& world, const std::string& name) {
  Object* o = world.find(name);
  if (!o) throw ContentError("the scene has no object named '" + name + "'");
  return *o;
}

}  // namespace tf
