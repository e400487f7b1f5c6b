"""Level 8, the last of the station: the fastest flight of the station, a moving hazard in
nearly every room, a reserve that drains fast (glass gives more back), and three rolls."""

from level import CHROME, CORAL, ICE, LIME, NEON, ULTRA, rooms

LEVEL = "Level8"
GRAVITY = "normal"

SPEED = 0.255
ANIM_SPEED = [[0, 0, 0.08, 0.08], [0.5, 0.07, 0.15, 0.15], [1, 0.15, 0.15, 0.15]]
CONVERTATION = 3.0
TOP_UP = 12

FINISH_Z = 940.0   # 16 rooms
GLIDE = 30.0
RESET_SHIFT = 300.0

ROOMS = rooms(
    ("Breach", "corridor", CORAL, "g@20 g@40 crush@52 float@26"),
    ("Gauntlet", "corridor", NEON, "g@10 mine@22 g@40 flash@16"),
    ("Silo", "corridor", ULTRA, "g@10 bomb@22 g@40 box@26"),
    ("Tube", "tube", None, "roll90@6 g@16 orbit@28 mine@40 g@50"),
    ("Crucible", "corridor", ICE, "g@10 slide@22 g@40 barrel@26"),
    ("Nursery", "corridor", LIME, "g@10 mine@22 g@40 orbit@52 box@26"),
    ("Switchyard", "corridor", NEON, "g@10 orbit@22 g@40 crush@52 reset@46 cube@26"),
    ("Tube", "tube", None, "roll270@6 g@16 bomb@28 mine@40 g@50"),
    ("Sanctum", "corridor", CORAL, "g@10 orbit@22 g@40 rope@26"),
    ("Annex", "corridor", ULTRA, "g@10 slide@22 g@40 box@26"),
    ("Tube", "tube", None, "roll@6 g@16 orbit@28 crush@40 g@50"),
    ("Kiln", "corridor", CORAL, "g@10 mine@22 g@40 flash@16"),
    ("Cloister", "corridor", LIME, "g@10 orbit@22 g@40 float@26"),
    ("Stacks", "corridor", NEON, "g@10 mine@22 g@40 box@26"),
    ("Helm", "corridor", CHROME, "g@10 mine@22 g@40 crush@52 fan@28"),
    ("FinishHall", "finish", CHROME, "g@20 g@36"),
)
