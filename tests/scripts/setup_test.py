"""scripts/setup against stand-in system tools on a machine that has nothing installed: what
each set-up asks apt for (`--play` only the native game's packages), and that a failing step
stops with what failed and what to do."""

import os
import shutil
import stat
import subprocess
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# dpkg-query: nothing installed; id: root, or a user ($FAKE_UID); apt-get and npm log their
# arguments, apt-get install fails when $FAKE_APT=fail; the Bullet fetch is stubbed.
TOOLS = {
    "dpkg-query": "exit 1",
    "id": 'echo "${FAKE_UID:-0}"',
    "apt-get": 'echo "apt-get $*" >> "$LOG"; [ "$1" = install ] && [ "$FAKE_APT" = fail ] && '
               '{ echo "E: Unable to locate package emscripten" >&2; exit 100; }; exit 0',
    "npm": 'echo "npm $*" >> "$LOG"',
}
NATIVE = {"g++", "cmake", "nlohmann-json3-dev", "libstb-dev", "libglfw3-dev", "libgles-dev",
          "libopenal-dev", "libgl1-mesa-dri", "dpkg-dev"}
DEVELOPER = {"libgtest-dev", "libbenchmark-dev", "clang-14", "clang-format", "emscripten",
             "chromium", "python3-jsonschema", "xvfb", "vorbis-tools"}


class Setup(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        t = self.tmp.name
        self.root = os.path.join(t, "checkout")
        os.makedirs(os.path.join(self.root, "scripts"))
        os.makedirs(os.path.join(self.root, "web"))
        shutil.copy(os.path.join(ROOT, "scripts", "setup"), os.path.join(self.root, "scripts"))
        self.bin = os.path.join(t, "bin")
        os.makedirs(self.bin)
        tools = dict(TOOLS)
        tools["node"] = "exit 0"
        for name, body in tools.items():
            self.script(os.path.join(self.bin, name), body)
        self.script(os.path.join(self.root, "scripts", "fetch-bullet-source"), 'echo "fetch" >> "$LOG"')
        self.log = os.path.join(t, "log")

    def tearDown(self):
        self.tmp.cleanup()

    @staticmethod
    def script(path, body):
        with open(path, "w") as f:
            f.write("#!/bin/bash\n" + body + "\n")
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)

    def setup(self, *args, **env):
        # Only the stand-ins and the basic tools: no sudo.
        e = dict(os.environ, PATH=f"{self.bin}:/usr/bin:/bin", LOG=self.log, **env)
        p = subprocess.run([os.path.join(self.root, "scripts", "setup"), *args], env=e,
                           capture_output=True, text=True)
        log = []
        if os.path.exists(self.log):
            with open(self.log) as f:
                log = f.read().split("\n")
        return p, log

    def installed(self, log):
        line = next(l for l in log if l.startswith("apt-get install"))
        return set(line.split()[2:]) - {"-y", "-qq", "--no-install-recommends"}

    def test_play_installs_the_native_game_only_and_test_everything(self):
        for args, want, not_wanted, npm in [(["--play"], NATIVE, DEVELOPER, False),
                                            ([], NATIVE | DEVELOPER, set(), True)]:
            with self.subTest(args=args):
                if os.path.exists(self.log):
                    os.remove(self.log)
                p, log = self.setup(*args)
                self.assertEqual(p.returncode, 0, p.stderr)
                got = self.installed(log)
                self.assertEqual(want - got, set())
                self.assertEqual(got & not_wanted, set())
                self.assertIn("fetch", log)
                self.assertEqual(any(l.startswith("npm ci") for l in log), npm)

    def test_failures_say_what_failed_and_what_to_do(self):
        cases = [
            ("apt cannot install", dict(FAKE_APT="fail"), ["Unable to locate package", "setup: installing ", " failed"]),
            ("neither root nor sudo", dict(FAKE_UID="1000"), ["setup: need root or sudo to install: ", "as root"]),
        ]
        for what, env, messages in cases:
            with self.subTest(what):
                p, log = self.setup("--play", **env)
                self.assertEqual(p.returncode, 1, p.stdout)
                for m in messages:
                    self.assertIn(m, p.stderr)
                self.assertIn("setup: what to do: ", p.stderr)
                self.assertNotIn("fetch", log)


if __name__ == "__main__":
    unittest.main()
