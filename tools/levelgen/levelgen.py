"""Regenerates the level kit and every level from its recipe.

    python3 tools/levelgen/levelgen.py           # rewrite what changed under content/ (the
                                                 # kit, the levels and the menu)
    python3 tools/levelgen/levelgen.py --check   # write nothing; exit 1 when a committed file
                                                 # differs from its recipe or a level is not
                                                 # in content/index.json

The levels, in the order of the level select: the tutorial (index 0), then Level1 to Level8.
Each recipe module is one level: see level.py for what a recipe holds.
"""

import importlib
import json
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import ads  # noqa: E402
import level  # noqa: E402
import menu  # noqa: E402
import templates  # noqa: E402
from kit import CONTENT, with_schema, write_json  # noqa: E402

RECIPES = ["tutorial", "level1", "level2", "level3", "level4", "level5", "level6", "level7",
           "level8"]


def main(argv):
    check = "--check" in argv[1:]
    unknown = [a for a in argv[1:] if a != "--check"]
    if unknown:
        print("usage: levelgen.py [--check]", file=sys.stderr)
        return 2
    changed = templates.write_all(check)
    with open(os.path.join(CONTENT, "index.json"), encoding="utf-8") as f:
        index = json.load(f).get("scenes", {})
    problems = []
    page = {name: k for k, g in enumerate(menu.GROUPS) for name in g["levels"]}
    for name in RECIPES:
        r = importlib.import_module(name)
        path = level.scene_path(r)
        if write_json(path, with_schema(path, "scene.json", level.scene(r)), check):
            changed.append(path)
        if index.get(r.LEVEL) != path:
            problems.append("content/index.json: /scenes/%s: should name %s" % (r.LEVEL, path))
        if r.LEVEL not in page:
            problems.append("tools/levelgen/menu.py: GROUPS: no page lists %s" % r.LEVEL)
        elif level.LOOKS[page[r.LEVEL]] is not r.LOOK:
            problems.append("tools/levelgen/%s.py: LOOK: %s is on menu page %d, whose look is %s"
                            % (name, r.LEVEL, page[r.LEVEL] + 1, level.LOOKS[page[r.LEVEL]].name))
    changed += menu.write_all(check)
    m = menu.Menu(menu.indexed_scenes())
    group_of = {s: g["title"] for g in m.groups for s in g["levels"]}
    changed += ads.write_house_ads(m.level_order, group_of, check)
    for p in changed:
        print(("differs: content/" if check else "wrote content/") + p)
    for p in problems:
        print(p, file=sys.stderr)
    if check and (changed or problems):
        print("levelgen: content/ is out of date; run python3 tools/levelgen/levelgen.py",
              file=sys.stderr)
        return 1
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
