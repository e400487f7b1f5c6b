"""Level 7, the station weightless: straight shots, drifting glass, dense mines and orbiters,
two rolls, and fewer top-ups than ever."""

from level import CHROME, CORAL, GROUP2, ICE, LIME, NEON, ULTRA, rooms

LEVEL = "Level7"
INDEX = 7
LOOK = GROUP2
GRAVITY = "none"

SPEED = 0.27
ANIM_SPEED = [[0, 0, 0.09, 0.09], [0.5, 0.08, 0.16, 0.16], [1, 0.17, 0.16, 0.16]]
CONVERTATION = 4.8
TOP_UP = 8

FINISH_Z = 940.0   # 16 rooms
GLIDE = 30.0
RESET_SHIFT = 300.0

ROOMS = rooms(
    ("Void", "corridor", ICE, "g@20 g@40 orbit@52 float@26"),
    ("Spindle", "corridor", NEON, "g@10 orbit@22 g@34 crush@46 flash@16"),
    ("Cargo", "corridor", ULTRA, "g@10 slide@22 g@40 bomb@52 box@26"),
    ("Tube", "tube", None, "roll@6 g@16 orbit@28 g@38 mine@50"),
    ("Coolant", "corridor", CORAL, "g@10 crush@22 g@34 orbit@46 barrel@28"),
    ("Farm", "corridor", LIME, "g@10 mine@22 g@40 slide@52 cube@26"),
    ("Relay", "corridor", ICE, "g@10 orbit@22 g@34 crush@46 reset@40 box@28"),
    ("Tube", "tube", None, "roll@6 g@16 bomb@28 g@38 orbit@50"),
    ("Vault", "corridor", NEON, "g@10 mine@22 g@34 spin-@46 rope@28"),
    ("Labs", "corridor", ULTRA, "g@10 orbit@22 g@40 slide@52 box@26"),
    ("Furnace", "corridor", CORAL, "g@10 crush@22 g@34 bomb@46 flash@16"),
    ("Garden", "corridor", LIME, "g@10 mine@22 g@40 pane@52 float@26"),
    ("Archive", "corridor", NEON, "g@10 slide@22 g@34 crush@46 box@28"),
    ("Bridge", "corridor", CHROME, "g@10 orbit@22 g@40 spin@52 cube@26"),
    ("Observatory", "corridor", ICE, "g@10 crush@22 g@34 orbit@46 fan@28"),
    ("FinishHall", "finish", CHROME, "g@20 g@36"),
)
