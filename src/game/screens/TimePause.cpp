/*
 * Queues a single routine in start() that waits and then enables the object; TimeActive is read as
 * that routine is built.
 */
#include "game/screens/TimePause.h"

namespace tf {

void TimePause::reflect(TypeBuilder<TimePause>& b) {
  b.field("TimeActive", &TimePause::TimeActive,
          "seconds of game time before ObjectActive is enabled")
      .field("ObjectActive", &TimePause::ObjectActive, "the object to enable");
}

void TimePause::start() {
  start_routine("iStart",
                Routine().wait(TimeActive).then([this] { ObjectActive->set_active(true); }));
}

}  // namespace tf
