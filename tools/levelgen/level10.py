"""Level 10, the glacier: the gate comes in (two doors that shut across the whole path: fly
through while it is open or shoot a door down), with pendulums between, two rolls and a
longer flight."""

from level import AURORA, DEEP, DUSK, FROST, SNOW, SUNSET, rooms

LEVEL = "Level10"
GRAVITY = "normal"

SPEED = 0.25
ANIM_SPEED = [[0, 0, 0.08, 0.08], [0.5, 0.06, 0.1, 0.1], [1, 0.1, 0.1, 0.1]]
CONVERTATION = 3.0
TOP_UP = 11

FINISH_Z = 940.0   # 16 rooms
GLIDE = 30.0
RESET_SHIFT = 300.0

ROOMS = rooms(
    ("Portal", "corridor", DEEP, "g@20 g@32 gate@46 float@26 pane@56"),
    ("Icegate", "corridor", FROST, "g@10 swing@22 g@34 gate@48 flash@16 swing@56 crush@40"),
    ("Hoarfrost", "corridor", SUNSET, "g@10 pane@22 g@34 gate@46 box@28 mine@56"),
    ("Tube", "tube", None, "roll90@6 g@16 orbit@28 g@38 swing@50"),
    ("Lockchamber", "corridor", AURORA, "g@10 gate@22 g@34 bomb@46 barrel@28 slide@56 crush@40"),
    ("Snowbridge", "corridor", SNOW, "g@10 swing@22 g@34 slide@46 cube@40 pane@56"),
    ("Meltwater", "corridor", DUSK, "g@10 gate@22 g@34 mine@46 reset@40 box@28 swing@56"),
    ("Tube", "tube", None, "roll270@6 g@16 swing@28 g@38 crush@50"),
    ("Sluice", "corridor", DEEP, "g@10 gate@22 g@34 orbit@46 rope@28 mine@56 crush@40"),
    ("Rime", "corridor", FROST, "g@10 swing@22 g@34 gate@46 flash@16 slide@56"),
    ("Drift", "corridor", SUNSET, "g@10 spin-@22 g@34 gate@46 box@28 pane@56 crush@40"),
    ("Iceworks", "corridor", AURORA, "g@10 gate@22 g@34 swing@46 fan@28 swing@56"),
    ("Glassway", "corridor", DUSK, "g@10 bomb@22 g@34 gate@46 float@28 mine@56 crush@40"),
    ("Frostgate", "corridor", SNOW, "g@10 swing@22 g@34 gate@46 box@28 slide@56"),
    ("Threshold", "corridor", DEEP, "g@10 gate@22 g@34 slide@46 cube@28 pane@56 crush@40"),
    ("FinishHall", "finish", SNOW, "g@20 g@36"),
)
