"""The level builder shared by every level recipe: the recipe items, the palettes, and the
scene a recipe becomes (the camera rig, the HUD, the rooms chain, the finish and, for the
tutorial, its messages).

A recipe gives every placement in the level's own, unshifted coordinates: z along the corridor
from the start (the camera starts at z = 0), x across (0 = the flight axis), y up (0 = floor,
the camera flies at y = 2). The builder turns them into room-local positions and, for anything
compared with the camera's z after the reset trigger has moved the world back, into shifted
coordinates.
"""

import sys
from dataclasses import dataclass, field
from typing import Optional

sys.dont_write_bytecode = True  # no __pycache__ beside the sources

import templates as T  # noqa: E402
from kit import comp, inst, mute_effects, obj, write_json  # noqa: E402

ROOM = T.ROOM_LEN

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

SETTINGS = {
    "ambient": [0.42, 0.44, 0.52, 1],
    "clear_color": [0.04, 0.05, 0.09, 1],
    "fog_color": [0.05, 0.06, 0.1, 1],
    "fog_start": 30,
    "fog_end": 115,
    "light_direction": [-0.25, -1.0, 0.35],
    "light_color": [0.95, 0.95, 1.0, 1],
}

TUTORIAL = "tut"  # the id of the tutorial (its controller's object) in a level with one


@dataclass
class Recipe:
    level: str               # scene name
    next_level_index: int    # progress index the finish opens (Finish.NewAssembleL)
    distance_key: str        # best-distance key (SystemKilling / Finish)
    stars_key: str           # best-stars key (Stars)
    speed: float             # flight: speed + AnimSpeed(z / MaxDistance), units per physics step
    anim_speed: list
    convertation: float      # flight speed per step / convertation = reserve drain per step
    top_up: int              # reserve given by each glass target
    finish_z: float          # the finish line: 100 percent (SystemKilling.MaxDistance)
    glide: float             # the finish glide ends this far beyond the line
    rooms: list              # (name, geometry, palette, items), in corridor order
    reset_z: Optional[float] = None  # the reset trigger (None: the level has none)
    reset_shift: float = 0.0         # how far it moves the world back
    menu_scene: Optional[str] = None  # what the HUD's menu buttons load (None: the main menu)
    tutorial: dict = field(default_factory=dict)  # overrides of the tutorial (with_tutorial)
    with_tutorial: bool = False
    settings: dict = field(default_factory=lambda: dict(SETTINGS))


# ---- recipe items: each is (kind, unshifted position, options) --------------------------------

def glass(x, y, z, add=None, lessons=False):
    """A glass target; `add` overrides the recipe's top-up; `lessons`: it counts toward the
    tutorial."""
    return ("glass", (x, y, z), {"add": add, "lessons": lessons})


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


def tap_crate(x, z):
    """The tutorial's tap box: a glowing crate that breaks when pressed and counts the press."""
    return ("tapcrate", (x, 0.55, z), {})


def prop(kind, x, y, z, rot=None):
    return (kind, (x, y, z), {"rot": rot})


def flash(z, y=4.0):
    return ("flash", (0.0, y, z), {})


def roll(z):
    return ("roll", (0, 0, z), {})


def reset(z):
    return ("reset", (0, 0, z), {})


# ---- building ---------------------------------------------------------------------------------

class Builder:
    def __init__(self, recipe):
        self.r = recipe
        self.counter = {}

    def uid(self, kind):
        n = self.counter.get(kind, 0) + 1
        self.counter[kind] = n
        return "%s%d" % (kind, n)

    def shifted(self, z):
        """World z that the camera's z is compared with, for an unshifted z."""
        r = self.r
        return z - r.reset_shift if r.reset_z is not None and z > r.reset_z else z

    def item(self, kind, p, opt, room_z):
        r = self.r
        x, y, z = p
        lp = (x, y, z - room_z)
        if kind == "glass":
            i = self.uid("glass")
            add = r.top_up if opt["add"] is None else opt["add"]
            ov = {"add": {"components": {"AddReserved": {"ThisAdd": add}}}}
            if opt["lessons"]:
                assert r.with_tutorial, "a glass target counts toward a tutorial the level lacks"
                ov[""] = {"components": {"Crash": {"LessonsBool": True, "LessonsGO": TUTORIAL}}}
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
            assert r.reset_z is None or release < r.reset_z or room_z - ROOM > r.reset_z, \
                "a release point beyond the reset needs a room enabled after the reset"
            return [inst("templates/hazards/Dropper.json", id=i, name="Dropper%s" % i[7:], pos=lp,
                         overrides={"body": {"components": {"Force": {
                             "TakeEndPosition": self.shifted(release), "Cam": "cam"}}}})]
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
        if kind == "tapcrate":
            assert r.with_tutorial, "a tap box needs the level's tutorial"
            i = self.uid("tapcrate")
            return [inst("templates/props/TapCrate.json", id=i, name="TapCrate%s" % i[8:], pos=lp,
                         overrides={"": {"components": {"Lessons": {"SendCall": TUTORIAL}}}})]
        if kind == "flash":
            return [inst("templates/props/RoomFlash.json", pos=lp)]
        if kind == "roll":
            return [inst("templates/triggers/Roll.json", name="Roll", pos=lp,
                         overrides={"": {"components": {"TriggerOther": {"Cam": "cam"}}}})]
        if kind == "reset":
            assert r.reset_z == z, "the reset trigger stands at the recipe's reset_z"
            return [inst("templates/triggers/Reset.json", name="Reset", pos=lp, overrides={
                "": {"components": {"ResetFloat": {
                    "ObjectCam": "cam", "ObjectRooms": "rooms", "DeleteFloat": r.reset_shift,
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
            last = k == len(self.r.rooms) - 1
            door = {"ThisRoom": "room%d" % (k - 1), "Last": last}
            if not last:
                door["NextRoom"] = "room%d" % (k + 1)
            kids.append(inst("templates/triggers/RoomDoor.json", name="Door", pos=(0, 0, 1),
                             overrides={"": {"components": {"DestroyRoom": door}}}))
        for kind, p, opt in items:
            kids += self.item(kind, p, opt, z0)
        return obj("%02d %s" % (k, name), id="room%d" % k, pos=(0, 0, z0), active=k < 2,
                   children=kids)

    def camera(self):
        r = self.r
        sk = {"WayPercent": "hud/percent", "MaxDistance": r.finish_z, "LineReserve": "hud/bar",
              "Convertation": r.convertation, "CircleStats": "hud/circle",
              "BadlyPointGO": "hud/warning", "BadlyFonGO": "hud/gameover", "PauseGO": "hud/pause",
              "TapResetGO": "hud/tapreset", "TextResetGO": "hud/tapresettext",
              "FonScorGO": "hud/fonscor", "TextScorGO": "hud/score", "NoCollision": "hud/endfon",
              "AssembleName": r.distance_key, "Music": "hud/music"}
        if r.with_tutorial:
            sk["Lessons"] = TUTORIAL  # the tutorial stops at game over
        return inst("templates/CameraRig.json", id="cam", overrides={"": {"components": {
            "SystemKilling": sk,
            "CamAnim": {"speed": r.speed, "DoubleSpeed": r.speed, "AnimSpeed": r.anim_speed,
                        "Go": False},
            "Stars": {"Med": "hud/medal", "ReitStars": r.stars_key},
            "Badly": {"RedFonGO": "hud/redflash"},
        }}})

    def hud(self):
        r = self.r
        menu = r.menu_scene or T.MENU_SCENE
        ov = {b: {"components": {"PauseGame": {"NameLevel": menu if b in T.HUD_MENU_BUTTONS
                                                else r.level}}}
              for b in T.HUD_SCENE_BUTTONS}
        ov["startcontrol"] = {"components": {"StartPanel": {"Cam": "cam"}}}
        return inst("templates/Hud.json", id="hud", overrides=ov)

    def finish(self):
        r = self.r
        return inst("templates/Finish.json", id="finish", pos=(0, 0, r.finish_z), overrides={"": {
            "components": {"Finish": {
                "CamObject": "cam", "EndFon": "hud/endfon", "PauseButton": "hud/pause",
                "Fon1": "hud/fon1", "Fon2": "hud/fon2", "ReserveDist": r.finish_z + r.glide,
                "Table": "hud/table", "TableAll": "hud/endfon", "Salut": "finish/salut",
                "Music": "hud/music", "NewAssembleL": r.next_level_index,
                "AssembleName": r.distance_key,
            }}}})

    def scene(self):
        r = self.r
        rooms = [self.room(k, *room) for k, room in enumerate(r.rooms)]
        assert rooms[-1]["position"][2] + 2 * ROOM > r.finish_z + r.glide + 5, \
            "the glide ends inside"
        root = obj("Rooms", id="rooms", children=[
            obj("Balls", id="balls"),
            obj("Recycle", tag="Recycle"),
            inst("templates/Marker.json", name="BestMarker", overrides={
                "": {"components": {"RecordUse": {"FinishObj": "finish"}}}}),
            self.finish(),
        ] + rooms)
        objects = [
            obj("Level", components=[comp("ControlAll", GravityTrue=True)]),
            self.camera(),
            self.hud(),
        ]
        if r.with_tutorial:
            objects.append(inst("templates/Tutorial.json", id="tut", overrides=r.tutorial or None))
        objects += [
            obj("Shooting", components=[comp("Shooting", bullet="templates/Ball.json",
                                             shotPos="cam/shot", bu="balls", ads="hud/ads")]),
            root,
        ]
        return {"settings": r.settings, "objects": mute_effects(objects)}


def write(recipe):
    """Writes the kit and content/scenes/<level>.json; prints what changed."""
    changed = T.write_all()
    path = "scenes/%s.json" % recipe.level
    if write_json(path, Builder(recipe).scene()):
        changed.append(path)
    for p in changed:
        print("wrote content/" + p)
