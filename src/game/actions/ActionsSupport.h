// Small helpers shared by the player-action components: components that content must provide
// on an object, and handle assignment that keeps a field's name for its error messages.
#pragma once

#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/Object.h"

namespace tf {

// The component of type T on `o`; a ContentError when the object lacks it.
template <class T>
T& need(const Object& o) {
  T* c = o.get<T>();
  if (!c) throw ContentError("object '" + o.path() + "' has no " + T::kTypeName);
  return *c;
}

// Points `ref` at `o`, keeping the field name it reports when missing.
inline void assign(ObjRef& ref, Object* o) {
  const char* n = ref.field_name();
  ref = ObjRef(o);
  ref.set_field_name(n);
}

template <class T>
void assign(Ref<T>& ref, T* c) {
  const char* n = ref.field_name();
  ref = Ref<T>(c);
  ref.set_field_name(n);
}

// The break sound of glass targets and boxes, by the y component g of the world's gravity:
// |g| > 1 plays a random clip of `strong` once on the object's sound source, |g| < 1 one of
// `weak`, and g exactly 1 or -1 plays nothing.
void play_break_sound(Object& o, const Array<SoundRef>& strong, const Array<SoundRef>& weak);

}  // namespace tf
