"""The main menu: writes content/scenes/Menu.json, its templates under content/templates/menu/
and its clips under content/clips/menu/ from the recipe below, and lists "Menu" in
content/index.json.

    python3 tools/levelgen/menu.py

The recipe is data: the level groups (one carousel page each) with their scene names in
progress order and the level whose best stars the page's medal shows, the home-page link and
the layout. Scene names and keys follow the level convention: the level with progress index
i is `LEVEL_ORDER[i]`, its best-stars key is "<Scene>Stars", its finish opens i + 1.

Only levels whose scene is in content/index.json get a button (and a place in the progress
order), so the menu never names a scene that does not exist; a page whose levels are all still
missing shows "Coming soon", and a medal whose level is missing is "Non" (no medal). Re-run the
recipe after adding a level to the index.

The canvas is assembled by the section builders in SECTIONS, in drawing order, and the scene
objects outside it by those in ROOTS; another module adds its own part of the menu (the
settings gear, option bars, an object that outlives the scene) by adding a builder there.
Each builder takes the Menu context (ids of the shared objects, the level list) and returns
the objects it adds. The top-right corner (GEAR_CORNER) stays free for the settings button,
and a strip of ads.BANNER_STRIP reference units along the top edge for the advertising
banner, which the menu's schedule (ads.menu_root) asks for at the top; nothing that takes
presses may lie in it.
"""

import json
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import ads  # noqa: E402
import level  # noqa: E402
import levels  # noqa: E402
import options_ui  # noqa: E402
import templates as T  # noqa: E402
from kit import (CONTENT, comp, inst, mute_effects, obj, ui_full, ui_rect,  # noqa: E402
                 with_schema, write_generated, write_json)

MENU = T.MENU_SCENE
HOME_PAGE = "about.html"  # the link button's address: the game's own about page

# Carousel pages in ring order: title, level scenes in progress order, the medal's level
# (levels.py, the list of levels).
GROUPS = levels.GROUPS
START_PAGE = 0

# Layout, in reference units of a 1080 x 1920 canvas (origin at the centre for centred anchors).
GEAR_CORNER = (200, 200)      # top right, kept free for the settings button
PAGE_SIZE = (920, 880)
PAGE_Y = 60
PAGE_OFF_X = 2600             # x of a page out of view (either side), also off a 20:9 landscape
SLIDE_TIME = 0.333            # seconds: the carousel's wait between press and settle
TILE = 236
TILE_GAP = 44
TILES_PER_ROW = 3
ARROW_ROW_Y = -520
MARKER_Y = -690
MARKER_SPACING = 90
BACKDROP_TURN = 90.0          # seconds: one turn of the backdrop camera

SP = "sprites/"
S = "sounds/"


def stars_key(scene):
    return scene + "Stars"


def indexed_scenes():
    with open(os.path.join(CONTENT, "index.json"), encoding="utf-8") as f:
        return set(json.load(f)["scenes"])


class Menu:
    """What the section builders share: the level list and the ids of the shared objects."""

    def __init__(self, available):
        self.groups = []
        self.level_order = []  # scene names by progress index
        for g in GROUPS:
            levels = [s for s in g["levels"] if s in available]
            self.level_order += levels
            self.groups.append({"title": g["title"], "levels": levels,
                                "medal": stars_key(g["medal"]) if g["medal"] in available else "Non"})
        self.music = "music"      # the menu music (SoundSource)
        self.cover = "cover"      # faded in before a level loads
        self.loading = "loading"  # shown while a level loads
        self.medal = "medal"
        self.marker = "marker"
        self.canvas = "canvas"

    def index_of(self, scene):
        return self.level_order.index(scene)

    def pages(self):
        return ["page%d" % i for i in range(len(self.groups))]

    def tile_id(self, scene):
        return "level_" + scene.lower()


# ---- templates ------------------------------------------------------------------------------

CLIP_NAMES = {  # Base field -> clip file
    "aRight1": "clips/menu/page_in_from_right.json",   # paging forward: the arriving page
    "aRight2": "clips/menu/page_out_to_left.json",     # paging forward: the leaving page
    "aLeft1": "clips/menu/page_out_to_right.json",     # paging back: the leaving page
    "aLeft2": "clips/menu/page_in_from_left.json",     # paging back: the arriving page
}


def _slide(x0, x1):
    # Eased: fast start, soft landing.
    mid = x0 + (x1 - x0) * 0.8
    return T.clip(SLIDE_TIME, False, [("", "position.x", [[0, x0], [SLIDE_TIME * 0.45, mid],
                                                         [SLIDE_TIME, x1]])])


CLIPS = {
    # The backdrop camera's pivot, a steady full turn (tangents of 360 / BACKDROP_TURN deg/s).
    "clips/menu/backdrop_turn.json": T.clip(BACKDROP_TURN, True, [
        ("", "rotation.y", [[0, 0, 360 / BACKDROP_TURN, 360 / BACKDROP_TURN],
                            [BACKDROP_TURN, 360, 360 / BACKDROP_TURN, 360 / BACKDROP_TURN]])]),
    CLIP_NAMES["aRight1"]: _slide(PAGE_OFF_X, 0),
    CLIP_NAMES["aRight2"]: _slide(0, -PAGE_OFF_X),
    CLIP_NAMES["aLeft1"]: _slide(0, PAGE_OFF_X),
    CLIP_NAMES["aLeft2"]: _slide(-PAGE_OFF_X, 0),
    # The loading indicator's glow, breathing.
    "clips/menu/loading_pulse.json": T.clip(1, True, [("Glow", "image.alpha",
                                                       [[0, 0.35], [0.5, 1], [1, 0.35]])]),
}


def page_panel_template():
    """The face of a carousel page: its panel and the group's title (set by the scene)."""
    return obj("PagePanel", components=[
        ui_full(),
        comp("Image", color=[1, 1, 1, 0.96], sprite=SP + "panel.png", raycast_target=False),
    ], children=[
        obj("Title", id="title", components=[
            ui_rect((0.5, 1), pos=(0, -95), size=(800, 120)),
            comp("Text", text="WORLD", font_size=88, bold=True, color=[1, 0.86, 0.35, 1])]),
    ])


def level_tile_template():
    """A level button: the tile the painter paints open or locked, its label, the click and the
    fade-out before the level loads. The scene sets the level index, the scene names and the
    references to the menu music, the cover and the loading indicator."""
    return obj("LevelTile", components=[
        ui_rect(size=(TILE, TILE)),
        comp("Image", sprite=SP + "level_locked.png"),
        comp("SoundSource", volume=0.9),
        comp("BaseOpen", Sound=S + "click.wav"),
        comp("Level"),
    ], children=[
        obj("Label", id="label", components=[
            ui_rect(pos=(-12, 10), size=(TILE, TILE)),
            comp("Text", text="1", font_size=112, bold=True, color=[1, 1, 1, 0.95])]),
    ])


def arrow_template():
    """A paging button: Base with the page clips and the slide sound; the scene says which way
    it pages and wires the pages, the medal and the marker."""
    fields = dict(CLIP_NAMES)
    fields.update(SoundL=S + "whoosh.wav", SoundR=S + "whoosh.wav")
    return obj("Arrow", components=[
        ui_rect(size=(170, 170)),
        comp("Image", sprite=SP + "arrow_right.png"),
        comp("SoundSource", volume=0.8),
        comp("Base", **fields),
    ])


TEMPLATES = {
    "templates/menu/PagePanel.json": page_panel_template,
    "templates/menu/LevelTile.json": level_tile_template,
    "templates/menu/Arrow.json": arrow_template,
}


# ---- sections -------------------------------------------------------------------------------

def carousel_fields(m):
    """The Base fields every carousel component shares (the central one and both arrows)."""
    return dict(ObjectAssemble=m.canvas, Rooms=m.pages(),
                StarsRe=[g["medal"] for g in m.groups], Med=m.medal,
                MedSprites=[SP + "medal_%d.png" % i for i in range(4)],
                PontWay=m.marker, WayObject=m.marker)


BACKGROUND_ALPHA = 0.35 # the curtain over the 3D backdrop: enough to keep the menu readable


def background(m):
    return [
        obj("Background", components=[
            ui_full(), comp("Image", color=[0.75, 0.85, 1, BACKGROUND_ALPHA], sprite=SP + "curtain.png",
                            raycast_target=False)]),
        obj("Glow", components=[
            ui_rect(pos=(0, 420), size=(1500, 1100)),
            comp("Image", color=[0.35, 0.55, 1, 0.35], sprite=SP + "glow.png",
                 raycast_target=False)]),
    ]


def title(m):
    return [obj("Logo", components=[
        ui_rect((0.5, 1), pos=(0, -320), size=(680, 255)),
        comp("Image", sprite=SP + "logo.png", raycast_target=False)])]


def _tile_position(k, n):
    row, col = divmod(k, TILES_PER_ROW)
    in_row = min(TILES_PER_ROW, n - row * TILES_PER_ROW)
    step = TILE + TILE_GAP
    x = (col - (in_row - 1) / 2.0) * step
    y = 110 - row * step
    return (x, y)


def _tile(m, scene, k, n):
    i = m.index_of(scene)
    label = "Tutorial" if scene == "Tutorial" else scene.replace("Level", "")
    size = 40 if len(label) > 2 else 112
    x, y = _tile_position(k, n)
    return inst("templates/menu/LevelTile.json", id=m.tile_id(scene), name=scene, overrides={
        "": {"components": {
            "RectTransform": {"position": [x, y]},
            "BaseOpen": {"LevelsList": i, "LevelsListName": m.level_order, "MusicPlay": m.music,
                         "Fon2": m.cover, "Fon2GO": m.cover, "Loading": m.loading}}},
        "label": {"components": dict(
            {"Text": {"text": label, "font_size": size}},
            # A word sits centred; a number leaves the lock's corner free.
            **({"RectTransform": {"position": [0, 10]}} if len(label) > 2 else {}))},
    })


def _page(m, k, group):
    x = 0 if k == START_PAGE else PAGE_OFF_X
    tiles = [_tile(m, s, j, len(group["levels"])) for j, s in enumerate(group["levels"])]
    if not tiles:
        tiles = [obj("ComingSoon", components=[
            ui_rect(size=(800, 200)),
            comp("Text", text="Coming soon", font_size=80, bold=True, color=[1, 1, 1, 0.7])])]
    # The page itself slides (its Animation plays the page clips); the panel and the tiles ride
    # on it.
    panel = inst("templates/menu/PagePanel.json", overrides={
        "title": {"components": {"Text": {"text": group["title"]}}}})
    return obj("Page%d" % (k + 1), id="page%d" % k, components=[
        ui_rect(pos=(x, PAGE_Y), size=PAGE_SIZE),
        comp("Animation", clips=list(CLIP_NAMES.values()), play_automatically=False),
    ], children=[panel] + tiles)


def carousel(m):
    """The pages, the level painter, the medal, the paging arrows and the position marker."""
    pages = [_page(m, k, g) for k, g in enumerate(m.groups)]
    tiles = [m.tile_id(s) for s in m.level_order]
    painter = obj("LevelPainter", components=[comp(
        "BaseOpen", ThisBase=True, Levels=tiles,
        OpenLevels=[SP + "level_open.png"] * len(tiles),
        BlokLevels=[SP + "level_locked.png"] * len(tiles))])
    n = len(m.groups)
    xs = [(k - (n - 1) / 2.0) * MARKER_SPACING for k in range(n)]
    dots = [obj("Point%d" % (k + 1), components=[
        ui_rect(pos=(x, MARKER_Y), size=(44, 44)),
        comp("Image", color=[1, 1, 1, 0.45], sprite=SP + "circle.png", raycast_target=False)])
        for k, x in enumerate(xs)]
    marker = obj("Marker", id=m.marker, components=[
        ui_rect(pos=(xs[START_PAGE], MARKER_Y), size=(70, 70)),
        comp("Image", color=[1, 0.85, 0.3, 1], sprite=SP + "star.png", raycast_target=False),
        comp("BasisWay", SpritesBase=m.marker, PointPosition=xs)])
    medal = obj("Medal", id=m.medal, components=[
        ui_rect(pos=(0, ARROW_ROW_Y), size=(270, 270)),
        comp("Image", sprite=SP + "medal_0.png", fill_method=3, raycast_target=False)])
    shared = carousel_fields(m)

    def arrow(name, sprite, x, **way):
        f = dict(shared, **way)
        return inst("templates/menu/Arrow.json", name=name, overrides={
            "": {"components": {"RectTransform": {"position": [x, ARROW_ROW_Y]},
                                "Image": {"sprite": SP + sprite}, "Base": f}}})

    return pages + [painter, medal,
                    arrow("PagePrev", "arrow_left.png", -330, TapDown=True),
                    arrow("PageNext", "arrow_right.png", 330, TapUp=True),
                    ] + dots + [marker]


def link_button(m):
    # Bottom left: the top edge is the banner's.
    return [obj("HomePage", components=[
        ui_rect((0, 0), pos=(110, 110), size=(150, 150)),
        comp("Image", sprite=SP + "button_link.png"),
        comp("LinkButton", Link=HOME_PAGE)])]


def loading_cover(m):
    """The cover faded in by a level button, and the loading indicator above it."""
    return [
        obj("Cover", id=m.cover, active=False, components=[
            ui_full(), comp("Image", color=[0.02, 0.03, 0.08, 0], sprite=SP + "white.png",
                            raycast_target=False)]),
        obj("Loading", id=m.loading, active=False, components=[
            ui_rect(pos=(0, -120), size=(600, 300)),
            comp("Animation", clips=["clips/menu/loading_pulse.json"],
                 clip="clips/menu/loading_pulse.json")], children=[
            obj("Glow", components=[
                ui_rect(pos=(0, 150), size=(260, 260)),
                comp("Image", color=[0.45, 0.7, 1, 0.35], sprite=SP + "glow.png",
                     raycast_target=False)]),
            obj("LoadingText", components=[
                ui_full(), comp("Text", text="Loading...", font_size=72, bold=True,
                                color=[1, 1, 1, 0.9])]),
        ]),
    ]


def opening(m):
    """The opening fade: the cover starts opaque and OpenWorld fades it out with the music in."""
    return [
        obj("OpeningCover", id="opencover", components=[
            ui_full(), comp("Image", color=[0.02, 0.03, 0.08, 1], sprite=SP + "white.png",
                            raycast_target=False)]),
        obj("Opening", components=[comp("OpenWorld", Music=m.music, Fon="opencover")]),
    ]


def options(m):
    """The settings gear with the option bars (graphics, sound, music, effects) and the distance
    total (options_ui); the music switch mutes the menu music."""
    # The top edge is the banner's: the gear goes below it, the distance total to the bottom
    # right corner.
    parts = options_ui.options(m.music, top=-56 - ads.BANNER_STRIP)
    for o in parts:
        if o["name"] == "DistanceTotal":
            o["components"][0] = ui_rect((1, 0), pos=(-36 - 280, 105), size=(560, 130))
    return parts


NOTICE_Y = 210     # from the bottom edge: between the corner buttons and the page marker
NOTICE_SIZE = (1000, 44)


def save_notice(m):
    """A line of small text about the saved game (a damaged save and what it kept, a save that
    cannot be read or is in use by another copy), shown for a few seconds when the preference
    store has such a notice, in the free strip between the bottom corner buttons and the page
    marker; it takes no presses."""
    return [obj("SaveNotice", components=[
        ui_rect((0.5, 0), pos=(0, NOTICE_Y), size=NOTICE_SIZE),
        comp("Text", text="", font_size=30, color=[1, 0.92, 0.7, 1], outline=[0, 0, 0, 0.8]),
        comp("SaveNotice", Shown=6)])]


# In drawing order; the opening cover comes last so that it lies over everything.
SECTIONS = [background, title, carousel, link_button, options, save_notice, loading_cover, opening]


# The 3D backdrop behind the canvas: a lit hall of the levels' room kit with a few
# shadow-casting blocks, seen by the menu camera turning slowly on a pivot (a full turn in
# BACKDROP_TURN seconds). It is scenery only: meshes and static room colliders, nothing that
# takes presses, so every press still goes to the canvas.
BACKDROP_CENTRE = (0, 0, 30)  # the pivot, in the middle of the hall (a room is 60 long)
BACKDROP_BLOCKS = [  # (position, scale, colour, emissive), around the pivot
    ((-1.6, 0.5, 2.2), (1.0, 1.0, 1.0), [0.3, 0.36, 0.48, 1], [0.02, 0.06, 0.12]),
    ((1.7, 0.8, -1.5), (0.8, 1.6, 0.8), [0.46, 0.38, 0.28, 1], [0.1, 0.06, 0.01]),
    ((0.5, 0.35, 4.5), (0.7, 0.7, 0.7), [0.26, 0.42, 0.42, 1], [0.01, 0.1, 0.08]),
    ((-0.8, 0.3, -4.0), (1.6, 0.6, 0.6), [0.36, 0.3, 0.46, 1], [0.06, 0.02, 0.1]),
    ((1.2, 0.45, 8.0), (0.9, 0.9, 0.9), [0.42, 0.38, 0.3, 1], [0.08, 0.06, 0.02]),
    ((-1.4, 0.45, -8.5), (0.9, 0.9, 0.9), [0.3, 0.42, 0.3, 1], [0.03, 0.1, 0.03]),
]


def camera(m):
    blocks = [obj("Block%d" % k, pos=p, scale=sc, components=[
        comp("MeshRenderer", mesh="cube", color=c, emissive=e, shadow=True)])
        for k, (p, sc, c, e) in enumerate(BACKDROP_BLOCKS)]
    return [obj("Backdrop", children=[
        inst(level.GROUP1.corridor, name="Hall"),
        obj("Props", pos=BACKDROP_CENTRE, children=blocks),
        obj("Pivot", pos=BACKDROP_CENTRE,
            components=[comp("Animation", clip="clips/menu/backdrop_turn.json")], children=[
                obj("Main Camera", tag="Camera", pos=(0, 3.6, -7), rot=(24, 0, 0),
                    components=[comp("Camera", field_of_view=60, near_plane=0.3,
                                     far_plane=120)])]),
    ])]


MUSIC = S + "music_menu.wav"  # the menu's own piece


def menu_music(m):
    """The menu music: silent at the start, faded in by the opening and out by a level tile. It
    is the music keeper: it plays on into the levels and back (their own copies give way), and
    each scene's MusicPiece puts that scene's piece on it ("MenuPiece" here)."""
    return [obj("MenuMusic", id=m.music, components=[
        comp("DontDestroyOnLoad"),
        comp("SoundSource", clip=MUSIC, volume=0, loop=True, play_on_awake=True, music=True),
        comp("Music")]),
        obj("MenuPiece", components=[comp("MusicPiece", Music=m.music, clip=MUSIC)])]


# Scene objects outside the canvas, before it (a module may add its own, e.g. an object that
# survives scene loads).
ROOTS = [camera, menu_music, ads.menu_root]


def scene(available):
    m = Menu(available)
    children = []
    for build in SECTIONS:
        children += build(m)
    roots = []
    for build in ROOTS:
        roots += build(m)
    central = dict(carousel_fields(m), AssembleInt=START_PAGE)
    return {
        "settings": dict(level.GROUP1.settings, clear_color=[0.02, 0.03, 0.08, 1]),
        "objects": mute_effects(roots + [
            obj("Canvas Menu", id=m.canvas, components=[
                comp("Canvas", reference_resolution=[1080, 1920], match=0.5, expand=True), ui_full(),
                comp("Base", **central)], children=children),
        ]),
    }


def add_to_index():
    path = os.path.join(CONTENT, "index.json")
    with open(path, encoding="utf-8") as f:
        index = json.load(f)
    if index["scenes"].get(MENU) == "scenes/%s.json" % MENU:
        return False
    index["scenes"][MENU] = "scenes/%s.json" % MENU
    with open(path, "w", encoding="utf-8") as f:
        f.write(json.dumps(index, indent=2) + "\n")
    return True


def write_all(check=False):
    """Writes the menu's templates, clips (with the options' clips) and scene; returns the paths
    that changed (with check: that differ, unwritten)."""
    changed = write_generated(TEMPLATES, CLIPS, check, schema="template.json")
    changed += options_ui.write_clips(check)
    path = "scenes/%s.json" % MENU
    if write_json(path, with_schema(path, "scene.json", scene(indexed_scenes())), check):
        changed.append("scenes/%s.json" % MENU)
    return changed


def main():
    changed = []
    if add_to_index():
        changed.append("index.json")
    changed += write_all()
    for p in changed:
        print("wrote content/" + p)


if __name__ == "__main__":
    main()
