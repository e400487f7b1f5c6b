"""Level 5, the first level of the station (group 2): the station's halls, music and neon, a
quarter roll that stays (the rest of the turn comes later), and every hazard kind met so far."""

from level import CHROME, CORAL, ICE, LIME, NEON, ULTRA, rooms

LEVEL = "Level5"
GRAVITY = "normal"

SPEED = 0.24
ANIM_SPEED = [[0, 0, 0.07, 0.07], [0.5, 0.06, 0.13, 0.13], [1, 0.13, 0.13, 0.13]]
CONVERTATION = 3.9
TOP_UP = 9

FINISH_Z = 880.0   # 15 rooms
GLIDE = 30.0
RESET_SHIFT = 300.0

ROOMS = rooms(
    ("Dock", "corridor", ICE, "g@20 g@32 pane@44 slide@54 float@26"),
    ("Spine", "corridor", NEON, "g@10 slide@22 g@34 orbit@48 flash@16"),
    ("Cargo", "corridor", ULTRA, "g@10 mine@22 g@34 crush@46 box@28"),
    ("Tube", "tube", None, "roll90@6 g@16 spin@28 g@38 pane@50"),
    ("Reactor", "corridor", CORAL, "g@10 bomb@22 g@32 orbit@44 pane@54 barrel@28"),
    ("Hydroponics", "corridor", LIME, "g@10 drop@24 g@34 slide@46 cube@40"),
    ("Relay", "corridor", ICE, "g@10 launch@22 g@34 mine@46 reset@40 box@28"),
    ("Tube", "tube", None, "roll270@6 g@16 orbit@28 g@38 crush@50"),
    ("Archive", "corridor", NEON, "g@10 spin-@22 g@34 bomb@46 rope@28"),
    ("Labs", "corridor", ULTRA, "g@10 orbit@22 g@34 pane@46 float@28 flash@40"),
    ("Furnace", "corridor", CORAL, "g@10 slide@22 g@34 crush@46 box@28"),
    ("Greenhouse", "corridor", LIME, "g@10 launch@22 g@34 orbit@46 cube@28"),
    ("Bridge", "corridor", CHROME, "g@10 mine@22 g@34 crush@46 spin@54 flash@16"),
    ("Observatory", "corridor", ICE, "g@10 orbit@22 g@34 bomb@46 fan@28"),
    ("FinishHall", "finish", CHROME, "g@20 g@36"),
)
