#!/usr/bin/env python3
"""The one reading of the built lumidex on real producers' files, with Ghostscript as the
witness: the corpus is made once per run in a temporary folder by the producers themselves
(gnuplot with an embedded font, dvips with embedded fonts, matplotlib, fig2dev, pdftops,
ImageMagick with binary data, epstool's DOS EPS with a TIFF preview, psutils' extractres and
psjoin, groff embedding an EPS figure, a2ps, enscript). Each test skips with the Debian package
that is missing. For every file, the fonts Ghostscript substitutes (run without -q, with
-dNONATIVEFONTMAP, the folder's font files sent first) are the fonts the reading finds missing,
the pages it prints are `pages`, and the box its bbox device measures lies inside `bounding_box`;
the check, with Ghostscript's own fonts as the device, raises no error Ghostscript contradicts.
Job folders built from dvips and extractres output (one missing its fonts beside one that holds
them, a Fonts folder, a resource font file, a font without its header line, a printer
description as the device) are checked
whole: the fonts the check finds missing are, job by job, those Ghostscript substitutes.

usage: real_producers_test.py LUMIDEX
"""
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

LUMIDEX = ""
FOLDER = ""
GS_FONTS = set()

# A small EPS figure of our own, for the producers that embed one.
FIGURE = ("%!PS-Adobe-3.0 EPSF-3.0\n%%Title: The Figure\n%%BoundingBox: 0 0 40 20\n"
          "%%EndComments\nnewpath 0 0 moveto 40 20 lineto stroke\n%%EOF\n")


def tool(name, package):
    path = shutil.which(name)
    if not path:
        raise unittest.SkipTest("install the Debian package " + package)
    return path


def run(args, **kwargs):
    return subprocess.run(args, cwd=FOLDER, capture_output=True, timeout=60, **kwargs)


def make(name, text):
    with open(os.path.join(FOLDER, name), "w", encoding="latin-1") as f:
        f.write(text)
    return name


def record(name):
    done = run([LUMIDEX, "--json", name])
    assert done.returncode == 0, done.stderr
    [line] = done.stdout.decode().splitlines()
    return json.loads(line)


def check(names):
    return run([LUMIDEX, "--check", "--json"] + names).stdout.decode().splitlines()[:-1]


def gs_device():
    """A font list of Ghostscript's own fonts, the device of the checks held against it."""
    tool("gs", "ghostscript")
    return os.path.join(FOLDER, "gs.fonts")


def errors_against_gs(args):
    """Per document of a check run on Ghostscript's fonts: its error findings as (check, font)."""
    done = run([LUMIDEX, "--check", "--json", "--resident", gs_device()] + args)
    found = {}
    for line in done.stdout.decode().splitlines()[:-1]:
        rec = json.loads(line)
        if rec["status"] != "skipped":
            found[rec["path"]] = {(f["check"], f["detail"].get("font"))
                                  for f in rec["findings"] if f["severity"] == "error"}
    return found


def ghostscript(name, first=()):
    """Ghostscript's word on a file: the fonts it substitutes, its pages, their joint box."""
    gs = tool("gs", "ghostscript")
    done = run([gs, "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dNONATIVEFONTMAP", "-sDEVICE=bbox"]
               + list(first) + [name])
    said = done.stdout.decode("latin-1") + done.stderr.decode("latin-1")
    substituted = set(re.findall(r"Substituting font \S+ for (\S+)\.", said))
    boxes = [tuple(map(int, b)) for b in
             re.findall(r"^%%BoundingBox: (-?\d+) (-?\d+) (-?\d+) (-?\d+)", said, re.M)]
    drawn = [b for b in boxes if b != (0, 0, 0, 0)]
    joint = (min(b[0] for b in drawn), min(b[1] for b in drawn),
             max(b[2] for b in drawn), max(b[3] for b in drawn)) if drawn else None
    return substituted, len(boxes), joint


def missing(rec, folder_fonts=()):
    """The fonts the reading finds no source for, less those Ghostscript holds."""
    wanted = set(rec["needed_fonts"]) | set(rec["requested_fonts"])
    return wanted - set(rec["supplied_fonts"]) - GS_FONTS - set(folder_fonts)


class Producers(unittest.TestCase):
    def witness(self, name, first=(), folder_fonts=(), pages=True):
        """The record of a file against Ghostscript; the record."""
        rec = record(name)
        self.assertIsNone(rec["error"], name)
        substituted, printed, joint = ghostscript(name, first)
        self.assertEqual(missing(rec, folder_fonts), substituted, name)
        if not first:  # the check sees what Ghostscript sees: no error it contradicts
            self.assertEqual(errors_against_gs([name]).get(name, set()),
                             {("font-missing", font) for font in substituted}, name)
        if pages and isinstance(rec["pages"], int):
            self.assertEqual(rec["pages"], printed, name)
        box = rec["bounding_box"]
        if box is not None and joint is not None:
            slack = 2  # the device measures in whole points, antialiased edges included
            self.assertLessEqual(float(box[0]) - slack, joint[0], name)
            self.assertLessEqual(float(box[1]) - slack, joint[1], name)
            self.assertGreaterEqual(float(box[2]) + slack, joint[2], name)
            self.assertGreaterEqual(float(box[3]) + slack, joint[3], name)
        return rec

    def test_gnuplot_embeds_a_font_in_a_procedure_set(self):
        gnuplot = tool("gnuplot", "gnuplot-nox")
        t1ascii = tool("t1ascii", "t1utils")
        fonts = sorted(glob.glob("/usr/share/fonts/X11/Type1/C059-Roman.pfb"))
        if not fonts:
            self.skipTest("install the Debian package gsfonts")
        run([t1ascii, fonts[0], "c059.pfa"], check=True)
        run([gnuplot, "-e", 'set term postscript eps fontfile "c059.pfa" font "C059-Roman"; '
             'set output "plot.eps"; plot sin(x)'], check=True)
        rec = self.witness("plot.eps")
        self.assertEqual(rec["kind"], 3)
        self.assertIn("C059-Roman", rec["supplied_fonts"])  # inside %%BeginProcSet
        self.assertIn("C059-Roman", rec["needed_fonts"])
        self.assertIsNotNone(rec["procset"])

    def dvips_document(self):
        tex = tool("tex", "texlive-binaries")
        dvips = tool("dvips", "texlive-binaries")
        make("hello.tex", "Hello \\bf world\\bye\n")
        if run([tex, "-interaction=batchmode", "hello.tex"]).returncode != 0:
            self.skipTest("install the Debian package texlive-base")
        run([dvips, "-q", "-o", "hello.ps", "hello.dvi"], check=True)
        return "hello.ps"

    def test_dvips_embeds_its_fonts(self):
        rec = self.witness(self.dvips_document())
        self.assertEqual(rec["needed_fonts"], ["CMR10", "CMBX10"])
        self.assertEqual(sorted(rec["supplied_fonts"]), ["CMBX10", "CMR10"])  # after a procset
        self.assertEqual(rec["title"], "hello.dvi")  # not the fonts' own titles
        [line] = check(["hello.ps"])
        self.assertEqual(json.loads(line)["status"], "ok")

    def test_psutils_extractres_and_psjoin(self):
        extractres = tool("extractres", "psutils")
        psjoin = tool("psjoin", "psutils")
        document = self.dvips_document()
        os.makedirs(os.path.join(FOLDER, "extracted"), exist_ok=True)
        with open(os.path.join(FOLDER, document), "rb") as source:
            subprocess.run([extractres], stdin=source, cwd=os.path.join(FOLDER, "extracted"),
                           stdout=open(os.path.join(FOLDER, "extracted", "job.ps"), "wb"),
                           check=True, timeout=60)
        resources = sorted(r for r in os.listdir(os.path.join(FOLDER, "extracted"))
                           if r != "job.ps")
        rec = record("extracted/job.ps")
        self.assertEqual(rec["supplied_fonts"], [])
        fonts = [record("extracted/" + r)["supplied_fonts"] for r in resources]
        provided = sorted(f for names in fonts for f in names)
        self.assertEqual(provided, ["CMBX10", "CMR10"])
        self.witness("extracted/job.ps", first=["extracted/" + r for r in resources],
                     folder_fonts=provided)
        # The check finds them in the folder.
        [line] = check(["extracted/job.ps"])
        self.assertEqual(json.loads(line)["status"], "ok")
        with open(os.path.join(FOLDER, "joined.ps"), "wb") as out:
            subprocess.run([psjoin, document, make("figure.eps", FIGURE)], cwd=FOLDER,
                           stdout=out, check=True, timeout=60)
        joined = self.witness("joined.ps", pages=False)
        self.assertEqual(sorted(joined["supplied_fonts"]), ["CMBX10", "CMR10"])

    def test_matplotlib(self):
        python = "/usr/bin/python3"
        if run([python, "-c", "import matplotlib"]).returncode != 0:
            self.skipTest("install the Debian package python3-matplotlib")
        run([python, "-c", "import matplotlib; matplotlib.use('ps'); "
             "import matplotlib.pyplot as p; p.plot([1, 2]); p.title('Sales'); "
             "p.savefig('chart.eps')"], check=True)
        rec = self.witness("chart.eps")
        self.assertEqual((rec["kind"], len(rec["bounding_box"])), (3, 4))
        self.assertEqual(rec["needed_fonts"], [])  # its fonts are Type 3 of its own

    def fig2dev_figure(self):
        fig2dev = tool("fig2dev", "fig2dev")
        make("drawing.fig", "#FIG 3.2\nLandscape\nCenter\nInches\nLetter\n100.00\nSingle\n-2\n"
             "1200 2\n2 1 0 1 0 7 50 -1 -1 0.000 0 0 -1 0 0 2\n\t 1200 1200 2400 2400\n"
             "4 0 0 50 -1 0 12 0.0000 4 135 375 1200 1100 Text\\001\n")
        run([fig2dev, "-L", "eps", "drawing.fig", "drawing.eps"], check=True)
        return "drawing.eps"

    def test_fig2dev(self):
        rec = self.witness(self.fig2dev_figure())
        self.assertEqual(rec["kind"], 3)
        self.assertIn("fig2dev", rec["creator"])
        self.assertEqual(rec["bounding_box"], record("drawing.eps")["bounding_box"])

    def test_epstool_dos_eps_with_a_tiff_preview(self):
        epstool = tool("epstool", "epstool")
        figure = self.fig2dev_figure()
        run([epstool, "--quiet", "--add-tiff-preview", "--device", "tifflzw", figure,
             "dos.eps"], check=True)
        rec = self.witness("dos.eps")
        plain = record(figure)
        self.assertEqual((rec["kind"], rec["document_kind"], rec["preview"]), (6, 3, "tiff"))
        for field in ("title", "creator", "bounding_box", "needed_fonts", "requested_fonts"):
            self.assertEqual(rec[field], plain[field], field)

    def test_pdftops(self):
        pdftops = tool("pdftops", "poppler-utils")
        gs = tool("gs", "ghostscript")
        run([gs, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite",
             "-sOutputFile=hello.pdf", self.dvips_document()], check=True)
        run([pdftops, "hello.pdf", "fromPdf.ps"], check=True)
        rec = self.witness("fromPdf.ps")
        self.assertEqual(rec["kind"], 2)
        self.assertEqual(sorted(rec["supplied_fonts"]), ["CMBX10", "CMR10"])  # the subsets

    def test_imagemagick_binary_data(self):
        convert = tool("convert", "imagemagick")
        if run([convert, "-size", "20x10", "gradient:", "eps3:photo.eps"]).returncode != 0:
            self.skipTest("ImageMagick's policy forbids writing EPS")
        rec = self.witness("photo.eps")
        self.assertEqual((rec["kind"], rec["pages"]), (3, 1))
        self.assertEqual(rec["bounding_box"], [0, 0, 20, 10])

    def test_groff_embeds_an_eps_figure(self):
        groff = tool("groff", "groff-base")
        make("figure.eps", FIGURE)
        make("page.man", ".TH PAGE 1\n.SH NAME\nA figure:\n.PSPIC figure.eps\nAfter.\n")
        with open(os.path.join(FOLDER, "withfigure.ps"), "wb") as out:
            subprocess.run([groff, "-man", "-Tps", "page.man"], cwd=FOLDER, stdout=out,
                           check=True, timeout=60)
        rec = self.witness("withfigure.ps")
        self.assertIsNone(rec["title"])  # the figure's title is its own
        self.assertIsNone(rec["bounding_box"])
        self.assertEqual(rec["pages"], 1)

    def test_a2ps_and_enscript(self):
        a2ps = tool("a2ps", "a2ps")
        enscript = tool("enscript", "enscript")
        make("notes.txt", "A line for the print room.\n")
        run([a2ps, "-q", "-o", "a2ps.ps", "notes.txt"], check=True)
        run([enscript, "-q", "-p", "enscript.ps", "notes.txt"], check=True)
        for name in ("a2ps.ps", "enscript.ps"):
            rec = self.witness(name)
            self.assertEqual(rec["kind"], 2, name)
            self.assertEqual(rec["pages"], 1, name)


class JobFolders(unittest.TestCase):
    """Job folders from dvips and extractres, checked in one recursive run against Ghostscript,
    which is sent each job's resource and font files first, as an operator would."""

    def test_fonts_are_found_per_job(self):
        tool("gs", "ghostscript")
        tex = tool("tex", "texlive-binaries")
        dvips = tool("dvips", "texlive-binaries")
        extractres = tool("extractres", "psutils")
        root = os.path.join(FOLDER, "jobs")
        source = os.path.join(root, "source")
        os.makedirs(source)
        with open(os.path.join(source, "hello.tex"), "w") as f:
            f.write("Hello \\bf world\\bye\n")
        if subprocess.run([tex, "-interaction=batchmode", "hello.tex"], cwd=source,
                          capture_output=True, timeout=60).returncode != 0:
            self.skipTest("install the Debian package texlive-base")
        subprocess.run([dvips, "-q", "-o", "hello.ps", "hello.dvi"], cwd=source, check=True,
                       timeout=60)
        with open(os.path.join(source, "hello.ps"), "rb") as document, \
                open(os.path.join(source, "job.ps"), "wb") as out:
            subprocess.run([extractres], stdin=document, cwd=source, check=True, timeout=60,
                           stdout=out)
        fonts = ["CMBX10.pfa", "CMR10.pfa"]
        procsets = sorted(n for n in os.listdir(source) if ".pro" in n)

        def job(name, files, fonts_folder=()):
            folder = os.path.join(root, name)
            os.makedirs(os.path.join(folder, "Fonts"), exist_ok=bool(fonts_folder))
            for n in ["job.ps"] + procsets + list(files):
                shutil.copy(os.path.join(source, n), folder)
            for n in fonts_folder:
                shutil.copy(os.path.join(source, n), os.path.join(folder, "Fonts"))
            if not fonts_folder:
                os.rmdir(os.path.join(folder, "Fonts"))
            return folder

        job("held", fonts)
        job("missing", [])  # beside the job that holds its fonts
        job("collected", [], fonts_folder=fonts)
        resource = job("resource", ["CMBX10.pfa"])  # as extractres cut it: %%BeginFont:
        with open(os.path.join(source, "CMR10.pfa")) as f:
            lines = f.read().splitlines(True)
        body = [n for n in lines if not n.startswith(("%%BeginFont", "%%EndFont", "%!"))]
        with open(os.path.join(resource, "CMR10.res"), "w") as f:
            f.write("%!PS-Adobe-3.0 Resource-Font\n" + "".join(body))
        headless = job("headless", ["CMBX10.pfa"])  # a font without its header line
        with open(os.path.join(headless, "CMR10.font"), "w") as f:
            f.write("".join(body))
        shutil.rmtree(source)

        def witness(folder):
            sent = procsets + sorted(n for n in os.listdir(folder) if n not in procsets
                                     and n not in ("job.ps", "Fonts"))
            if os.path.isdir(os.path.join(folder, "Fonts")):
                sent += [os.path.join("Fonts", n)
                         for n in sorted(os.listdir(os.path.join(folder, "Fonts")))]
            return ghostscript(os.path.join(folder, "job.ps"),
                               [os.path.join(folder, n) for n in sent])[0]

        with open(os.path.join(FOLDER, "gs.ppd"), "w") as f:
            f.write('*PPD-Adobe: "4.3"\n' + "".join(
                '*Font %s: Standard "(001.000)" Standard ROM\n' % n for n in sorted(GS_FONTS)))
        for device in (gs_device(), os.path.join(FOLDER, "gs.ppd")):
            done = run([LUMIDEX, "--check", "--json", "--recursive", "--resident", device, root])
            self.assertEqual(done.returncode, 1, done.stderr)
            lines = [json.loads(n) for n in done.stdout.decode().splitlines()]
            found = {}
            for rec in lines[:-1]:
                if rec["status"] != "skipped":
                    found[os.path.basename(os.path.dirname(rec["path"]))] = {
                        f["detail"]["font"] for f in rec["findings"]
                        if f["check"] == "font-missing"}
            self.assertEqual(sorted(found),
                             ["collected", "headless", "held", "missing", "resource"])
            for name, missing_fonts in found.items():
                self.assertEqual(missing_fonts, witness(os.path.join(root, name)), name)
            self.assertEqual(found["missing"], {"CMR10", "CMBX10"})
            self.assertEqual(lines[-1]["summary"]["with_errors"], 1)


def main():
    global LUMIDEX, FOLDER, GS_FONTS
    LUMIDEX = os.path.abspath(sys.argv.pop(1))
    FOLDER = tempfile.mkdtemp(prefix="producers")
    gs = shutil.which("gs")
    if gs:
        listed = subprocess.run([gs, "-q", "-dNODISPLAY", "-dSAFER", "-dNONATIVEFONTMAP", "-c",
                                 "(*) {==} 256 string /Font resourceforall quit"],
                                capture_output=True, timeout=60).stdout.decode("latin-1")
        GS_FONTS = set(re.findall(r"^\((.*)\)$", listed, re.M))
        with open(os.path.join(FOLDER, "gs.fonts"), "w") as f:
            f.write("\n".join(sorted(GS_FONTS)) + "\n")
    try:
        unittest.main(verbosity=2)
    finally:
        shutil.rmtree(FOLDER)


if __name__ == "__main__":
    main()
