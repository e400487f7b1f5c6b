"""Regenerates the level kit, every level of the list of levels (levels.py) and the menu.

    python3 tools/levelgen/levelgen.py           # rewrite what changed under content/ (the
                                                 # kit, the levels, the index and the menu)
    python3 tools/levelgen/levelgen.py --check   # write nothing; exit 1 when a committed file
                                                 # differs from its recipe, or a level of the
                                                 # list lacks its recipe or breaks a rule below

The levels, in the order of the level select, are those of levels.py: the recipe of a level is
the module named like its scene in lower case (level.py describes what a recipe holds). Its
progress index and its look come from the list. content/index.json gets every level's scene
and the list itself under "groups"; a level taken out of the list loses its scene file and
its entry.

Rules every level keeps (reported as problems, with the file to change):
  - its flight from the start to the finish line lasts MIN_FLIGHT to MAX_FLIGHT seconds (the
    tutorial, a level that carries the tutorial's messages, is as short as its lessons);
  - it shares at most half of its room sequence (by room name, in order) with any other level;
  - it brings something the earlier levels of its group have not shown: a room (by name) or a
    kind of item (hazard, prop, target);
  - its recipe is in the list, and the list names a look and a medal for each group.
"""

import importlib
import json
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import ads  # noqa: E402
import level  # noqa: E402
import levels  # noqa: E402
import menu  # noqa: E402
import options_ui  # noqa: E402
import templates  # noqa: E402
from kit import CONTENT, ROOT, with_schema, write_json  # noqa: E402

MIN_FLIGHT = 38.0  # seconds from the start to the finish line of a perfect run
MAX_FLIGHT = 90.0
MAX_SHARED = 0.5   # share of the shorter room sequence two levels may have in common, in order

# Modules of this directory that are not level recipes.
NOT_RECIPES = {"kit", "level", "levels", "levelgen", "menu", "templates", "ads", "options_ui"}


def list_problems():
    """What is wrong with the list itself: a group without a known look or with a medal that
    is not one of its levels, a level listed twice."""
    out = []
    seen = set()
    for k, g in enumerate(levels.GROUPS):
        at = "tools/levelgen/levels.py: GROUPS[%d] (%s)" % (k, g.get("title", "?"))
        if g.get("look") not in level.LOOKS:
            out.append("%s: look %r is none of level.LOOKS (%s)"
                       % (at, g.get("look"), ", ".join(sorted(level.LOOKS))))
        if g.get("medal") not in g.get("levels", []):
            out.append("%s: medal %r is not one of the group's levels" % (at, g.get("medal")))
        for s in g.get("levels", []):
            if s in seen:
                out.append("%s: %s is listed twice" % (at, s))
            seen.add(s)
    return out


def load_recipes(problems):
    """The recipe module of every listed level, with INDEX and LOOK set from the list; a
    missing recipe or one that disagrees with the list is a problem (and is left out)."""
    out = []
    for i, scene in enumerate(levels.order()):
        name = levels.recipe_module(scene)
        if not os.path.exists(os.path.join(HERE, name + ".py")):
            problems.append("tools/levelgen/%s.py: missing: the recipe of %s (levels.py lists it)"
                            % (name, scene))
            continue
        r = importlib.import_module(name)
        look = level.LOOKS.get(levels.GROUPS[levels.group_of(scene)]["look"])
        for attr, want in (("LEVEL", scene), ("INDEX", i), ("LOOK", look)):
            have = getattr(r, attr, want)
            if have is not want and have != want:
                problems.append("tools/levelgen/%s.py: %s: %r, but levels.py makes it %r"
                                % (name, attr, getattr(have, "name", have),
                                   getattr(want, "name", want)))
        if look is None:
            continue
        r.INDEX, r.LOOK = i, look
        out.append(r)
    listed = {levels.recipe_module(s) for s in levels.order()}
    for f in sorted(os.listdir(HERE)):
        name, ext = os.path.splitext(f)
        if ext == ".py" and name not in NOT_RECIPES and name not in listed:
            problems.append("tools/levelgen/levels.py: GROUPS: no group lists the recipe %s" % f)
    return out


def rule_problems(recipes):
    """Levels that break the rules every level keeps (see the module's description)."""
    out = []
    for r in recipes:
        t = level.flight_time(r)
        if not level.tutorial(r) and not MIN_FLIGHT <= t <= MAX_FLIGHT:
            out.append("tools/levelgen/%s.py: %s flies %.0f s to its finish line, outside %.0f-%.0f s"
                       % (levels.recipe_module(r.LEVEL), r.LEVEL, t, MIN_FLIGHT, MAX_FLIGHT))
    for k, a in enumerate(recipes):
        for b in recipes[k + 1:]:
            sa, sb = level.room_sequence(a), level.room_sequence(b)
            n = level.shared_rooms(sa, sb)
            if n > MAX_SHARED * min(len(sa), len(sb)):
                out.append("tools/levelgen/%s.py: %s shares %d of its %d rooms, in order, with %s"
                           " (at most half may be alike)"
                           % (levels.recipe_module(b.LEVEL), b.LEVEL, n, len(sb), a.LEVEL))
    shown = {}  # group -> rooms and item kinds of its levels so far
    for r in recipes:
        g = levels.group_of(r.LEVEL)
        mine = set(level.room_sequence(r)) | level.item_kinds(r)
        if g in shown and not mine - shown[g]:
            out.append("tools/levelgen/%s.py: %s brings no room or item kind that the earlier "
                       "levels of its group lack" % (levels.recipe_module(r.LEVEL), r.LEVEL))
        shown[g] = shown.get(g, set()) | mine
    return out


def index_data(old, recipes):
    """content/index.json: its other scenes as they were, every listed level's scene (a level
    listed before and no longer is dropped), the list under "groups" and the level that carries
    the tutorial under "tutorial"."""
    before = {s for g in old.get("groups", []) for s in g.get("levels", [])}
    now = {r.LEVEL: level.scene_path(r) for r in recipes}
    scenes = {}
    for name, path in old.get("scenes", {}).items():
        if name in now or name not in before:
            scenes[name] = now.get(name, path)
    scenes.update((k, v) for k, v in now.items() if k not in scenes)
    groups = [{"title": g["title"], "medal": g["medal"], "levels": list(g["levels"])}
              for g in levels.GROUPS]
    data = {"scenes": scenes, "groups": groups}
    tutorials = [r.LEVEL for r in recipes if level.tutorial(r)]
    if tutorials:
        data["tutorial"] = tutorials[0]
    return data, sorted(before - set(now))


def main(argv):
    check = "--check" in argv[1:]
    unknown = [a for a in argv[1:] if a != "--check"]
    if unknown:
        print("usage: levelgen.py [--check]", file=sys.stderr)
        return 2
    changed = templates.write_all(check)
    problems = list_problems()
    recipes = load_recipes(problems)
    for r in recipes:
        path = level.scene_path(r)
        if write_json(path, with_schema(path, "scene.json", level.scene(r)), check):
            changed.append(path)
    problems += rule_problems(recipes)

    with open(os.path.join(CONTENT, "index.json"), encoding="utf-8") as f:
        old = json.load(f)
    index, dropped = index_data(old, recipes)
    for name in dropped:
        path = old["scenes"].get(name)
        if path and os.path.exists(os.path.join(CONTENT, path)):
            changed.append(path + " (no longer listed)")
            if not check:
                os.remove(os.path.join(CONTENT, path))
    if write_json("index.json", index, check):
        changed.append("index.json")
    changed += menu.write_all(check)
    # The options' test fixture lists every level's distance key too.
    if write_json("game_scenes/options_ui.json", options_ui.fixture(), check,
                  root=os.path.join(ROOT, "tests", "content")):
        changed.append("../tests/content/game_scenes/options_ui.json")
    m = menu.Menu(menu.indexed_scenes())
    group_of = {s: g["title"] for g in m.groups for s in g["levels"]}
    changed += ads.write_house_ads(m.level_order, group_of, check)
    for p in changed:
        print(("differs: " if check else "wrote ") + os.path.normpath("content/" + p))
    for p in problems:
        print(p, file=sys.stderr)
    if check and (changed or problems):
        print("levelgen: content/ is out of date or a level breaks a rule; see above",
              file=sys.stderr)
        return 1
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
