// Reaching a component that content must provide: the one look-up for game code, the app and
// the tests. A missing component is a content error (ContentError) naming the object, and the
// field it was reached through when there is one, never a null pointer.
#pragma once

#include "engine/core/Errors.h"
#include "engine/core/Object.h"

namespace tf {

// Throws "field: object 'path' has no Type" ("object 'path' has no Type" without a field).
[[noreturn]] void throw_missing_component(const Object& o, const char* field, const char* type);

// The T on `o`; `field`, when given, names the reference it was reached through.
template <class T>
T& component_of(const Object& o, const char* field = nullptr) {
  T* c = o.get<T>();
  if (!c) throw_missing_component(o, field, T::kTypeName);
  return *c;
}

// The T on the object of `ref` (a missing object raises the reference's own error); an unnamed
// reference is called "reference" in the message.
template <class T>
T& component_of(const ObjRef& ref) {
  return component_of<T>(*ref, ref.field_name() ? ref.field_name() : "reference");
}

}  // namespace tf
