"""tools/levelgen/levelgen.py on a copy of the repository's levels: a level or a group added
to the list of levels (levels.py) reaches the index, the menu and the options' distance total;
what the list names but the tree lacks, and a level that breaks the rules, is reported by
name with a failing exit status; a level taken out of the list leaves no scene behind."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


class Levelgen(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        shutil.copytree(os.path.join(ROOT, "tools", "levelgen"),
                        os.path.join(self.root, "tools", "levelgen"))
        shutil.copytree(os.path.join(ROOT, "content"), os.path.join(self.root, "content"),
                        ignore=shutil.ignore_patterns("*.wav", "*.ogg", "*.png", "*.ttf"))
        shutil.copytree(os.path.join(ROOT, "tests", "content", "game_scenes"),
                        os.path.join(self.root, "tests", "content", "game_scenes"))
        self.gen = os.path.join(self.root, "tools", "levelgen")

    def tearDown(self):
        self.tmp.cleanup()

    def run_gen(self, *args):
        p = subprocess.run([sys.executable, os.path.join(self.gen, "levelgen.py")] + list(args),
                           capture_output=True, text=True)
        return p.returncode, p.stdout + p.stderr

    def edit(self, name, old, new):
        path = os.path.join(self.gen, name)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        self.assertIn(old, text)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text.replace(old, new, 1))

    def recipe(self, scene, template, rooms_from=None):
        """A new recipe `scene` copied from `template` (recipe module name), its rooms renamed
        so that it shares none with the others."""
        with open(os.path.join(self.gen, template + ".py"), encoding="utf-8") as f:
            text = f.read()
        text = text.replace('LEVEL = "%s"' % template.capitalize(), 'LEVEL = "%s"' % scene)
        text += ("\nROOMS = [(%r + str(k), g, p, items) for k, (name, g, p, items) in "
                 "enumerate(ROOMS)]\n" % scene)
        with open(os.path.join(self.gen, scene.lower() + ".py"), "w", encoding="utf-8") as f:
            f.write(text)

    def content(self, rel):
        with open(os.path.join(self.root, "content", rel), encoding="utf-8") as f:
            return json.load(f)

    def menu_levels(self):
        menu = json.dumps(self.content("scenes/Menu.json"))
        return [s for s in self.content("index.json")["scenes"] if '"level_%s"' % s.lower() in menu]

    def test_the_tree_as_committed_passes_the_check(self):
        code, out = self.run_gen("--check")
        self.assertEqual(code, 0, out)

    def test_a_third_group_reaches_index_menu_and_distance_total(self):
        self.recipe("Trial1", "level2")
        self.recipe("Trial2", "level3")
        self.edit("levels.py", "\n]\n",
                  '\n    {"title": "TRIAL", "look": "works", "medal": "Trial1",'
                  ' "levels": ["Trial1", "Trial2"]},\n]\n')
        code, out = self.run_gen()
        self.assertEqual(code, 0, out)
        index = self.content("index.json")
        self.assertEqual(index["groups"][-1]["levels"], ["Trial1", "Trial2"])
        self.assertEqual(index["scenes"]["Trial2"], "scenes/Trial2.json")
        order = [s for g in index["groups"] for s in g["levels"]]
        finish = [o for o in self.content("scenes/Trial2.json")["objects"][-1]["children"]
                  if o.get("id") == "finish"][0]
        self.assertEqual(finish["overrides"][""]["components"]["Finish"]["NewAssembleL"],
                         order.index("Trial2") + 1)
        self.assertIn("Trial2", self.menu_levels())
        menu = json.dumps(self.content("scenes/Menu.json"))
        self.assertIn('"Trial1Stars"', menu)  # the new page's medal
        fixture = os.path.join(self.root, "tests", "content", "game_scenes", "options_ui.json")
        with open(fixture, encoding="utf-8") as f:
            self.assertIn('"Trial2Distance"', f.read())
        self.assertEqual(self.run_gen("--check")[0], 0)

        # Taken out again: its scene and its entries go, the rest is as it was.
        os.remove(os.path.join(self.gen, "trial1.py"))
        os.remove(os.path.join(self.gen, "trial2.py"))
        self.edit("levels.py", '\n    {"title": "TRIAL", "look": "works", "medal": "Trial1",'
                  ' "levels": ["Trial1", "Trial2"]},\n]\n', "\n]\n")
        code, out = self.run_gen()
        self.assertEqual(code, 0, out)
        self.assertNotIn("Trial2", self.content("index.json")["scenes"])
        self.assertFalse(os.path.exists(os.path.join(self.root, "content", "scenes",
                                                     "Trial2.json")))
        for rel in ("index.json", "scenes/Menu.json"):
            with open(os.path.join(ROOT, "content", rel), encoding="utf-8") as a, \
                    open(os.path.join(self.root, "content", rel), encoding="utf-8") as b:
                self.assertEqual(a.read(), b.read(), rel)

    def test_what_the_list_names_but_the_tree_lacks_is_reported(self):
        cases = [
            ('"levels": ["Tutorial", "Level1"', '"levels": ["Tutorial", "Level1", "Level0"',
             "tools/levelgen/level0.py: missing: the recipe of Level0"),
            ('"look": "works"', '"look": "marble"', "look 'marble' is none of level.LOOKS"),
            ('"medal": "Level1"', '"medal": "Level5"',
             "medal 'Level5' is not one of the group's levels"),
        ]
        for old, new, want in cases:
            with self.subTest(want=want):
                self.tearDown()
                self.setUp()
                self.edit("levels.py", old, new)
                for args in (["--check"], []):
                    code, out = self.run_gen(*args)
                    self.assertEqual(code, 1, out)
                    self.assertIn(want, out)
                    self.assertNotIn("Traceback", out)

    def test_a_recipe_no_group_lists_is_reported(self):
        self.recipe("Trial1", "level2")
        code, out = self.run_gen("--check")
        self.assertEqual(code, 1, out)
        self.assertIn("no group lists the recipe trial1.py", out)

    def test_levels_that_break_the_rules_are_named(self):
        def copy_of_level2():
            with open(os.path.join(self.gen, "level2.py"), encoding="utf-8") as f:
                text = f.read().replace('LEVEL = "Level2"', 'LEVEL = "Level3"')
            with open(os.path.join(self.gen, "level3.py"), "w", encoding="utf-8") as f:
                f.write(text)

        cases = [
            # Level3 a copy of Level2: its whole room sequence is Level2's.
            (copy_of_level2, "Level3 shares 13 of its 13 rooms, in order, with Level2"),
            # A flight far beyond the longest a level may last.
            (lambda: self.edit("level3.py", "SPEED = ", "SPEED = 0.02  # "), "Level3 flies"),
        ]
        for change, want in cases:
            with self.subTest(want=want):
                self.tearDown()
                self.setUp()
                change()
                code, out = self.run_gen("--check")
                self.assertEqual(code, 1, out)
                self.assertIn(want, out)


if __name__ == "__main__":
    unittest.main()
