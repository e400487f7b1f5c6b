"""scripts/check-format and scripts/check-tracked (both in `make ci`) on throwaway git
checkouts: each passes on a clean tree and fails, naming the file, on a planted fault; files
git does not track are not theirs to judge."""

import os
import shutil
import subprocess
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

FORMATTED = """#include <string>

namespace tf {

int twice(int x) { return 2 * x; }

}  // namespace tf
"""
# One line the repository's .clang-format writes otherwise.
PLANTED = "int  badly(int x){return x;}\n"


class Checkout:
    def __init__(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name
        subprocess.run(["git", "init", "-q", self.dir], check=True)
        shutil.copy(os.path.join(ROOT, ".clang-format"), self.dir)

    def write(self, path, text, track=True):
        full = os.path.join(self.dir, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)
        if track:
            subprocess.run(["git", "-C", self.dir, "add", path], check=True)

    def run(self, script):
        return subprocess.run([os.path.join(ROOT, "scripts", script), "-C", self.dir],
                              capture_output=True, text=True)


class CheckFormat(unittest.TestCase):
    def test_verdicts(self):
        # (what, files as (path, text, tracked), expected exit, files named in the message)
        cases = [
            ("formatted sources pass", [("src/a.cpp", FORMATTED, True), ("src/a.h", "#pragma once\n", True)], 0, []),
            ("a planted line fails and is named",
             [("src/a.cpp", FORMATTED, True), ("src/game/b.cpp", FORMATTED + PLANTED, True)], 1,
             ["src/game/b.cpp"]),
            ("every kind of C/C++ source is checked",
             [("x.h", PLANTED, True), ("y.cc", PLANTED, True), ("z.hpp", PLANTED, True)], 1,
             ["x.h", "y.cc", "z.hpp"]),
            ("an untracked file is not checked", [("src/a.cpp", FORMATTED, True), ("new.cpp", PLANTED, False)], 0, []),
            ("other files are not checked", [("notes.txt", PLANTED, True)], 0, []),
        ]
        for what, files, code, named in cases:
            with self.subTest(what):
                c = Checkout()
                for path, text, track in files:
                    c.write(path, text, track)
                p = c.run("check-format")
                self.assertEqual(p.returncode, code, p.stdout + p.stderr)
                for f in named:
                    self.assertIn(f"not as .clang-format has it: {f}\n", p.stderr)
                c.tmp.cleanup()


class CheckTracked(unittest.TestCase):
    def test_verdicts(self):
        cases = [
            ("no leftovers", [("a.cpp", True)], 0, []),
            ("tracked .orig and .rej fail and are named", [("src/a.cpp.orig", True), ("src/a.cpp.rej", True)], 1,
             ["src/a.cpp.orig", "src/a.cpp.rej"]),
            ("untracked leftovers are not the check's", [("a.cpp.orig", False)], 0, []),
        ]
        for what, files, code, named in cases:
            with self.subTest(what):
                c = Checkout()
                for path, track in files:
                    c.write(path, "x\n", track)
                p = c.run("check-tracked")
                self.assertEqual(p.returncode, code, p.stdout + p.stderr)
                for f in named:
                    self.assertIn(f"merge leftover tracked: {f}\n", p.stderr)
                c.tmp.cleanup()


if __name__ == "__main__":
    unittest.main()
