// Reaching the UI elements and scene objects a designer reference points at (component_of, in
// engine/core/ComponentOf.h, reaches any component). A missing object or a referenced object
// without the component is a content error (ContentError), never a null pointer.
#pragma once

#include <string>

#include "engine/core/ComponentOf.h"
#include "engine/core/Errors.h"
#include "engine/core/Object.h"

namespace tf {

class Image;
class Text;

// The image or text of a referenced object.
Image& image_of(const ObjRef& ref);
Text& text_of(const ObjRef& ref);

// The scene object called `name` (active or not); a ContentError when the scene has none.
Object& find_named(World& world, const std::string& name);

}  // namespace tf
