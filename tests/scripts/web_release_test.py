"""What the web build ships besides the game: the about page cmake/AboutPage.cmake writes from
web/about.html and content/credits.txt, and the fonts scripts/package-web-content subsets,
which must keep their copyright and licence names."""

import os
import shutil
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def about(tmp, credits, template=None, version="1.2.3"):
    """Runs the about page script; (exit code, page or None, stderr)."""
    cpath = os.path.join(tmp, "credits.txt")
    with open(cpath, "w", encoding="utf-8") as f:
        f.write(credits)
    tpath = os.path.join(ROOT, "web", "about.html")
    if template is not None:
        tpath = os.path.join(tmp, "template.html")
        with open(tpath, "w") as f:
            f.write(template)
    out = os.path.join(tmp, "about.html")
    if os.path.exists(out):
        os.remove(out)
    p = subprocess.run(["cmake", f"-DTEMPLATE={tpath}", f"-DCREDITS={cpath}", f"-DVERSION={version}",
                        f"-DOUT={out}", "-P", os.path.join(ROOT, "cmake", "AboutPage.cmake")],
                       capture_output=True, text=True)
    page = None
    if os.path.exists(out):
        with open(out, encoding="utf-8") as f:
            page = f.read()
    return p.returncode, page, p.stderr


class AboutPage(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.tmp.cleanup()

    def test_credits_become_escaped_list_items_and_the_version_is_filled_in(self):
        code, page, err = about(self.tmp.name, "Physics: Bullet; zlib\r\n\n  Fonts & <icons>  \nLast line, no newline")
        self.assertEqual(code, 0, err)
        self.assertIn('<span id="version">1.2.3</span>', page)
        items = [l.strip() for l in page.split("\n") if l.strip().startswith("<li>") and "credits" not in l]
        credits = items[-3:]
        self.assertEqual(credits, ["<li>Physics: Bullet; zlib</li>", "<li>Fonts &amp; &lt;icons&gt;</li>",
                                   "<li>Last line, no newline</li>"])
        self.assertNotIn("@TF_", page)

    def test_refuses_empty_credits_and_a_template_without_its_placeholders(self):
        cases = [
            ("blank credits", "\n  \n", None, "no credits in it"),
            ("no version in the template", "a\n", "<ul>@TF_CREDITS@</ul>", "@TF_VERSION@ is missing"),
            ("no credits in the template", "a\n", "<p>@TF_VERSION@</p>", "@TF_CREDITS@ is missing"),
        ]
        for what, credits, template, message in cases:
            with self.subTest(what):
                code, page, err = about(self.tmp.name, credits, template)
                self.assertNotEqual(code, 0)
                self.assertIsNone(page)
                self.assertIn(message, err)


def font_names(path):
    """{(name ID, platform ID): text} of a font's name table, read with fonttools' ttx."""
    xml = subprocess.run(["ttx", "-q", "-t", "name", "-o", "-", path], check=True,
                         capture_output=True, text=True).stdout
    return {(int(r.get("nameID")), int(r.get("platformID"))): r.text.strip()
            for r in ET.fromstring(xml).iter("namerecord")}


class FontSubset(unittest.TestCase):
    def test_subset_keeps_the_family_copyright_and_licence_names(self):
        with tempfile.TemporaryDirectory() as tmp:
            src = os.path.join(tmp, "content")
            os.makedirs(os.path.join(src, "fonts"))
            fonts = ("DejaVuSans.ttf", "DejaVuSans-Bold.ttf")
            for name in fonts:
                shutil.copy(os.path.join(ROOT, "content", "fonts", name), os.path.join(src, "fonts"))
            dest = os.path.join(tmp, "web")
            subprocess.run([os.path.join(ROOT, "scripts", "package-web-content"), src, dest], check=True)
            for name in fonts:
                with self.subTest(name):
                    full_path = os.path.join(ROOT, "content", "fonts", name)
                    cut_path = os.path.join(dest, "fonts", name)
                    self.assertLess(os.path.getsize(cut_path), os.path.getsize(full_path) / 2)
                    full, cut = font_names(full_path), font_names(cut_path)
                    # copyright, family, style, licence, licence URL (Windows records)
                    for name_id in (0, 1, 2, 13, 14):
                        self.assertTrue(full.get((name_id, 3)), name_id)
                        self.assertEqual(cut.get((name_id, 3)), full[(name_id, 3)], name_id)


if __name__ == "__main__":
    unittest.main()
