"""The level kit: every template under content/templates (except the ball and its effects,
which belong to the shooting kit) and the animation clips under content/clips.

Units: world units (1 = 1 m), seconds, degrees. The corridor runs along +z; its floor top is at
y = 0, its ceiling at y = CEIL, its inner walls at x = +-HALF_W; the camera flies at y = CAM_Y on
the corridor's axis. Room pieces are laid out from their own z = 0 to z = ROOM_LEN.

Run `python3 tools/levelgen/templates.py` (or any level script) to rewrite the files.
"""

import math
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the sources

import ads
from kit import (comp, deco, flare, obj, r4, ring, scale_rgb, solid, ui_full, ui_rect,
                 write_generated)

# Reach of the room lights, world units: a ceiling lamp pools light on the floor below it, a
# strip along a wall's foot lights the floor and the lower wall beside it.
LAMP_RANGE = 8.0
STRIP_RANGE = 3.2


def light(color, intensity=1.0, range=LAMP_RANGE, length=None):
    """A PointLight component (a line of light along local z when `length` is given)."""
    kw = dict(color=list(color[:3]) + [1], intensity=intensity, range=range)
    if length is not None:
        kw["length"] = length
    return comp("PointLight", **kw)


HALF_W = 3.5      # inner half width of a corridor
CEIL = 4.6        # inner ceiling height
ROOM_LEN = 60.0   # length of one corridor piece
CAM_Y = 2.0       # flight height
TUBE_R = 3.4      # inner radius of the tube room, centred on the flight axis

S = "sounds/"
SP = "sprites/"
HAZARD_CLIPS = [S + "push.wav", S + "whoosh.wav", S + "explosion.wav"]


# ---- camera rig -----------------------------------------------------------------------------

# The hazard hit's shake: relative roll turns in degrees, one every 0.05 s, summing to zero (a
# jolt of about 4 degrees each way that dies down over 0.75 s).
SHAKE_TURNS = [3.6, -3.6, 4.2, -4.2, 3.6, -3.6, 3.0, -3.0, -2.4, 2.4, 1.8, -1.8, -1.2, 1.2,
               0.6, -0.6]
assert abs(sum(SHAKE_TURNS)) < 1e-9

def camera_rig():
    """The flying camera. Per-level values (MaxDistance, Convertation, keys, flight speed)
    and every reference to the HUD are set by the level through overrides."""
    return obj("Main Camera", tag="Camera", pos=(0, CAM_Y, 0), components=[
        comp("Camera", field_of_view=66, near_plane=0.3, far_plane=240),
        comp("SystemKilling", MaxDistance=100, Convertation=4,
             Sound_GameOver=S + "game_over.wav"),
        comp("CamAnim", speed=0.2, DoubleSpeed=0.2, Go=False, AnimSpeed=[]),
        comp("Stars", Stars0=SP + "medal_0.png", Stars1=SP + "medal_1.png",
             Stars2=SP + "medal_2.png", Stars3=SP + "medal_3.png", Hits=5),
        comp("Badly", SoundBadly=S + "hazard_hit.wav", ShakeTurns=SHAKE_TURNS),
        comp("SoundSource", volume=1),
        comp("RigidBody", is_kinematic=True, use_gravity=False),
        comp("SphereCollider", is_trigger=True, radius=0.45),
    ], children=[
        # Balls start here: on the view axis, a little behind and below the eye. The ball
        # leaves toward the tap ray at half this distance from the camera, so it stays small.
        obj("ShotPos", id="shot", pos=(0, -0.1, -0.28)),
    ])


# ---- HUD ------------------------------------------------------------------------------------

# Outline of the HUD's texts: they read over the brightest room.
TEXT_OUTLINE = [0.02, 0.03, 0.1, 0.9]

# The menu scene that every "Menu" button of a level loads.
MENU_SCENE = "Menu"


def _pause_game(**kw):
    """A PauseGame wired to the HUD's own table, curtains, no-tap cover and music."""
    base = dict(TableRT="pausetableimg", TableAll="pausetable", PauseRT="pause",
                ReloadFon1GO="curtain1", ReloadFon2GO="curtain2", PauseLoad=S + "click.wav",
                ColliderNoTap="notap", Music="music")
    base.update(kw)
    return comp("PauseGame", **base)


def _button(name, id, sprite, rect, pause_game, color=(1, 1, 1, 1), active=None, restart=False):
    """A HUD button; a restart button also lowers the advertising schedule's interstitial
    counter."""
    extra = [ads.decrease_on_press()] if restart else []
    return obj(name, id=id, active=active, components=[
        rect, comp("Image", color=list(color), sprite=SP + sprite),
        comp("SoundSource", volume=0.9), pause_game] + extra)


def _result_text(name, id, y, size, color, text="", active=None):
    """A line of the result table, centred at height y above the screen's centre."""
    return obj(name, id=id, active=active, components=[
        ui_rect(pos=(0, y), size=(760, size * 1.25)),
        comp("Text", text=text, font_size=size, bold=True, color=color, outline=TEXT_OUTLINE)])


def hud():
    """The level's screen layer (1080 x 1920 reference): reserve bar, percent, top-up
    indicator, low-reserve warning, hit flash, pause button and table, game-over screen, end
    screen with the result table and medal, start panel, the two reload curtains (opaque at
    entry, faded out by the curtain fader) and the level music (volume 0, faded in by the pause
    button). The menu buttons load MENU_SCENE; the reload buttons' scene name (NameLevel) and
    the start panel's camera are set per level."""
    no_ray = dict(raycast_target=False)
    return obj("HUD", components=[
        comp("Canvas", reference_resolution=[1080, 1920], match=0.5, expand=True, sort_order=10), ui_full(),
    ], children=[
        # The music keeper: the first one created (menu or level) plays on across scene loads;
        # this level's copy then gives way, and its references go to the surviving one.
        obj("Music", id="music", components=[
            comp("DontDestroyOnLoad"),
            comp("SoundSource", clip=S + "music_loop.wav", volume=0, loop=True, play_on_awake=True,
                 music=True)]),
        # Hit flash (Badly.RedFonGO): alpha set to 1 by a hit, fades out.
        obj("RedFlash", id="redflash", active=False, components=[
            ui_full(), comp("Image", color=[1, 1, 1, 0], sprite=SP + "red_flash.png", **no_ray)]),
        # Reserve bar (hidden at the finish).
        obj("ReserveBar", id="fon1", components=[
            # Stretched between the pause button (210 from the left edge) and the top-up ring
            # (150 from the right), so every aspect ratio keeps the three apart.
            comp("RectTransform", anchor_min=[0, 1], anchor_max=[1, 1], pivot=[0.5, 1],
                 position=[30, -70], size=[-360, 96])], children=[
            obj("BarFrame", components=[
                ui_full(), comp("Image", sprite=SP + "bar_frame.png", **no_ray)]),
            obj("BarFill", id="bar", components=[
                comp("RectTransform", anchor_min=[0, 0], anchor_max=[1, 1], pivot=[0.5, 0.5],
                     position=[0, 0], size=[-38, -34]),
                comp("Image", sprite=SP + "bar_fill.png", fill_method=1, fill_amount=1, **no_ray)]),
            # Top-up indicator: its width jumps to 100 on a top-up and shrinks back to 74.5. At
            # the bar's right end, away from the pause button at every aspect ratio.
            obj("TopUp", id="circle", components=[
                ui_rect((1, 0.5), pos=(62, 0), size=(75, 75)),
                comp("Image", color=[0.45, 1, 0.6, 1], sprite=SP + "circle.png", **no_ray)]),
            obj("Warning", id="warning", active=False, components=[
                ui_rect((0.5, 0), pivot=(0.5, 1), pos=(0, -16), size=(110, 110)),
                comp("Image", color=[1, 1, 1, 0], sprite=SP + "warning.png", **no_ray)]),
        ]),
        # Progress percent (hidden at the finish).
        obj("Progress", id="fon2", components=[
            ui_rect((1, 1), pivot=(1, 1), pos=(-36, -196), size=(300, 100))], children=[
            obj("Percent", id="percent", components=[
                ui_full(), comp("Text", text="0%", font_size=72, alignment=2, bold=True,
                                color=[1, 1, 1, 0.95], outline=TEXT_OUTLINE)])]),
        _button("PauseButton", "pause", "button_pause.png",
                ui_rect((0, 1), pivot=(0, 1), pos=(36, -56), size=(150, 150)),
                _pause_game(Pause=True, Vol=1)),
        # Game-over red screen (SystemKilling.BadlyFonGO): fades in to 0.6.
        obj("GameOverRed", id="gameover", active=False, components=[
            ui_full(), comp("Image", color=[0.78, 0.04, 0.07, 0], sprite=SP + "white.png", **no_ray)]),
        # End screen: active once the run has ended (game over or finish). Its result table and
        # medal stay transparent until the finish fades them in. Its press hold raises the press
        # shield as it appears (the run controller it watches is set per level).
        obj("EndFon", id="endfon", active=False, components=[
            ui_full(), comp("Image", color=[0.02, 0.03, 0.08, 0.4], sprite=SP + "white.png", **no_ray),
            comp("PressHold", Shield="pressshield", Result="resultcontrol")],
            children=[
                # The end screen's own music, taking over from the level music as it fades.
                obj("EndMusic", components=[
                    comp("SoundSource", clip=S + "music_end.wav", volume=0, loop=True,
                         play_on_awake=True, music=True),
                    comp("ScreenMusic", Vol=0.7)]),
                obj("ResultTable", id="table", components=[
                    ui_rect(pos=(0, 150), size=(800, 1000)),
                    comp("Image", color=[1, 1, 1, 0], sprite=SP + "panel.png", fill_method=2,
                         fill_amount=0, **no_ray)]),
                obj("Medal", id="medal", components=[
                    ui_rect(pos=(0, 250), size=(440, 440)),
                    comp("Image", color=[1, 1, 1, 0], sprite=SP + "medal_0.png", fill_method=3,
                         fill_amount=0, **no_ray)]),
                # The run's result (ResultScreen): written while the table fades in and drawn
                # with it, so a game over shows none of it.
                obj("ResultInfo", id="resultinfo", components=[
                    ui_full(), comp("CanvasGroup", alpha_from="table")], children=[
                    _result_text("ResultNewBest", "resultnewbest", 580, 76, [1, 0.85, 0.2, 1],
                                 "NEW BEST", active=False),
                    _result_text("ResultStars", "resultstars", -10, 56, [1, 0.9, 0.5, 1]),
                    _result_text("ResultDistance", "resultdist", -130, 120, [1, 1, 1, 1]),
                    _result_text("ResultBest", "resultbest", -250, 56, [0.75, 0.85, 1, 1]),
                ]),
                # Above the banner strip at the bottom of the screen. The next-level button is
                # enabled by the result screen, on levels that have a next one.
                _button("ResultRestart", "resultrestart", "button_restart.png",
                        ui_rect((0.5, 0), pos=(-290, RESULT_BUTTON_Y), size=(210, 210)),
                        _pause_game(DefaultGo=True), restart=True),
                _button("ResultNext", "resultnext", "button_play.png",
                        ui_rect((0.5, 0), pos=(0, RESULT_BUTTON_Y), size=(250, 250)),
                        _pause_game(DefaultGo=True), active=False),
                _button("ResultMenu", "resultmenu", "button_menu.png",
                        ui_rect((0.5, 0), pos=(290, RESULT_BUTTON_Y), size=(210, 210)),
                        _pause_game(DefaultGo=True, NameLevel=MENU_SCENE)),
            ]),
        # Score (SystemKilling.FonScorGO / TextScorGO).
        obj("ScoreBack", id="fonscor", active=False, components=[
            ui_rect(pos=(0, 430), size=(700, 300)),
            comp("Image", color=[1, 1, 1, 0], sprite=SP + "panel.png", **no_ray)], children=[
            obj("Score", id="score", active=False, components=[
                ui_rect(pos=(0, 40), size=(700, 200)), comp("Text", text="", font_size=150, bold=True,
                                color=[1, 0.9, 0.5, 0], outline=TEXT_OUTLINE)]),
            # What the number counts: the distance flown, in metres (world units).
            obj("ScoreUnit", components=[
                ui_rect((0.5, 0), pivot=(0.5, 0), pos=(0, 14), size=(600, 60)),
                comp("CanvasGroup", alpha_from="fonscor"),
                comp("Text", text="METRES FLOWN", font_size=44, bold=True, color=[1, 1, 1, 1],
                     outline=TEXT_OUTLINE)])]),
        # Tap-to-restart prompt (SystemKilling.TapResetGO / TextResetGO): a press reloads.
        obj("TapReset", id="tapreset", active=False, components=[
            ui_rect(pos=(0, -150), size=(900, 260)),
            comp("Image", color=[1, 1, 1, 0], sprite=SP + "panel.png"),
            comp("SoundSource", volume=0.9), _pause_game(DefaultGo=True),
            ads.decrease_on_press()], children=[
            obj("TapResetText", id="tapresettext", active=False, components=[
                ui_full(), comp("Text", text="Tap to restart", font_size=84, bold=True,
                                color=[1, 1, 1, 0], outline=TEXT_OUTLINE)])]),
        # Start panel: shown only when the store holds "SaveFlight" = 1.
        # Below the pause table and its no-tap cover, so that a pause opened before the panel
        # shows stays on top and its buttons can close it; above the pause button, which the
        # panel's backdrop covers: it takes every press outside the panel's buttons.
        obj("StartPanel", id="startpanel", active=False, components=[ui_full()], children=[
            obj("StartBackdrop", components=[
                ui_full(), comp("Image", color=[0.02, 0.03, 0.08, 0.35], sprite=SP + "white.png")]),
            obj("StartPanelImage", id="startpanelimg", components=[
                ui_rect(size=(800, 1000)),
                comp("Image", color=[1, 1, 1, 0], sprite=SP + "panel.png", fill_amount=1, **no_ray)]),
            # The level's name (set per level), fading in with the panel.
            obj("StartTitle", id="starttitle", components=[
                ui_rect(pos=(0, 430), size=(760, 100)),
                comp("CanvasGroup", alpha_from="startpanelimg"),
                comp("Text", text="LEVEL", font_size=80, bold=True, color=[1, 0.9, 0.5, 1],
                     outline=TEXT_OUTLINE)]),
            _button("StartContinue", "startcont", "button_play.png",
                    ui_rect(pos=(0, 240), size=(250, 250)),
                    _pause_game(Continie=True, TableRT="startpanelimg", TableAll="startpanel"),
                    color=(1, 1, 1, 0), active=False),
            _button("StartNew", "startnew", "button_restart.png",
                    ui_rect(pos=(0, -30), size=(210, 210)),
                    _pause_game(DefaultGo=True, TableRT="startpanelimg", TableAll="startpanel"),
                    color=(1, 1, 1, 0), active=False, restart=True),
            _button("StartMenu", "startmenu", "button_menu.png",
                    ui_rect(pos=(0, -280), size=(210, 210)),
                    _pause_game(DefaultGo=True, NameLevel=MENU_SCENE, TableRT="startpanelimg",
                                TableAll="startpanel"),
                    color=(1, 1, 1, 0), active=False),
        ]),
        # Takes every press while the pause table is up.
        obj("NoTap", id="notap", active=False, components=[
            ui_full(), comp("Image", color=[0, 0, 0, 0.3], sprite=SP + "white.png")]),
        obj("PauseTable", id="pausetable", active=False, components=[ui_full()], children=[
            obj("PauseTableImage", id="pausetableimg", components=[
                ui_rect(size=(800, 1000)),
                comp("Image", color=[1, 1, 1, 0], sprite=SP + "panel.png", fill_method=2,
                     fill_amount=0, **no_ray)]),
            # The buttons fade in and out with the table's image.
            obj("PauseButtons", components=[
                ui_full(), comp("CanvasGroup", alpha_from="pausetableimg")], children=[
                _button("Continue", "continue", "button_play.png",
                        ui_rect(pos=(0, 240), size=(250, 250)), _pause_game(Continie=True)),
                _button("Restart", "restart", "button_restart.png",
                        ui_rect(pos=(0, -30), size=(210, 210)), _pause_game(DefaultGo=True),
                        restart=True),
                _button("Menu", "menu", "button_menu.png", ui_rect(pos=(0, -280), size=(210, 210)),
                        _pause_game(DefaultGo=True, NameLevel=MENU_SCENE)),
                sound_switch(ui_rect(pos=(300, -400), size=(120, 120))),
            ]),
        ]),
        # Outside the end screen, so it reads the stored best when the level opens.
        obj("ResultControl", id="resultcontrol", components=[
            comp("ResultScreen", Table="table", DistanceText="resultdist", BestText="resultbest",
                 NewBest="resultnewbest", StarsText="resultstars")]),
        obj("StartPanelControl", id="startcontrol", components=[
            comp("StartPanel", Table="startpanel", TableRT="startpanelimg", Continie="startcont",
                 ContinieRT="startcont", New="startnew", NewRT="startnew", Menu="startmenu",
                 MenuRT="startmenu")]),
        # Reload curtains: opaque when the level opens, uncovered by the fader.
        obj("Curtain1", id="curtain1", components=[
            ui_full(), comp("Image", color=[1, 1, 1, 1], sprite=SP + "curtain.png", **no_ray)]),
        obj("Curtain2", id="curtain2", components=[
            ui_full(), comp("Image", color=[0.72, 0.78, 0.95, 1], sprite=SP + "curtain.png", **no_ray)]),
        obj("CurtainFader", id="fader", components=[
            comp("PauseGame", FonRend=True, TableRT="pausetableimg", ReloadFon1GO="curtain1",
                 ReloadFon2GO="curtain2", Music="music")]),
        # Above everything that takes presses: up from the moment the end screen appears until
        # it is fully shown and has been seen for a while (EndFon's PressHold), so that a tap
        # still meant for the run restarts nothing.
        obj("PressShield", id="pressshield", active=False, components=[
            ui_full(), comp("Image", color=[0, 0, 0, 0], sprite=SP + "white.png")]),
        # The level's advertising schedule (the level's Shooting refers to it as "hud/ads").
        ads.schedule(is_menu=False),
    ])


# Centre height of the end screen's buttons above the screen's bottom edge: clear of the banner.
RESULT_BUTTON_Y = 300
assert RESULT_BUTTON_Y - 105 > ads.BANNER_STRIP, "the end screen's buttons sit in the banner strip"


def sound_switch(rect, id="soundswitch"):
    """The sound switch: a press turns all sound off or on (the global audio pause) and shows
    the matching sprite; the choice is stored under "SoundActive"."""
    return obj("SoundSwitch", id=id, components=[
        rect, comp("Image", sprite=SP + "sound_on.png"),
        comp("DownInterface", ThisSound=True, RectSound=id, SpriteSyes=SP + "sound_on.png",
             SpriteSno=SP + "sound_off.png")])


# PauseGame instances of the HUD that load a scene: the level sets their NameLevel.
HUD_SCENE_BUTTONS = ["resultrestart", "resultmenu", "tapreset", "restart", "menu", "startnew",
                     "startmenu"]
# Those of them that leave the level for the menu (MENU_SCENE unless the recipe says otherwise).
HUD_MENU_BUTTONS = ["resultmenu", "menu", "startmenu"]


# ---- rooms ----------------------------------------------------------------------------------

def _shell(wall, floor_c):
    """The inner box every room piece shares: floor, ceiling and walls (static, "Mesh"), with
    the ids corridor_palette recolours."""
    L = ROOM_LEN
    return [
        solid("Floor", (0, -0.25, L / 2), (2 * HALF_W + 0.5, 0.5, L + 0.02), floor_c, id="floor",
              friction=0.7),
        solid("Ceiling", (0, CEIL + 0.25, L / 2), (2 * HALF_W + 0.5, 0.5, L + 0.02), wall,
              id="ceiling"),
        solid("WallL", (-HALF_W - 0.25, CEIL / 2, L / 2), (0.5, CEIL + 0.5, L + 0.02), wall,
              id="wallL"),
        solid("WallR", (HALF_W + 0.25, CEIL / 2, L / 2), (0.5, CEIL + 0.5, L + 0.02), wall,
              id="wallR"),
    ]


# Glow of the ceiling strip relative to the wall strips: dim, so that the line it draws up the
# middle of the picture does not run into the HUD's bar.
TOP_STRIP = 0.3
# The strips' light relative to their glow.
STRIP_LIGHT = 2.0


def _strips(strip, y, height, top, base):
    """The light strips corridor_palette recolours: one along the foot of each wall, at height y
    (height `height`), lighting the floor beside it, and one along the ceiling (width, height
    `top`); `base` their colour."""
    L = ROOM_LEN
    out = [
        deco("StripL", (-HALF_W + 0.03, y, L / 2), (0.06, height, L), base, emissive=strip,
             id="stripL"),
        deco("StripR", (HALF_W - 0.03, y, L / 2), (0.06, height, L), base, emissive=strip,
             id="stripR"),
        deco("StripTop", (0, CEIL - top[1] / 2, L / 2), (top[0], top[1], L), base,
             emissive=scale_rgb(strip, TOP_STRIP), id="stripTop"),
    ]
    # The light of a 60-long strip object stretches along its z (its scale is not applied).
    for o in out[:2]:
        o["components"].append(light(strip, STRIP_LIGHT, STRIP_RANGE, L))
    return out


# The ceiling lamps: their glow (a lens flare) is kept small and dim, so that a lamp passing
# overhead does not read as part of the HUD's bar; the room's light comes from their PointLight,
# hung LAMP_DROP below the fixture so the ceiling around it is not burnt out.
LAMP_FLARE = dict(brightness=0.45, size=1.7)
LAMP_GLOW = 0.6        # fixture glow relative to the lamp colour
LAMP_LIGHT = 1.3       # light intensity
LAMP_DROP = 0.7


def _lamp(i, z, y, lamp, fixture):
    """Ceiling lamp i at z: the flare and light corridor_palette recolours, and `fixture`."""
    return obj("Lamp%d" % i, id="lamp%d" % i, pos=(0, y, z), components=[
        comp("LensFlare", color=list(lamp) + [1], **LAMP_FLARE)], children=[
        fixture,
        obj("Light", id="lamplight%d" % i, pos=(0, -LAMP_DROP, 0),
            components=[light(lamp, LAMP_LIGHT)])])


def corridor():
    """A straight corridor piece, ROOM_LEN long: floor, walls and ceiling (static, "Mesh"),
    light strips along the walls, ceiling lamps, and frames every 10 units."""
    L = ROOM_LEN
    wall = [0.32, 0.36, 0.44, 1]
    floor_c = [0.22, 0.24, 0.3, 1]
    strip = [0.2, 0.6, 1.0]
    kids = _shell(wall, floor_c) + _strips(strip, 0.35, 0.12, (0.16, 0.06),
                                           [0.1, 0.2, 0.3, 1]) + [
        deco("FloorLine", (0, 0.01, L / 2), (0.12, 0.02, L), [0.1, 0.1, 0.1, 1],
             emissive=[0.5, 0.45, 0.2], id="floorLine"),
    ]
    lamp = [0.7, 0.85, 1]
    for i in range(4):
        kids.append(_lamp(i, L / 8 + i * L / 4, CEIL - 0.12, lamp, deco(
            "Fixture", (0, 0.04, 0), (1.6, 0.08, 0.4), [0.8, 0.85, 0.9, 1],
            emissive=scale_rgb(lamp, LAMP_GLOW), id="fixture%d" % i)))
    for i in range(6):
        z = 5 + i * 10
        kids.append(obj("Frame%d" % i, pos=(0, 0, z), children=[
            deco("PostL", (-HALF_W + 0.15, CEIL / 2, 0), (0.3, CEIL, 0.35), [0.16, 0.17, 0.2, 1],
                 emissive=[0.05, 0.05, 0.07]),
            deco("PostR", (HALF_W - 0.15, CEIL / 2, 0), (0.3, CEIL, 0.35), [0.16, 0.17, 0.2, 1],
                 emissive=[0.05, 0.05, 0.07]),
            deco("Beam", (0, CEIL - 0.15, 0), (2 * HALF_W, 0.3, 0.35), [0.16, 0.17, 0.2, 1],
                 emissive=[0.05, 0.05, 0.07]),
        ]))
    return obj("Corridor", children=kids)


def corridor_palette(wall, floor_c, strip, lamp):
    """Overrides that recolour a corridor instance."""
    ov = {}
    for k in ("wallL", "wallR", "ceiling"):
        ov[k] = {"components": {"MeshRenderer": {"color": wall}}}
    ov["floor"] = {"components": {"MeshRenderer": {"color": floor_c}}}
    for k in ("stripL", "stripR"):
        ov[k] = {"components": {"MeshRenderer": {"emissive": strip},
                                "PointLight": {"color": strip + [1]}}}
    ov["stripTop"] = {"components": {"MeshRenderer": {"emissive": scale_rgb(strip, TOP_STRIP)}}}
    for i in range(4):
        ov["lamp%d" % i] = {"components": {"LensFlare": {"color": lamp + [1]}}}
        ov["lamplight%d" % i] = {"components": {"PointLight": {"color": lamp + [1]}}}
        ov["fixture%d" % i] = {"components": {"MeshRenderer": {
            "emissive": scale_rgb(lamp, LAMP_GLOW)}}}
    return ov


def tube():
    """A round tube, ROOM_LEN long, centred on the flight axis: 12 panels (static, "Mesh"),
    collars at both ends that close the gap to the square corridors, glowing seams."""
    L = ROOM_LEN
    kids = []
    w = 2 * (TUBE_R + 0.2) * math.tan(math.radians(15)) + 0.08
    for i, (a, x, y) in enumerate(ring(12, TUBE_R + 0.2, -90)):
        c = [0.3, 0.33, 0.42, 1] if i % 2 == 0 else [0.24, 0.27, 0.36, 1]
        kids.append(solid("Panel%d" % i, (x, CAM_Y + y, L / 2), (w, 0.4, L + 0.02), c,
                          rot=(0, 0, a - 90), id="panel%d" % i))
    for i, (a, x, y) in enumerate(ring(6, TUBE_R - 0.02, -60)):
        kids.append(deco("Seam%d" % i, (x, CAM_Y + y, L / 2), (0.14, 0.05, L), [0.1, 0.1, 0.15, 1],
                         emissive=[0.9, 0.35, 0.9], rot=(0, 0, a - 90), id="seam%d" % i))
    for end, z in (("Front", 0.0), ("Back", L)):
        for i, (a, x, y) in enumerate(ring(12, TUBE_R + 1.2, -90)):
            kids.append(deco("Collar%s%d" % (end, i), (x, CAM_Y + y, z), (w * 1.6, 2.0, 0.3),
                             [0.18, 0.19, 0.24, 1], emissive=[0.06, 0.04, 0.1], rot=(0, 0, a - 90)))
        kids.append(obj("Hoop%s" % end, pos=(0, CAM_Y, z), children=[
            flare("Glow%d" % i, (x, y, 0), [1, 0.5, 1, 1], 0.7, 1.8)
            for i, (a, x, y) in enumerate(ring(6, TUBE_R - 0.2, 0))]))
    for i in range(3):
        kids.append(flare("Lamp%d" % i, (0, CAM_Y + TUBE_R - 0.4, 10 + i * 20), [0.95, 0.6, 1, 1],
                          0.6, 2.2, id="lamp%d" % i,
                          extra=[light([0.95, 0.6, 1], LAMP_LIGHT, LAMP_RANGE + 1)]))
    return obj("Tube", children=kids)


def tube_palette(panel, seam, lamp):
    """Overrides that recolour a tube instance: panels, glowing seams and lamps."""
    ov = {}
    for i in range(12):
        c = panel if i % 2 == 0 else scale_rgb(panel, 0.8)
        ov["panel%d" % i] = {"components": {"MeshRenderer": {"color": c}}}
    for i in range(6):
        ov["seam%d" % i] = {"components": {"MeshRenderer": {"emissive": seam}}}
    for i in range(3):
        ov["lamp%d" % i] = {"components": {"LensFlare": {"color": lamp + [1]},
                                           "PointLight": {"color": lamp + [1]}}}
    return ov


def hall():
    """The station's room piece, ROOM_LEN long, with the corridor's inner box (so every item
    fits both kits): hull plate with bevelled upper corners, arched ribs every 7.5 units, dark
    windows on the walls, twin light lines on the ceiling and a glowing strip along each wall's
    foot. Recolour it with corridor_palette (the same ids)."""
    L = ROOM_LEN
    wall = [0.2, 0.22, 0.3, 1]
    floor_c = [0.09, 0.1, 0.14, 1]
    strip = [0.3, 0.9, 1.0]
    rib = [0.1, 0.1, 0.13, 1]
    kids = _shell(wall, floor_c) + _strips(strip, 0.12, 0.1, (1.6, 0.04),
                                           [0.05, 0.1, 0.15, 1]) + [
        solid("BevelL", (-HALF_W + 0.35, CEIL - 0.35, L / 2), (1.1, 0.3, L + 0.02), rib,
              rot=(0, 0, -45)),
        solid("BevelR", (HALF_W - 0.35, CEIL - 0.35, L / 2), (1.1, 0.3, L + 0.02), rib,
              rot=(0, 0, 45)),
        # Light enough for the lamps' and strips' light to show on it.
        deco("FloorGrid", (0, 0.01, L / 2), (2 * HALF_W - 1, 0.02, L), [0.13, 0.14, 0.19, 1],
             emissive=[0.01, 0.015, 0.03]),
    ]
    lamp = [0.6, 0.95, 1]
    for i in range(4):
        kids.append(_lamp(i, L / 8 + i * L / 4, CEIL - 0.1, lamp, deco(
            "Fixture", (0, 0.03, 0), (0.5, 0.06, 0.5), [0.8, 0.85, 0.9, 1],
            emissive=scale_rgb(lamp, LAMP_GLOW), mesh="cylinder", id="fixture%d" % i)))
    for i in range(8):
        z = 3.75 + i * 7.5
        kids.append(obj("Rib%d" % i, pos=(0, 0, z), children=[
            deco("PostL", (-HALF_W + 0.12, CEIL / 2 - 0.3, 0), (0.24, CEIL - 0.6, 0.5), rib,
                 emissive=[0.03, 0.03, 0.05]),
            deco("PostR", (HALF_W - 0.12, CEIL / 2 - 0.3, 0), (0.24, CEIL - 0.6, 0.5), rib,
                 emissive=[0.03, 0.03, 0.05]),
            deco("KneeL", (-HALF_W + 0.55, CEIL - 0.45, 0), (1.2, 0.24, 0.5), rib, rot=(0, 0, -45),
                 emissive=[0.03, 0.03, 0.05]),
            deco("KneeR", (HALF_W - 0.55, CEIL - 0.45, 0), (1.2, 0.24, 0.5), rib, rot=(0, 0, 45),
                 emissive=[0.03, 0.03, 0.05]),
            deco("Beam", (0, CEIL - 0.1, 0), (2 * HALF_W - 2, 0.2, 0.5), rib,
                 emissive=[0.03, 0.03, 0.05]),
        ]))
        if i < 7:
            for side, x in (("L", -HALF_W + 0.02), ("R", HALF_W - 0.02)):
                kids.append(deco("Window%s%d" % (side, i), (x, 2.2, z + 3.75), (0.04, 1.6, 4.6),
                                 [0.02, 0.03, 0.08, 1], emissive=[0.03, 0.05, 0.16]))
    return obj("Hall", children=kids)


def cavern():
    """The glacier's room piece, ROOM_LEN long, with the corridor's inner box (so every item
    fits every kit): ice walls under a ceiling hung with icicles, crystal clusters along both
    walls, frost ridges across the floor every 12 units and a lamp in a ring of ice. Recolour
    it with corridor_palette (the same ids)."""
    L = ROOM_LEN
    wall = [0.55, 0.66, 0.74, 1]
    floor_c = [0.42, 0.5, 0.58, 1]
    strip = [0.5, 0.85, 1.0]
    ice = [0.7, 0.82, 0.9, 0.9]
    kids = _shell(wall, floor_c) + _strips(strip, 0.2, 0.08, (0.8, 0.04),
                                           [0.3, 0.4, 0.5, 1])
    lamp = [0.85, 0.95, 1]
    for i in range(4):
        kids.append(_lamp(i, L / 8 + i * L / 4, CEIL - 0.12, lamp, deco(
            "Fixture", (0, 0.02, 0), (1.1, 0.05, 1.1), [0.85, 0.92, 1, 1],
            emissive=scale_rgb(lamp, LAMP_GLOW), mesh="cylinder", id="fixture%d" % i)))
    # Icicles hang over the walls' sides only, so the path stays clear; lengths vary by place.
    for i in range(10):
        z = 3 + i * 6
        for side, x in (("L", -HALF_W + 0.5 + 0.25 * (i % 3)), ("R", HALF_W - 0.6 - 0.2 * (i % 2))):
            h = 0.5 + 0.3 * ((i * 7 + len(side)) % 4)
            kids.append(deco("Icicle%s%d" % (side, i), (x, CEIL - h / 2, z), (0.22, h, 0.22), ice,
                             emissive=[0.1, 0.18, 0.25], rot=(0, 45, 0)))
    for i in range(5):
        z = 6 + i * 12
        for side, x in (("L", -HALF_W + 0.3), ("R", HALF_W - 0.3)):
            kids.append(obj("Crystals%s%d" % (side, i), pos=(x, 0, z + (3 if side == "R" else 0)),
                            children=[
                deco("Spire", (0, 0.7, 0), (0.35, 1.4, 0.35), ice, emissive=[0.15, 0.35, 0.5],
                     rot=(0, 45, 8 if side == "L" else -8)),
                deco("Shard", (0.05, 0.4, 0.4), (0.25, 0.8, 0.25), ice,
                     emissive=[0.12, 0.3, 0.45], rot=(20, 45, 0)),
            ]))
        kids.append(deco("Ridge%d" % i, (0, 0.03, z + 6), (2 * HALF_W, 0.06, 0.5),
                         [0.6, 0.7, 0.78, 1], emissive=[0.05, 0.08, 0.1]))
    return obj("Cavern", children=kids)


def end_wall():
    """A wall across the corridor (start and end of a level), with a glowing sign."""
    return obj("EndWall", children=[
        solid("Wall", (0, CEIL / 2, 0), (2 * HALF_W + 0.5, CEIL + 0.5, 0.5), [0.2, 0.22, 0.28, 1]),
        deco("Sign", (0, CEIL * 0.55, -0.27), (3.2, 1.0, 0.04), [0.1, 0.1, 0.1, 1],
             emissive=[0.9, 0.7, 0.25], id="sign"),
    ])


# ---- targets and boxes ----------------------------------------------------------------------

def glass_target():
    """A glass target ("TapIn"): a ball breaks it; the break enables `add`, whose AddReserved
    tops the reserve up (ThisAdd, default 10)."""
    return obj("GlassTarget", tag="TapIn", scale=(1.3, 1.3, 0.05), components=[
        comp("RigidBody", is_kinematic=True, mass=0.4),
        comp("BoxCollider", size=[1, 1, 1], restitution=0.2),
        comp("MeshRenderer", mesh="cube", color=[0.62, 0.86, 1, 0.45], emissive=[0.08, 0.2, 0.3],
             texture=SP + "glass.png", shadow=False),
        comp("SoundSource", volume=1),  # the reward: the loudest sound of a run
        comp("Crash", Add="add", Effect_to="glow", Effect_after="burst",
             PrefabShards="templates/GlassShards.json",
             AudioSound=[S + "glass_break_1.wav", S + "glass_break_2.wav"],
             AudioSoundNoGravity=[S + "glass_break_soft_1.wav"]),
    ], children=[
        flare("Glow", (0, 0, 0.6), [0.45, 0.85, 1, 1], 0.6, 2.8, id="glow"),
        obj("Burst", id="burst", active=False, components=[
            comp("LensFlare", brightness=1.6, color=[0.75, 0.95, 1, 1], size=2.5),
            comp("ParticleEmitter", start_speed=4, start_size=0.14, start_lifetime=0.7, rate=300,
                 max_particles=80, start_color=[0.85, 0.97, 1, 1], end_color=[0.5, 0.8, 1, 0],
                 spread=180, gravity=0.5, additive=True),
            comp("FireFlareControl")]),
        obj("Add", id="add", active=False, components=[
            comp("AddReserved", ThisAdd=10),
            comp("SoundSource", clip=S + "pickup.wav", volume=0.8, play_on_awake=True)], children=[
            obj("AddFlash", components=[
                comp("LensFlare", brightness=1.4, color=[0.4, 1, 0.55, 1], size=3),
                comp("FireFlareControl")])]),
    ])


# Glass: pale, mostly clear, lit by the scene (the renderer adds a rim and a glint to
# transparent surfaces).
GLASS_SHARD = [0.8, 0.95, 1.0, 0.42]
GLASS_SHARD_GLOW = [0.14, 0.26, 0.34]
GLASS_SHARD_BRIGHT = [0.92, 0.98, 1.0, 0.55]
GLASS_SHARD_GLINT = [0.45, 0.62, 0.75]


def glass_shards():
    """What a broken pane leaves (copied at the break, at the pane's centre, and attached to
    it, so the burst is sized by the pane): three dozen splinters of clear glass that burst
    out from the centre where the ball strikes, small and fast near it, larger and slower
    toward the rim, mostly on with the ball, tumbling, some catching the light brighter, and
    shrinking away within about 1.8 s; and a one-off sparkle. The splinters have no bodies:
    they never meet a ball, a trigger or the camera. Their layout is fixed (no random draws),
    spread over the pane by the golden angle."""
    kids = []
    n = 36
    for i in range(n):
        a = math.radians(137.508 * i)
        f = (i + 0.5) / n                  # 0 at the centre .. 1 at the rim
        r = 0.08 + 0.5 * math.sqrt(f)
        x, y = r * math.cos(a), r * math.sin(a)
        size = 0.06 + 0.16 * f + 0.04 * ((i * 7) % 5) / 4
        out = 3.2 - 1.6 * f + 0.6 * ((i * 3) % 4) / 3
        vz = 3.8 - 0.8 * ((i * 5) % 6)     # on with the ball; a few drift back toward the camera
        bright = i % 4 == 0                # these catch the light
        kids.append(obj("Shard%d" % i, pos=(x, y, 0.02 * (i % 3)),
                        rot=((i * 53) % 180, (i * 97) % 180, (i * 71) % 360),
                        scale=(size, size * (1.1 + 0.3 * (i % 3)), 1), components=[
            comp("MeshRenderer", mesh="shard", color=GLASS_SHARD_BRIGHT if bright else GLASS_SHARD,
                 emissive=GLASS_SHARD_GLINT if bright else GLASS_SHARD_GLOW, shadow=False),
            comp("ShardFlight", velocity=[x / r * out, y / r * out + 1.0, vz],
                 spin=[240 + 60 * (i % 5), 420 - 60 * (i % 4), 150 + 110 * (i % 3)],
                 # The pane they hang on falls too: their own share of gravity comes on top.
                 gravity=0.35, drag=0.8, lifetime=1.8),
            comp("ShrinkAway", delay=0.6 + 0.5 * f + 0.05 * (i % 5), duration=0.6)]))
    kids.append(obj("Sparkle", components=[
        comp("ParticleEmitter", start_speed=3.6, start_size=0.06, start_lifetime=0.6, rate=600,
             max_particles=60, start_color=[1, 1, 1, 1], end_color=[0.55, 0.85, 1, 0],
             spread=180, gravity=0.4, additive=True),
        comp("SparkleBurst", duration=0.09)]))
    return obj("GlassShards", children=kids)


def box():
    """A breakable crate (CrashBox). Default: a hazard body running into it breaks it;
    with ExplosionNoCollider it breaks when pressed instead. Its shards are placed inside it
    and fly apart when enabled. A level makes a crate rewarding by activating `reward`, which
    the break's burst then switches on with it."""
    shards = []
    for i, (dx, dy, dz) in enumerate([(-0.25, 0.25, -0.25), (0.25, 0.25, -0.25), (-0.25, -0.25, 0.25),
                                      (0.25, -0.25, 0.25), (0.25, 0.25, 0.25), (-0.25, -0.25, -0.25)]):
        shards.append(obj("Shard%d" % i, pos=(dx, dy, dz), rot=(17 * i, 31 * i, 11 * i),
                          scale=(0.42, 0.42, 0.42), components=[
            comp("MeshRenderer", mesh="cube", color=[0.55, 0.38, 0.2, 1], shadow=False),
            comp("RigidBody", mass=0.2, velocity=[dx * 8, 2.5 + dy * 4, dz * 8],
                 angular_velocity=[dy * 9, dx * 9, 3]),
            comp("BoxCollider", size=[1, 1, 1], restitution=0.3)]))
    return obj("Box", scale=(1.1, 1.1, 1.1), components=[
        comp("RigidBody", is_kinematic=True, mass=2),
        comp("BoxCollider", size=[1, 1, 1]),
        comp("MeshRenderer", mesh="cube", color=[0.55, 0.38, 0.2, 1], emissive=[0.06, 0.03, 0],
             shadow=False),
        comp("SoundSource", volume=0.9),
        comp("CrashBox", ExplosionNoCollider=False, NoRotationRandom=False, Effect_to="mark",
             Effect_after="burst", PrefabShards="shards",
             AudioSound=[S + "hit_wall.wav", S + "push.wav"],
             AudioSoundNoGravity=[S + "glass_break_soft_1.wav"]),
    ], children=[
        deco("Mark", (0, 0, 0), (1.02, 0.16, 1.02), [0.2, 0.2, 0.2, 1], emissive=[0.9, 0.6, 0.1],
             id="mark"),
        obj("Burst", id="burst", active=False, components=[
            comp("LensFlare", brightness=2.4, color=[1, 0.8, 0.5, 1], size=4),
            comp("ParticleEmitter", start_speed=5, start_size=0.18, start_lifetime=0.6, rate=260,
                 max_particles=70, start_color=[1, 0.85, 0.5, 1], end_color=[0.6, 0.4, 0.2, 0],
                 spread=180, gravity=0.8, additive=False),
            comp("FireFlareControl")], children=[
            # A rewarding crate sets this active: it tops the reserve up when the crate breaks.
            obj("Reward", id="reward", active=False, components=[
                comp("AddReserved", ThisAdd=10),
                comp("SoundSource", clip=S + "pickup.wav", volume=0.8, play_on_awake=True)])]),
        obj("Shards", id="shards", active=False, children=shards),
    ])


def tap_crate():
    """A tap box of the tutorial: the crate that breaks when pressed, its band glowing, with a
    Lessons tap box that counts the press for the tutorial controller (SendCall, set by the
    level)."""
    crate = box()
    crate["name"] = "TapCrate"
    for c in crate["components"]:
        if c["type"] == "CrashBox":
            c["ExplosionNoCollider"] = True
    for child in crate["children"]:
        if child["name"] == "Mark":
            child["components"][0]["emissive"] = [0.2, 0.8, 1.0]
    crate["children"].append(flare("Glow", (0, 0.9, 0), [0.4, 0.85, 1, 1], 1.2, 3.2))
    crate["components"].append(comp("Lessons", TapBox=True))
    return crate


# ---- hazards --------------------------------------------------------------------------------

def _force(con_parent, **kw):
    base = dict(ConParent=con_parent, AudioList=HAZARD_CLIPS, OncePlay=0)
    base.update(kw)
    return comp("Force", **base)


def _hazard_body(components):
    return [comp("RigidBody", is_kinematic=True, mass=1.5)] + components + [
        comp("SoundSource", volume=0.8)]


def hazard_pane():
    """A plain hazard pane in the flight path; a ball knocks it down."""
    return obj("HazardPane", id="pane", tag="Badly",
               components=_hazard_body([comp("BoxCollider", size=[1.8, 1.8, 0.16])]) + [
                   _force("pane")], children=[
        deco("Core", (0, 0, 0), (1.8, 1.8, 0.12), [0.4, 0.05, 0.07, 0.85], emissive=[0.55, 0.04, 0.05]),
        deco("Bar1", (0, 0, -0.07), (2.2, 0.16, 0.02), [0.2, 0.2, 0.2, 1], emissive=[1, 0.75, 0.1],
             rot=(0, 0, 45)),
        deco("Bar2", (0, 0, -0.07), (2.2, 0.16, 0.02), [0.2, 0.2, 0.2, 1], emissive=[1, 0.75, 0.1],
             rot=(0, 0, -45)),
        flare("Glow", (0, 0, -0.2), [1, 0.2, 0.15, 1], 0.8, 2.6),
    ])


def hazard_spinner():
    """A bar spinning about the flight axis (RotationAdd), centred on the path."""
    return obj("Spinner", id="spinner", tag="Badly",
               components=_hazard_body([comp("BoxCollider", size=[5.4, 0.5, 0.5])]) + [
                   _force("spinner", RotationAdd=True, RotationSpeed=[0, 0, 2.5])], children=[
        # Lit more than glowing, so the room's lights shape them; the hub is a dome.
        deco("Bar", (0, 0, 0), (5.4, 0.5, 0.5), [0.5, 0.32, 0.6, 1], emissive=[0.2, 0.03, 0.26]),
        deco("Hub", (0, 0, -0.2), (1.0, 1.0, 0.6), [0.72, 0.72, 0.78, 1], emissive=[0.06, 0.05, 0.08],
             mesh="sphere"),
        flare("TipL", (-2.6, 0, -0.3), [1, 0.3, 1, 1], 0.9, 1.8),
        flare("TipR", (2.6, 0, -0.3), [1, 0.3, 1, 1], 0.9, 1.8),
    ])


def hazard_launcher():
    """A hovering block; a ball launches it along ForceVel (set it toward a crate to have the
    block break the crate)."""
    return obj("Launcher", id="launcher", children=[
        obj("Block", id="block", tag="Badly", components=_hazard_body([
            comp("BoxCollider", size=[1.3, 1.3, 1.3]),
            comp("Animation", clip="clips/hover.json")]) + [
            _force("launcher", ForceAdd=True, ForceVel=[10, -2, 2], ForceRot=[4, 6, 2])], children=[
            deco("Shell", (0, 0, 0), (1.3, 1.3, 1.3), [0.62, 0.24, 0.08, 1], emissive=[0.38, 0.12, 0.01]),
            flare("Eye", (0, 0, -0.75), [1, 0.55, 0.15, 1], 1.0, 2.2)]),
    ])


def hazard_bomb():
    """A pulsing bomb with sparks (FxAdd); a ball sets off its explosion (ExplosionAdd). The
    blast is a sibling of the core, so it outlives the struck core."""
    return obj("Bomb", id="bomb", children=[
        obj("Core", id="core", tag="Badly", components=_hazard_body([
            comp("SphereCollider", radius=0.8),
            comp("Animation", clip="clips/pulse.json")]) + [
            _force("bomb", ExplosionAdd=True, Explosion="blast", FxAdd=True, Fx="sparks",
                   AudioList=[S + "explosion.wav", S + "push.wav", S + "whoosh.wav"], OncePlay=1)],
            children=[
                deco("Shell", (0, 0, 0), (1.6, 1.6, 1.6), [0.12, 0.12, 0.14, 1],
                     emissive=[0.3, 0.06, 0.0], mesh="sphere"),
                deco("Band", (0, 0, 0), (1.7, 0.2, 1.7), [0.2, 0.2, 0.2, 1], emissive=[1, 0.45, 0.05],
                     mesh="cylinder"),
                obj("Sparks", id="sparks", active=False, pos=(0, 0.9, 0), rot=(-90, 0, 0), components=[
                    comp("ParticleEmitter", start_speed=2.5, start_size=0.1, start_lifetime=0.5,
                         rate=50, max_particles=40, start_color=[1, 0.9, 0.4, 1],
                         end_color=[1, 0.3, 0.05, 0], spread=35, gravity=0.6, additive=True),
                    comp("LensFlare", brightness=0.9, color=[1, 0.6, 0.2, 1], size=1.6)])]),
        obj("Blast", id="blast", active=False, components=[
            comp("LensFlare", brightness=3, color=[1, 0.55, 0.2, 1], size=10),
            comp("ParticleEmitter", start_speed=9, start_size=0.35, start_lifetime=0.8, rate=600,
                 max_particles=160, start_color=[1, 0.85, 0.4, 1], end_color=[0.6, 0.1, 0.02, 0],
                 spread=180, gravity=0.2, additive=True),
            comp("FireFlareControl")]),
    ])


def hazard_dropper():
    """A block hanging frozen under the ceiling (take movement): when the camera passes
    TakeEndPosition it is freed, falls into the path and tumbles (TakeRot). Place the rig on
    the floor (y = 0)."""
    return obj("DropperRig", id="rig", children=[
        deco("Mount", (0, CEIL - 0.08, 0), (1.8, 0.16, 1.8), [0.3, 0.3, 0.33, 1],
             emissive=[0.2, 0.02, 0.02]),
        obj("Dropper", id="body", tag="Badly", pos=(0, CEIL - 0.65, 0), components=[
            comp("RigidBody", is_kinematic=False, mass=2, freeze_position=7, freeze_rotation=7),
            comp("BoxCollider", size=[1.6, 0.9, 1.6]),
            comp("SoundSource", volume=0.8),
            _force("rig", TakeAdd=True, TakeVel=[0, -4, 0], TakeRot=[2.5, 0, 3.5], FxAdd=True,
                   Fx="warn", Explosion="release",
                   AudioList=[S + "push.wav", S + "whoosh.wav", S + "whoosh.wav"])], children=[
            deco("Body", (0, 0, 0), (1.6, 0.9, 1.6), [0.36, 0.36, 0.4, 1], emissive=[0.12, 0.1, 0.1]),
            deco("Stripe", (0, 0, 0), (1.64, 0.2, 1.64), [0.2, 0.2, 0.2, 1], emissive=[1, 0.15, 0.1]),
            obj("Warn", id="warn", active=False, pos=(0, -0.5, 0), components=[
                comp("LensFlare", brightness=1.0, color=[1, 0.15, 0.1, 1], size=2.2)]),
            obj("Release", id="release", active=False, components=[
                comp("LensFlare", brightness=2, color=[1, 0.8, 0.6, 1], size=4),
                comp("ParticleEmitter", start_speed=3, start_size=0.25, start_lifetime=0.6,
                     rate=200, max_particles=60, start_color=[0.8, 0.8, 0.8, 0.8],
                     end_color=[0.5, 0.5, 0.5, 0], spread=180, gravity=0.1, additive=False),
                comp("FireFlareControl")])]),
    ])


def hazard_slider():
    """A pane sliding across the path on a rail (animation); a ball stops and drops it."""
    return obj("Slider", id="slider", children=[
        deco("Rail", (0, CEIL - CAM_Y - 0.1, 0), (2 * HALF_W, 0.14, 0.2), [0.3, 0.3, 0.33, 1],
             emissive=[0.1, 0.3, 0.35]),
        obj("Pane", id="pane", tag="Badly", components=_hazard_body([
            comp("BoxCollider", size=[1.8, 1.8, 0.16]),
            comp("Animation", clip="clips/slide.json")]) + [_force("slider")], children=[
            deco("Core", (0, 0, 0), (1.8, 1.8, 0.12), [0.05, 0.3, 0.35, 0.85], emissive=[0.05, 0.45, 0.5]),
            deco("Bar1", (0, 0, -0.07), (2.2, 0.16, 0.02), [0.2, 0.2, 0.2, 1], emissive=[1, 0.3, 0.2],
                 rot=(0, 0, 45)),
            deco("Bar2", (0, 0, -0.07), (2.2, 0.16, 0.02), [0.2, 0.2, 0.2, 1], emissive=[1, 0.3, 0.2],
                 rot=(0, 0, -45)),
            flare("Glow", (0, 0, -0.2), [0.3, 1, 1, 1], 0.7, 2.4)]),
    ])


def hazard_crusher():
    """A slab across the whole width moving up and down through the path (animation); it cannot
    be flown round, only shot down."""
    return obj("Crusher", id="crusher", children=[
        deco("GuideL", (-HALF_W + 0.15, CEIL / 2 - CAM_Y, 0), (0.2, CEIL, 0.3), [0.3, 0.3, 0.33, 1],
             emissive=[0.35, 0.1, 0.3]),
        deco("GuideR", (HALF_W - 0.15, CEIL / 2 - CAM_Y, 0), (0.2, CEIL, 0.3), [0.3, 0.3, 0.33, 1],
             emissive=[0.35, 0.1, 0.3]),
        obj("Slab", id="slab", tag="Badly", components=_hazard_body([
            comp("BoxCollider", size=[2 * HALF_W - 0.6, 1.6, 0.3]),
            comp("Animation", clip="clips/crush.json")]) + [_force("crusher")], children=[
            deco("Plate", (0, 0, 0), (2 * HALF_W - 0.6, 1.6, 0.26), [0.3, 0.08, 0.25, 0.9],
                 emissive=[0.5, 0.05, 0.4]),
            deco("Edge", (0, -0.75, -0.14), (2 * HALF_W - 0.6, 0.1, 0.02), [0.2, 0.2, 0.2, 1],
                 emissive=[1, 0.75, 0.1]),
            flare("Glow", (0, 0, -0.3), [1, 0.3, 0.9, 1], 0.8, 3)]),
    ])


def hazard_orbiter():
    """A mine circling the flight axis on an arm (animation): always in the camera's way when
    it arrives, never where it was a moment ago."""
    return obj("Orbiter", id="orbiter", components=[comp("Animation", clip="clips/orbit.json")],
               children=[
        deco("Hub", (0, 0, 0.4), (0.3, 0.3, 0.3), [0.4, 0.4, 0.45, 1], emissive=[0.2, 0.6, 0.7],
             mesh="sphere"),
        obj("Arm", id="arm", children=[
            obj("Mine", id="mine", tag="Badly", pos=(0.9, 0, 0), components=_hazard_body([
                comp("SphereCollider", radius=0.7)]) + [_force("orbiter")], children=[
                deco("Shell", (0, 0, 0), (1.3, 1.3, 1.3), [0.1, 0.25, 0.3, 1],
                     emissive=[0.1, 0.7, 0.8], mesh="sphere"),
                flare("Glow", (0, 0, -0.6), [0.3, 1, 1, 1], 0.9, 2.4)])]),
    ])


def hazard_mine():
    """A small mine drifting from side to side around its place (animation)."""
    return obj("MineRig", id="rig", children=[
        obj("Mine", id="mine", tag="Badly", components=_hazard_body([
            comp("SphereCollider", radius=0.7),
            comp("Animation", clip="clips/drift.json")]) + [
            _force("rig", RotationAdd=True, RotationSpeed=[1.5, 2.5, 0])], children=[
            deco("Shell", (0, 0, 0), (1.3, 1.3, 1.3), [0.6, 0.52, 0.14, 1], emissive=[0.4, 0.3, 0.02],
                 mesh="sphere"),
            deco("SpikeX", (0, 0, 0), (1.8, 0.14, 0.14), [0.2, 0.2, 0.2, 1], emissive=[1, 0.3, 0.1]),
            deco("SpikeY", (0, 0, 0), (0.14, 1.8, 0.14), [0.2, 0.2, 0.2, 1], emissive=[1, 0.3, 0.1]),
            flare("Glow", (0, 0, -0.6), [1, 0.8, 0.2, 1], 0.8, 2.2)]),
    ])


PENDULUM_ARM = CEIL - CAM_Y - 0.15  # the pivot above the flight axis; the bob swings through it


def hazard_pendulum():
    """A heavy ball on a rod swinging across the path from a pivot under the ceiling
    (animation): it passes through the flight axis twice a swing, low in the middle and high at
    the sides. A ball stops it and knocks the bob up and off to the side, out of the path."""
    L = PENDULUM_ARM
    return obj("Pendulum", id="pendulum", components=[comp("Animation", clip="clips/swing.json")],
               children=[
        deco("Mount", (0, L + 0.05, 0), (0.9, 0.1, 0.9), [0.35, 0.38, 0.42, 1],
             emissive=[0.1, 0.2, 0.3]),
        obj("Arm", id="arm", pos=(0, L, 0), children=[
            deco("Rod", (0, -L / 2, 0), (0.1, L, 0.1), [0.45, 0.48, 0.52, 1],
                 emissive=[0.05, 0.08, 0.1]),
            obj("Bob", id="bob", tag="Badly", pos=(0, -L, 0), components=_hazard_body([
                comp("SphereCollider", radius=0.75)]) + [
                _force("pendulum", ForceAdd=True, ForceVel=[7, 5, 2], ForceRot=[3, 0, 4])],
                children=[
                deco("Shell", (0, 0, 0), (1.5, 1.5, 1.5), [0.25, 0.3, 0.38, 1],
                     emissive=[0.05, 0.25, 0.45], mesh="sphere"),
                deco("Band", (0, 0, 0), (1.6, 0.18, 1.6), [0.2, 0.2, 0.2, 1],
                     emissive=[0.4, 0.9, 1.0], mesh="cylinder"),
                flare("Glow", (0, 0, -0.8), [0.5, 0.9, 1, 1], 0.8, 2.4)])]),
    ])


GATE_DOOR = 2.0     # width of a door
GATE_HIGH = 1.8     # its height, about the flight height: knocked down, it lies below the path
GATE_OPEN = 2.6     # x of a door's centre when open (the middle of the path clear)
GATE_SHUT = 0.9     # when shut: the doors meet, overlapping, on the flight axis


def _gate_door(side, sign):
    """One door of a gate: a slab across the flight height that slides across (its own clip);
    a ball knocks it off toward its own wall and down."""
    return obj("Door" + side, id="door" + side, tag="Badly", pos=(sign * GATE_OPEN, 0, 0),
               components=_hazard_body([
                   comp("BoxCollider", size=[GATE_DOOR, GATE_HIGH, 0.3]),
                   comp("Animation", clip="clips/gate_%s.json" % side.lower())]) + [
                   _force("door" + side, ForceAdd=True, ForceVel=[sign * 5, -1, 2],
                          ForceRot=[0, sign * 3, 0])], children=[
        deco("Plate", (0, 0, 0), (GATE_DOOR, GATE_HIGH, 0.26), [0.2, 0.32, 0.42, 0.92],
             emissive=[0.06, 0.2, 0.32]),
        deco("Edge", (-sign * (GATE_DOOR / 2 - 0.06), 0, -0.14), (0.12, GATE_HIGH, 0.02),
             [0.2, 0.2, 0.2, 1], emissive=[1, 0.75, 0.1]),
        flare("Glow", (-sign * (GATE_DOOR / 2 - 0.3), 0, -0.3), [0.4, 0.9, 1, 1], 0.7, 2.2)])


def hazard_gate():
    """Two doors that shut across the middle of the path and open again (animation, 6 s):
    shut, they meet on the flight axis and either one is in the way; a ball knocks a door off
    toward its wall."""
    return obj("Gate", id="gate", children=[
        deco("Lintel", (0, CEIL - CAM_Y - 0.12, 0), (2 * HALF_W, 0.24, 0.4),
             [0.3, 0.33, 0.38, 1], emissive=[0.1, 0.3, 0.4]),
        _gate_door("L", -1), _gate_door("R", 1)])


# ---- press props ----------------------------------------------------------------------------

def glow_cube():
    """ScaleBox: pressed, it is launched and shrinks while its glow dies down."""
    return obj("GlowCube", components=[
        comp("RigidBody", is_kinematic=True, mass=0.8),
        comp("BoxCollider", size=[1, 1, 1]),
        comp("SoundSource", volume=0.9),
        comp("Animation", clip="clips/spin_core.json"),
        comp("ScaleBox", Glow="glow", ScaleEnd=[0.15, 0.15, 0.15], speedScale=0.015,
             speedParticle=0.04, AddForce=[0, 4, 7], AddRotation=[3, 5, 1], Sound=S + "push.wav"),
    ], children=[
        deco("Core", (0, 0, 0), (0.8, 0.8, 0.8), [0.2, 0.9, 0.8, 0.9], emissive=[0.1, 0.7, 0.6]),
        obj("Glow", id="glow", components=[
            comp("ParticleEmitter", start_speed=1.2, start_size=0.45, start_lifetime=0.9, rate=30,
                 max_particles=40, start_color=[0.4, 1, 0.9, 0.8], end_color=[0.1, 0.6, 1, 0],
                 spread=180, gravity=0, additive=True),
            comp("LensFlare", brightness=0.8, color=[0.4, 1, 0.9, 1], size=2.5)]),
    ])


def rope_lamp():
    """RopeSett: a lamp floating on a rope from the ceiling; every press pushes it. The rope
    line runs through 11 anchors: the mount and ten points above the lamp."""
    drop = 1.9
    anchors = [obj("A%d" % i, id="a%d" % i, pos=(0, 0.3 + 1.5 * (10 - i) / 9.0, 0))
               for i in range(1, 11)]
    return obj("RopeLamp", children=[
        deco("Mount", (0, -0.05, 0), (0.5, 0.1, 0.5), [0.3, 0.3, 0.3, 1]),
        obj("A0", id="a0", pos=(0, -0.1, 0)),
        obj("Rope", id="rope", active=False, components=[
            comp("LineRenderer", points=[[0, 0, 0]] * 11, width=0.04, color=[0.15, 0.12, 0.1, 1])]),
        obj("Lamp", id="lamp", pos=(0, -drop, 0), components=[
            comp("RigidBody", is_kinematic=False, use_gravity=False, mass=0.6, drag=0.7,
                 angular_drag=1.5),
            comp("BoxCollider", size=[0.6, 0.6, 0.6]),
            comp("SoundSource", volume=0.9),
            comp("LensFlare", brightness=1.3, color=[1, 0.8, 0.45, 1], size=3.2),
            comp("RopeSett", Rope="rope", LineRope="rope",
                 ArrayPoint=["a%d" % i for i in range(11)], AddForce=[2.5, 0.5, 5],
                 Sound=S + "push.wav", OneForce=False),
        ], children=[
            deco("Bulb", (0, 0, 0), (0.55, 0.55, 0.55), [1, 0.9, 0.7, 1], emissive=[1, 0.75, 0.4],
                 mesh="sphere"),
            deco("Shade", (0, 0.25, 0), (0.7, 0.2, 0.7), [0.2, 0.2, 0.22, 1], mesh="cylinder"),
        ] + anchors),
    ])


def float_crate():
    """NonGravity: a weightless crate drifting from its start-up; a press sends it off."""
    return obj("FloatCrate", components=[
        comp("RigidBody", is_kinematic=True, use_gravity=False, mass=0.7, drag=0.2, angular_drag=0.2),
        comp("BoxCollider", size=[0.9, 0.9, 0.9]),
        comp("SoundSource", volume=0.9),
        comp("NonGravity", ForceAdd=True, ForceVel=[0, 0.06, 0.03], ForceRot=[0.15, 0.25, 0.1],
             Sound=S + "whoosh.wav", ForceVelDoing=[0, 1.5, 6], ForceRotDoing=[2, 3, 1]),
    ], children=[
        deco("Crate", (0, 0, 0), (0.9, 0.9, 0.9), [0.35, 0.45, 0.6, 1], emissive=[0.05, 0.1, 0.2]),
        deco("Band", (0, 0, 0), (0.94, 0.12, 0.94), [0.2, 0.2, 0.2, 1], emissive=[0.3, 0.7, 1]),
    ])


def barrel():
    """ForceExplosion: a fuel barrel with a small flame; a press blows it up."""
    return obj("Barrel", components=[
        comp("RigidBody", is_kinematic=True, mass=2),
        comp("BoxCollider", size=[0.9, 1.2, 0.9]),
        comp("SoundSource", volume=0.9),
        comp("Animation", clip="clips/wobble.json"),
        comp("ForceExplosion", Explosion="blast", Effector="flame", AudioList=S + "explosion.wav"),
    ], children=[
        obj("Body", children=[
            deco("Drum", (0, 0, 0), (0.9, 1.2, 0.9), [0.6, 0.12, 0.08, 1], emissive=[0.1, 0.01, 0],
                 mesh="cylinder"),
            deco("Ring", (0, 0.3, 0), (0.94, 0.08, 0.94), [0.8, 0.7, 0.1, 1], emissive=[0.5, 0.4, 0],
                 mesh="cylinder")]),
        obj("Flame", id="flame", pos=(0, 0.7, 0), rot=(-90, 0, 0), components=[
            comp("ParticleEmitter", start_speed=1.4, start_size=0.3, start_lifetime=0.6, rate=40,
                 max_particles=40, start_color=[1, 0.7, 0.2, 1], end_color=[1, 0.2, 0, 0],
                 spread=12, gravity=-0.2, additive=True),
            comp("LensFlare", brightness=0.8, color=[1, 0.6, 0.2, 1], size=1.8)]),
        obj("Blast", id="blast", active=False, components=[
            comp("LensFlare", brightness=3, color=[1, 0.6, 0.25, 1], size=9),
            comp("ParticleEmitter", start_speed=8, start_size=0.3, start_lifetime=0.8, rate=500,
                 max_particles=140, start_color=[1, 0.8, 0.4, 1], end_color=[0.5, 0.1, 0.02, 0],
                 spread=180, gravity=0.3, additive=True),
            comp("FireFlareControl")]),
    ])


def fan():
    """AnimSettings: a wall fan; a press stops it and opens the hatch beside it. Faces local
    -z (mount it on a wall turned toward the corridor)."""
    return obj("Fan", components=[
        comp("BoxCollider", size=[1.6, 1.6, 0.4]),
        comp("SoundSource", volume=0.9),
        comp("Animation", clip="clips/fan_spin.json"),
        comp("AnimSettings", AnimNew=True, AnimPlay="clips/hatch_open.json", ObjParent="hatch",
             Sound=S + "click.wav"),
    ], children=[
        deco("Housing", (0, 0, 0.1), (1.7, 1.7, 0.2), [0.2, 0.22, 0.25, 1], emissive=[0.05, 0.08, 0.1]),
        obj("Blades", pos=(0, 0, -0.05), children=[
            deco("Blade1", (0, 0, 0), (1.4, 0.22, 0.04), [0.7, 0.75, 0.8, 1], emissive=[0.2, 0.25, 0.3]),
            deco("Blade2", (0, 0, 0), (0.22, 1.4, 0.04), [0.7, 0.75, 0.8, 1], emissive=[0.2, 0.25, 0.3])]),
        obj("Hatch", id="hatch", pos=(0, -1.7, 0), components=[
            comp("Animation", clips=["clips/hatch_open.json"], play_automatically=False)], children=[
            deco("Door", (0, 0, -0.02), (1.2, 1.2, 0.08), [0.3, 0.3, 0.34, 1], emissive=[0.04, 0.04, 0.05]),
            flare("Light", (0, 0, 0.1), [0.3, 1, 0.5, 1], 1.0, 2.0)]),
    ])


def room_flash():
    """FireFlareControl: a bright flash that fades out just after its room switches on."""
    return obj("RoomFlash", components=[
        comp("LensFlare", brightness=3, color=[0.8, 0.9, 1, 1], size=7), comp("FireFlareControl")])


# ---- run pieces -----------------------------------------------------------------------------

def finish_line():
    """The finish line: a trigger across the corridor with Finish, a gate, and the
    celebration (Finish.Salut), 40 units beyond the line."""
    tiles = []
    for row in range(2):
        for i in range(14):
            c = [0.95, 0.95, 0.95, 1] if (i + row) % 2 == 0 else [0.05, 0.05, 0.05, 1]
            tiles.append(deco("Tile%d_%d" % (row, i), (-HALF_W + 0.25 + i * 0.5, 0.012, -0.25 + row * 0.5),
                              (0.5, 0.02, 0.5), c, emissive=scale_rgb(c[:3], 0.3)))
    gold = [1, 0.8, 0.3]
    bursts = []
    for i, (x, y, c) in enumerate([(-2.2, 0.5, [1, 0.85, 0.3, 1]), (0, 1.2, [1, 0.4, 0.8, 1]),
                                   (2.2, 0.5, [0.4, 0.9, 1, 1])]):
        bursts.append(obj("Burst%d" % i, pos=(x, y, 0), rot=(-90, 0, 0), components=[
            comp("ParticleEmitter", start_speed=7, start_size=0.22, start_lifetime=1.6, rate=90,
                 max_particles=150, start_color=c, end_color=c[:3] + [0], spread=55, gravity=0.6,
                 additive=True),
            comp("LensFlare", brightness=1.6, color=c, size=4)]))
    return obj("Finish", components=[
        comp("BoxCollider", is_trigger=True, size=[2 * HALF_W + 0.4, CEIL + 0.6, 1.5],
             center=[0, CEIL / 2, 0]),
        comp("Finish", ReserveDist=30, NewAssembleL=1, AssembleName=""),
    ], children=[
        deco("PostL", (-HALF_W + 0.2, CEIL / 2, 0), (0.4, CEIL, 0.4), [0.3, 0.25, 0.1, 1], emissive=gold),
        deco("PostR", (HALF_W - 0.2, CEIL / 2, 0), (0.4, CEIL, 0.4), [0.3, 0.25, 0.1, 1], emissive=gold),
        deco("Beam", (0, CEIL - 0.3, 0), (2 * HALF_W, 0.5, 0.4), [0.3, 0.25, 0.1, 1], emissive=gold),
        flare("BeamGlow", (0, CEIL - 0.5, -0.4), gold + [1], 1.4, 5),
        obj("Checker", children=tiles),
        obj("Salut", id="salut", active=False, pos=(0, 1.0, 40), components=[
            comp("SoundSource", clip=S + "finish.wav", volume=1, play_on_awake=True)],
            children=bursts),
    ])


def marker():
    """The best-distance marker (RecordUse): placed at the stored best distance; its line
    across the corridor shows 7 s after the start, with the label "BEST <distance> m" between
    its posts (BestLabel, on a canvas under the HUD; the level sets its camera "Cam")."""
    gold = [1, 0.82, 0.3]
    return obj("BestMarker", id="marker", components=[comp("RecordUse", Sprite="sprite")], children=[
        obj("Sprite", id="sprite", active=False, children=[
            deco("Line", (0, 0.02, 0), (2 * HALF_W - 0.2, 0.04, 0.3), [0.3, 0.25, 0.1, 1], emissive=gold),
            deco("PostL", (-HALF_W + 0.2, CEIL / 2, 0), (0.12, CEIL, 0.12), [0.3, 0.25, 0.1, 1], emissive=gold),
            deco("PostR", (HALF_W - 0.2, CEIL / 2, 0), (0.12, CEIL, 0.12), [0.3, 0.25, 0.1, 1], emissive=gold),
            flare("Glow", (0, 0.3, 0), gold + [1], 1.2, 3.5),
            obj("Label", id="label", components=[
                comp("Canvas", reference_resolution=[1080, 1920], match=0.5, expand=True, sort_order=1), ui_full(),
                comp("BestLabel", Gate="marker", Label="labeltext")], children=[
                obj("BestText", id="labeltext", components=[
                    ui_rect(anchor_min=(0, 0), pivot=(0.5, 0), size=(900, 160)),
                    comp("Text", text="BEST", font_size=60, bold=True, color=gold + [0],
                         outline=TEXT_OUTLINE)])])]),
    ])


def _trigger(name, component):
    return obj(name, components=[
        comp("BoxCollider", is_trigger=True, size=[2 * HALF_W + 0.6, CEIL + 0.8, 1],
             center=[0, CEIL / 2, 0]), component])


def room_door():
    """DestroyRoom across the corridor: ThisRoom, NextRoom and Last are set by the level."""
    return _trigger("RoomDoor", comp("DestroyRoom", Last=False))


def roll_trigger():
    """TriggerOther across the corridor: a full barrel roll (360 degrees, 2 per step)."""
    return _trigger("RollTrigger", comp("TriggerOther", ThisRotation=True, Angle=360, AngleSpeed=2))


def reset_trigger():
    """ResetFloat across the corridor: moves the rooms and the camera back by DeleteFloat."""
    return _trigger("ResetTrigger", comp("ResetFloat", DeleteFloat=300))


# ---- tutorial -------------------------------------------------------------------------------

TUTORIAL_COLOR = [1, 0.88, 0.4]  # the line and the messages: warm yellow (alpha faded 0..1)


def _message(name, id, text):
    return obj(name, id=id, active=False, components=[
        ui_rect(pos=(0, 420), size=(980, 200)),
        comp("Text", text=text, font_size=72, bold=True, color=TUTORIAL_COLOR + [0],
             outline=TEXT_OUTLINE)])


def tutorial():
    """The tutorial's messages: the Lessons controller on a canvas of its own, the line (a bar
    under the message) and the three texts, all disabled and transparent until the controller
    fades them in. The controller's object is the canvas, so switching it off (at the end of
    the tutorial or at game over) takes every message away. Drawn under the HUD (its pause
    table and end screens cover it) and never taking presses, so a tap on a message still
    throws. The level may set the wording and TimeTapBox."""
    return obj("Tutorial", components=[
        comp("Canvas", reference_resolution=[1080, 1920], match=0.5, expand=True, sort_order=5), ui_full(),
        comp("Lessons", LinePGO="line", TextPGO="throw", TextTGO="press", TextGGO="done",
             TimeTapBox=10),
    ], children=[
        obj("Line", id="line", active=False, components=[
            ui_rect(pos=(0, 290), size=(720, 14)),
            comp("Image", color=TUTORIAL_COLOR + [0], sprite=SP + "white.png", raycast_target=False)]),
        _message("MessageThrow", "throw", "Tap to throw a ball\nat the glass"),
        _message("MessagePress", "press", "Press the glowing crate"),
        _message("MessageDone", "done", "Well done!\nFly on to the finish"),
    ])


# ---- clips ----------------------------------------------------------------------------------

def clip(length, loop, tracks):
    return {"length": length, "loop": loop,
            "tracks": [{"path": p, "property": prop, "keys": r4(keys)} for p, prop, keys in tracks]}


CLIPS = {
    # Hazard block bobbing up and down around its rest height.
    "clips/hover.json": clip(2, True, [("", "position.y", [[0, 0], [1, 0.2], [2, 0]])]),
    # Bomb swelling a little, once per second.
    "clips/pulse.json": clip(1, True, [("", "scale.%s" % a, [[0, 1], [0.5, 1.08], [1, 1]])
                                      for a in "xyz"]),
    # Pane sliding across the corridor and back (3 s).
    "clips/slide.json": clip(3, True, [("", "position.x", [[0, -1.6], [1.5, 1.6], [3, -1.6]])]),
    # A prop's core turning about y (a full turn in 4 s).
    "clips/spin_core.json": clip(4, True, [("Core", "rotation.y", [[0, 0, 90, 90], [4, 360, 90, 90]])]),
    # Barrel rocking.
    "clips/wobble.json": clip(1.2, True, [("Body", "rotation.z", [[0, -3], [0.6, 3], [1.2, -3]])]),
    # Fan blades, a turn every 0.8 s.
    "clips/fan_spin.json": clip(0.8, True, [("Blades", "rotation.z",
                                             [[0, 0, 450, 450], [0.8, 360, 450, 450]])]),
    # Crusher slab going down through the path and back up (4 s).
    "clips/crush.json": clip(4, True, [("", "position.y", [[0, 1.7], [2, -1.1], [4, 1.7]])]),
    # Orbiter arm, a turn every 8 s.
    "clips/orbit.json": clip(8, True, [("Arm", "rotation.z", [[0, 0, 45, 45], [8, 360, 45, 45]])]),
    # Mine drifting across its place and back (5 s).
    "clips/drift.json": clip(5, True, [("", "position.x", [[0, -1.1], [2.5, 1.1], [5, -1.1]])]),
    # Pendulum arm swinging 45 degrees either way, a full swing in 4 s.
    "clips/swing.json": clip(4, True, [("Arm", "rotation.z", [[0, -45, 0, 0], [2, 45, 0, 0],
                                                               [4, -45, 0, 0]])]),
    # Gate doors: open for 2.2 s, shutting in 0.8, shut for 2.2, opening in 0.8 (6 s).
    "clips/gate_l.json": clip(6, True, [("", "position.x", [
        [0, -GATE_OPEN, 0, 0], [2.2, -GATE_OPEN, 0, 0], [3, -GATE_SHUT, 0, 0],
        [5.2, -GATE_SHUT, 0, 0], [6, -GATE_OPEN, 0, 0]])]),
    "clips/gate_r.json": clip(6, True, [("", "position.x", [
        [0, GATE_OPEN, 0, 0], [2.2, GATE_OPEN, 0, 0], [3, GATE_SHUT, 0, 0],
        [5.2, GATE_SHUT, 0, 0], [6, GATE_OPEN, 0, 0]])]),
    # Hatch door sliding up.
    "clips/hatch_open.json": clip(1, False, [("Door", "position.y", [[0, 0], [1, 1.3]])]),
}


TEMPLATES = {
    "templates/CameraRig.json": camera_rig,
    "templates/Hud.json": hud,
    "templates/rooms/Corridor.json": corridor,
    "templates/rooms/Tube.json": tube,
    "templates/rooms/Hall.json": hall,
    "templates/rooms/Cavern.json": cavern,
    "templates/rooms/EndWall.json": end_wall,
    "templates/GlassTarget.json": glass_target,
    "templates/GlassShards.json": glass_shards,
    "templates/Box.json": box,
    "templates/hazards/Pane.json": hazard_pane,
    "templates/hazards/Spinner.json": hazard_spinner,
    "templates/hazards/Launcher.json": hazard_launcher,
    "templates/hazards/Bomb.json": hazard_bomb,
    "templates/hazards/Dropper.json": hazard_dropper,
    "templates/hazards/Slider.json": hazard_slider,
    "templates/hazards/Crusher.json": hazard_crusher,
    "templates/hazards/Orbiter.json": hazard_orbiter,
    "templates/hazards/Mine.json": hazard_mine,
    "templates/hazards/Pendulum.json": hazard_pendulum,
    "templates/hazards/Gate.json": hazard_gate,
    "templates/props/GlowCube.json": glow_cube,
    "templates/props/RopeLamp.json": rope_lamp,
    "templates/props/FloatCrate.json": float_crate,
    "templates/props/Barrel.json": barrel,
    "templates/props/Fan.json": fan,
    "templates/props/RoomFlash.json": room_flash,
    "templates/props/TapCrate.json": tap_crate,
    "templates/Tutorial.json": tutorial,
    "templates/Finish.json": finish_line,
    "templates/Marker.json": marker,
    "templates/triggers/RoomDoor.json": room_door,
    "templates/triggers/Roll.json": roll_trigger,
    "templates/triggers/Reset.json": reset_trigger,
}


# Templates whose solid parts cast shadows (seen from graphics quality 2 on): the things that
# stand in the corridor, so that they sit on the floor. Room geometry, glass and effects do not.
SHADOW_CASTERS = ("templates/Box.json", "templates/hazards/", "templates/props/")


def cast_shadows(tree):
    """Turns on shadow casting of every opaque MeshRenderer in `tree`. Returns `tree`."""
    nodes = [tree]
    while nodes:
        o = nodes.pop()
        for c in o.get("components", []):
            if c["type"] == "MeshRenderer" and "shadow" in c:
                col = c.get("color", [1, 1, 1, 1])
                if not isinstance(col, list) or len(col) < 4 or col[3] >= 1:
                    del c["shadow"]
        nodes.extend(o.get("children", []))
    return tree


def _shadowed(build):
    return lambda: cast_shadows(build())


def write_all(check=False):
    """Writes the kit; returns the paths that changed (with check: that differ, unwritten)."""
    builders = {p: (_shadowed(b) if p.startswith(SHADOW_CASTERS) else b)
                for p, b in TEMPLATES.items()}
    return write_generated(builders, CLIPS, check, schema="template.json")


if __name__ == "__main__":
    for p in write_all():
        print("wrote content/" + p)
