/*
 * Shows a panel over a level and then freezes the game behind it. start() queues a routine that
 * checks the stored switch, waits, enables the objects and sets Stat; from then on fixed_update()
 * raises the alpha step by step and at the end sets the time scale to 0. The routine also leaves
 * two marks, asked_ and shown_, from which holds_screen() works out its answer.
 */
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
  b.field("Table", &StartPanel::Table, "the panel's root")
      .field("TableRT", &StartPanel::TableRT,
             "the panel's background; starts transparent, its alpha is faded in")
      .field("Continie", &StartPanel::Continie, "continue button")
      .field("ContinieRT", &StartPanel::ContinieRT,
             "its image: takes the background's colour every fade step")
      .field("New", &StartPanel::New, "new-run button")
      .field("NewRT", &StartPanel::NewRT, "the new-run button's image, faded in with the panel")
      .field("Menu", &StartPanel::Menu, "menu button")
      .field("MenuRT", &StartPanel::MenuRT, "the menu button's image, faded in with the panel")
      .field("Cam", &StartPanel::Cam,
             "the flying camera: moved to layer 2 when the panel is to be shown")
      .state("Stat", &StartPanel::Stat, "the fade-in is running");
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

// During the wait the root is still inactive, so its state alone would report a free screen;
// !shown_ covers that gap. Once shown, the root's own state decides, and disabling it releases the
// screen.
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
    // The freeze has to wait for full alpha, because the fade itself runs on physics steps.
    world().set_time_scale(0);
    // Cleared so that later steps do not set the time scale back to 0 after a button has resumed
    // the game.
    Stat = false;
  }
}

}  // namespace tf
