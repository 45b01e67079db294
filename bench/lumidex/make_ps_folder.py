#!/usr/bin/env python3
"""Writes a folder of small PostScript files of every kind lumidex tells apart, for the listing
benchmark: 1 to 8 KB each, about one in five with CR LF line ends, deterministic.

usage: make_ps_folder.py FOLDER [--files 20000] [--seed 1]
"""
import argparse
import os
import random
import struct

WORDS = ["moveto", "lineto", "curveto", "closepath", "stroke", "fill", "gsave", "grestore",
         "setgray", "translate", "scale", "show", "newpath", "exch", "dup", "def"]


def body_lines(rng, size):
    lines, length = [], 0
    while length < size:
        words = [rng.choice(WORDS) if rng.random() < 0.5 else "%d.%d" % (rng.randint(0, 999),
                                                                         rng.randint(0, 9))
                 for _ in range(rng.randint(6, 16))]
        line = " ".join(words)
        if rng.random() < 0.02:
            line = "%%PageBoundingBox: 0 0 612 792"
        lines.append(line)
        length += len(line) + 1
    return lines


def text_file(rng, size, head, comments, tail=("%%Trailer", "%%EOF")):
    return "\n".join([head] + comments + body_lines(rng, size) + list(tail)) + "\n"


def make(rng, index, size):
    kind = index % 12
    title = "%%%%Title: Benchmark file %d of the generated folder" % index
    if kind == 0:
        return "plain notes, not PostScript\n" + "\n".join(body_lines(rng, size)) + "\n"
    if kind == 1:
        return text_file(rng, size, "%!", [title])
    if kind == 2:
        return text_file(rng, size, "%!PS-Adobe-3.0",
                         [title, "%%Creator: bench", "%%Pages: (atend)",
                          "%%DocumentFonts: Times-Roman", "%%+ Helvetica", "%%EndComments"],
                         ("%%Trailer", "%%Pages: 1", "%%EOF"))
    if kind == 3:
        preview = ["%%BeginPreview: 32 8 1 8"] + ["%" + "ff00" * 4] * 8 + ["%%EndPreview"]
        return text_file(rng, size, "%!PS-Adobe-3.0 EPSF-3.0",
                         [title, "%%BoundingBox: 0 0 100 100", "%%EndComments"] + preview)
    if kind == 4:
        return text_file(rng, size, "%!PS-Adobe-3.0 Query",
                         [title, "%%%%?BeginQuery: q%d" % index, "%%?EndQuery: none"])
    if kind == 5:
        return text_file(rng, size, "%!PS-Adobe-3.0 ExitServer",
                         [title, "%%BeginExitServer: 0", "serverdict begin 0 exitserver",
                          "%%EndExitServer"])
    if kind == 6:
        ps = text_file(rng, size, "%!PS-Adobe-3.0 EPSF-3.0", [title]).encode()
        return struct.pack("<4sIIIIIIH", b"\xc5\xd0\xd3\xc6", 30, len(ps), 0, 0, 0, 0,
                           0xFFFF) + ps
    if kind == 7:
        clear = ("%%!PS-AdobeFont-1.0: Bench-Font%d 001.000\n/FontName /Bench-Font%d def\n"
                 "currentfile eexec\n" % (index, index)).encode()
        secret = bytes(rng.randrange(256) for _ in range(size // 2))
        zeros = ("0" * 64 + "\n") * 8 + "cleartomark\n"
        return (b"\x80\x01" + struct.pack("<I", len(clear)) + clear +
                b"\x80\x02" + struct.pack("<I", len(secret)) + secret +
                b"\x80\x01" + struct.pack("<I", len(zeros)) + zeros.encode() + b"\x80\x03")
    if kind == 8:
        return text_file(rng, size, "%!PS-Adobe-3.0 ExitServer",
                         [title, "%%%%BeginFont: Bench-Font%d" % index])
    if kind == 9:
        return text_file(rng, size, "%!PS-Adobe-3.0 ExitServer",
                         [title, "%%BeginProcSet: Bench-Procs 1.0 0"])
    if kind == 10:
        return text_file(rng, size, "%>PS-Lino-1.0", ["%!PS-Adobe-3.0", title])
    return text_file(rng, size, "%>PS-Lino-1.0 JobInfo",
                     ["%%LINOJobNumber: %d" % index, "%LINOJobStatus: waiting"])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--files", type=int, default=20000)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    os.makedirs(args.folder, exist_ok=True)
    for index in range(args.files):
        data = make(rng, index, rng.randint(1024, 8192) - 300)
        if isinstance(data, str):
            if rng.random() < 0.2:
                data = data.replace("\n", "\r\n")
            data = data.encode()
        with open(os.path.join(args.folder, "f%05d.ps" % index), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
