// Reaching the components a designer reference points at. A missing object or a referenced
// object without the component is a content error (ContentError), never a null pointer.
#pragma once

#include <string>

#include "engine/core/Errors.h"
#include "engine/core/Object.h"

namespace tf {

class Image;
class Text;

[[noreturn]] void throw_missing_component(const Object& o, const char* field, const char* type);

// The T on `o`; `field` names the reference it was reached through (for the error text).
template <class T>
T& component_of(const Object& o, const char* field) {
  T* c = o.get<T>();
  if (!c) throw_missing_component(o, field, T::kTypeName);
  return *c;
}

// The T on the object of `ref`.
template <class T>
T& component_of(const ObjRef& ref) {
  return component_of<T>(*ref, ref.field_name());
}

// The image or text of a referenced object.
Image& image_of(const ObjRef& ref);
Text& text_of(const ObjRef& ref);

// The scene object called `name` (active or not); a ContentError when the scene has none.
Object& find_named(World& world, const std::string& name);

}  // namespace tf
