// The tutorial's timed messages. One class, two roles chosen by `TapBox`:
// - the controller (`TapBox` clear), one per tutorial level on its UI: three seconds after the
//   level starts it shows message one over the line image and keeps it up until `Message`
//   (glass targets that count, see Crash) reaches 2; `TimeTapBox` seconds after message one
//   appeared it shows message two and keeps it up until `MessageBox` (tap box presses) reaches
//   1; five seconds after message two has gone it shows the closing message for a second, fades
//   it out and disables its own object;
// - a tap box (`TapBox` set), on any object with a collider: a press adds 1 to `MessageBox` of
//   the controller `SendCall`. A tap box never fades and starts no routine.
//
// Fades move the line image's alpha by 0.05 per rendered frame (game time plays no part, so
// they go on at time scale 0) and never clamp it; the message text copies the line's colour,
// either after the step (line-led: messages one and two fading in, message one fading out) or
// before it (text-led, one frame behind: message two fading out, the closing message). The
// waits are game time and stand still at time scale 0. The line and the three texts are
// expected to start disabled and transparent.
#pragma once

#include <cstdint>

#include "engine/content/Registry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace tf {

class Lessons : public Component {
 public:
  static constexpr const char* kTypeName = "Lessons";
  static void reflect(TypeBuilder<Lessons>& b);

  ObjRef LinePGO;  // carries the line's Image: the messages' backing, whose colour every fade steps
  ObjRef TextPGO;  // carries the Text of message one (throw at the glass)
  ObjRef TextTGO;  // carries the Text of message two (press a tap box)
  ObjRef TextGGO;  // carries the Text of the closing message
  int32_t Message = 0;     // tutorial targets broken so far (added by Crash); never reset
  int32_t MessageBox = 0;  // tap box presses so far (added by tap boxes); never reset
  int32_t TimeTapBox = 0;  // whole seconds from message one appearing to message two appearing
  bool TapBox = false;     // false: the controller; true: a tap box
  Ref<Lessons> SendCall;   // tap box only: the controller that counts its presses

  // A tap box counts a press on the controller; on the controller it does nothing. Bindable.
  void OnTouchDown();

  void start() override;
  void update() override;
  void on_press() override;

 private:
  // 0 idle (a routine is waiting), 1 message one in / waiting for targets, 2 message one out,
  // 3 message two in, 4 waiting for a tap box, 6 message two out, 7 closing in, 8 closing out.
  int32_t Process = 0;

  void TimePause();  // disables message one
  // The line's alpha += d, then `text` takes the line's colour.
  void line_led(float d, const ObjRef& text);
  // `text` takes the line's colour, then the line's alpha += d.
  void text_led(float d, const ObjRef& text);
};

}  // namespace tf
