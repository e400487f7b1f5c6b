// Content check of the hazard hit's shake, run by `tapflight check` after the engine's own:
// the roll turns of every `Badly.ShakeTurns` (on a component or in a template instance's
// overrides) add up to zero within 0.001 degrees, so that a shake leaves the camera's roll as
// it found it. Each error reads "file: /json/pointer: what is wrong".
#pragma once

#include <string>
#include <vector>

namespace tf {

class Content;

std::vector<std::string> check_shake_turns(const Content& content);

}  // namespace tf
