#include "game/screens/StartPanel.h"

#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "game/common/Fade.h"

namespace tf {

namespace {

constexpr const char* kSwitchKey = "SaveFlight";  // the panel shows only when this holds 1
constexpr double kShowDelay = 0.5;                // seconds of game time
constexpr float kFadeStep = 0.05f;                // alpha per physics step

}  // namespace

void StartPanel::reflect(TypeBuilder<StartPanel>& b) {
  b.field("Table", &StartPanel::Table)
      .field("TableRT", &StartPanel::TableRT)
      .field("Continie", &StartPanel::Continie)
      .field("ContinieRT", &StartPanel::ContinieRT)
      .field("New", &StartPanel::New)
      .field("NewRT", &StartPanel::NewRT)
      .field("Menu", &StartPanel::Menu)
      .field("MenuRT", &StartPanel::MenuRT)
      .field("Cam", &StartPanel::Cam)
      .state("Stat", &StartPanel::Stat);
}

void StartPanel::start() {
  start_routine("iStart", Routine()
                              .check([this] { return world().prefs().get_int(kSwitchKey) == 1; })
                              .then([this] {
                                asked_ = true;
                                Cam->set_layer(2);
                              })
                              .wait(kShowDelay)
                              .then([this] {
                                Table->set_active(true);
                                Continie->set_active(true);
                                New->set_active(true);
                                Menu->set_active(true);
                                shown_ = true;
                                Stat = true;
                              }));
}

bool StartPanel::holds_screen() const { return asked_ && (!shown_ || Table->active_self()); }

void StartPanel::fixed_update() {
  if (!Stat) return;
  Image& table = *TableRT;
  if (table.alpha() < 1) {
    add_alpha(table, kFadeStep);
    // The buttons take the background's whole colour, tint as well as alpha.
    ContinieRT->color = table.color;
    NewRT->color = table.color;
    MenuRT->color = table.color;
  } else {
    world().set_time_scale(0);
    Stat = false;
  }
}

}  // namespace tf
