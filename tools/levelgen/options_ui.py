"""The menu's options, built into a given menu canvas: the settings (gear) button that slides
two option bars in and out over the options panel (a backdrop that takes every press outside
the icons, a frame with a title, a label under each icon and a button that opens the credits,
whose lines are read from content/credits.txt), the graphics button (quality 1 -> 2 -> 3 -> 1, its own image fading
out and in around each change), the sound switch, the music and effects switches, the distance
total over every level's best-distance key, and the menu's music keeper.

Units: UI reference units of a 1080 x 1920 canvas, seconds.

    import options_ui
    options_ui.add_options(canvas, "music")  # canvas: the menu canvas; "music": the keeper's id
    scene["objects"].append(options_ui.music_keeper())  # unless the scene's music is one already
    options_ui.write_clips()                 # content/clips/options_*.json

Run `python3 tools/levelgen/options_ui.py` to rewrite the clips and the test fixture
tests/content/game_scenes/options_ui.json (a bare menu canvas with the options, loaded
against the game's content).
"""

import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the sources

import levels  # noqa: E402
from kit import ROOT, comp, obj, r4, ui_full, ui_rect, write_json  # noqa: E402

S = "sounds/"
SP = "sprites/"
C = "clips/"

# The level scenes in menu order; scene i keeps its best distance under "<scene>Distance".
LEVEL_SCENES = levels.order()
DISTANCE_KEYS = [s + "Distance" for s in LEVEL_SCENES]

BAR_SLIDE = 2600     # how far a bar travels between hidden and shown: off a 20:9 landscape
SLIDE_TIME = 0.35    # seconds of a bar slide; also how long the gear stays locked
GEAR_TIME = 0.35     # seconds of the gear's quarter turn
BAR_W, BAR_H = 560, 240
BUTTON = 140
ICON_Y, LABEL_Y = 30, -88   # an icon's and its label's centre in its bar
FRAME_W = 680
TITLE_H = 110         # the frame's title row above the first bar
CREDITS_ROW = 170     # the frame's credits row below the second bar
CREDITS_FILE = os.path.join(ROOT, "content", "credits.txt")
CREDITS_PER_PAGE = 9

# Bar clip 0 runs a bar's x from 0 to BAR_SLIDE, clip 1 back. On opening bar 0 plays clip 0 and
# bar 1 clip 1, on closing they swap: bar 0 is hidden at x 0 (its rail sits BAR_SLIDE to the
# left), bar 1 at x BAR_SLIDE (its rail is centred), so both slide in from opposite sides.
CLIPS = {
    C + "options_bar_a.json": {"length": SLIDE_TIME, "tracks": [
        {"path": "", "property": "position.x", "keys": [[0, 0, 0, 0], [SLIDE_TIME, BAR_SLIDE, 0, 0]]}]},
    C + "options_bar_b.json": {"length": SLIDE_TIME, "tracks": [
        {"path": "", "property": "position.x", "keys": [[0, BAR_SLIDE, 0, 0], [SLIDE_TIME, 0, 0, 0]]}]},
    C + "options_gear_open.json": {"length": GEAR_TIME, "tracks": [
        {"path": "", "property": "rotation.z", "keys": [[0, 0, 0, 0], [GEAR_TIME, -90, 0, 0]]}]},
    C + "options_gear_close.json": {"length": GEAR_TIME, "tracks": [
        {"path": "", "property": "rotation.z", "keys": [[0, -90, 0, 0], [GEAR_TIME, 0, 0, 0]]}]},
}
BAR_CLIPS = [C + "options_bar_a.json", C + "options_bar_b.json"]
GEAR_CLIPS = [C + "options_gear_open.json", C + "options_gear_close.json"]


def _button(name, id, sprite, x, label, extra, color=None):
    """An icon on a bar with its label under it (the label rides with the icon)."""
    comps = [ui_rect(pos=(x, ICON_Y), size=(BUTTON, BUTTON))]
    img = {"sprite": SP + sprite}
    if color is not None:
        img["color"] = color
    comps.append(comp("Image", **img))
    return obj(name, id=id, components=comps + list(extra), children=[
        obj(name + "Label", components=[
            ui_rect(pos=(0, LABEL_Y - ICON_Y), size=(250, 50)),
            comp("Text", text=label, font_size=36, bold=True, color=[1, 1, 1, 0.92])])])


def _text_button(name, text, rect, target, component, operation):
    return obj(name, components=[
        rect, comp("Image", color=[0.35, 0.55, 1, 1], sprite=SP + "panel.png"),
        _bind(target, component, operation)], children=[
        obj(name + "Text", components=[
            ui_full(), comp("Text", text=text, font_size=48, bold=True, color=[1, 1, 1, 1])])])


def credits_lines(path=CREDITS_FILE):
    """The lines of the credits file, blank lines kept as empty rows, trailing ones dropped."""
    with open(path, encoding="utf-8") as f:
        lines = [line.rstrip() for line in f.read().split("\n")]
    while lines and not lines[-1]:
        lines.pop()
    return lines


def _bind(target, component, operation):
    return comp("Button", target=target, component=component, operation=operation)


def _bar(name, id, rail_x, bar_x, y, buttons):
    """A rail (no image) that places a bar; the bar slides along it by its clips."""
    return obj(name + "Rail", components=[ui_rect((0.5, 1), pos=(rail_x, y), size=(BAR_W, BAR_H))],
               children=[obj(name, id=id, components=[
                   ui_rect(pos=(bar_x, 0), size=(BAR_W, BAR_H)),
                   comp("Image", color=[0.1, 0.13, 0.3, 0.6], sprite=SP + "white.png",
                        raycast_target=False),
                   comp("Animation", clips=BAR_CLIPS, play_automatically=False)],
                   children=buttons)])


def music_keeper(name="Music", id="music", clip=S + "music_loop.wav", volume=0):
    """The music keeper: a looping music source that plays by itself and survives scene loads
    (the first one created plays on; copies in later scenes give way). `volume` is where it
    starts, for the scene's fade to raise."""
    return obj(name, id=id, components=[
        comp("DontDestroyOnLoad"),
        comp("SoundSource", clip=clip, volume=volume, loop=True, play_on_awake=True, music=True)])


def options(music, prefix="opt_", top=-56, total_top=-30):
    """The canvas children of the options; `music` is the id of the scene's music keeper, which
    the music switch mutes. `top`: the gear's distance below the top edge (negative);
    `total_top`: the distance total's. The switches' SoundManager sits on the music switch. Ids
    are prefixed with `prefix`."""
    p = prefix
    gear = obj("SettingsButton", id=p + "gear", components=[
        ui_rect((1, 1), pos=(-36 - 75, top - 75), size=(150, 150)),
        comp("Image", sprite=SP + "gear.png"),
        comp("Animation", clips=GEAR_CLIPS, play_automatically=False),
        comp("Settings", ThisRuleSetting=True, BarsArray=[p + "bar0", p + "bar1"],
             SettAnim=GEAR_CLIPS, BarAnim=BAR_CLIPS),
        _bind(p + "gear", "Settings", "OnDown")])
    graphics = _button("GraphicsButton", p + "graphics", "graphics_2.png", -BAR_W / 4, "Graphics", [
        comp("Settings", ThisSettingGraphics=True, Face=p + "graphics",
             SpriteArray=[SP + "graphics_%d.png" % i for i in (1, 2, 3)]),
        _bind(p + "graphics", "Settings", "OnDown")])
    sound = _button("SoundSwitch", p + "sound", "sound_on.png", BAR_W / 4, "Sound", [
        comp("DownInterface", ThisSound=True, RectSound=p + "sound", SpriteSyes=SP + "sound_on.png",
             SpriteSno=SP + "sound_off.png")])
    music_switch = _button("MusicSwitch", p + "musicbtn", "music_on.png", -BAR_W / 4, "Music", [
        comp("SoundManager", MusicVoulme=0, SFXVoulme=0, musicS=music,
             SFXIMAGE=p + "effectsbtn", MUSICIMAGE=p + "musicbtn",
             offSFX=SP + "effects_off.png", onSFX=SP + "effects_on.png",
             offMUSIC=SP + "music_off.png", onMUSIC=SP + "music_on.png"),
        _bind(p + "musicbtn", "SoundManager", "muteMusic")])
    effects = _button("EffectsSwitch", p + "effectsbtn", "effects_on.png", BAR_W / 4, "Effects", [
        _bind(p + "musicbtn", "SoundManager", "muteSFX")], color=[1, 1, 1, 1])
    bar_y = top - 150 - 40 - BAR_H / 2
    bar1_y = bar_y - BAR_H - 30
    frame_top = bar_y + BAR_H / 2 + TITLE_H
    frame_bottom = bar1_y - BAR_H / 2 - CREDITS_ROW
    frame_h = frame_top - frame_bottom
    # The panel: drawn under the bars and the gear, over everything before it. Its backdrop
    # shows (and takes presses) while the gear's bars are out or moving (OptionsPanel).
    panel = obj("OptionsPanel", id=p + "panel", components=[
        ui_full(), comp("Image", color=[0.01, 0.02, 0.06, 0.72], sprite=SP + "white.png",
                        enabled=False),
        comp("OptionsPanel", Gear=p + "gear")], children=[
        obj("OptionsFrame", active=False, components=[
            ui_rect((0.5, 1), pos=(0, frame_top - frame_h / 2), size=(FRAME_W, frame_h)),
            comp("Image", color=[0.55, 0.65, 1, 1], sprite=SP + "panel.png")], children=[
            obj("OptionsTitle", components=[
                ui_rect((0.5, 1), pos=(0, -TITLE_H / 2 - 8), size=(FRAME_W - 80, 80)),
                comp("Text", text="OPTIONS", font_size=56, bold=True, color=[1, 0.85, 0.35, 1])]),
            _text_button("CreditsButton", "Credits",
                         ui_rect((0.5, 0), pos=(0, CREDITS_ROW / 2 + 4), size=(360, 110)),
                         p + "credits", "CreditsPanel", "Open")])])
    return [
        obj("DistanceTotal", components=[ui_rect((0.5, 1), pos=(0, total_top - 65), size=(560, 130))],
            children=[
                obj("DistanceLabel", components=[
                    ui_rect(pos=(0, 40), size=(560, 50)),
                    comp("Text", text="TOTAL DISTANCE", font_size=36, bold=True,
                         color=[1, 1, 1, 0.8])]),
                obj("DistanceValue", id=p + "total", components=[
                    ui_rect(pos=(0, -25), size=(560, 80)),
                    comp("Text", text="0", font_size=68, bold=True, color=[1, 0.9, 0.5, 1]),
                    comp("DownInterface", ThisDistance=True, ScoreArray=len(DISTANCE_KEYS),
                         ArrayDist=DISTANCE_KEYS, Distance=p + "total")])]),
        panel,
        _bar("OptionsBar0", p + "bar0", -BAR_SLIDE, 0, bar_y, [graphics, sound]),
        _bar("OptionsBar1", p + "bar1", 0, BAR_SLIDE, bar1_y, [music_switch, effects]),
        gear,
        credits(p),
    ]


def credits(prefix="opt_", lines=None):
    """The credits: a panel over everything else of the options (the gear included), paged,
    closed by its button; opened from the options panel."""
    p = prefix
    lines = credits_lines() if lines is None else lines
    w, h = 980, 1240
    view = obj("CreditsView", id=p + "creditsview", active=False, components=[
        ui_full(), comp("Image", color=[0.01, 0.02, 0.06, 0.85], sprite=SP + "white.png")], children=[
        obj("CreditsFrame", components=[
            ui_rect(size=(w, h)), comp("Image", color=[0.55, 0.65, 1, 1], sprite=SP + "panel.png")],
            children=[
            obj("CreditsTitle", components=[
                ui_rect((0.5, 1), pos=(0, -90), size=(w - 80, 90)),
                comp("Text", text="CREDITS", font_size=64, bold=True, color=[1, 0.85, 0.35, 1])]),
            obj("CreditsBody", id=p + "creditsbody", components=[
                ui_rect(pos=(0, 70), size=(w - 100, 640)),
                comp("Text", text="", font_size=38, color=[1, 1, 1, 1])]),
            obj("CreditsPrev", components=[
                ui_rect((0.5, 0), pos=(-300, 290), size=(120, 120)),
                comp("Image", sprite=SP + "arrow_left.png"),
                _bind(p + "credits", "CreditsPanel", "PrevPage")]),
            obj("CreditsPage", id=p + "creditspage", components=[
                ui_rect((0.5, 0), pos=(0, 290), size=(300, 70)),
                comp("Text", text="1 / 1", font_size=40, bold=True, color=[1, 1, 1, 0.8])]),
            obj("CreditsNext", components=[
                ui_rect((0.5, 0), pos=(300, 290), size=(120, 120)),
                comp("Image", sprite=SP + "arrow_right.png"),
                _bind(p + "credits", "CreditsPanel", "NextPage")]),
            _text_button("CreditsClose", "Close", ui_rect((0.5, 0), pos=(0, 120), size=(360, 110)),
                         p + "credits", "CreditsPanel", "Close")])])
    return obj("Credits", id=p + "credits", components=[
        ui_full(),
        comp("CreditsPanel", Lines=lines, LinesPerPage=CREDITS_PER_PAGE, View=p + "creditsview",
             Body=p + "creditsbody", PageLabel=p + "creditspage")], children=[view])


def add_options(canvas, music, **kw):
    """Appends the options (see options()) to the children of `canvas`, a menu canvas object."""
    canvas.setdefault("children", []).extend(options(music, **kw))
    return canvas


def write_clips(check=False):
    """Writes the clips; returns the paths that changed (with check: that differ, unwritten)."""
    return [p for p, data in CLIPS.items() if write_json(p, r4(data), check)]


def fixture():
    """A bare menu ("Canvas Menu" with a background) holding only the options, music at full
    volume: what the tests load."""
    canvas = obj("Canvas Menu", components=[
        comp("Canvas", reference_resolution=[1080, 1920], match=0.5, expand=True),
        comp("RectTransform", anchor_min=[0, 0], anchor_max=[1, 1], size=[0, 0])], children=[
        obj("Background", components=[
            comp("RectTransform", anchor_min=[0, 0], anchor_max=[1, 1], size=[0, 0]),
            comp("Image", color=[0.08, 0.1, 0.22, 1], sprite=SP + "white.png",
                 raycast_target=False)])])
    add_options(canvas, "music")
    return {"objects": [obj("Main Camera", tag="Camera", components=[comp("Camera")]),
                        music_keeper(volume=1), canvas]}


def main():
    changed = write_clips()
    tests = os.path.join(ROOT, "tests", "content")
    if write_json("game_scenes/options_ui.json", fixture(), root=tests):
        changed.append("tests/content/game_scenes/options_ui.json")
    for p in changed:
        print("wrote " + p)


if __name__ == "__main__":
    main()
