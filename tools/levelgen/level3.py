"""Level 3, the works: the orbiter comes in (a mine circling the flight axis; aim ahead of it),
faster flight and less reserve per glass."""

from level import (AMBER, BLUE, GOLD, GREEN, MAGENTA, ORANGE, RED, STEEL, TEAL, VIOLET,
                   rooms)

LEVEL = "Level3"
GRAVITY = "normal"

SPEED = 0.24
ANIM_SPEED = [[0, 0, 0.08, 0.08], [0.5, 0.06, 0.12, 0.12], [1, 0.13, 0.12, 0.12]]
CONVERTATION = 4.2
TOP_UP = 10

FINISH_Z = 820.0   # 14 rooms
GLIDE = 30.0
RESET_SHIFT = 300.0

ROOMS = rooms(
    ("Sorting", "corridor", TEAL, "g@20 g@32 pane@44 cube@26"),
    ("Carousel", "corridor", VIOLET, "g@10 orbit@24 g@36 slide@50 flash@18"),
    ("Stamping", "corridor", BLUE, "g@10 pane@22 g@34 crush@46 float@40"),
    ("Boiler", "corridor", RED, "g@10 bomb@22 g@32 orbit@46 barrel@28"),
    ("Tube", "tube", None, "roll@6 g@16 spin@30 g@40 g@52"),
    ("Stores", "corridor", AMBER, "g@10 box@18 launch@30 g@40 slide@52 rope@24"),
    ("Depot", "corridor", STEEL, "g@10 drop@26 g@36 orbit@50 reset@44 fan@18"),
    ("Nursery", "corridor", GREEN, "g@10 spin-@22 g@34 crush@48 flash@30"),
    ("Dynamo", "corridor", MAGENTA, "g@10 orbit@24 g@36 pane@50 box@30"),
    ("Tube", "tube", None, "roll@6 g@16 bomb@30 g@40 slide@52"),
    ("Casting", "corridor", ORANGE, "g@10 orbit@22 g@34 crush@48 float@28"),
    ("Yard", "corridor", AMBER, "g@10 launch@22 g@34 spin@48 cube@40"),
    ("Gatehouse", "corridor", GOLD, "g@10 orbit@24 g@36 crush@50 flash@16"),
    ("FinishHall", "finish", STEEL, "g@20 g@36"),
)
