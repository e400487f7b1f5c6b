// The game in a browser page: a WebGL 2 context on the page's canvas, the canvas sized to its
// box times the device pixel ratio, touch (the first finger) and the mouse as the pointer, the
// page's safe-area insets (notches, rounded corners) handed to the UI as the canvas's insets,
// keys and the back button as key actions, the world suspended while the tab is hidden or the
// phone is held sideways (the page shows its "turn your phone" hint then), a screen wake lock
// while `keep_awake` says so, and the browser's frame loop driving World::frame.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/platform/Keys.h"

namespace tf {

class Content;
class World;

struct WebPageOptions {
  std::string canvas = "#canvas";  // CSS selector of the canvas
  // Device pixels per CSS pixel are capped here (battery and fill rate on dense screens).
  double max_pixel_ratio = 2;
  bool audio = true;  // OpenAL on Web Audio (silent until the first tap or key)
  // Frames of exactly 1/60 s whatever the display's rate (frame-time measurements).
  bool fixed_dt = false;
  // Called before every frame that advances the world.
  std::function<void(World&)> before_frame;
  // A key or the back button (a history entry is kept while the game runs, so going back
  // never leaves the page): the action the key mapping gives. Null: keys do nothing.
  std::function<void(World&, KeyAction)> on_key;
  // Asked twice a second: true holds a screen wake lock (a level runs), false releases it.
  std::function<bool(const World&)> keep_awake;
};

// Takes over the world and its content (they live as long as the page) and starts the frame
// loop; returns at once. False with `error` set when the canvas has no WebGL 2 context (the
// page then shows its message for browsers without WebGL 2).
bool start_web_page(std::unique_ptr<Content> content, std::unique_ptr<World> world,
                    const WebPageOptions& options, std::string& error);

// The running page's world (null before start_web_page), for the page's test hooks.
World* web_page_world();

// Average milliseconds per frame over the frames since the last reset: the world's work
// (World::frame and particles) and the renderer's draw calls, and the frame count.
struct WebFrameStats {
  double work_ms = 0, draw_ms = 0;
  int frames = 0;
};
WebFrameStats web_frame_stats(bool reset);

}  // namespace tf
