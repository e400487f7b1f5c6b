// A marker a designer may attach to a level's objects; it has no behaviour.
#pragma once

#include "engine/content/Registry.h"
#include "engine/core/Component.h"

namespace tf {

class Level : public Component {
 public:
  static constexpr const char* kTypeName = "Level";
  static void reflect(TypeBuilder<Level>&) {}
};

}  // namespace tf
