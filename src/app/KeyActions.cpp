/*
 * Turns a key action into a press queued at the screen point of the object that handles it.
 * Objects are looked up by path ending on each call, so nothing is remembered between scenes.
 * Whether the pause table is up picks the button for Pause and Back, and through level_running it
 * also blocks Throw.
 */
#include "app/KeyActions.h"

#include <string>

#include "app/ScreenPoint.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace tf::app {

namespace {

// The HUD's and the menu's objects the keys press, by the end of their paths.
constexpr const char* kPauseButton = "PauseButton";
constexpr const char* kPauseTable = "PauseTable";
constexpr const char* kContinue = "PauseTable/PauseButtons/Continue";
constexpr const char* kToMenu = "PauseTable/PauseButtons/Menu";
constexpr const char* kPagePrevious = "PagePrev";
constexpr const char* kPageNext = "PageNext";

// The first live object whose path is `tail` or ends in "/tail".
Object* live(const World& w, const std::string& tail) {
  for (Object* o : w.objects()) {
    if (!o->active_in_hierarchy()) continue;
    std::string p = o->path();
    // "PauseButton" matches "HUD/PauseButton" but not "HUD/MyPauseButton". The size test comes
    // first so that the index of the '/' cannot wrap below zero.
    if (p == tail ||
        (p.size() > tail.size() && p.compare(p.size() - tail.size(), tail.size(), tail) == 0 &&
         p[p.size() - tail.size() - 1] == '/'))
      return o;
  }
  return nullptr;
}

bool press_on(World& w, const char* tail) {
  Object* o = live(w, tail);
  Vec2 p;
  std::string why;
  // The null test must precede `*o`. A missing object and one without a screen point both give
  // false; `why` is dropped.
  if (!o || !screen_point_of(w, *o, p, why)) return false;
  w.input().queue_press(p);
  return true;
}

bool table_up(const World& w) { return live(w, kPauseTable) != nullptr; }

}  // namespace

bool level_running(const World& w) {
  return !w.suspended() && w.time_scale() > 0 && live(w, kPauseButton) && !table_up(w);
}

bool apply_key_action(World& w, KeyAction action) {
  switch (action) {
    case KeyAction::Pause:
      return press_on(w, table_up(w) ? kContinue : kPauseButton);
    case KeyAction::Back:
      return press_on(w, table_up(w) ? kToMenu : kPauseButton);
    case KeyAction::Throw:
      if (!level_running(w)) return false;
      w.input().queue_press({w.input().screen_width() / 2, w.input().screen_height() / 2});
      return true;
    case KeyAction::PagePrevious:
      return press_on(w, kPagePrevious);
    case KeyAction::PageNext:
      return press_on(w, kPageNext);
    case KeyAction::None:
      break;
  }
  return false;
}

}  // namespace tf::app
