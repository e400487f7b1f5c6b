"""The tutorial (index 0): a short, slow corridor with one hazard at its end, and the
tutorial's timed messages.

Timeline at about 7.5 units a second: message one ("tap to throw") comes up at 3 s, as the four
counting glass targets come into reach (z 56 to 90); message two ("press the glowing crate")
comes up TIME_TAP_BOX seconds later, as the first tap crate comes into view (z 145, a second one
at 168); the closing message shows five seconds after the press, well before the only hazard (a
pane at z 215) and the finish (z 260). The reserve drains by about 37 over the flight and every
glass target gives 15 back: the tutorial teaches and does not punish, so even a run without a
single throw, the pane flown into, reaches the finish.
"""

from level import AMBER, BLUE, GOLD, GREEN, TEAL, flash, glass, pane, prop, tap_crate

LEVEL = "Tutorial"
GRAVITY = "normal"
WITH_TUTORIAL = True

TIME_TAP_BOX = 12  # seconds from message one to message two
TUTORIAL = {"": {"components": {"Lessons": {"TimeTapBox": TIME_TAP_BOX}}}}

SPEED = 0.14
ANIM_SPEED = [[0, 0, 0.04, 0.04], [1, 0.04, 0.04, 0.04]]
CONVERTATION = 7.0
TOP_UP = 15

FINISH_Z = 260.0
GLIDE = 30.0
RESET_SHIFT = 0.0  # no reset trigger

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
