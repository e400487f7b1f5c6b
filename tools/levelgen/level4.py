"""Level 4, the works with the gravity off: balls fly straight, broken glass floats away, and
the drifting mine comes in. No droppers (nothing falls); more crates that pay for a press."""

from level import (AMBER, BLUE, GOLD, GREEN, MAGENTA, ORANGE, RED, STEEL, TEAL, VIOLET,
                   rooms)

LEVEL = "Level4"
GRAVITY = "none"

SPEED = 0.25
ANIM_SPEED = [[0, 0, 0.08, 0.08], [0.5, 0.065, 0.13, 0.13], [1, 0.14, 0.13, 0.13]]
CONVERTATION = 5.2
TOP_UP = 9

FINISH_Z = 820.0   # 14 rooms
GLIDE = 30.0
RESET_SHIFT = 300.0

ROOMS = rooms(
    ("Airlock", "corridor", STEEL, "g@20 g@32 mine@44 float@26"),
    ("Drift", "corridor", TEAL, "g@10 mine@22 g@34 slide@48 flash@16"),
    ("Weights", "corridor", VIOLET, "g@10 orbit@22 g@34 box@28"),
    ("Tanks", "corridor", RED, "g@10 bomb@22 g@42 pane@52 barrel@28"),
    ("Tube", "tube", None, "roll@6 g@16 spin@28 g@38 mine@50"),
    ("Stores", "corridor", AMBER, "g@10 box@18 launch@28 g@38 orbit@50"),
    ("Hold", "corridor", BLUE, "g@10 mine@22 g@34 crush@46 reset@40 float@28"),
    ("Garden", "corridor", GREEN, "g@10 spin-@22 box@30 g@36 slide@50 flash@16"),
    ("Reactor", "corridor", MAGENTA, "g@10 orbit@22 g@34 bomb@46 cube@28"),
    ("Tube", "tube", None, "roll@6 g@16 g@38 crush@50"),
    ("Foundry", "corridor", ORANGE, "g@10 slide@22 g@34 orbit@46 box@40"),
    ("Yard", "corridor", AMBER, "g@10 launch@22 g@42 rope@28"),
    ("Gatehouse", "corridor", GOLD, "g@10 orbit@22 g@34 crush@46 flash@16"),
    ("FinishHall", "finish", STEEL, "g@20 g@36"),
)
