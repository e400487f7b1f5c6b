"""Level 2, the works: the crusher comes in (a slab across the whole width: shoot it or lose
reserve), the rooms hold more hazards, two barrel rolls, and a crate that pays for a press."""

from level import (AMBER, BLUE, GOLD, GREEN, ORANGE, RED, STEEL, TEAL, VIOLET, rooms)

LEVEL = "Level2"
GRAVITY = "normal"

SPEED = 0.22
ANIM_SPEED = [[0, 0, 0.07, 0.07], [0.5, 0.055, 0.1, 0.1], [1, 0.11, 0.1, 0.1]]
CONVERTATION = 3.0
TOP_UP = 10

FINISH_Z = 760.0   # 13 rooms: the finish room is the last
GLIDE = 30.0
RESET_SHIFT = 300.0

ROOMS = rooms(
    ("Loading", "corridor", BLUE, "g@22 pane@30 g@36 float@30 pane@48"),
    ("Press", "corridor", TEAL, "g@12 pane@26 g@38 flash@20 crush@52"),
    ("Coils", "corridor", VIOLET, "g@10 spin@24 g@36 cube@18 slide@50"),
    ("Store", "corridor", AMBER, "g@12 box@20 slide@24 g@30 launch@42 rope@34"),
    ("Smelter", "corridor", RED, "g@10 bomb@24 g@36 crush@50 barrel@30 flash@15"),
    ("Tube", "tube", None, "roll@6 g@18 g@30 pane@44 g@52"),
    ("Depot", "corridor", STEEL, "g@12 drop@28 g@38 fan@22 reset@48 flash@30"),
    ("Greenhouse", "corridor", GREEN, "g@10 spin-@24 g@34 box@40 slide@50 pane@56"),
    ("Mill", "corridor", ORANGE, "g@10 pane@22 g@34 crush@46 float@28 flash@40"),
    ("Tube", "tube", None, "roll@6 g@16 bomb@30 g@40 g@52"),
    ("Works", "corridor", AMBER, "g@10 launch@24 g@36 spin@48 cube@30"),
    ("Gatehouse", "corridor", GOLD, "g@12 slide@28 g@40 crush@52 flash@20"),
    ("FinishHall", "finish", STEEL, "g@20 g@36"),
)
