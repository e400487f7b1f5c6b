"""scripts/fetch-bullet-source against stand-in apt tools: a failed download or unpack stops
the set-up with what failed and what to do (never silently), and a cached download unpacks
with no network."""

import os
import shutil
import stat
import subprocess
import tempfile
import textwrap
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
VERSION = "3.24+dfsg-2"

# Stand-ins: dpkg-query knows libbullet-dev at VERSION; apt-get's behaviour comes from
# $FAKE_APT (ok: writes a .dsc; fail: apt's error, exit 100); dpkg-source unpacks a tree with
# the files the script copies, or fails when $FAKE_UNPACK=fail.
TOOLS = {
    "dpkg-query": f'echo -n "{VERSION}"',
    "apt-cache": 'echo "  Candidate: ' + VERSION + '"',
    "apt-get": textwrap.dedent("""\
        case "$*" in
          *--print-uris*) exit 0 ;;
          *--download-only*)
            if [ "$FAKE_APT" = fail ]; then
              echo "E: Failed to fetch http://deb.debian.org/debian/pool/main/b/bullet/bullet.dsc" >&2
              exit 100
            fi
            echo dsc > bullet.dsc; exit 0 ;;
        esac
        exit 1"""),
    "dpkg-source": textwrap.dedent("""\
        [ "$FAKE_UNPACK" = fail ] && { echo "dpkg-source: error: checksum mismatch" >&2; exit 2; }
        t="$4"; mkdir -p "$t/src/LinearMath" "$t/src/BulletCollision" "$t/src/BulletDynamics"
        for f in LICENSE.txt VERSION src/btLinearMathAll.cpp src/btBulletCollisionAll.cpp \\
                 src/btBulletDynamicsAll.cpp src/btBulletCollisionCommon.h src/btBulletDynamicsCommon.h; do
          echo x > "$t/$f"
        done"""),
}


class FetchBulletSource(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        t = self.tmp.name
        self.root = os.path.join(t, "checkout")
        os.makedirs(os.path.join(self.root, "scripts"))
        shutil.copy(os.path.join(ROOT, "scripts", "fetch-bullet-source"), os.path.join(self.root, "scripts"))
        self.bin = os.path.join(t, "bin")
        os.makedirs(self.bin)
        for name, body in TOOLS.items():
            path = os.path.join(self.bin, name)
            with open(path, "w") as f:
                f.write("#!/bin/bash\n" + body + "\n")
            os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
        self.cache = os.path.join(t, "cache")

    def tearDown(self):
        self.tmp.cleanup()

    def fetch(self, apt="ok", unpack="ok"):
        env = dict(os.environ, PATH=f"{self.bin}:{os.environ['PATH']}", XDG_CACHE_HOME=self.cache,
                   FAKE_APT=apt, FAKE_UNPACK=unpack)
        return subprocess.run([os.path.join(self.root, "scripts", "fetch-bullet-source")], env=env,
                              capture_output=True, text=True)

    def unpacked(self):
        return os.path.isfile(os.path.join(self.root, "deps/bullet/src/btLinearMathAll.cpp"))

    def test_failures_say_what_failed_and_what_to_do(self):
        cases = [
            ("download", dict(apt="fail"), ["E: Failed to fetch", "downloading Debian's source package bullet=" + VERSION + " failed"]),
            ("unpack", dict(unpack="fail"), ["checksum mismatch", "unpacking", "the cached download is removed"]),
        ]
        for what, how, messages in cases:
            with self.subTest(what):
                p = self.fetch(**how)
                self.assertEqual(p.returncode, 1, p.stderr)
                for m in messages:
                    self.assertIn(m, p.stderr)
                self.assertIn("fetch-bullet-source: what to do: ", p.stderr)
                self.assertFalse(self.unpacked())

    def test_unpacks_once_and_again_from_the_cache_without_the_network(self):
        p = self.fetch()
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertTrue(self.unpacked())
        with open(os.path.join(self.root, "deps/bullet/.version")) as f:
            self.assertEqual(f.read().strip(), VERSION)
        # A second checkout: apt cannot download now, the cache serves.
        shutil.rmtree(os.path.join(self.root, "deps"))
        p = self.fetch(apt="fail")
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertTrue(self.unpacked())


if __name__ == "__main__":
    unittest.main()
