// A marker a designer may attach to the menu's music object; it has no behaviour.
#pragma once

#include "engine/content/Registry.h"
#include "engine/core/Component.h"

namespace tf {

class Music : public Component {
 public:
  static constexpr const char* kTypeName = "Music";
  static void reflect(TypeBuilder<Music>&) {}
};

}  // namespace tf
