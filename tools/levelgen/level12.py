"""Level 12, the last of the glacier and of the game: the longest flight, a gate or a pendulum
in every room beside the hazards of the earlier groups, a second hazard mid-room, and three
rolls."""

from level import AURORA, DEEP, DUSK, FROST, SNOW, SUNSET, rooms

LEVEL = "Level12"
GRAVITY = "normal"

SPEED = 0.26
ANIM_SPEED = [[0, 0, 0.08, 0.08], [0.5, 0.06, 0.12, 0.12], [1, 0.12, 0.12, 0.12]]
CONVERTATION = 3.0
TOP_UP = 13

FINISH_Z = 1300.0   # 22 rooms
GLIDE = 30.0
RESET_SHIFT = 300.0

ROOMS = rooms(
    ("Summit", "corridor", SUNSET, "g@20 g@32 gate@46 float@26 pane@34"),
    ("Whiteout", "corridor", SNOW, "g@10 swing@22 g@40 crush@52 flash@16 swing@34"),
    ("Avalanche", "corridor", FROST, "g@10 gate@22 g@40 bomb@52 box@26 mine@34"),
    ("Tube", "tube", None, "roll90@6 g@16 swing@28 orbit@40 g@50"),
    ("Icewall", "corridor", DEEP, "g@10 slide@22 g@40 gate@52 barrel@26"),
    ("Cornice", "corridor", AURORA, "g@10 swing@22 g@40 mine@52 box@26 pane@34"),
    ("Glacierfoot", "corridor", DUSK, "g@10 gate@22 g@40 drop@52 reset@46 cube@26 swing@34"),
    ("Tube", "tube", None, "roll270@6 g@16 gate@28 mine@40 g@50"),
    ("Frostbite", "corridor", SUNSET, "g@10 orbit@22 g@40 swing@52 rope@26 mine@34"),
    ("Blizzard", "corridor", SNOW, "g@10 gate@22 g@40 crush@52 box@26"),
    ("Tube", "tube", None, "roll@6 g@16 swing@28 orbit@40 g@50"),
    ("Icefield", "corridor", FROST, "g@10 mine@22 g@40 gate@52 flash@16 pane@34"),
    ("Sastrugi", "corridor", DEEP, "g@10 swing@22 g@40 spin-@52 float@26 swing@34"),
    ("Penitentes", "corridor", AURORA, "g@10 gate@22 g@40 crush@52 box@26 mine@34"),
    ("Icefall2", "corridor", DUSK, "g@10 swing@22 g@40 bomb@52 fan@28"),
    ("Glacierhead", "corridor", SUNSET, "g@10 gate@22 g@40 orbit@52 cube@26 pane@34"),
    ("Stormcrest", "corridor", SNOW, "g@10 swing@22 g@40 slide@52 box@26 swing@34"),
    ("Iceshelf", "corridor", FROST, "g@10 gate@22 g@40 mine@52 flash@16 mine@34"),
    ("Calving", "corridor", DEEP, "g@10 swing@22 g@40 gate@52 rope@26"),
    ("Frontier", "corridor", AURORA, "g@10 orbit@22 g@40 swing@52 box@26 pane@34"),
    ("Farpoint", "corridor", DUSK, "g@10 gate@22 g@40 crush@52 cube@26 swing@34"),
    ("FinishHall", "finish", SNOW, "g@20 g@36"),
)
