"""The Debian package CPack makes of the release build (`make package`): its control fields,
the shared libraries it depends on, its files, and the game started headless from the package
unpacked into a temporary root.

    package_test.py BUILD_DIR VERSION
"""

import glob
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

BUILD, VERSION = sys.argv[1:3]
del sys.argv[1:3]

# Libraries the game links as shared objects, each a package it must depend on.
DEPENDS = ["libc6", "libstdc++6", "libgcc-s1", "libglfw3", "libopenal1", "libgles2", "libstb0"]
FILES = [
    "./usr/bin/tapflight",
    "./usr/share/tapflight/content/index.json",
    "./usr/share/tapflight/content/credits.txt",
    "./usr/share/tapflight/web/about.html",
    "./usr/share/applications/tapflight.desktop",
    "./usr/share/icons/hicolor/scalable/apps/tapflight.svg",
    "./usr/share/doc/tapflight/LICENSE",
    "./usr/share/doc/tapflight/THIRD_PARTY_NOTICES",
    "./usr/share/doc/tapflight/CHANGELOG.md",
]


def out(*cmd):
    return subprocess.run(cmd, check=True, capture_output=True, text=True).stdout


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        subprocess.run(["cpack", "-G", "DEB", "-B", cls.tmp.name], cwd=BUILD, check=True,
                       capture_output=True, text=True)
        debs = glob.glob(os.path.join(cls.tmp.name, "*.deb"))
        assert len(debs) == 1, debs
        cls.deb = debs[0]

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def field(self, name):
        m = re.search(rf"^ {name}: (.*)$", out("dpkg-deb", "--info", self.deb), re.M)
        self.assertIsNotNone(m, name)
        return m.group(1)

    def test_control_fields_and_shared_library_dependencies(self):
        arch = out("dpkg", "--print-architecture").strip()
        self.assertEqual(os.path.basename(self.deb), f"tapflight_{VERSION}_{arch}.deb")
        self.assertEqual((self.field("Package"), self.field("Version"), self.field("Section")),
                         ("tapflight", VERSION, "games"))
        depends = [d.strip().split(" ")[0] for d in self.field("Depends").split(",")]
        self.assertEqual(sorted(depends), sorted(DEPENDS))

    def test_contents_are_the_game_and_nothing_of_the_build(self):
        listing = out("dpkg-deb", "--contents", self.deb)
        paths = [line.split()[-1] for line in listing.strip().split("\n")]
        missing = [f for f in FILES if f not in paths]
        self.assertEqual(missing, [])
        outside = [p for p in paths if not p.startswith("./usr/")]
        self.assertEqual(outside, [])
        for p in paths:
            self.assertNotRegex(p, r"/(tests?|bench|scripts|schema)/|\.(a|o|cmake)$")

    def test_unpacked_package_starts_the_menu_headless(self):
        root = os.path.join(self.tmp.name, "root")
        subprocess.run(["dpkg", "-x", self.deb, root], check=True)
        exe = os.path.join(root, "usr/bin/tapflight")
        self.assertEqual(out(exe, "--version"), f"tapflight {VERSION}\n")
        empty = os.path.join(self.tmp.name, "empty")
        os.makedirs(empty)
        p = subprocess.run([exe, "sim", "Menu", "--script-json", '[{"frames": 1}]'], cwd=empty,
                           env=dict(os.environ, XDG_DATA_DIRS=empty), capture_output=True,
                           text=True, timeout=60)
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertEqual(json.loads(p.stdout.strip().split("\n")[-1])["end"]["scene"], "Menu")


if __name__ == "__main__":
    unittest.main()
