"""Level 9, the first level of the glacier (group 3): ice caverns in a bright fog, the glacier's
music, and the pendulum (a ball swinging across the path from the ceiling) among the hazards
met so far. Short and brisk."""

from level import AURORA, DEEP, DUSK, FROST, SNOW, SUNSET, rooms

LEVEL = "Level9"
GRAVITY = "normal"

SPEED = 0.25
ANIM_SPEED = [[0, 0, 0.08, 0.08], [0.5, 0.07, 0.14, 0.14], [1, 0.14, 0.14, 0.14]]
CONVERTATION = 4.2
TOP_UP = 11

FINISH_Z = 700.0   # 12 rooms
GLIDE = 30.0
RESET_SHIFT = 300.0

ROOMS = rooms(
    ("Moraine", "corridor", FROST, "g@20 g@32 swing@46 float@26 pane@56"),
    ("Icefall", "corridor", AURORA, "g@10 pane@22 g@34 swing@48 flash@16 crush@56"),
    ("Serac", "corridor", DEEP, "g@10 slide@22 g@34 bomb@46 box@28 swing@56"),
    ("Tube", "tube", None, "roll@6 g@16 swing@28 g@38 mine@50"),
    ("Cirque", "corridor", DUSK, "g@10 orbit@22 g@34 swing@46 barrel@28 pane@56 swing@40"),
    ("Firn", "corridor", SNOW, "g@10 drop@24 g@34 crush@46 cube@40 swing@56"),
    ("Bergschrund", "corridor", SUNSET, "g@10 swing@22 g@34 slide@46 reset@40 box@28"),
    ("Nunatak", "corridor", FROST, "g@10 mine@22 g@34 swing@46 rope@28 slide@56"),
    ("Crevasse", "corridor", DEEP, "g@10 spin@22 g@34 swing@46 flash@16 pane@56 swing@40"),
    ("Arete", "corridor", AURORA, "g@10 swing@22 g@34 bomb@46 fan@28 swing@56"),
    ("Col", "corridor", DUSK, "g@10 orbit@22 g@34 swing@46 box@28 mine@56"),
    ("FinishHall", "finish", SNOW, "g@20 g@36"),
)
