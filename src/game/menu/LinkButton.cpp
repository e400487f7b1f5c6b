/*
 * Passes `Link` to the world unchanged on each press, keeping no state between presses.
 */
#include "game/menu/LinkButton.h"

#include "engine/core/World.h"

namespace tf {

void LinkButton::reflect(TypeBuilder<LinkButton>& b) {
  b.field("Link", &LinkButton::Link, "the address to open");
}

void LinkButton::on_press() { world().open_link(Link); }

}  // namespace tf
