// Scripts of the headless runner: a JSON array of steps, each an object naming one command.
// The format is described in docs/runner.md. Parsing checks the shape of every step before
// anything runs; names of objects, components and fields are checked when the step runs.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace tf::app {

// Frames one "frames" or "steps" step may run (about 4.6 hours of game at 60 frames a
// second); "dt" lies in [0, World::kMaxFrameTime].
constexpr long long kMaxStepFrames = 1'000'000;

struct Step {
  enum class Kind {
    Frames,        // count frames of dt seconds (dt < 0: the world's fixed step)
    Steps,         // count frames of exactly one fixed step
    Press,         // queue a press at point
    PressOn,       // queue a press on object
    Pointer,       // move the pointer to point
    Set,           // object.component.field = value
    SetTransform,  // object's position / rotation / local_scale
    SetEnabled,    // object.component enabled flag = flag
    SetActive,     // object active flag = flag
    TimeScale,     // number
    Gravity,       // vector
    Quality,       // count
    Dump,          // objects (all_objects: every object), fields
    Load,          // scene name
    Call,          // object.component.op(arg)
    Screenshot,    // name: PNG file of the scene as it is now
    Focus,         // flag: the window has the focus (false: suspended, as a window out of focus)
  };
  Kind kind = Kind::Frames;
  std::size_t index = 0;  // position in the script, counted from 0
  std::string command;    // the command's key, for messages
  long long count = 0;
  double dt = -1;
  double number = 0;
  bool flag = false;
  Vec2 point;
  Vec3 vector;
  std::optional<Vec3> position, rotation, scale;  // SetTransform: world position, Euler degrees
  std::string object, component, name;            // name: field, operation or scene
  nlohmann::json value;
  bool has_arg = false;
  int arg = 0;
  bool all_objects = true;
  std::vector<std::string> objects;
  bool fields = true;
};

// Parses script text; `source` names it in messages. Returns an error text, empty on success.
std::string parse_script(const std::string& source, const std::string& text,
                         std::vector<Step>& out);

// "script step 3 (set)": how messages name a step.
std::string step_label(const Step& s);

}  // namespace tf::app
