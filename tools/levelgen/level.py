"""The level builder: turns a level recipe (a module such as level1.py) into its scene file.

A recipe gives every placement in the level's own, unshifted coordinates: z along the corridor
from the start (the camera starts at z = 0), x across (0 = the flight axis), y up (0 = floor,
the camera flies at y = 2). The builder turns them into room-local positions and, for anything
compared with the camera's z after the reset trigger has moved the world back, into shifted
coordinates.

A recipe module defines:
  LEVEL          scene name (as levels.py lists it); its keys are "<LEVEL>Distance" and
                 "<LEVEL>Stars"
  SPEED, ANIM_SPEED   flight: SPEED + AnimSpeed(z / FINISH_Z) world units per physics step
  CONVERTATION   reserve drain per step = flight speed / CONVERTATION
  TOP_UP         reserve given by a glass target (a glass item may give its own)
  GRAVITY        "normal", "none" or "reversed" (ControlAll)
  FINISH_Z, GLIDE   the finish line (100 percent) and how far beyond it the glide ends
  RESET_SHIFT    how far the reset trigger (one per level, an item of ROOMS) moves the world back
  ROOMS          [(name, geometry, palette, items)], geometry "corridor", "tube" or "finish";
                 rooms() writes them one line a room
and may define:
  INDEX          the level's index in the level select; its finish opens INDEX + 1
  LOOK           its group's look (LOOKS below): room kit, palettes, lighting, music
                 (levelgen.py sets both from levels.py; a recipe that names them must agree)
  MENU_SCENE     what the HUD's menu buttons load (default: the main menu)
  WITH_TUTORIAL  the level carries the tutorial's messages (templates/Tutorial.json)
  TUTORIAL       overrides of that tutorial instance
"""

import os
import re
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import levels  # noqa: E402
import templates as T  # noqa: E402
from kit import comp, deco, inst, mute_effects, obj  # noqa: E402
from kit import mix as kit_mix  # noqa: E402

ROOM = T.ROOM_LEN


# ---- looks: one per level group (menu page), by the name levels.py gives ------------------------------------

class Look:
    """What a level group (a page of the menu's carousel, see levels.py) shares: the room
    kit, the scene lighting and the music."""

    def __init__(self, name, corridor, tube_palette, settings, music):
        self.name = name
        self.corridor = corridor          # template of a straight room piece
        self.tube_palette = tube_palette  # overrides of the tube room, or None
        self.settings = settings          # scene settings: ambient, fog, sun
        self.music = music                # level music clip


# Palettes: (walls, floor, light strips, lamps).
# Group 1, the works: painted plate under warm and cool work lights.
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

# Group 2, the orbital station: dark hull plate lit by neon.
ICE = ([0.2, 0.26, 0.34, 1], [0.09, 0.11, 0.16, 1], [0.3, 0.9, 1.0], [0.6, 0.95, 1.0])
NEON = ([0.24, 0.18, 0.32, 1], [0.1, 0.07, 0.15, 1], [1.0, 0.2, 0.85], [1.0, 0.55, 0.95])
LIME = ([0.2, 0.28, 0.22, 1], [0.08, 0.12, 0.09, 1], [0.55, 1.0, 0.2], [0.8, 1.0, 0.6])
CORAL = ([0.32, 0.2, 0.22, 1], [0.14, 0.08, 0.09, 1], [1.0, 0.4, 0.3], [1.0, 0.7, 0.6])
ULTRA = ([0.18, 0.2, 0.36, 1], [0.07, 0.08, 0.17, 1], [0.35, 0.4, 1.0], [0.7, 0.75, 1.0])
CHROME = ([0.3, 0.31, 0.36, 1], [0.12, 0.12, 0.15, 1], [0.85, 0.9, 1.0], [1.0, 1.0, 1.0])

GROUP1 = Look(
    "works", "templates/rooms/Corridor.json", None,
    {"ambient": [0.3, 0.31, 0.38, 1], "clear_color": [0.04, 0.05, 0.09, 1],
     "fog_color": [0.05, 0.06, 0.1, 1], "fog_start": 30, "fog_end": 115,
     "light_direction": [-0.25, -1.0, 0.35], "light_color": [0.62, 0.62, 0.68, 1]},
    "sounds/music_loop.wav")

GROUP2 = Look(
    "station", "templates/rooms/Hall.json",
    T.tube_palette([0.16, 0.18, 0.26, 1], [0.3, 0.9, 1.0], [0.5, 0.9, 1.0]),
    {"ambient": [0.22, 0.2, 0.32, 1], "clear_color": [0.02, 0.01, 0.05, 1],
     "fog_color": [0.05, 0.02, 0.1, 1], "fog_start": 22, "fog_end": 100,
     "light_direction": [0.3, -1.0, 0.2], "light_color": [0.5, 0.54, 0.7, 1]},
    "sounds/music_station.wav")

# Group 3, the glacier: pale ice under cold white light, in a bright, close fog.
FROST = ([0.58, 0.68, 0.76, 1], [0.44, 0.52, 0.6, 1], [0.5, 0.85, 1.0], [0.85, 0.95, 1.0])
AURORA = ([0.5, 0.66, 0.66, 1], [0.38, 0.5, 0.5, 1], [0.3, 1.0, 0.75], [0.8, 1.0, 0.9])
DUSK = ([0.6, 0.58, 0.72, 1], [0.46, 0.44, 0.56, 1], [0.7, 0.55, 1.0], [0.95, 0.88, 1.0])
SUNSET = ([0.7, 0.62, 0.62, 1], [0.55, 0.47, 0.48, 1], [1.0, 0.55, 0.4], [1.0, 0.9, 0.8])
DEEP = ([0.42, 0.54, 0.68, 1], [0.3, 0.38, 0.5, 1], [0.25, 0.55, 1.0], [0.7, 0.85, 1.0])
SNOW = ([0.72, 0.76, 0.8, 1], [0.58, 0.62, 0.66, 1], [0.75, 0.9, 1.0], [1.0, 1.0, 1.0])

GROUP3 = Look(
    "glacier", "templates/rooms/Cavern.json",
    T.tube_palette([0.45, 0.56, 0.66, 1], [0.6, 0.95, 1.0], [0.85, 0.95, 1.0]),
    {"ambient": [0.42, 0.46, 0.52, 1], "clear_color": [0.5, 0.58, 0.66, 1],
     "fog_color": [0.52, 0.6, 0.68, 1], "fog_start": 18, "fog_end": 95,
     "light_direction": [-0.15, -1.0, 0.45], "light_color": [0.7, 0.75, 0.8, 1]},
    "sounds/music_glacier.wav")

LOOKS = {look.name: look for look in (GROUP1, GROUP2, GROUP3)}


# ---- recipe items: each is (kind, unshifted position, options) --------------------------------

def glass(x, y, z, add=None, lessons=False):
    """A glass target; breaking it tops the reserve up by `add` (default: the level's TOP_UP);
    `lessons`: it counts toward the tutorial."""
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


def crusher(z):
    """A slab moving up and down across the path."""
    return ("crusher", (0.0, T.CAM_Y, z), {})


def orbiter(z, phase=0.0):
    """A mine circling the flight axis; `phase` (degrees) turns its orbit."""
    return ("orbiter", (0.0, T.CAM_Y, z), {"phase": phase})


def pendulum(z):
    """A ball swinging across the path from the ceiling."""
    return ("pendulum", (0.0, T.CAM_Y, z), {})


def gate(z):
    """Two doors shutting across the whole path and opening again."""
    return ("gate", (0.0, T.CAM_Y, z), {})


def mine(x, y, z):
    """A small floating mine, anywhere in the room."""
    return ("mine", (x, y, z), {})


def crate(x, z, press=False, reward=0):
    """A breakable crate on the floor. press: it breaks when pressed instead of when a hazard
    runs into it; reward: reserve it gives when it breaks."""
    return ("box", (x, 0.55, z), {"press": press, "reward": reward})


def tap_crate(x, z):
    """The tutorial's tap box: a glowing crate that breaks when pressed and counts the press."""
    return ("tapcrate", (x, 0.55, z), {})


def prop(kind, x, y, z, rot=None):
    return (kind, (x, y, z), {"rot": rot})


def flash(z, y=4.0):
    return ("flash", (0.0, y, z), {})


def roll(z, angle=360, step=2):
    """A barrel roll of `angle` degrees, `step` degrees per physics step."""
    return ("roll", (0, 0, z), {"angle": angle, "step": step})


def reset(z):
    """The level's one reset trigger (a level holds exactly one)."""
    return ("reset", (0, 0, z), {})


# ---- rooms written as one line each -----------------------------------------------------------

# Where glass targets, side props and press crates go, in turn: (x, y) across the corridor.
GLASS_SPOTS = [(-1.8, 2.8), (1.8, 1.4), (-1.9, 1.4), (1.9, 3.0)]
PROP_SIDES = [2.4, -2.4]


def rooms(*lines):
    """ROOMS from one line per room: (name, geometry, palette, plan[, extra items]).

    `plan` is a list of words "what@z", z in metres from the room's start (a room is 60 long;
    its door sits at 1). Words:
      g        glass target (spots taken in turn from GLASS_SPOTS)
      pane, slide, crush, orbit, bomb, mine, launch, swing, gate   hazards on the flight path
      spin / spin-   spinning bar (clockwise / the other way)
      drop     a dropper, freed 9 before the camera reaches it
      box      a crate that breaks when pressed and tops the reserve up by the level's TOP_UP
      cube, rope, float, barrel, fan                     press props beside the path
      flash    the room's light flash
      rollA    a roll of A degrees (roll = 360), 3 degrees a step (360: 2)
      reset    the level's reset trigger
    `extra items` are recipe items in level coordinates, as level1.py writes them."""
    out = []
    glass_n = [0]
    side_n = [0]

    def side():
        x = PROP_SIDES[side_n[0] % len(PROP_SIDES)]
        side_n[0] += 1
        return x

    for k, line in enumerate(lines):
        name, geometry, palette, plan = line[:4]
        extra = list(line[4]) if len(line) > 4 else []
        z0 = -10.0 + k * ROOM
        items = []
        for word in plan.split():
            what, at = word.split("@")
            z = z0 + float(at)
            if what == "g":
                x, y = GLASS_SPOTS[glass_n[0] % len(GLASS_SPOTS)]
                glass_n[0] += 1
                if geometry == "tube":
                    y = T.CAM_Y + (y - T.CAM_Y) * 0.9
                items.append(glass(x, y, z))
            elif what == "pane":
                items.append(pane(z))
            elif what == "slide":
                items.append(slider(z))
            elif what == "crush":
                items.append(crusher(z))
            elif what == "orbit":
                items.append(orbiter(z, phase=(z * 37) % 360))
            elif what == "bomb":
                items.append(bomb(z))
            elif what == "mine":
                items.append(mine(0.0, T.CAM_Y, z))
            elif what == "swing":
                items.append(pendulum(z))
            elif what == "gate":
                items.append(gate(z))
            elif what == "launch":
                items.append(launcher(z, vel=[0, 5, 14]))
            elif what in ("spin", "spin-"):
                items.append(spinner(z, speed=-3.0 if what == "spin-" else 3.0))
            elif what == "drop":
                items.append(dropper(z, release_z=z - 9))
            elif what == "box":
                items.append(("box", (side(), 0.55, z), {"press": True, "reward": "top-up"}))
            elif what == "cube":
                items.append(prop("glowcube", side(), 0.55, z))
            elif what == "rope":
                items.append(prop("rope", side() * 0.8, T.CEIL, z))
            elif what == "float":
                items.append(prop("float", side(), 3.4, z))
            elif what == "barrel":
                items.append(prop("barrel", side() * 1.08, 0.62, z))
            elif what == "fan":
                items.append(prop("fan", T.HALF_W - 0.25, 2.6, z, rot=(0, 90, 0)))
            elif what == "flash":
                items.append(flash(z))
            elif what.startswith("roll"):
                angle = int(what[4:] or 360)
                items.append(roll(z, angle, 2 if angle == 360 else 3))
            elif what == "reset":
                items.append(reset(z))
            else:
                raise ValueError("room %d %s: unknown word %r" % (k, name, word))
        out.append((name, geometry, palette, items + extra))
    return out


# ---- building ---------------------------------------------------------------------------------

class Builder:
    def __init__(self, recipe):
        self.r = recipe
        self.counter = {}
        resets = [p[2] for _, _, _, items in recipe.ROOMS for kind, p, _ in items
                  if kind == "reset"]
        assert len(resets) <= 1, "a level holds at most one reset trigger"
        self.reset_z = resets[0] if resets else None
        assert getattr(recipe, "RESET_Z", self.reset_z) == self.reset_z, "RESET_Z is the reset's z"
        rolls = [o["angle"] for _, _, _, items in recipe.ROOMS for kind, _, o in items
                 if kind == "roll"]
        assert sum(rolls) % 360 == 0, "the rolls of a level add up to whole turns"

    def uid(self, kind):
        n = self.counter.get(kind, 0) + 1
        self.counter[kind] = n
        return "%s%d" % (kind, n)

    def shifted(self, z):
        """World z that the camera's z is compared with, for an unshifted z."""
        if self.reset_z is None or z <= self.reset_z:
            return z
        return z - self.r.RESET_SHIFT

    def item(self, kind, p, opt, room_z):
        r = self.r
        x, y, z = p
        lp = (x, y, z - room_z)
        if kind == "glass":
            i = self.uid("glass")
            add = opt["add"] if opt["add"] is not None else r.TOP_UP
            ov = {"add": {"components": {"AddReserved": {"ThisAdd": add}}}}
            if opt["lessons"]:
                assert tutorial(r), "a glass target counts toward a tutorial the level lacks"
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
                out += self.item("box", (bx, 0.55, bz), {"press": False, "reward": 0}, room_z)
            return out
        if kind == "bomb":
            i = self.uid("bomb")
            return [inst("templates/hazards/Bomb.json", id=i, name="Bomb%s" % i[4:], pos=lp)]
        if kind == "dropper":
            i = self.uid("dropper")
            release = opt["release"]
            assert release < z, "a dropper is released before the camera reaches it"
            assert self.reset_z is None or release < self.reset_z or \
                room_z - ROOM > self.reset_z, \
                "a release point beyond the reset needs a room enabled after the reset"
            assert r.GRAVITY == "normal", "a dropper falls only under normal gravity"
            return [inst("templates/hazards/Dropper.json", id=i, name="Dropper%s" % i[7:], pos=lp,
                         overrides={"body": {"components": {"Force": {
                             "TakeEndPosition": self.shifted(release), "Cam": "cam"}}}})]
        if kind == "slider":
            i = self.uid("slider")
            return [inst("templates/hazards/Slider.json", id=i, name="Slider%s" % i[6:], pos=lp)]
        if kind == "crusher":
            i = self.uid("crusher")
            return [inst("templates/hazards/Crusher.json", id=i, name="Crusher%s" % i[7:], pos=lp)]
        if kind == "orbiter":
            i = self.uid("orbiter")
            return [inst("templates/hazards/Orbiter.json", id=i, name="Orbiter%s" % i[7:], pos=lp,
                         rot=(0, 0, opt["phase"]) if opt["phase"] else None)]
        if kind == "pendulum":
            i = self.uid("pendulum")
            return [inst("templates/hazards/Pendulum.json", id=i, name="Pendulum%s" % i[8:],
                         pos=lp)]
        if kind == "gate":
            i = self.uid("gate")
            return [inst("templates/hazards/Gate.json", id=i, name="Gate%s" % i[4:], pos=lp)]
        if kind == "mine":
            i = self.uid("mine")
            return [inst("templates/hazards/Mine.json", id=i, name="Mine%s" % i[4:], pos=lp)]
        if kind == "box":
            i = self.uid("box")
            ov = {}
            if opt["press"]:
                ov = {"": {"components": {"CrashBox": {"ExplosionNoCollider": True}}},
                      "mark": {"components": {"MeshRenderer": {"emissive": [0.2, 0.8, 1.0]}}}}
            if opt["reward"]:
                reward = r.TOP_UP if opt["reward"] == "top-up" else opt["reward"]
                ov["reward"] = {"active": True,
                                "components": {"AddReserved": {"ThisAdd": reward}}}
            return [inst("templates/Box.json", id=i, name=("PressBox%s" if opt["press"] else "Box%s")
                         % i[3:], pos=lp, overrides=ov or None)]
        if kind == "tapcrate":
            assert tutorial(r), "a tap box needs the level's tutorial"
            i = self.uid("tapcrate")
            return [inst("templates/props/TapCrate.json", id=i, name="TapCrate%s" % i[8:], pos=lp,
                         overrides={"": {"components": {"Lessons": {"SendCall": TUTORIAL}}}})]
        if kind == "flash":
            return [inst("templates/props/RoomFlash.json", pos=lp)]
        if kind == "roll":
            trig = {"Cam": "cam"}
            if (opt["angle"], opt["step"]) != (360, 2):
                trig.update(Angle=opt["angle"], AngleSpeed=opt["step"])
            i = self.uid("roll")
            return [inst("templates/triggers/Roll.json", name="Roll" if i == "roll1" else
                         "Roll%s" % i[4:], pos=lp, overrides={"": {"components": {
                             "TriggerOther": trig}}})]
        if kind == "reset":
            return [inst("templates/triggers/Reset.json", name="Reset", pos=lp, overrides={
                "": {"components": {"ResetFloat": {
                    "ObjectCam": "cam", "ObjectRooms": "rooms", "DeleteFloat": r.RESET_SHIFT,
                    "FinishSend": "finish"}}}})]
        props = {"glowcube": "props/GlowCube.json", "rope": "props/RopeLamp.json",
                 "float": "props/FloatCrate.json", "barrel": "props/Barrel.json",
                 "fan": "props/Fan.json"}
        if kind in props:
            i = self.uid(kind)
            return [inst("templates/" + props[kind], id=i, pos=lp, rot=opt.get("rot"))]
        raise ValueError("unknown item " + kind)

    def room(self, k, name, geometry, palette, items):
        look = self.r.LOOK
        z0 = -10.0 + k * ROOM
        kids = []
        if geometry == "corridor" or geometry == "finish":
            kids.append(inst(look.corridor, overrides=T.corridor_palette(*palette)))
        elif geometry == "tube":
            kids.append(inst("templates/rooms/Tube.json", overrides=look.tube_palette))
        else:
            raise ValueError("unknown room geometry " + geometry)
        if geometry == "finish":
            kids.append(inst(look.corridor, pos=(0, 0, ROOM), overrides=T.corridor_palette(*palette)))
            kids.append(inst("templates/rooms/EndWall.json", pos=(0, 0, 2 * ROOM - 0.25)))
        if k == 0:
            kids.append(inst("templates/rooms/EndWall.json", pos=(0, 0, 0.25), rot=(0, 180, 0)))
        if k > 0:
            kids += floor_blend(self.r.ROOMS[k - 1], (name, geometry, palette))
        if k > 0:
            last = k == len(self.r.ROOMS) - 1
            door = {"ThisRoom": "room%d" % (k - 1), "Last": last}
            if not last:
                door["NextRoom"] = "room%d" % (k + 1)
            kids.append(inst("templates/triggers/RoomDoor.json", name="Door", pos=(0, 0, 1),
                             overrides={"": {"components": {"DestroyRoom": door}}}))
        for kind, p, opt in items:
            assert z0 <= p[2] < z0 + ROOM or geometry == "finish", \
                "%s at z %s lies outside room %d %s" % (kind, p[2], k, name)
            kids += self.item(kind, p, opt, z0)
        return obj("%02d %s" % (k, name), id="room%d" % k, pos=(0, 0, z0), active=k < 2,
                   children=kids)


# Where two rooms with floors of different colours meet, the colour changes over this many
# metres (centred on the join) in BLEND_STEPS bands instead of at one line.
BLEND_LEN = 3.0
BLEND_STEPS = 8


def floor_blend(before, after):
    """Floor bands that carry the floor colour of room `before` over into room `after` (both
    ROOMS entries) across their join, or nothing when either has no flat floor or the colours
    match. Flat bands laid just above the floor, below its centre line."""
    floors = [room[2][1] for room in (before, after) if room[1] in ("corridor", "finish")]
    if len(floors) < 2 or floors[0] == floors[1]:
        return []
    step = BLEND_LEN / BLEND_STEPS
    out = []
    for i in range(BLEND_STEPS):
        t = (i + 0.5) / BLEND_STEPS
        z = -BLEND_LEN / 2 + (i + 0.5) * step
        out.append(deco("Blend%d" % i, (0, 0.004, z), (2 * T.HALF_W, 1, step + 0.002),
                        kit_mix(floors[0], floors[1], t), mesh="plane"))
    return out


TUTORIAL = "tut"  # the id of the tutorial (its controller's object) in a level with one


def tutorial(r):
    """Whether the level carries the tutorial."""
    return getattr(r, "WITH_TUTORIAL", False)


def keys(r):
    """The level's best-distance and best-stars keys."""
    return r.LEVEL + "Distance", r.LEVEL + "Stars"


def camera(r):
    distance_key, stars_key = keys(r)
    sk = {"WayPercent": "hud/percent", "MaxDistance": r.FINISH_Z, "LineReserve": "hud/bar",
          "Convertation": r.CONVERTATION, "CircleStats": "hud/circle",
          "BadlyPointGO": "hud/warning", "BadlyFonGO": "hud/gameover", "PauseGO": "hud/pause",
          "TapResetGO": "hud/tapreset", "TextResetGO": "hud/tapresettext",
          "FonScorGO": "hud/fonscor", "TextScorGO": "hud/score", "NoCollision": "hud/endfon",
          "AssembleName": distance_key, "Music": "hud/music"}
    if tutorial(r):
        sk["Lessons"] = TUTORIAL  # the tutorial stops at game over
    return inst("templates/CameraRig.json", id="cam", overrides={"": {"components": {
        "SystemKilling": sk,
        "CamAnim": {"speed": r.SPEED, "DoubleSpeed": r.SPEED, "AnimSpeed": r.ANIM_SPEED,
                    "Go": False},
        "Stars": {"Med": "hud/medal", "ReitStars": stars_key},
        "Badly": {"RedFonGO": "hud/redflash"},
    }}})


def title(r):
    """The level's name as players read it: the recipe's TITLE, else its scene name spelt out
    ("Level3" is "LEVEL 3")."""
    t = getattr(r, "TITLE", None)
    if t:
        return t
    m = re.fullmatch(r"([A-Za-z]+?)(\d+)", r.LEVEL)
    return ("%s %s" % (m.group(1), m.group(2)) if m else r.LEVEL).upper()


def next_level(r):
    """The scene after the level in the menu's order (its pages in turn), or None for the last."""
    order = levels.order()
    k = order.index(r.LEVEL)
    return order[k + 1] if k + 1 < len(order) else None


def hud(r):
    menu = getattr(r, "MENU_SCENE", None) or T.MENU_SCENE
    ov = {b: {"components": {"PauseGame": {
        "NameLevel": menu if b in T.HUD_MENU_BUTTONS else r.LEVEL}}} for b in T.HUD_SCENE_BUTTONS}
    ov["startcontrol"] = {"components": {"StartPanel": {"Cam": "cam"}}}
    ov["starttitle"] = {"components": {"Text": {"text": title(r)}}}
    ov["resultcontrol"] = {"components": {"ResultScreen": {"Run": "finish", "Rating": "cam"}}}
    ov["endfon"] = {"components": {"PressHold": {"Run": "cam"}}}
    nxt = next_level(r)
    if nxt:
        ov["resultcontrol"]["components"]["ResultScreen"]["Next"] = "hud/resultnext"
        ov["resultnext"] = {"components": {"PauseGame": {"NameLevel": nxt}}}
    if r.LOOK.music != GROUP1.music:
        ov["music"] = {"components": {"SoundSource": {"clip": r.LOOK.music}}}
    return inst("templates/Hud.json", id="hud", overrides=ov)


def finish(r):
    distance_key, _ = keys(r)
    return inst("templates/Finish.json", id="finish", pos=(0, 0, r.FINISH_Z), overrides={"": {
        "components": {"Finish": {
            "CamObject": "cam", "EndFon": "hud/endfon", "PauseButton": "hud/pause",
            "Fon1": "hud/fon1", "Fon2": "hud/fon2", "ReserveDist": r.FINISH_Z + r.GLIDE,
            "Table": "hud/table", "TableAll": "hud/endfon", "Salut": "finish/salut",
            "Music": "hud/music", "NewAssembleL": r.INDEX + 1, "AssembleName": distance_key,
        }}}})


GRAVITY = {"normal": {"GravityTrue": True}, "none": {"GravityFalse": True},
           "reversed": {"GravityAnti": True}}


def scene(r):
    b = Builder(r)
    rooms = [b.room(k, *room) for k, room in enumerate(r.ROOMS)]
    assert rooms[-1]["position"][2] + 2 * ROOM > r.FINISH_Z + r.GLIDE + 5, "the glide ends inside"
    assert b.reset_z is None or b.reset_z < r.FINISH_Z, "the reset trigger lies before the finish"
    root = obj("Rooms", id="rooms", children=[
        obj("Balls", id="balls"),
        obj("Recycle", tag="Recycle"),
        inst("templates/Marker.json", name="BestMarker", overrides={
            "": {"components": {"RecordUse": {"FinishObj": "finish"}}},
            "label": {"components": {"BestLabel": {"Cam": "cam"}}}}),
        finish(r),
    ] + rooms)
    objects = [
        obj("Level", components=[comp("ControlAll", **GRAVITY[r.GRAVITY]),
                                 comp("MusicPiece", Music="hud/music", clip=r.LOOK.music)]),
        camera(r),
        hud(r),
    ]
    if tutorial(r):
        objects.append(inst("templates/Tutorial.json", id=TUTORIAL,
                            overrides=getattr(r, "TUTORIAL", None) or None))
    objects += [
        obj("Shooting", components=[comp("Shooting", bullet="templates/Ball.json",
                                         shotPos="cam/shot", bu="balls", ads="hud/ads")]),
        root,
    ]
    return {"settings": r.LOOK.settings, "objects": mute_effects(objects)}


def scene_path(r):
    return "scenes/%s.json" % r.LEVEL


# ---- rules every level keeps --------------------------------------------------------------------

STEP = 0.02  # seconds of a physics step


def curve_at(keys, t):
    """The value of an animation curve ([[time, value, in, out], ...], Hermite between keys, as
    the engine evaluates it) at t."""
    if t <= keys[0][0]:
        return keys[0][1]
    if t >= keys[-1][0]:
        return keys[-1][1]
    for a, b in zip(keys, keys[1:]):
        if a[0] <= t < b[0]:
            dt = b[0] - a[0]
            s = (t - a[0]) / dt
            s2, s3 = s * s, s * s * s
            return ((2 * s3 - 3 * s2 + 1) * a[1] + (s3 - 2 * s2 + s) * dt * a[3]
                    + (-2 * s3 + 3 * s2) * b[1] + (s3 - s2) * dt * b[2])
    return keys[-1][1]


def flight_time(r):
    """Seconds the camera flies from the start to the finish line: the length of the level for
    a player who never loses speed (the glide beyond the line comes on top)."""
    z, steps = 0.0, 0
    while z < r.FINISH_Z:
        t = z / r.FINISH_Z
        z += r.SPEED + curve_at(r.ANIM_SPEED, t if 0 < t < 1 else 0)
        steps += 1
    return steps * STEP


def room_sequence(r):
    """A level's rooms in flight order, each known by its name (a room of the same name is the
    same room, whatever it holds)."""
    return [name for name, _, _, _ in r.ROOMS]


def item_kinds(r):
    """The kinds of item (hazards, props, targets) a level places."""
    return {kind for _, _, _, items in r.ROOMS for kind, _, _ in items}


def shared_rooms(a, b):
    """How many rooms two sequences share in the same order (their longest common
    subsequence)."""
    row = [0] * (len(b) + 1)
    for x in a:
        prev = 0
        for j, y in enumerate(b):
            cur = row[j + 1]
            row[j + 1] = prev + 1 if x == y else max(row[j + 1], row[j])
            prev = cur
    return row[len(b)]
