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
