#!/usr/bin/env python3
"""Writes a large, deterministic PostScript document for the whole-file benchmarks.

Pages of ordinary PostScript lines of 40 to 120 bytes with DSC comments among them (about one
line in 80 is a comment), LF line ends unless --crlf is given.

usage: make_ps_file.py OUTPUT [--mb 200] [--crlf] [--seed 1]
"""
import argparse
import random

WORDS = ["moveto", "lineto", "curveto", "closepath", "stroke", "fill", "gsave", "grestore",
         "setgray", "setlinewidth", "translate", "scale", "rotate", "show", "newpath",
         "setrgbcolor", "exch", "dup", "pop", "def", "findfont", "scalefont", "setfont"]
COMMENTS = ["%%BeginObject: obj{n} 1", "%%EndObject", "%%PageFonts: Times-Roman Helvetica",
            "%%PageBoundingBox: 0 0 612 792", "%%BeginPageSetup", "%%EndPageSetup",
            "%%IncludeFont: Times-Roman", "%%+ Helvetica", "%%PageTrailer",
            "%%BeginFeature: *ManualFeed False", "%%EndFeature", "%%Unknown-Keyword: {n}"]


def ps_line(rng):
    target = rng.randint(40, 120)
    parts = []
    length = 0
    while length < target - 12:
        if rng.random() < 0.5:
            tok = "%d.%d" % (rng.randint(0, 999), rng.randint(0, 99))
        else:
            tok = rng.choice(WORDS)
        parts.append(tok)
        length += len(tok) + 1
    line = " ".join(parts)
    return (line + " " * target)[:target].rstrip() or "showpage"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("output")
    ap.add_argument("--mb", type=float, default=200)
    ap.add_argument("--crlf", action="store_true")
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()
    rng = random.Random(args.seed)
    eol = "\r\n" if args.crlf else "\n"
    limit = int(args.mb * 1000 * 1000)
    out = []
    size = 0

    def emit(text):
        nonlocal size
        out.append(text + eol)
        size += len(text) + len(eol)

    for head in ["%!PS-Adobe-3.0", "%%Title: Generated benchmark document",
                 "%%Creator: make_ps_file.py", "%%CreationDate: 2026-12-20",
                 "%%Pages: (atend)", "%%DocumentFonts: Times-Roman", "%%+ Helvetica",
                 "%%EndComments", "%%BeginProlog", "/bd { bind def } bind def", "%%EndProlog"]:
        emit(head)
    page = 0
    with open(args.output, "w", newline="") as f:
        while size < limit:
            page += 1
            emit("%%%%Page: %d %d" % (page, page))
            for i in range(400):
                if rng.random() < 1 / 80:
                    emit(rng.choice(COMMENTS).format(n=i))
                else:
                    emit(ps_line(rng))
            emit("showpage")
            if len(out) > 10000:
                f.write("".join(out))
                out.clear()
        for tail in ["%%Trailer", "%%%%Pages: %d" % page, "%%EOF"]:
            emit(tail)
        f.write("".join(out))


if __name__ == "__main__":
    main()
