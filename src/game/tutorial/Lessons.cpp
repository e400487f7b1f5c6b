/*
 * Leads the player through the tutorial messages with a small state machine. Routines waiting on
 * game time write Process; update() does the fade or the check belonging to that value, then moves
 * on by itself or parks Process at 0 until a routine sets it again. The fades share one line
 * image, whose colour the texts copy. Tap boxes are instances of the same class that only add to
 * the controller's MessageBox.
 */
#include "game/tutorial/Lessons.h"

#include "engine/ui/Ui.h"
#include "game/common/Fade.h"
#include "game/common/Lookup.h"

namespace tf {

namespace {

constexpr float kFadeStep = 0.05f;    // alpha per rendered frame
constexpr double kFirstMessage = 3;   // seconds of game time before message one
constexpr double kBeforeFadeOut = 2;  // from the second target to message one fading out
constexpr double kBeforeClosing = 5;  // from message two gone to the closing message
constexpr double kClosingShown = 1;   // the closing message stays up this long

}  // namespace

void Lessons::reflect(TypeBuilder<Lessons>& b) {
  b.field("LinePGO", &Lessons::LinePGO,
          "carries the line's Image: the messages' backing, whose colour every fade steps")
      .field("TextPGO", &Lessons::TextPGO, "carries the Text of message one (throw at the glass)")
      .field("TextTGO", &Lessons::TextTGO, "carries the Text of message two (press a tap box)")
      .field("TextGGO", &Lessons::TextGGO, "carries the Text of the closing message")
      .state("Process", &Lessons::Process,
             "0 idle (a routine is waiting), 1 message one in / waiting for targets, 2 message one "
             "out, 3 message two in, 4 waiting for a tap box, 6 message two out, 7 closing in, 8 "
             "closing out.")
      .state("Message", &Lessons::Message,
             "tutorial targets broken so far (added by Crash); never reset")
      .state("MessageBox", &Lessons::MessageBox,
             "tap box presses so far (added by tap boxes); never reset")
      .field("TimeTapBox", &Lessons::TimeTapBox,
             "whole seconds from message one appearing to message two appearing")
      .field("TapBox", &Lessons::TapBox, "false: the controller; true: a tap box")
      .field("SendCall", &Lessons::SendCall, "tap box only: the controller that counts its presses")
      .op("OnTouchDown", &Lessons::OnTouchDown);
}

void Lessons::start() {
  if (TapBox) return;
  start_routine("iStart", Routine()
                              .wait(kFirstMessage)
                              .then([this] {
                                LinePGO->set_active(true);
                                TextPGO->set_active(true);
                                Process = 1;
                              })
                              .wait(static_cast<double>(TimeTapBox))
                              .then([this] {
                                TextTGO->set_active(true);
                                Process = 3;
                              }));
}

void Lessons::line_led(float d, const ObjRef& text) {
  Image& line = image_of(LinePGO);
  add_alpha(line, d);
  text_of(text).color = line.color;
}

void Lessons::text_led(float d, const ObjRef& text) {
  Image& line = image_of(LinePGO);
  text_of(text).color = line.color;
  add_alpha(line, d);
}

void Lessons::update() {
  if (TapBox) return;
  // Each block sees Process as the block before it left it, so one frame may pass through
  // several (3 -> 4 -> 6).
  if (Process == 1) {
    if (image_of(LinePGO).alpha() < 1) {
      // Message is not looked at until the line is fully in, but targets broken earlier still
      // count.
      line_led(kFadeStep, TextPGO);
    } else if (Message >= 2) {
      // Parked at 0 so that this block does not start the routine again on every frame of the
      // wait.
      Process = 0;
      start_routine("TimePause4", Routine().wait(kBeforeFadeOut).then([this] { Process = 2; }));
    }
  }
  if (Process == 2) {
    if (image_of(LinePGO).alpha() > 0) {
      line_led(-kFadeStep, TextPGO);
    } else {
      // No routine is started here: the one from start() sets Process to 3. The line object stays
      // enabled for message two.
      TimePause();
      Process = 0;
      return;
    }
  }
  if (Process == 3) {
    if (image_of(LinePGO).alpha() < 1)
      line_led(kFadeStep, TextTGO);
    else
      Process = 4;
  }
  // A press made before message two is fully in is already counted, so the fade-out then begins in
  // the frame that ends the fade-in.
  if (Process == 4 && MessageBox >= 1) Process = 6;
  if (Process == 6) {
    if (text_of(TextTGO).color.a > 0) {
      text_led(-kFadeStep, TextTGO);
    } else {
      Process = 0;
      start_routine("TimePause3", Routine().wait(kBeforeClosing).then([this] { Process = 7; }));
      TextTGO->set_active(false);
      // Enabled a whole wait before its fade begins, so the text has to be transparent already.
      TextGGO->set_active(true);
    }
  }
  if (Process == 7) {
    if (text_of(TextGGO).color.a < 1) {
      text_led(kFadeStep, TextGGO);
    } else {
      Process = 0;
      start_routine("TimePause2", Routine().wait(kClosingShown).then([this] { Process = 8; }));
    }
  }
  if (Process == 8) {
    if (text_of(TextGGO).color.a > 0) {
      text_led(-kFadeStep, TextGGO);
    } else {
      Process = 0;
      TextGGO->set_active(false);
      LinePGO->set_active(false);
      object().set_active(false);  // the tutorial is over
    }
  }
}

void Lessons::TimePause() { TextPGO->set_active(false); }

void Lessons::on_press() { OnTouchDown(); }

void Lessons::OnTouchDown() {
  // The count goes to the controller's instance, not this one; its update() asks for at least one
  // press.
  if (TapBox) SendCall->MessageBox += 1;
}

}  // namespace tf
