"""The advertising schedule in content: the "Ads" object (adsManager and ButtonAd) that the
level HUD and the menu carry, the Button that makes a press call DecreaseAppearTime, and the
strip of the screen that the house-ad banner takes.

    import ads
    ads.menu_schedule()            # the menu's schedule: banners at the top
    ads.schedule(is_menu=False)    # a level's schedule: banners at the bottom
    ads.decrease_on_press()        # add to a restart button's components

The counters that the schedule keeps in the preference store run across scenes: a level's end
lowers the rewarded-video counter, so every fifth finished or lost run opens a rewarded screen
in the next scene; each restart press lowers the interstitial counter, and the next scene starts
it again from RegularAdTime (the press deletes the stored value), so only a RegularAdTime of 1
turns restarts into interstitials: one on each restart press made once the scene's interstitial
has loaded (five seconds of play after the scene opened).
"""

import os

from kit import comp, obj

LEVEL_REGULAR_AD_TIME = 1   # levels: an interstitial on a restart press, once loaded
MENU_REGULAR_AD_TIME = 3    # the menu has no restart buttons: no interstitial of its own

# Height, in the 1080 x 1920 reference units of the HUD, of the standard 320 x 50 banner laid
# across the screen's width. Nothing that takes presses may lie in this strip at the bottom of a
# level screen (or at the top of the menu).
BANNER_STRIP = 1080 * 50 / 320


def schedule(is_menu, regular=None, id="ads"):
    """The scene's advertising schedule with the ButtonAd that buttons bind to."""
    if regular is None:
        regular = MENU_REGULAR_AD_TIME if is_menu else LEVEL_REGULAR_AD_TIME
    return obj("Ads", id=id, components=[
        comp("adsManager", isMenu=is_menu, RegularAdTime=regular),
        comp("ButtonAd", ads=id),
    ])


def menu_schedule(id="ads"):
    """The menu's schedule (isMenu set)."""
    return schedule(True, id=id)


def menu_root(_menu):
    """The menu's schedule as a scene object of the menu recipe (a ROOTS builder)."""
    return [menu_schedule()]


def decrease_on_press(target="ads"):
    """A Button component: a press on its object lowers the interstitial counter."""
    return comp("Button", target=target, component="ButtonAd", operation="DecreaseAppearTime")


# ---- house ads --------------------------------------------------------------------------------
# The promotions of content/ads/ that follow the player's progress: one per level after the
# tutorial, "Level N is open", shown only while that level is the highest open one (the stored
# progress "AssembleL" is its index, so it is open and not yet finished: a locked level is never
# called open, and a finished game is told nothing of a next level). Its call to action loads
# the level. The other house ads (sound_on.json, three_stars.json) are written by hand.

LEVEL_AD_PREFIX = "ads/level_open_"
LEVEL_AD_COLORS = {"background": [0.08, 0.12, 0.3, 1], "accent": [1, 0.76, 0.22, 1]}


def level_label(scene):
    """ "Level2" -> "Level 2" """
    head = scene.rstrip("0123456789")
    return head + " " + scene[len(head):] if head != scene else scene


def level_ads(level_order, group_of):
    """Maps each content path to its ad: `level_order` holds the scene names by progress
    index, `group_of` the title of each scene's menu page."""
    out = {}
    for i, scene in enumerate(level_order):
        if i == 0:
            continue  # the first level is open from the start: nothing to announce
        label = level_label(scene)
        out["%s%s.json" % (LEVEL_AD_PREFIX, scene.lower())] = {
            "title": "%s is open" % label,
            "text": "%s of %s waits for you: new rooms, faster corridors, more glass."
                    % (label, group_of[scene].title()),
            "action": "Fly on",
            "background": LEVEL_AD_COLORS["background"],
            "accent": LEVEL_AD_COLORS["accent"],
            "formats": ["banner", "interstitial"],
            "when": {"AssembleL": {"min": i, "max": i}},
            "goes_to": scene,
        }
    return out


def write_house_ads(level_order, group_of, check=False):
    """Writes the level ads and removes those of levels no longer listed; returns the paths
    that changed (with check: that differ, untouched)."""
    from kit import CONTENT, write_json
    ads = level_ads(level_order, group_of)
    changed = [p for p, data in ads.items() if write_json(p, data, check)]
    ads_dir = os.path.join(CONTENT, "ads")
    for name in sorted(os.listdir(ads_dir)):
        path = "ads/" + name
        if path.startswith(LEVEL_AD_PREFIX) and path not in ads:
            changed.append(path)
            if not check:
                os.remove(os.path.join(ads_dir, name))
    return changed
