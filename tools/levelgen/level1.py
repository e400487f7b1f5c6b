"""Level 1, the first level of the works (group 1): every hazard kind of the works once or
twice, plenty of glass, one barrel roll.

Balance (measured with `tapflight balance`, see tests/game/level): the reserve drains by
DoubleSpeed / CONVERTATION per physics step, about 230 over the whole flight (700 units in
about 57 s); each of the 26 glass targets gives TOP_UP back (at most 100 is kept); every hazard
flown into costs 40 and a star. A run that breaks most glass and shoots every hazard away
finishes with three stars and reserve to spare; one that breaks no glass runs dry near 43
percent even without a hazard hit; a run without a single throw meets the first two hazards
head on and runs dry at the second, 20 percent in.
"""

from level import (AMBER, BLUE, GOLD, GREEN, MAGENTA, ORANGE, RED, STEEL, TEAL, VIOLET,
                   bomb, crate, dropper, flash, glass, launcher, pane, prop, reset, roll, slider,
                   spinner)
from level import T

LEVEL = "Level1"
GRAVITY = "normal"

# Flight: speed + AnimSpeed(z / FINISH_Z), world units per physics step (50 per second).
SPEED = 0.2
ANIM_SPEED = [[0, 0, 0.06, 0.06], [0.5, 0.05, 0.09, 0.09], [1, 0.1, 0.1, 0.1]]
CONVERTATION = 3.0   # flight speed per step / CONVERTATION = reserve drain per step
TOP_UP = 10          # reserve given by each glass target

FINISH_Z = 700.0            # the finish line: 100 percent (SystemKilling.MaxDistance)
GLIDE = 30.0                # the finish glide ends GLIDE beyond the line (Finish.ReserveDist)
RESET_Z = 398.0             # the reset trigger
RESET_SHIFT = 300.0         # how far it moves the world back (ResetFloat.DeleteFloat)

ROOMS = [
    # name, geometry, palette, [(extra) corridor pieces], items
    ("Hangar", "corridor", BLUE, [
        glass(-1.7, 2.7, 24), glass(1.8, 1.4, 40),
        prop("float", 2.3, 3.3, 32),
    ]),
    ("Gate", "corridor", TEAL, [
        glass(1.8, 3.0, 64), pane(82), glass(-1.9, 1.3, 98),
        flash(75),
    ]),
    ("Turbine", "corridor", VIOLET, [
        glass(-1.9, 3.0, 122), spinner(142), glass(1.9, 1.4, 156),
        prop("glowcube", 2.5, 0.55, 128), prop("float", -2.4, 3.6, 150), flash(135),
    ]),
    ("Workshop", "corridor", AMBER, [
        glass(-1.8, 2.8, 184), launcher(202, vel=[10, -2.5, 1], box_at=(2.6, 202)),
        glass(1.7, 3.2, 216), prop("rope", -1.8, T.CEIL, 224), flash(195),
    ]),
    ("Furnace", "corridor", RED, [
        glass(2.0, 2.8, 242), bomb(258), glass(-2.0, 1.5, 268), slider(282),
        prop("barrel", -2.6, 0.62, 250), flash(255),
    ]),
    ("Tube", "tube", None, [
        roll(296),
        glass(1.6, T.CAM_Y + 1.6, 308), glass(-2.1, T.CAM_Y + 0.6, 320),
        glass(0.6, T.CAM_Y - 2.0, 331), pane(344),
    ]),
    ("Depot", "corridor", STEEL, [
        glass(1.9, 1.3, 360), crate(-2.5, 366, press=True), prop("fan", T.HALF_W - 0.25, 2.6, 372,
                                                                   rot=(0, 90, 0)),
        dropper(386, release_z=377), glass(-1.8, 3.1, 394),
        reset(RESET_Z), flash(380),
    ]),
    ("Garden", "corridor", GREEN, [
        glass(2.0, 3.0, 420), crate(-2.5, 428, press=True), spinner(442, speed=-3.2),
        glass(-2.0, 1.4, 452), pane(466), prop("glowcube", 2.5, 0.55, 458),
        flash(435),
    ]),
    ("Reactor", "corridor", MAGENTA, [
        glass(1.8, 1.3, 480), launcher(498, vel=[0, 5, 14]), glass(-1.8, 3.0, 508),
        slider(522), glass(0.0, 4.0, 527), prop("rope", 1.9, T.CEIL, 490), flash(495),
    ]),
    ("Foundry", "corridor", ORANGE, [
        glass(-2.0, 3.0, 540), bomb(556), glass(2.0, 1.5, 568), pane(582),
        prop("barrel", 2.6, 0.62, 574), prop("float", -2.3, 3.5, 560), flash(555),
    ]),
    ("Approach", "corridor", GOLD, [
        glass(2.0, 3.0, 598), spinner(614, speed=3.5), glass(-2.0, 1.4, 628), pane(642),
        flash(615),
    ]),
    ("FinishHall", "finish", STEEL, [
        glass(1.8, 3.2, 672), glass(-1.8, 1.5, 686),
    ]),
]
