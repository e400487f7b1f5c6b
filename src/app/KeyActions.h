// What the game's keys do (engine/platform/Keys.h names them), carried out as the player's own
// taps would: a press queued on the button that does it, so the UI takes it as it takes a tap
// (sound, fades and refusals included). Shared by the window and the browser page.
#pragma once

#include "engine/platform/Keys.h"

namespace tf {
class World;
}

namespace tf::app {

// Queues the press that carries out `action` in the scene now running; false when the scene
// has nothing that does it (a key the screen ignores, as a tap beside every button would be):
//   Pause         the pause button, or on the pause table its continue button
//   Back          the pause button, or on the pause table its menu button
//   Throw         the centre of the screen, while a level runs (not on a table or panel)
//   PagePrevious  the menu's previous-page arrow; PageNext its next-page arrow
bool apply_key_action(World& world, KeyAction action);

// A level runs: its pause button is there and live, no pause table is up, time moves and the
// world is not suspended. The page holds a screen wake lock while this holds.
bool level_running(const World& world);

}  // namespace tf::app
