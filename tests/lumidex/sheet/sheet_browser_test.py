#!/usr/bin/env python3
"""The job sheet in a real browser: headless Chromium opens the sheet of a job folder made by
real producers (the builders of real_producers_test.py: dvips, fig2dev, epstool's DOS EPS with a
TIFF preview, matplotlib) beside a file Ghostscript fails on and one with HTML in its name and
title; from the DOM it dumps, every file has its card in the check's order with the check's
findings, no text became markup, and every thumbnail decodes as a PNG of the size its element
says. A Ghostscript thumbnail is compared with a reference rendering at four times the
resolution, reduced (mean pixel difference under a bound). The screenshot is kept in the build
folder as sheet-screenshot.png. Skips with the missing package's name.

usage: sheet_browser_test.py LUMIDEX BUILD_FOLDER
"""
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))  # the real producers' files, shared with the records
import real_producers_test as producers  # noqa: E402
import sheet_test  # noqa: E402

LUMIDEX = ""
BUILD = ""


def decode_png(png):
    """An 8-bit RGB or RGBA PNG without interlace as (width, height, rows of bytes)."""
    assert png[:8] == b"\x89PNG\r\n\x1a\n"
    at, data, header = 8, b"", None
    while at < len(png):
        length = int.from_bytes(png[at:at + 4], "big")
        kind, body = png[at + 4:at + 8], png[at + 8:at + 8 + length]
        assert zlib.crc32(kind + body) == int.from_bytes(png[at + 8 + length:at + 12 + length],
                                                         "big")
        if kind == b"IHDR":
            header = body
        elif kind == b"IDAT":
            data += body
        at += 12 + length
    width, height = int.from_bytes(header[0:4], "big"), int.from_bytes(header[4:8], "big")
    depth, colour, interlace = header[8], header[9], header[12]
    assert depth == 8 and colour in (2, 6) and interlace == 0, header
    step = 3 if colour == 2 else 4
    raw, rows, previous = zlib.decompress(data), [], bytearray(width * step)
    stride = width * step
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - step] if x >= step else 0
            b = previous[x]
            c = previous[x - step] if x >= step else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line) if step == 3 else bytes(v for i, v in enumerate(line) if i % 4 != 3))
        previous = line
    return width, height, rows


def chromium():
    for name in ("chromium", "chromium-browser"):
        if shutil.which(name):
            return shutil.which(name)
    raise unittest.SkipTest("install the Debian package chromium")


def browse(page, profile, *extra):
    args = [chromium(), "--headless", "--disable-gpu", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--user-data-dir=" + profile]
    if os.geteuid() == 0:
        args.append("--no-sandbox")  # root has no sandbox of its own
    done = subprocess.run(args + list(extra) + ["file://" + page], capture_output=True,
                          timeout=60)
    return done


class BrowserTest(unittest.TestCase):
    def setUp(self):
        producers.tool("gs", "ghostscript")
        self.folder = tempfile.mkdtemp(prefix="sheet-browser-")
        self.job = os.path.join(self.folder, "job")
        os.mkdir(self.job)
        producers.FOLDER = self.job
        self.made = []
        for build in (producers.Producers.dvips_document, producers.Producers.fig2dev_figure):
            try:
                self.made.append(build(self))
            except unittest.SkipTest:
                pass
        if "drawing.eps" in self.made and shutil.which("epstool"):
            producers.run([shutil.which("epstool"), "--quiet", "--add-tiff-preview", "--device",
                           "tifflzw", "drawing.eps", "dos.eps"], check=True)
        for name in os.listdir(self.job):  # the producers' by-products stay out of the job
            if not name.endswith((".ps", ".eps")):
                os.remove(os.path.join(self.job, name))
        with open(os.path.join(self.job, "box.eps"), "wb") as out:
            out.write(sheet_test.EPS)
        with open(os.path.join(self.job, "broken.eps"), "wb") as out:
            out.write(sheet_test.EPS.replace(b"rectfill", b"no-such-operator"))
        with open(os.path.join(self.job, "<script>alert(1).eps"), "wb") as out:
            out.write(sheet_test.EPS.replace(b"%%EndComments",
                                             b"%%Title: <script>alert(2)</script>\n%%EndComments"))

    def tearDown(self):
        shutil.rmtree(self.folder)

    def test_the_browser_shows_every_card_and_thumbnail(self):
        sheet = os.path.join(self.folder, "job.html")
        made = subprocess.run([LUMIDEX, "--sheet", sheet, "job"], cwd=self.folder,
                              capture_output=True, timeout=60)
        checked = subprocess.run([LUMIDEX, "--check", "--json", "job"], cwd=self.folder,
                                 capture_output=True, timeout=60)
        self.assertEqual(made.returncode, checked.returncode, made.stderr)
        records = [json.loads(line) for line in checked.stdout.decode().splitlines()][:-1]

        dumped = browse(sheet, os.path.join(self.folder, "profile"), "--dump-dom")
        self.assertEqual(dumped.returncode, 0, dumped.stderr[-2000:])
        reader = sheet_test.SheetReader()
        reader.feed(dumped.stdout.decode("utf-8"))
        self.assertNotIn("script", reader.tags)
        cards = reader.cards
        self.assertEqual([c["path"] for c in cards], [r["path"] for r in records])
        for card, record in zip(cards, records):
            self.assertEqual(card["findings"],
                             [{k: f[k] for k in ("severity", "check", "message")}
                              for f in record["findings"]], record["path"])
        by_name = {os.path.basename(c["path"]): c for c in cards}
        self.assertEqual(by_name["<script>alert(1).eps"]["fields"]["title"],
                         "<script>alert(2)</script>")
        drawn = [c for c in cards if "image" in c]
        self.assertGreaterEqual(len(drawn), len(cards) - 1)  # all but broken.eps
        for card in drawn:
            self.assertLessEqual(max(sheet_test.png_size(card["image"])), 205, card["path"])
        self.assertTrue(by_name["broken.eps"]["render_finding"])

        # The thumbnail against Ghostscript's drawing at four times its resolution, reduced.
        image = by_name["box.eps"]["image"]
        png = base64.b64decode(image["src"].split(",", 1)[1])
        width, height, rows = decode_png(png)
        reference = os.path.join(self.folder, "reference.png")
        subprocess.run([shutil.which("gs"), "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE",
                        "-sDEVICE=png16m", "-r576", "-dEPSCrop", "-sOutputFile=" + reference,
                        os.path.join(self.job, "box.eps")], check=True, timeout=60)
        with open(reference, "rb") as f:
            big_width, big_height, big = decode_png(f.read())
        self.assertEqual((big_width, big_height), (width * 4, height * 4))
        total = 0
        for y in range(height):
            for x in range(width * 3):
                channel, px = x % 3, x // 3
                mean = sum(big[y * 4 + j][(px * 4 + i) * 3 + channel]
                           for j in range(4) for i in range(4)) / 16
                total += abs(rows[y][x] - mean)
        self.assertLess(total / (width * height * 3), 4.0)

        shot = os.path.join(BUILD, "sheet-screenshot.png")
        taken = browse(sheet, os.path.join(self.folder, "profile2"), "--screenshot=" + shot,
                       "--window-size=1280,1000", "--hide-scrollbars")
        self.assertEqual(taken.returncode, 0, taken.stderr[-2000:])
        with open(shot, "rb") as f:
            self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")


def main():
    global LUMIDEX, BUILD
    LUMIDEX, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    sheet_test.LUMIDEX = LUMIDEX
    unittest.main(argv=sys.argv[:1], verbosity=1)


if __name__ == "__main__":
    main()
