"""`cmake --install` of the release build into a temporary prefix: the files a player gets,
and the installed game finding its content from its own place (or XDG_DATA_DIRS), never from
the checkout it was built from.

    install_test.py BUILD_DIR SOURCE_DIR VERSION
"""

import configparser
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

BUILD, SOURCE, VERSION = sys.argv[1:4]
del sys.argv[1:4]

INSTALLED = [
    "bin/tapflight",
    "share/tapflight/content/index.json",
    "share/tapflight/content/credits.txt",
    "share/tapflight/content/fonts/DejaVuSans.ttf",
    "share/tapflight/web/about.html",
    "share/tapflight/web/LICENSE.txt",
    "share/tapflight/web/THIRD_PARTY_NOTICES.txt",
    "share/applications/tapflight.desktop",
    "share/icons/hicolor/scalable/apps/tapflight.svg",
    "share/doc/tapflight/LICENSE",
    "share/doc/tapflight/THIRD_PARTY_NOTICES",
    "share/doc/tapflight/CHANGELOG.md",
]


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def run_menu(exe, cwd, xdg):
    """`tapflight sim Menu` for one frame, from `cwd`, with XDG_DATA_DIRS=`xdg`."""
    env = dict(os.environ, XDG_DATA_DIRS=xdg)
    return subprocess.run([exe, "sim", "Menu", "--script-json", '[{"frames": 1}]'], cwd=cwd,
                          env=env, capture_output=True, text=True, timeout=60)


def ends_in_menu(p):
    lines = p.stdout.strip().split("\n")
    return p.returncode == 0 and json.loads(lines[-1])["end"]["scene"] == "Menu"


class Install(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.prefix = os.path.join(cls.tmp.name, "prefix")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", cls.prefix], check=True,
                       capture_output=True, text=True)
        cls.exe = os.path.join(cls.prefix, "bin", "tapflight")
        # A working directory with no content/ and a data directory with no tapflight/.
        cls.elsewhere = os.path.join(cls.tmp.name, "elsewhere")
        os.makedirs(cls.elsewhere)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_installs_the_game_its_content_entry_icon_and_licences(self):
        missing = [f for f in INSTALLED if not os.path.isfile(os.path.join(self.prefix, f))]
        self.assertEqual(missing, [])
        self.assertTrue(os.access(self.exe, os.X_OK))
        content = os.path.join(self.prefix, "share/tapflight/content")
        # The runner's scripts and the editor's schemas are for developers.
        self.assertFalse(os.path.exists(os.path.join(content, "scripts")))
        self.assertFalse(os.path.exists(os.path.join(content, "schema")))
        entry = configparser.ConfigParser(interpolation=None)
        entry.read(os.path.join(self.prefix, "share/applications/tapflight.desktop"))
        d = entry["Desktop Entry"]
        self.assertEqual((d["Type"], d["Exec"], d["Icon"]), ("Application", "tapflight play", "tapflight"))
        self.assertIn("Game;", d["Categories"])

    def test_version_and_about_page_come_from_the_project_version_and_credits(self):
        p = subprocess.run([self.exe, "--version"], capture_output=True, text=True)
        self.assertEqual((p.returncode, p.stdout), (0, f"tapflight {VERSION}\n"))
        page = read(os.path.join(self.prefix, "share/tapflight/web/about.html"))
        self.assertIn(f'<span id="version">{VERSION}</span>', page)
        self.assertNotIn("@TF_", page)
        credits = read(os.path.join(SOURCE, "content/credits.txt"))
        for line in filter(None, (l.strip() for l in credits.split("\n"))):
            escaped = line.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            self.assertIn(f"<li>{escaped}</li>", page)

    def test_the_executable_holds_no_path_into_the_checkout_or_the_build(self):
        # Debug information names the sources wherever they are; the code and data must not.
        stripped = os.path.join(self.tmp.name, "stripped")
        subprocess.run(["strip", "--strip-debug", "-o", stripped, self.exe], check=True)
        with open(stripped, "rb") as f:
            data = f.read()
        for d in (SOURCE, BUILD):
            self.assertNotIn(os.path.realpath(d).encode(), data, d)

    def test_finds_its_content_beside_itself_then_in_xdg_data_dirs(self):
        empty_xdg = os.path.join(self.tmp.name, "no-data")
        os.makedirs(empty_xdg, exist_ok=True)
        p = run_menu(self.exe, self.elsewhere, empty_xdg)
        self.assertTrue(ends_in_menu(p), p.stderr)

        # The same executable on its own, its data under an XDG data directory.
        alone = os.path.join(self.tmp.name, "alone")
        os.makedirs(os.path.join(alone, "bin"))
        shutil.copy(self.exe, os.path.join(alone, "bin"))
        xdg = os.path.join(self.tmp.name, "xdg")
        os.makedirs(os.path.join(xdg, "tapflight"))
        shutil.copytree(os.path.join(self.prefix, "share/tapflight/content"),
                        os.path.join(xdg, "tapflight/content"))
        p = run_menu(os.path.join(alone, "bin/tapflight"), self.elsewhere, f"{empty_xdg}:{xdg}")
        self.assertTrue(ends_in_menu(p), p.stderr)

        # Nowhere to be found: the build's content is not a fallback.
        p = run_menu(os.path.join(alone, "bin/tapflight"), self.elsewhere, empty_xdg)
        self.assertEqual(p.returncode, 1, p.stdout)
        self.assertIn("content/index.json: /: cannot read the content index", p.stderr)


if __name__ == "__main__":
    unittest.main()
