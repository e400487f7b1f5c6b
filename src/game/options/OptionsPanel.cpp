/*
 * Polls the settings button at start-up and on every update instead of being told of changes, and
 * mirrors its open or closed state.
 */
#include "game/options/OptionsPanel.h"

#include "engine/core/Object.h"
#include "engine/ui/Ui.h"

namespace tf {

void OptionsPanel::reflect(TypeBuilder<OptionsPanel>& b) {
  b.field("Gear", &OptionsPanel::Gear, "the settings button whose option bars the panel holds");
}

void OptionsPanel::start() { show(!Gear->closed()); }

void OptionsPanel::update() { show(!Gear->closed()); }

void OptionsPanel::show(bool on) {
  // Writes only where the state differs, so a frame without a change sets nothing; without an
  // image just the children switch.
  if (Image* backdrop = object().get<Image>(); backdrop && backdrop->enabled() != on)
    backdrop->set_enabled(on);
  for (Object* child : object().children())
    if (child->active_self() != on) child->set_active(on);
}

}  // namespace tf
