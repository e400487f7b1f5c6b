"""The list of levels: the one place that says which levels exist, in which group and in which
order. Everything else follows from it: the recipes levelgen.py runs (`<scene>.py` in lower
case, e.g. level3.py for "Level3"), each level's progress index (its place in this list,
counted over the groups in turn), its look (its group's), the content index (its scenes and
its "groups"), the menu's carousel pages and level buttons, the distance total's keys, and the
tests, which read the groups from content/index.json.

A group is one carousel page:
  title    the page's heading
  look     the name of its look in level.LOOKS (room kit, palettes, lighting, fog, music)
  medal    the level whose best stars the page's medal shows (one of its levels)
  levels   its scene names, in progress order

Adding a level: write its recipe and add its scene name to a group below. Adding a group: add
its look to level.LOOKS and a group below. Then run levelgen.py; `levelgen.py --check` names
what is missing (a recipe, a look, a medal).
"""

GROUPS = [
    {"title": "WORLD 1", "look": "works", "medal": "Level1",
     "levels": ["Tutorial", "Level1", "Level2", "Level3", "Level4"]},
    {"title": "WORLD 2", "look": "station", "medal": "Level5",
     "levels": ["Level5", "Level6", "Level7", "Level8"]},
    {"title": "WORLD 3", "look": "glacier", "medal": "Level9",
     "levels": ["Level9", "Level10", "Level11", "Level12"]},
]


def order():
    """Every level's scene name, by progress index."""
    return [s for g in GROUPS for s in g["levels"]]


def recipe_module(scene):
    """The name of the recipe module of a level's scene."""
    return scene.lower()


def group_of(scene):
    """The index of the group (carousel page) that lists the scene."""
    for k, g in enumerate(GROUPS):
        if scene in g["levels"]:
            return k
    raise KeyError(scene)
