"""The tutorial: writes content/scenes/Tutorial.json (and the shared kit) from the recipe
below, in the level's unshifted coordinates (see level.py).

    python3 tools/levelgen/tutorial.py

A short, slow corridor with one hazard at its end. Timeline at about 7.5 units a second:
message one ("tap to throw") comes up at 3 s, as the four counting glass targets come into
reach (z 56 to 90); message two ("press the glowing crate") comes up TIME_TAP_BOX seconds
later, as the first tap crate comes into view (z 145, a second one at 168); the closing
message shows five seconds after the press, well before the only hazard (a pane at z 215)
and the finish (z 260). The reserve drains by about 64 over the flight and every glass target
gives 15 back, so only the pane can make it tight.
"""

import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from level import (AMBER, BLUE, GOLD, GREEN, TEAL, Recipe, flash, glass, pane, prop,  # noqa: E402
                   tap_crate, write)

TIME_TAP_BOX = 12  # seconds from message one to message two

ROOMS = [
    ("Welcome", "corridor", BLUE, [
        prop("float", 2.3, 3.3, 28), prop("float", -2.4, 3.6, 44),
    ]),
    ("Glasshouse", "corridor", TEAL, [
        glass(-1.6, 2.7, 56, lessons=True), glass(1.7, 1.6, 66, lessons=True),
        glass(-1.7, 1.5, 78, lessons=True), glass(1.6, 2.9, 90, lessons=True),
        flash(60),
    ]),
    ("Crates", "corridor", GREEN, [
        tap_crate(-2.3, 145), glass(1.8, 2.8, 156), tap_crate(2.3, 168),
        flash(125),
    ]),
    ("Approach", "corridor", AMBER, [
        glass(1.8, 3.0, 185), glass(-1.9, 1.4, 200), pane(215), glass(1.7, 1.5, 226),
        flash(190),
    ]),
    ("FinishHall", "finish", GOLD, [
        glass(-1.8, 2.8, 240), glass(1.8, 1.6, 250),
    ]),
]

RECIPE = Recipe(
    level="Tutorial",
    next_level_index=1,
    distance_key="TutorialDistance",
    stars_key="TutorialStars",
    speed=0.14,
    anim_speed=[[0, 0, 0.04, 0.04], [1, 0.04, 0.04, 0.04]],
    convertation=4.0,
    top_up=15,
    finish_z=260.0,
    glide=30.0,
    rooms=ROOMS,
    with_tutorial=True,
    tutorial={"": {"components": {"Lessons": {"TimeTapBox": TIME_TAP_BOX}}}},
)

if __name__ == "__main__":
    write(RECIPE)
