"""Level 11, the glacier: gates and pendulums in turn with orbiters, a sliding pane at the end
of most rooms, three rolls, and a longer flight than any level before."""

from level import AURORA, DEEP, DUSK, FROST, SNOW, SUNSET, rooms

LEVEL = "Level11"
GRAVITY = "normal"

SPEED = 0.25
ANIM_SPEED = [[0, 0, 0.08, 0.08], [0.5, 0.07, 0.15, 0.15], [1, 0.15, 0.15, 0.15]]
CONVERTATION = 3.0
TOP_UP = 13

FINISH_Z = 1120.0   # 19 rooms
GLIDE = 30.0
RESET_SHIFT = 300.0

ROOMS = rooms(
    ("Weightless", "corridor", DUSK, "g@20 g@32 orbit@46 float@26"),
    ("Floe", "corridor", AURORA, "g@10 gate@22 g@34 swing@48 flash@16 slide@56"),
    ("Halo", "corridor", FROST, "g@10 orbit@22 g@34 gate@46 box@28 swing@56"),
    ("Tube", "tube", None, "roll@6 g@16 swing@28 g@38 orbit@50"),
    ("Driftway", "corridor", SUNSET, "g@10 mine@22 g@34 gate@46 barrel@28 slide@56"),
    ("Glimmer", "corridor", SNOW, "g@10 swing@22 g@34 crush@46 cube@40 swing@56"),
    ("Antechamber", "corridor", DEEP, "g@10 gate@22 g@34 orbit@46 reset@40 box@28 slide@56"),
    ("Prism", "corridor", DUSK, "g@10 swing@22 g@34 mine@46 rope@28 slide@56"),
    ("Tube", "tube", None, "roll90@6 g@16 orbit@28 g@38 swing@50"),
    ("Icecap", "corridor", FROST, "g@10 gate@22 g@34 slide@46 flash@16 swing@56"),
    ("Aurora", "corridor", AURORA, "g@10 orbit@22 g@34 swing@46 box@28 slide@56"),
    ("Cloudbank", "corridor", SUNSET, "g@10 gate@22 g@34 bomb@46 fan@28 slide@56"),
    ("Tube", "tube", None, "roll270@6 g@16 swing@28 g@38 mine@50"),
    ("Starfield", "corridor", DEEP, "g@10 orbit@22 g@34 gate@46 float@28 swing@56"),
    ("Zenith", "corridor", SNOW, "g@10 swing@22 g@34 crush@46 box@28 slide@56"),
    ("Spindrift", "corridor", DUSK, "g@10 gate@22 g@34 orbit@46 cube@28 slide@56"),
    ("Polestar", "corridor", FROST, "g@10 swing@22 g@34 gate@46 flash@16 swing@56"),
    ("Skyway", "corridor", AURORA, "g@10 mine@22 g@34 swing@46 box@28 slide@56"),
    ("FinishHall", "finish", SNOW, "g@20 g@36"),
)
