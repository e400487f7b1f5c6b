// A button that opens `Link` in the system browser when pressed (World::open_link: only http
// and https addresses; anything else is refused with a warning).
#pragma once

#include <string>

#include "engine/content/Registry.h"
#include "engine/core/Component.h"

namespace tf {

class LinkButton : public Component {
 public:
  static constexpr const char* kTypeName = "LinkButton";
  static void reflect(TypeBuilder<LinkButton>& b);

  std::string Link;  // the address to open

  void on_press() override;
  bool takes_presses() const override { return true; }
};

}  // namespace tf
