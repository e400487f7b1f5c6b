/*
 * Maps DOM key names to keys and keys to game actions; an unmatched name becomes Key::Other, which
 * yields KeyAction::None.
 */
#include "engine/platform/Keys.h"

namespace tf {

KeyAction key_action(Key key) {
  switch (key) {
    case Key::Escape:
    case Key::P:
      return KeyAction::Pause;
    case Key::Space:
    case Key::Enter:
      return KeyAction::Throw;
    case Key::Left:
      return KeyAction::PagePrevious;
    case Key::Right:
      return KeyAction::PageNext;
    case Key::Back:
      return KeyAction::Back;
    case Key::Other:
      break;
  }
  // With no default label, compilers can warn when a new Key lacks a case.
  return KeyAction::None;
}

Key key_from_dom_name(std::string_view name) {
  if (name == "Escape" || name == "Esc") return Key::Escape;
  // DOM names reflect Shift and Caps Lock, and the comparison is case-sensitive, so both forms are
  // needed.
  if (name == "p" || name == "P") return Key::P;
  if (name == " " || name == "Spacebar") return Key::Space;
  if (name == "Enter") return Key::Enter;
  if (name == "ArrowLeft" || name == "Left") return Key::Left;
  if (name == "ArrowRight" || name == "Right") return Key::Right;
  if (name == "BrowserBack" || name == "GoBack") return Key::Back;
  return Key::Other;
}

}  // namespace tf
