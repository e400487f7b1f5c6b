/*
 * Steps a ring of menu pages and animates the medal of the page in view. on_press copies the
 * central index, then a two-step routine runs slide and later settle. The button works on its own
 * copy of the index, and the central one follows in settle. settle only sets ThisMedReset;
 * fixed_update carries out the fade over the following physics steps.
 */
#include "game/menu/Base.h"

#include "engine/audio/SoundSource.h"
#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "game/common/Fade.h"
#include "game/common/Lookup.h"
#include "game/menu/BasisWay.h"

namespace tf {

namespace {

constexpr float kMedalStep = 0.1f;     // medal alpha and fill amount per physics step
constexpr float kPressAlpha = 0.9f;    // PontWay must be above this for a press to count
constexpr double kSettleWait = 0.333;  // seconds of game time between the two routine steps

}  // namespace

void Base::reflect(TypeBuilder<Base>& b) {
  b.field("AssembleInt", &Base::AssembleInt,
          "central: page in view (designer's start page); button: copy")
      .field("ObjectAssemble", &Base::ObjectAssemble,
             "object carrying the central carousel component")
      .field("TapUp", &Base::TapUp, "this button pages forward")
      .field("TapDown", &Base::TapDown, "this button pages back")
      .state("NoLooper", &Base::NoLooper, "the button accepts a press")
      .field("Rooms", &Base::Rooms, "the pages in ring order")
      .field("aRight1", &Base::aRight1, "paging forward: clip of the arriving page")
      .field("aRight2", &Base::aRight2, "paging forward: clip of the leaving page")
      .field("aLeft1", &Base::aLeft1, "paging back: clip of the leaving page")
      .field("aLeft2", &Base::aLeft2, "paging back: clip of the arriving page")
      .field("SoundL", &Base::SoundL, "played when paging back")
      .field("SoundR", &Base::SoundR, "played when paging forward")
      .field("StarsRe", &Base::StarsRe,
             "per page: the preference key of its medal value, or \"Non\"")
      .field("Med", &Base::Med, "the medal image")
      .field("MedSprites", &Base::MedSprites, "medal sprite by medal value (0..3)")
      .state("ThisMed", &Base::ThisMed, "medal value of the page in view")
      .state("ThisMedReset", &Base::ThisMedReset,
             "medal animation: 0 idle, 1 swap, 2 fade in, -1 hide")
      .field("PontWay", &Base::PontWay, "presses are taken only while its alpha is above 0.9")
      .field("WayObject", &Base::WayObject, "carries the BasisWay position marker")
      .op("AssembleFA", &Base::AssembleFA)
      .op("AssembleFD", &Base::AssembleFD);
}

void Base::AssembleFA() {
  // With 4 pages, page 3 gives next = 4, which wraps to 0, while page 1 simply becomes 2.
  int32_t next = AssembleInt + 1;
  AssembleInt = next >= static_cast<int32_t>(Rooms.size()) ? 0 : next;
}

void Base::AssembleFD() {
  // With 4 pages, page 0 wraps to 3. The size is cast before the subtraction, so an empty ring
  // gives -1 instead of a wrapped unsigned number.
  AssembleInt = AssembleInt <= 0 ? static_cast<int32_t>(Rooms.size()) - 1 : AssembleInt - 1;
}

int32_t Base::medal_value(int32_t page) const {
  return object().world().prefs().get_int(StarsRe.at(page));
}

void Base::start() {
  ThisMed = medal_value(0);
  if (object().name() != "Canvas Menu") Med->sprite = MedSprites.at(ThisMed);
}

void Base::on_press() {
  if (PontWay->alpha() <= kPressAlpha || !NoLooper) return;
  // Cleared before the routine starts and set again in settle, so a second press on this button
  // during the wait is dropped. The flag belongs to this button alone.
  NoLooper = false;
  // The button's own copy may be out of date because another button can have paged since, so slide
  // must start from the central index.
  AssembleInt = component_of<Base>(*ObjectAssemble, "ObjectAssemble").AssembleInt;
  if (TapUp) page("UpBlockF", aRight2, aRight1, true, "SoundR", SoundR);
  if (TapDown) page("DownBlockF", aLeft1, aLeft2, false, "SoundL", SoundL);
  BasisWay& way = component_of<BasisWay>(*WayObject, "WayObject");
  // slide has already stepped AssembleInt by now, so this is the arriving page. Setting the target
  // before page() would send the marker to the leaving one.
  way.GoInNew = static_cast<float>(AssembleInt);
  way.ResetPosition();
}

void Base::page(const char* routine, const AnimClipRef& leave, const AnimClipRef& arrive,
                bool forward, const char* sound_field, const SoundRef& sound) {
  // The clips are captured by reference. on_press passes fields of this component, which outlive
  // the call; a temporary passed here would dangle once the function returns.
  start_routine(routine,
                Routine()
                    .then([this, &leave, &arrive, forward] { slide(leave, arrive, forward); })
                    .wait(kSettleWait)
                    .then([this, forward] { settle(forward); }));
  component_of<SoundSource>(object(), sound_field).play_once(sound);
}

void Base::slide(const AnimClipRef& leave, const AnimClipRef& arrive, bool forward) {
  Rooms.at(AssembleInt)->play(leave.name());
  if (forward)
    AssembleFA();
  else
    AssembleFD();
  Rooms.at(AssembleInt)->play(arrive.name());
}

void Base::settle(bool forward) {
  // AssembleInt is this button's copy, already stepped by slide, so the key and the medal value
  // belong to the arriving page.
  const std::string& key = StarsRe.at(AssembleInt);
  ThisMed = medal_value(AssembleInt);
  NoLooper = true;
  ThisMedReset = key != "Non" ? 1 : -1;
  // This later paging takes the medal over: an earlier button's fade on the same image stops
  // where it is, so the two never pull its alpha both ways and the medal ends on this page.
  for (Base* other : world().find_components<Base>())
    if (other != this && Med.get() && other->Med.get() == Med.get()) other->ThisMedReset = 0;
  // The central index moves only now, by the same wrap rule, and so lags the button's copy during
  // the wait.
  Base& central = component_of<Base>(*ObjectAssemble, "ObjectAssemble");
  if (forward)
    central.AssembleFA();
  else
    central.AssembleFD();
}

// One medal fade step: `delta` of fill amount, then of alpha.
void Base::fade_medal(float delta) {
  Image& medal = *Med;
  add_fill(medal, delta);
  add_alpha(medal, delta);
}

void Base::fixed_update() {
  // The order of the three tests matters: state 1 can turn into 2 here and make its first fade-in
  // step below without losing a physics step. Alpha is compared with > and < because repeated
  // steps of 0.1 need not land exactly on 0 or 1.
  if (ThisMedReset == 1) {
    if (Med->alpha() > 0) {
      fade_medal(-kMedalStep);
    } else {
      ThisMedReset = 2;
      // ThisMed was set in settle before the state became 1, so the sprite changes while the medal
      // is invisible.
      Med->sprite = MedSprites.at(ThisMed);
    }
  }
  if (ThisMedReset == 2) {
    if (Med->alpha() < 1)
      fade_medal(kMedalStep);
    else
      ThisMedReset = 0;
  }
  if (ThisMedReset == -1) {
    if (Med->alpha() > 0)
      fade_medal(-kMedalStep);
    else
      ThisMedReset = 0;
  }
}

}  // namespace tf
