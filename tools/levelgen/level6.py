"""Level 6, the station with the gravity reversed: balls curve upward and struck hazards fall
to the ceiling. Faster flight, fewer top-ups per glass, crates that pay for a press."""

from level import CHROME, CORAL, ICE, LIME, NEON, ULTRA, rooms

LEVEL = "Level6"
GRAVITY = "reversed"

SPEED = 0.245
ANIM_SPEED = [[0, 0, 0.08, 0.08], [0.5, 0.065, 0.13, 0.13], [1, 0.135, 0.13, 0.13]]
CONVERTATION = 8.0
TOP_UP = 8

FINISH_Z = 880.0   # 15 rooms
GLIDE = 30.0
RESET_SHIFT = 300.0

ROOMS = rooms(
    ("Hatch", "corridor", ULTRA, "g@20 g@32 slide@44 float@26"),
    ("Inverter", "corridor", NEON, "g@10 orbit@22 g@34 flash@16"),
    ("Ballast", "corridor", ICE, "g@10 bomb@22 g@34 box@28"),
    ("Tube", "tube", None, "roll@6 g@16 mine@28 g@38 orbit@50"),
    ("Coolant", "corridor", CORAL, "g@10 slide@22 g@34 barrel@28"),
    ("Sump", "corridor", LIME, "g@10 launch@22 g@40 orbit@52 box@26"),
    ("Keel", "corridor", ULTRA, "g@10 bomb@22 g@34 crush@46 reset@40 cube@28"),
    ("Tube", "tube", None, "roll90@6 g@16 orbit@28 g@38"),
    ("Vault", "corridor", NEON, "g@10 spin-@22 g@34 rope@28"),
    ("Gyro", "corridor", ICE, "g@10 orbit@22 g@40 pane@52 box@26"),
    ("Pump", "corridor", CORAL, "g@10 bomb@22 g@34 flash@16"),
    ("Tube", "tube", None, "roll270@6 g@16 slide@28 g@38 mine@50"),
    ("Ceiling", "corridor", CHROME, "g@10 orbit@22 g@34 box@28"),
    ("Mast", "corridor", ICE, "g@10 mine@22 g@34 fan@28"),
    ("FinishHall", "finish", CHROME, "g@20 g@36"),
)
