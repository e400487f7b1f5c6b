// The keys the game answers to, named apart from any window system's codes, and what each one
// asks of the game. The window (GLFW) and the browser page translate their own key codes into
// `Key` and hand key_action()'s answer to the application; one table serves both.
#pragma once

#include <string_view>

namespace tf {

enum class Key { Escape, P, Space, Enter, Left, Right, Back, Other };

enum class KeyAction {
  None,
  Pause,         // pause the run, or continue it from the pause table
  Throw,         // throw at the centre of the screen (a tap there)
  PagePrevious,  // the menu's previous page
  PageNext,      // the menu's next page
  Back,          // a phone's back button: pause the run; on the pause table, to the menu
};

// Escape and P: Pause; Space and Enter: Throw; Left and Right: PagePrevious and PageNext;
// Back: Back; anything else: None.
KeyAction key_action(Key key);

// The key a browser's KeyboardEvent.key names ("Escape", "p" or "P", " ", "Enter",
// "ArrowLeft", "ArrowRight", "BrowserBack", "GoBack"); Other for the rest.
Key key_from_dom_name(std::string_view name);

}  // namespace tf
