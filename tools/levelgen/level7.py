"""Level 7, the station: dense mines, orbiters and crushers, two barrel rolls, and a reserve
that drains faster than on any level before."""

from level import CHROME, CORAL, ICE, LIME, NEON, ULTRA, rooms

LEVEL = "Level7"
GRAVITY = "normal"

SPEED = 0.25
ANIM_SPEED = [[0, 0, 0.08, 0.08], [0.5, 0.07, 0.14, 0.14], [1, 0.14, 0.14, 0.14]]
CONVERTATION = 4.5
TOP_UP = 10

FINISH_Z = 940.0   # 16 rooms
GLIDE = 30.0
RESET_SHIFT = 300.0

ROOMS = rooms(
    ("Void", "corridor", ICE, "g@20 g@40 orbit@52 float@26"),
    ("Spindle", "corridor", NEON, "g@10 orbit@22 g@34 crush@46 flash@16"),
    ("Hold", "corridor", ULTRA, "g@10 slide@22 g@40 bomb@52 box@26"),
    ("Tube", "tube", None, "roll@6 g@16 orbit@28 g@38 mine@50"),
    ("Minefield", "corridor", CORAL, "g@10 orbit@22 g@34 crush@46 barrel@28"),
    ("Orchard", "corridor", LIME, "g@10 mine@22 g@40 slide@52 cube@26"),
    ("Junction", "corridor", ICE, "g@10 orbit@22 g@34 crush@46 reset@40 box@28"),
    ("Tube", "tube", None, "roll@6 g@16 bomb@28 g@38 orbit@50"),
    ("Crypt", "corridor", NEON, "g@10 mine@22 g@34 spin-@46 rope@28"),
    ("Forge", "corridor", ULTRA, "g@10 orbit@22 g@40 slide@52 box@26"),
    ("Gallery", "corridor", CORAL, "g@10 bomb@22 g@34 crush@46 flash@16"),
    ("Garden", "corridor", LIME, "g@10 mine@22 g@40 pane@52 float@26"),
    ("Spire", "corridor", NEON, "g@10 slide@22 g@34 crush@46 box@28"),
    ("Beacon", "corridor", CHROME, "g@10 orbit@22 g@40 spin@52 cube@26"),
    ("Lookout", "corridor", ICE, "g@10 orbit@22 g@34 crush@46 fan@28"),
    ("FinishHall", "finish", CHROME, "g@20 g@36"),
)
