"""Level 1: writes content/scenes/Level1.json (and the shared kit under content/templates and
content/clips) from the recipe below.

    python3 tools/levelgen/level1.py

The recipe gives every placement in the level's own, unshifted coordinates: z along the
corridor from the start (the camera starts at z = 0), x across (0 = the flight axis), y up
(0 = floor, the camera flies at y = 2). The generator turns them into room-local positions
and, for anything compared with the camera's z after the reset trigger has moved the world
back, into shifted coordinates.

Balance (measured with the autoplayer, see tests/game/level): the reserve drains by
DoubleSpeed / CONVERTATION per physics step, about 230 over the whole flight (700 units in
about 57 s); each of the 26 glass targets gives TOP_UP back (at most 100 is kept); every hazard
flown into costs 40 and a star. A run that breaks most glass and shoots every hazard away
finishes with three stars and reserve to spare (the autoplayer never drops below 85); one that
breaks no glass runs dry near 43 percent even without a hazard hit; a run without a single
throw meets the first two hazards head on and runs dry at the second, 20 percent in.
"""

import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import templates as T  # noqa: E402
from kit import comp, inst, obj, write_json  # noqa: E402

LEVEL = "Level1"
NEXT_LEVEL_INDEX = 1            # progress index the finish opens
DISTANCE_KEY = "Level1Distance"  # best-distance key (SystemKilling / Finish)
STARS_KEY = "Level1Stars"        # best-stars key (Stars)

# Flight: speed + AnimSpeed(z / MaxDistance), world units per physics step (50 per second).
SPEED = 0.2
ANIM_SPEED = [[0, 0, 0.06, 0.06], [0.5, 0.05, 0.09, 0.09], [1, 0.1, 0.1, 0.1]]
CONVERTATION = 3.0   # flight speed per step / CONVERTATION = reserve drain per step
TOP_UP = 10          # reserve given by each glass target

ROOM = T.ROOM_LEN
FINISH_Z = 700.0            # the finish line: 100 percent (SystemKilling.MaxDistance)
GLIDE = 30.0                # the finish glide ends GLIDE beyond the line (Finish.ReserveDist)
RESET_Z = 398.0             # the reset trigger
RESET_SHIFT = 300.0         # how far it moves the world back (ResetFloat.DeleteFloat)

# Palettes: (walls, floor, light strips, lamps).
BLUE = ([0.3, 0.36, 0.48, 1], [0.18, 0.21, 0.28, 1], [0.2, 0.6, 1.0], [0.7, 0.85, 1.0])
TEAL = ([0.26, 0.42, 0.42, 1], [0.16, 0.24, 0.25, 1], [0.1, 0.95, 0.8], [0.6, 1.0, 0.9])
VIOLET = ([0.36, 0.3, 0.46, 1], [0.22, 0.18, 0.28, 1], [0.75, 0.3, 1.0], [0.9, 0.7, 1.0])
AMBER = ([0.46, 0.38, 0.28, 1], [0.26, 0.22, 0.17, 1], [1.0, 0.65, 0.15], [1.0, 0.85, 0.6])
RED = ([0.46, 0.28, 0.27, 1], [0.26, 0.16, 0.16, 1], [1.0, 0.25, 0.15], [1.0, 0.7, 0.6])
GREEN = ([0.3, 0.42, 0.3, 1], [0.18, 0.25, 0.18, 1], [0.35, 1.0, 0.3], [0.8, 1.0, 0.7])
MAGENTA = ([0.44, 0.28, 0.4, 1], [0.25, 0.16, 0.23, 1], [1.0, 0.2, 0.7], [1.0, 0.7, 0.9])
ORANGE = ([0.48, 0.34, 0.24, 1], [0.27, 0.2, 0.14, 1], [1.0, 0.45, 0.05], [1.0, 0.8, 0.5])
STEEL = ([0.36, 0.38, 0.42, 1], [0.2, 0.21, 0.24, 1], [0.6, 0.8, 1.0], [0.9, 0.95, 1.0])
GOLD = ([0.42, 0.38, 0.3, 1], [0.24, 0.22, 0.18, 1], [1.0, 0.85, 0.35], [1.0, 0.95, 0.7])


# ---- recipe items: each is (kind, unshifted position, options) --------------------------------

def glass(x, y, z, add=TOP_UP):
    return ("glass", (x, y, z), {"add": add})


def pane(z, x=0.0, y=T.CAM_Y):
    return ("pane", (x, y, z), {})


def spinner(z, speed=2.5):
    return ("spinner", (0.0, T.CAM_Y, z), {"speed": speed})


def launcher(z, vel, box_at=None):
    """A block in the path; struck, it flies along vel (into the crate at box_at, if any)."""
    return ("launcher", (0.0, T.CAM_Y, z), {"vel": vel, "box_at": box_at})


def bomb(z):
    return ("bomb", (0.0, T.CAM_Y, z), {})


def dropper(z, release_z):
    """Hangs over the path at z; freed when the camera passes release_z."""
    return ("dropper", (0.0, 0.0, z), {"release": release_z})


def slider(z):
    return ("slider", (0.0, T.CAM_Y, z), {})


def crate(x, z, press=False):
    return ("box", (x, 0.55, z), {"press": press})


def prop(kind, x, y, z, rot=None):
    return (kind, (x, y, z), {"rot": rot})


def flash(z, y=4.0):
    return ("flash", (0.0, y, z), {})


ROOMS = [
    # name, geometry, palette, [(extra) corridor pieces], items
    ("Hangar", "corridor", BLUE, [
        glass(-1.7, 2.7, 24), glass(1.8, 1.4, 40),
        prop("float", 2.3, 3.3, 32),
    ]),
    ("Gate", "corridor", TEAL, [
        glass(1.8, 3.0, 64), pane(82), glass(-1.9, 1.3, 98),
        flash(75),
    ]),
    ("Turbine", "corridor", VIOLET, [
        glass(-1.9, 3.0, 122), spinner(142), glass(1.9, 1.4, 156),
        prop("glowcube", 2.5, 0.55, 128), prop("float", -2.4, 3.6, 150), flash(135),
    ]),
    ("Workshop", "corridor", AMBER, [
        glass(-1.8, 2.8, 184), launcher(202, vel=[10, -2.5, 1], box_at=(2.6, 202)),
        glass(1.7, 3.2, 216), prop("rope", -1.8, T.CEIL, 224), flash(195),
    ]),
    ("Furnace", "corridor", RED, [
        glass(2.0, 2.8, 242), bomb(258), glass(-2.0, 1.5, 268), slider(282),
        prop("barrel", -2.6, 0.62, 250), flash(255),
    ]),
    ("Tube", "tube", None, [
        ("roll", (0, 0, 296), {}),
        glass(1.6, T.CAM_Y + 1.6, 308), glass(-2.1, T.CAM_Y + 0.6, 320),
        glass(0.6, T.CAM_Y - 2.0, 331), pane(344),
    ]),
    ("Depot", "corridor", STEEL, [
        glass(1.9, 1.3, 360), crate(-2.5, 366, press=True), prop("fan", T.HALF_W - 0.25, 2.6, 372,
                                                                   rot=(0, 90, 0)),
        dropper(386, release_z=377), glass(-1.8, 3.1, 394),
        ("reset", (0, 0, RESET_Z), {}), flash(380),
    ]),
    ("Garden", "corridor", GREEN, [
        glass(2.0, 3.0, 420), crate(-2.5, 428, press=True), spinner(442, speed=-3.2),
        glass(-2.0, 1.4, 452), pane(466), prop("glowcube", 2.5, 0.55, 458),
        flash(435),
    ]),
    ("Reactor", "corridor", MAGENTA, [
        glass(1.8, 1.3, 480), launcher(498, vel=[0, 5, 14]), glass(-1.8, 3.0, 508),
        slider(522), glass(0.0, 4.0, 527), prop("rope", 1.9, T.CEIL, 490), flash(495),
    ]),
    ("Foundry", "corridor", ORANGE, [
        glass(-2.0, 3.0, 540), bomb(556), glass(2.0, 1.5, 568), pane(582),
        prop("barrel", 2.6, 0.62, 574), prop("float", -2.3, 3.5, 560), flash(555),
    ]),
    ("Approach", "corridor", GOLD, [
        glass(2.0, 3.0, 598), spinner(614, speed=3.5), glass(-2.0, 1.4, 628), pane(642),
        flash(615),
    ]),
    ("FinishHall", "finish", STEEL, [
        glass(1.8, 3.2, 672), glass(-1.8, 1.5, 686),
    ]),
]

SETTINGS = {
    "ambient": [0.42, 0.44, 0.52, 1],
    "clear_color": [0.04, 0.05, 0.09, 1],
    "fog_color": [0.05, 0.06, 0.1, 1],
    "fog_start": 30,
    "fog_end": 115,
    "light_direction": [-0.25, -1.0, 0.35],
    "light_color": [0.95, 0.95, 1.0, 1],
}


# ---- building ---------------------------------------------------------------------------------

def shifted(z):
    """World z that the camera's z is compared with, for an unshifted z."""
    return z - RESET_SHIFT if z > RESET_Z else z


class Builder:
    def __init__(self):
        self.counter = {}

    def uid(self, kind):
        n = self.counter.get(kind, 0) + 1
        self.counter[kind] = n
        return "%s%d" % (kind, n)

    def item(self, kind, p, opt, room_z):
        x, y, z = p
        lp = (x, y, z - room_z)
        if kind == "glass":
            i = self.uid("glass")
            ov = {"add": {"components": {"AddReserved": {"ThisAdd": opt["add"]}}}}
            return [inst("templates/GlassTarget.json", id=i, name="Glass%s" % i[5:], pos=lp,
                         overrides=ov)]
        if kind == "pane":
            i = self.uid("pane")
            return [inst("templates/hazards/Pane.json", id=i, name="HazardPane%s" % i[4:], pos=lp)]
        if kind == "spinner":
            i = self.uid("spinner")
            return [inst("templates/hazards/Spinner.json", id=i, name="Spinner%s" % i[7:], pos=lp,
                         overrides={"": {"components": {"Force": {
                             "RotationSpeed": [0, 0, opt["speed"]]}}}})]
        if kind == "launcher":
            i = self.uid("launcher")
            out = [inst("templates/hazards/Launcher.json", id=i, name="Launcher%s" % i[8:], pos=lp,
                        overrides={"block": {"components": {"Force": {"ForceVel": opt["vel"]}}}})]
            if opt["box_at"]:
                bx, bz = opt["box_at"]
                out += self.item("box", (bx, 0.55, bz), {"press": False}, room_z)
            return out
        if kind == "bomb":
            i = self.uid("bomb")
            return [inst("templates/hazards/Bomb.json", id=i, name="Bomb%s" % i[4:], pos=lp)]
        if kind == "dropper":
            i = self.uid("dropper")
            release = opt["release"]
            assert release < z, "a dropper is released before the camera reaches it"
            assert release < RESET_Z or room_z - ROOM > RESET_Z, \
                "a release point beyond the reset needs a room enabled after the reset"
            return [inst("templates/hazards/Dropper.json", id=i, name="Dropper%s" % i[7:], pos=lp,
                         overrides={"body": {"components": {"Force": {
                             "TakeEndPosition": shifted(release), "Cam": "cam"}}}})]
        if kind == "slider":
            i = self.uid("slider")
            return [inst("templates/hazards/Slider.json", id=i, name="Slider%s" % i[6:], pos=lp)]
        if kind == "box":
            i = self.uid("box")
            ov = {}
            if opt["press"]:
                ov = {"": {"components": {"CrashBox": {"ExplosionNoCollider": True}}},
                      "mark": {"components": {"MeshRenderer": {"emissive": [0.2, 0.8, 1.0]}}}}
            return [inst("templates/Box.json", id=i, name=("PressBox%s" if opt["press"] else "Box%s")
                         % i[3:], pos=lp, overrides=ov or None)]
        if kind == "flash":
            return [inst("templates/props/RoomFlash.json", pos=lp)]
        if kind == "roll":
            return [inst("templates/triggers/Roll.json", name="Roll", pos=lp,
                         overrides={"": {"components": {"TriggerOther": {"Cam": "cam"}}}})]
        if kind == "reset":
            return [inst("templates/triggers/Reset.json", name="Reset", pos=lp, overrides={
                "": {"components": {"ResetFloat": {
                    "ObjectCam": "cam", "ObjectRooms": "rooms", "DeleteFloat": RESET_SHIFT,
                    "FinishSend": "finish"}}}})]
        props = {"glowcube": "props/GlowCube.json", "rope": "props/RopeLamp.json",
                 "float": "props/FloatCrate.json", "barrel": "props/Barrel.json",
                 "fan": "props/Fan.json"}
        if kind in props:
            i = self.uid(kind)
            return [inst("templates/" + props[kind], id=i, pos=lp, rot=opt.get("rot"))]
        raise ValueError("unknown item " + kind)

    def room(self, k, name, geometry, palette, items):
        z0 = -10.0 + k * ROOM
        kids = []
        if geometry == "corridor" or geometry == "finish":
            kids.append(inst("templates/rooms/Corridor.json", overrides=T.corridor_palette(*palette)))
        elif geometry == "tube":
            kids.append(inst("templates/rooms/Tube.json"))
        if geometry == "finish":
            kids.append(inst("templates/rooms/Corridor.json", pos=(0, 0, ROOM),
                             overrides=T.corridor_palette(*palette)))
            kids.append(inst("templates/rooms/EndWall.json", pos=(0, 0, 2 * ROOM - 0.25)))
        if k == 0:
            kids.append(inst("templates/rooms/EndWall.json", pos=(0, 0, 0.25), rot=(0, 180, 0)))
        if k > 0:
            last = k == len(ROOMS) - 1
            door = {"ThisRoom": "room%d" % (k - 1), "Last": last}
            if not last:
                door["NextRoom"] = "room%d" % (k + 1)
            kids.append(inst("templates/triggers/RoomDoor.json", name="Door", pos=(0, 0, 1),
                             overrides={"": {"components": {"DestroyRoom": door}}}))
        for kind, p, opt in items:
            kids += self.item(kind, p, opt, z0)
        return obj("%02d %s" % (k, name), id="room%d" % k, pos=(0, 0, z0), active=k < 2,
                   children=kids)


def camera():
    sk = {"WayPercent": "hud/percent", "MaxDistance": FINISH_Z, "LineReserve": "hud/bar",
          "Convertation": CONVERTATION, "CircleStats": "hud/circle", "BadlyPointGO": "hud/warning",
          "BadlyFonGO": "hud/gameover", "PauseGO": "hud/pause", "TapResetGO": "hud/tapreset",
          "TextResetGO": "hud/tapresettext", "FonScorGO": "hud/fonscor", "TextScorGO": "hud/score",
          "NoCollision": "hud/endfon", "AssembleName": DISTANCE_KEY, "Music": "hud/music"}
    return inst("templates/CameraRig.json", id="cam", overrides={"": {"components": {
        "SystemKilling": sk,
        "CamAnim": {"speed": SPEED, "DoubleSpeed": SPEED, "AnimSpeed": ANIM_SPEED, "Go": False},
        "Stars": {"Med": "hud/medal", "ReitStars": STARS_KEY},
        "Badly": {"RedFonGO": "hud/redflash"},
    }}})


def hud():
    ov = {b: {"components": {"PauseGame": {"NameLevel": LEVEL}}} for b in T.HUD_SCENE_BUTTONS}
    ov["startcontrol"] = {"components": {"StartPanel": {"Cam": "cam"}}}
    return inst("templates/Hud.json", id="hud", overrides=ov)


def finish():
    return inst("templates/Finish.json", id="finish", pos=(0, 0, FINISH_Z), overrides={"": {
        "components": {"Finish": {
            "CamObject": "cam", "EndFon": "hud/endfon", "PauseButton": "hud/pause",
            "Fon1": "hud/fon1", "Fon2": "hud/fon2", "ReserveDist": FINISH_Z + GLIDE,
            "Table": "hud/table", "TableAll": "hud/endfon", "Salut": "finish/salut",
            "Music": "hud/music", "NewAssembleL": NEXT_LEVEL_INDEX, "AssembleName": DISTANCE_KEY,
        }}}})


def scene():
    b = Builder()
    rooms = [b.room(k, *r) for k, r in enumerate(ROOMS)]
    assert rooms[-1]["position"][2] + 2 * ROOM > FINISH_Z + GLIDE + 5, "the glide ends inside"
    root = obj("Rooms", id="rooms", children=[
        obj("Balls", id="balls"),
        obj("Recycle", tag="Recycle"),
        inst("templates/Marker.json", name="BestMarker", overrides={
            "": {"components": {"RecordUse": {"FinishObj": "finish"}}}}),
        finish(),
    ] + rooms)
    return {
        "settings": SETTINGS,
        "objects": [
            obj("Level", components=[comp("ControlAll", GravityTrue=True)]),
            camera(),
            hud(),
            obj("Shooting", components=[comp("Shooting", bullet="templates/Ball.json",
                                             shotPos="cam/shot", bu="balls", ads="hud/ads")]),
            root,
        ],
    }


def main():
    changed = T.write_all()
    if write_json("scenes/%s.json" % LEVEL, scene()):
        changed.append("scenes/%s.json" % LEVEL)
    for p in changed:
        print("wrote content/" + p)


if __name__ == "__main__":
    main()
