#!/usr/bin/env python3
"""The built lumidex --sheet read back by Python's HTML parser: every file has its card in the
order of --check --json, each card's status and findings (severity, check, message) equal the
check's, and names and titles with HTML's special characters and bytes that are no UTF-8 show
as text, never as markup.

usage: sheet_test.py LUMIDEX SAMPLES_DIR
"""
import base64
import html.parser
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import zlib

LUMIDEX = ""
SAMPLES = ""


def run(args, cwd):
    done = subprocess.run([LUMIDEX] + [os.fsencode(a) if isinstance(a, str) else a for a in args],
                          cwd=cwd, capture_output=True, timeout=60)
    return done.returncode, done.stdout, done.stderr.decode("utf-8", "replace")


class SheetReader(html.parser.HTMLParser):
    """The cards of a sheet: path, status, the texts of their fields and their findings; every
    element's name, so that a test sees what is markup."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.cards, self.tags, self.text_of, self.field = [], [], None, None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        self.tags.append(tag)
        if tag == "article":
            self.cards.append({"path": attrs["data-path"], "status": attrs["data-status"],
                               "fields": {}, "findings": []})
        elif tag == "li" and "finding" in attrs.get("class", ""):
            self.cards[-1]["findings"].append(
                {"severity": attrs["data-severity"], "check": attrs["data-check"], "message": ""})
        elif tag == "span" and attrs.get("class") == "message":
            self.field = ("message", "")
        elif tag == "img" and self.cards:
            self.cards[-1]["image"] = attrs
        elif tag == "p" and "placeholder" in attrs.get("class", ""):
            self.field = ("placeholder", "")
            self.cards[-1]["render_finding"] = "render-failed" == attrs.get("data-check")
        elif tag in ("dd", "h2") and self.cards:
            self.field = (attrs.get("class"), "")

    def handle_data(self, data):
        if self.field is not None:
            self.field = (self.field[0], self.field[1] + data)

    def handle_endtag(self, tag):
        if self.field is None or tag not in ("dd", "h2", "span", "p"):
            return
        name, text = self.field
        self.field = None
        if name == "message":
            self.cards[-1]["findings"][-1]["message"] = text
        else:
            self.cards[-1]["fields"][name] = text


def png_size(image):
    """The size in the PNG header of an img element's data: address, checked against its
    width and height attributes."""
    prefix = "data:image/png;base64,"
    assert image["src"].startswith(prefix)
    png = base64.b64decode(image["src"][len(prefix):], validate=True)
    assert png[:8] == b"\x89PNG\r\n\x1a\n" and png[12:16] == b"IHDR", png[:16]
    size = int.from_bytes(png[16:20], "big"), int.from_bytes(png[20:24], "big")
    assert size == (int(image["width"]), int(image["height"])), (size, image)
    return size


def grey_pixels(image):
    """The pixels of an 8-bit grey PNG without filters (as the sheet writes its previews), its
    chunks' CRCs and its zlib stream's Adler-32 checked on the way."""
    png = base64.b64decode(image["src"].split(",", 1)[1], validate=True)
    width, height = png_size(image)
    at, data = 8, b""
    while at < len(png):
        length = int.from_bytes(png[at:at + 4], "big")
        chunk = png[at + 4:at + 8 + length]
        assert zlib.crc32(chunk) == int.from_bytes(png[at + 8 + length:at + 12 + length], "big")
        if chunk[:4] == b"IHDR":
            assert chunk[12:17] == b"\x08\x00\x00\x00\x00", chunk  # 8-bit grey
        if chunk[:4] == b"IDAT":
            data += chunk[4:]
        at += 12 + length
    raw = zlib.decompress(data)
    assert len(raw) == (width + 1) * height
    rows = [raw[y * (width + 1):(y + 1) * (width + 1)] for y in range(height)]
    assert all(row[0] == 0 for row in rows)
    return [list(row[1:]) for row in rows]


def read_sheet(path):
    reader = SheetReader()
    with open(path, encoding="utf-8") as sheet:  # strict: the sheet is valid UTF-8
        reader.feed(sheet.read())
    return reader


class SheetTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="sheet-")
        self.job = os.path.join(self.folder, "job")
        shutil.copytree(os.path.join(SAMPLES, "press", "jobs"), self.job)
        hostile = b"<script>alert(1)&\"'\xff.eps"  # a byte that is no UTF-8
        with open(os.path.join(os.fsencode(self.job), hostile), "wb") as eps:
            eps.write(b"%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n"
                      b"%%Title: <script>alert(2)</script> caf\xe9 \x93quoted\x94\n"
                      b"%%EndComments\n%%Trailer\n%%EOF\n")

    def tearDown(self):
        shutil.rmtree(self.folder)

    def test_the_cards_are_the_checks_files_and_findings(self):
        sheet = os.path.join(self.folder, "job.html")
        status, out, err = run(["--sheet", sheet, "job"], self.folder)
        check_status, check_out, _ = run(["--check", "--json", "job"], self.folder)
        self.assertEqual(status, check_status, err)
        records = [json.loads(line) for line in check_out.decode().splitlines()]
        summary = records.pop()["summary"]
        cards = read_sheet(sheet).cards
        self.assertEqual([card["path"] for card in cards], [r["path"] for r in records])
        for card, record in zip(cards, records):
            self.assertEqual(card["status"], record["status"], record["path"])
            self.assertEqual(card["findings"],
                             [{k: f[k] for k in ("severity", "check", "message")}
                              for f in record["findings"]], record["path"])
            if record["status"] == "skipped":
                self.assertEqual(card["fields"]["skipped"], record["skipped"])
        self.assertIn(b"%d documents" % summary["documents"], out)

    def test_texts_from_files_are_text(self):
        sheet = os.path.join(self.folder, "job.html")
        run(["--sheet", sheet, "job"], self.folder)
        reader = read_sheet(sheet)
        self.assertNotIn("script", reader.tags)
        card = next(c for c in reader.cards if "alert(1)" in c["path"])
        self.assertEqual(card["fields"]["name"], "<script>alert(1)&\"'\u00ff.eps")
        self.assertEqual(card["fields"]["title"],
                         "<script>alert(2)</script> caf\u00e9 \u201cquoted\u201d")


EPS = (b"%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 10 10 110 60\n%%EndComments\n"
       b"0 0 1 setrgbcolor 10 10 100 50 rectfill\n%%Trailer\n%%EOF\n")


@unittest.skipUnless(shutil.which("gs"), "install the Debian package ghostscript")
class ThumbnailTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="sheet-thumbs-")
        self.job = os.path.join(self.folder, "job")
        os.mkdir(self.job)
        files = {"box.eps": EPS,
                 "broken.eps": EPS.replace(b"rectfill", b"no-such-operator"),
                 "endless.eps": EPS.replace(b"rectfill", b"{} loop"),
                 "pages.ps": b"%!PS-Adobe-3.0\n%%Pages: 2\n%%EndComments\n%%Page: 1 1\n"
                             b"showpage\n%%Page: 2 2\nshowpage\n%%Trailer\n%%EOF\n"}
        for name, data in files.items():
            with open(os.path.join(self.job, name), "wb") as out:
                out.write(data)

    def tearDown(self):
        shutil.rmtree(self.folder)

    def sheet(self, env):
        sheet = os.path.join(self.folder, "job.html")
        done = subprocess.run([LUMIDEX, "--sheet", sheet, "job"], cwd=self.folder, env=env,
                              capture_output=True, timeout=60)
        self.assertEqual(done.returncode, 0, done.stderr)
        return {os.path.basename(c["path"]): c for c in read_sheet(sheet).cards}

    def test_drawn_cropped_failed_and_stopped(self):
        env = dict(os.environ, LUMIDEX_RENDER_SECONDS="1")
        cards = self.sheet(env)
        self.assertEqual(png_size(cards["box.eps"]["image"]), (200, 100))  # the box, cropped
        self.assertLessEqual(max(png_size(cards["pages.ps"]["image"])), 205)
        with open(os.path.join(self.folder, "job.html"), encoding="utf-8") as sheet:
            self.assertIn("page 1 of 2", sheet.read())
        broken = cards["broken.eps"]
        self.assertTrue(broken["render_finding"])
        self.assertIn("Ghostscript failed (status 1): Error: /undefined in no-such-operator",
                      broken["fields"]["placeholder"])
        self.assertIn("stopped after 1 second", cards["endless.eps"]["fields"]["placeholder"])
        self.assertNotIn("image", broken)
        # The check's findings are the check's alone: a drawing that failed adds none.
        self.assertEqual([c["findings"] for c in cards.values()], [[], [], [], []])

    def test_the_tiff_preview_of_a_dos_eps_where_it_is_uncompressed(self):
        epstool = shutil.which("epstool")
        if not epstool:
            self.skipTest("install the Debian package epstool")
        for name in os.listdir(self.job):
            os.remove(os.path.join(self.job, name))
        half = os.path.join(self.folder, "half.eps")  # black on its left half, 40 x 20
        with open(half, "wb") as out:
            out.write(b"%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 40 20\n%%EndComments\n"
                      b"0 setgray 0 0 20 20 rectfill\n%%EOF\n")
        for device in ("tiffgray", "tiff24nc", "tifflzw"):
            subprocess.run([epstool, "--quiet", "--add-tiff-preview", "--device", device, half,
                            os.path.join(self.job, device + ".eps")], check=True, timeout=60)
        cards = self.sheet(dict(os.environ, PATH=os.path.join(self.folder, "empty")))
        for device in ("tiffgray", "tiff24nc"):
            self.assertEqual(grey_pixels(cards[device + ".eps"]["image"]),
                             [[0] * 20 + [255] * 20] * 20, device)
            self.assertEqual(cards[device + ".eps"]["fields"]["placeholder"],
                             "its own TIFF preview: Ghostscript (gs) is not on PATH")
        self.assertNotIn("image", cards["tifflzw.eps"])
        self.assertIn("its TIFF preview is compressed, and only uncompressed ones are decoded",
                      cards["tifflzw.eps"]["fields"]["placeholder"])

    def test_progress_on_a_terminal_once_a_second_has_passed(self):
        import pty
        master, slave = pty.openpty()
        env = dict(os.environ, LUMIDEX_RENDER_SECONDS="2")
        done = subprocess.run([LUMIDEX, "--sheet", "job.html", "job"], cwd=self.folder, env=env,
                              stdout=subprocess.PIPE, stderr=slave, timeout=60)
        os.close(slave)
        shown = b""
        try:
            while chunk := os.read(master, 4096):
                shown += chunk
        except OSError:  # the terminal's other end is closed
            pass
        os.close(master)
        self.assertEqual(done.returncode, 0)
        self.assertIn(b"\rrendering 4 of 4", shown)  # the endless file stopped after 2 s
        self.assertTrue(shown.endswith(b"\r\x1b[K"), shown)
        self.assertNotIn(b"rendering", done.stdout)

    def test_without_ghostscript_on_path(self):
        cards = self.sheet(dict(os.environ, PATH=os.path.join(self.folder, "empty")))
        for card in cards.values():
            self.assertNotIn("image", card)
            self.assertFalse(card["render_finding"])
            self.assertEqual(card["fields"]["placeholder"], "no thumbnail: Ghostscript (gs) "
                             "is not on PATH; it has no preview of its own")

    def test_the_epsi_preview_decoded_exactly_where_ghostscript_draws_none(self):
        for name in os.listdir(self.job):
            os.remove(os.path.join(self.job, name))
        shutil.copy(os.path.join(SAMPLES, "chart.eps"), self.job)  # 16 x 4, one bit
        with open(os.path.join(self.job, "grey.eps"), "wb") as out:  # 3 x 2, two bits
            out.write(EPS.replace(b"%%EndComments", b"%%BeginPreview: 3 2 2 2\n%1B\n% E4\n"
                                  b"%%EndPreview\n%%EndComments"))
        with open(os.path.join(self.job, "failing.eps"), "wb") as out:
            out.write(EPS.replace(b"%%EndComments", b"%%BeginPreview: 3 2 2 2\n%1B\n% E4\n"
                                  b"%%EndPreview\n%%EndComments").replace(b"rectfill", b"bad"))
        cards = self.sheet(dict(os.environ, PATH=os.path.join(self.folder, "empty")))
        black, white = 0, 255
        self.assertEqual(grey_pixels(cards["chart.eps"]["image"]),
                         [[black] * 16, [black] + [white] * 14 + [black],
                          [black] + [white] * 14 + [black], [black] * 16])
        self.assertEqual(grey_pixels(cards["grey.eps"]["image"]), [[255, 170, 85], [0, 85, 170]])
        self.assertEqual(cards["chart.eps"]["fields"]["placeholder"],
                         "its own EPSI preview: Ghostscript (gs) is not on PATH")
        # Where Ghostscript fails, the preview is shown beside the failure.
        cards = self.sheet(os.environ)
        self.assertIn("image", cards["failing.eps"])
        self.assertTrue(cards["failing.eps"]["render_finding"])
        self.assertIn("its own EPSI preview: Ghostscript failed",
                      cards["failing.eps"]["fields"]["placeholder"])


def main():
    global LUMIDEX, SAMPLES
    LUMIDEX, SAMPLES = os.path.abspath(sys.argv[1]), sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=1)


if __name__ == "__main__":
    main()
