#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into corpus/<target>/: small inputs of our own and,
when the samples folder exists, each sample file. Inputs of the file targets begin with a byte
that gives the number of control bytes that follow it (see fuzz_input.h).

usage: make_seeds.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = os.path.join(HERE, "..", "samples")


def pfb(segments):
    out = b""
    for kind, data in segments:
        out += b"\x80" + bytes([kind]) + struct.pack("<I", len(data)) + data
    return out + b"\x80\x03"


FONT = pfb([(1, b"%!PS-AdobeFont-1.0: Seed-Roman 001.000\r/FontName /Seed-Roman def\r"
                b"currentfile eexec\r"),
            (2, bytes(range(40))),
            (1, b"cleartomark\n"), (2, bytes(range(200, 232))), (1, b"")])

DOCUMENTS = {
    "conforming": b"%!PS-Adobe-2.0\r\n%%Title: Seed Letter\r\n%%Creator: seeds\r\n"
                  b"%%CreationDate: today\r\n%%For: (someone)\r\n%%Pages: (atend)\r\n"
                  b"%%DocumentFonts: Times-Roman\r\n%%+ Helvetica\r\n%%EndComments\r\n"
                  b"/x 1 def\r\n%%Page: 1 1\r\nshowpage\r\n%%Trailer\r\n%%Pages: 1\r\n%%EOF\r\n",
    "nonconforming": b"%!\nnewpath 0 0 moveto showpage\n",
    "epsf": b"%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n"
            b"%%BeginPreview: 80 24 1 3\n% ffff\n% 0000\n% ffff\n%%EndPreview\n"
            b"%%BeginBinary: 5\n%%EOF\n%%EndBinary\n%%EOF\n",
    "query": b"%!PS-Adobe-3.0 Query\r%%?BeginQuery: x\r%%?EndQuery: y\r%%?BeginPrinterQuery\r",
    "exitserver_font": b"\x04%!PS-Adobe-2.0 ExitServer\n%%BeginExitServer: 0\n"
                       b"%%BeginFont: Seed-Bold\n/Seed-Bold findfont\n",
    "exitserver_procset": b"%!PS-Adobe-2.0 ExitServer\n\r%%BeginProcSet: seedprocs 1 0\n\r",
    "lino": b"%>PS-Lino-1.0\n%LINOJobNumber: 12345678901\n%ALDImageFileName: a.tif\n",
    "lino_jobinfo": b"%>PS-Lino-1.0 JobInfo\n%LINOBeginJobInfo: x\n%LINOEndJobInfo\n",
    "eps_binary": b"\xc5\xd0\xd3\xc6" + struct.pack("<IIIIII", 30, 10, 0, 0, 0, 0) + b"\xff\xff"
                  + b"%!PS\n",
    "font": FONT,
    "font_text_path": b"\x80\x02" + b"%!PS-Adobe-2.0 ExitServer\n%%beginfont: Odd-Name\n",
    "empty": b"",
    "long_line": b"%%Title: " + b"A" * 600 + b"\r\n" + b"\x04\x04 x" * 200 + b"\x1a",
    "ctrl_d": b"\x04%!PS-Adobe-2.0\r\n\x04\r\nshowpage\r\n\x04\x1a\x04\n\x1a",
}

LINES = [b"%%Title: My Letter\r\n", b'%%Title: "My Letter"\n', b"%%Pages: (atend)\n",
         b"%!PS-Adobe-2.0 EPSF-1.2\r\n", b"%LINOJobNumber: 42\n", b"%%+ more words\n",
         b"%%BeginPreview: 80 24 1 24\n", b"%%Title:" + b" a" * 30 + b"\n", b"%%",
         b'%%X: (a (b) c) "unclosed\n', b"%ALDImageID: 7", b"%%\xe9t\xe9: x\n"]

KEYWORDS = [b"Title:", b"EndComments", b"?BeginVMStatus", b"PS-Adobe-2.0", b"PS-AdobeFont-1.0:",
            b"ALDImageID:", b"LINOJobNumber:", b"+", b"SuppressDotGainCompensation", b""]

ARGV = [b"\x00-f\x00file.ps\x00-l133\x00-st", b"\x01-sz\x00-f", b"\x01-:\x00--\x00-s",
        b"\x00-?\x00-h", b"\x02f:l\x00-fl\x00-lx", b"\x00-l\x00  -12\x00-L\x0070000",
        b"\x05-stx\x00-t", b"\x04-tsl\x00133"]


# For the records of the scripting modes: resource comments, long and hostile values.
RECORDS = {
    "resources": b"%!PS-Adobe-3.0\n%%LanguageLevel: 2\n%%HiResBoundingBox: 0 0 595.5 .5\n"
                 b"%%DocumentNeededResources: font A B\n%%+ procset P 1 0\n%%+ font C\n"
                 b"%%DocumentSuppliedResources: (atend)\n%%EndComments\n"
                 b"%%BeginResource: font D\n%%EndResource\n%%IncludeResource: font E\n"
                 b"%%Trailer\n%%DocumentSuppliedResources: font D\n%%EOF\n",
    "hostile_values": b"%!PS-Adobe-3.0\r\n%%Title: (esc \\(x\\) \\101\\n \\\r\n"
                      b"%%For: ctl\x01\x7f latin \xe9 utf8 \xc3\xa9 \xf4\x90\x80\x80\r\n"
                      b"%%Pages: 3 1\r\n%%BoundingBox: +1 -2. .3 4e1\r\n",
    "long_title": b"%!PS-Adobe-3.0\n%%Title: " + b"long, \"quoted\" " * 40 + b"\n",
}

PATHS = [b"\x00C:\\PS\\*.PS\x00LETTER.PS\x00notes.ps\x00x.PSX", b"\x01/tmp/x\x00a.ps\x00b",
         b"\x00*.*\x00noext\x00a.b.c", b"\x00..\x00x", b"\x02A:\x00Z.PS",
         b"\x00  C:\\X/Y\\Z.PS", b"\x00?e*r.p?\x00letter.ps\x00LETTER.PS\x00lette.ps",
         b"\x00*a*a*a*a*a*b\x00" + b"a" * 200]


# Files the check reads beyond the scanner: stacked rewriter additions, a binary EPS file whose
# preview runs past its end, sections that run past the end, an ASCII font.
REWRITER_HEAD = (b"%------------------------------------------------------------------\r\n"
                 b"% This file was created using DOTWELL.EXE from Quorvane, Inc.\r\n"
                 b"%------------------------------------------------------------------\r\n"
                 b"%\r\n% Line Screen Change\r\n%\r\nserverdict begin 0 exitserver\r\n"
                 b"120 3 -2 roll setscreen\r\n%\r\n")
CHECKED = {
    "rewritten_twice": REWRITER_HEAD * 2 + b"%!PS-Adobe-3.0 EPSF-3.0\r\n%%BoundingBox: 0 0 1 1\r\n",
    "binary_eps_cut": b"\xc5\xd0\xd3\xc6" + struct.pack("<IIIIII", 30, 40, 0, 0, 70, 999)
                      + b"\xff\xff" + b"%!PS-Adobe-3.0 EPSF-3.0\n%%BeginBinary: 99\n" + b"x" * 20,
    "preview_cut": b"%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 0 9\n%%BeginPreview: 8 1 1 9\n%ff\n",
    "ascii_font": b"%!FontType1-1.0\n/FontName /Seed-Font def\ncurrentfile eexec\n",
    "nested_pages": b"%!PS-Adobe-3.0\n%%Pages: 2\n%%DocumentNeededFonts: A B\n%%BeginDocument: x\n"
                    b"%%Page: 1 1\n%%EOF\n%%Page: 1 1\n",
}


# Documents of the one reading: embedded sections, fonts in programs and requests, a job
# language header, a data section.
READING = {
    "embedded": b"%!PS-Adobe-3.0\n%%Pages: (atend)\n%%BeginDocument: a.eps\n%!PS-Adobe-3.0 EPSF-3.0"
                b"\n%%Title: Inner\n%%Page: 1 1\n%%EOF\n%%EndDocument\n%%Page: 1 1\n%%Trailer\n"
                b"%%Pages: 1\n%%EOF\n",
    "fonts": b"%!PS-Adobe-3.0\n%%BeginProlog\n%%BeginProcSet: p 1 0\n/FontName /P def\n"
             b"%%EndProcSet\n%%EndProlog\n%%BeginFont: F\n%!PS-AdobeFont-1.0: F 1\n%%EndFont\n"
             b"/F findfont /G 9 selectfont /F /H RE\n%%+ continued\n%%Title: a\n%%+ b\n",
    "pjl": b"\x1b%-12345X@PJL JOB\r\n@PJL ENTER LANGUAGE = POSTSCRIPT\r\n%!PS-Adobe-3.0\r\n"
           b"%%Title: Wrapped\r\n%%EOF\r\n\x1b%-12345X",
    "data": b"%!PS-Adobe-3.0\n%%BeginData: 12 Binary Bytes\n%%Page: 1 1\n\n%%EndData\n"
            b"%%BeginData: 1 Hex Lines\n%%EOF\n%%EndData\n%%EOF\n",
}


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def main():
    files = dict(DOCUMENTS)
    if os.path.isdir(SAMPLES):
        for name in sorted(os.listdir(SAMPLES)):
            path = os.path.join(SAMPLES, name)
            if os.path.isfile(path) and os.path.getsize(path) <= 64 * 1024:
                with open(path, "rb") as f:
                    files["sample_" + name] = f.read()
    for target in ["fetch_line", "fetch_percent_line", "stream_read", "ps_open", "font_stream",
                   "scan_job", "scan_bulk", "dotwell_rewrite"]:
        for name, data in files.items():
            write(target, name, b"\x00" + data)
    # The bulk readers at the edge of a mapped window (512 KiB) and inside the one that holds the
    # file's end (768 KiB): a flags byte for scan_bulk (4: from standard input), then the pad.
    for name in ["conforming", "epsf", "long_line", "exitserver_font"]:
        write("scan_bulk", "window_edge_" + name, b"\x03\x00\x3e\x05" + DOCUMENTS[name])
        write("scan_bulk", "window_end_stdin_" + name, b"\x03\x05\x3f\x02" + DOCUMENTS[name])
        write("fetch_percent_line", "window_edge_" + name,
              b"\x05\x3e\x03\x08\x46\x10\x1e" + DOCUMENTS[name])
    # A few scripted ones: control bytes that mix reads of odd counts, and a pad to a buffer edge.
    for target in ["fetch_line", "stream_read", "ps_open", "font_stream", "dotwell_rewrite"]:
        write(target, "scripted_conforming", b"\x0c" + b"\x0f\x03" + bytes(range(1, 250, 25))
              + DOCUMENTS["conforming"])
        write(target, "scripted_font", b"\x08" + b"\x0e\x01\x02\x03\x04\x05\x07\x0b"
              + FONT)
    for name, data in list(files.items()) + list(RECORDS.items()):
        write("script_records", name, b"\x00" + data)
    for name, data in list(files.items()) + list(CHECKED.items()):
        write("check_file", name, b"\x00" + data)
    for name, data in list(files.items()) + list(CHECKED.items()) + list(READING.items()):
        write("document_reading", name, b"\x00" + data)
    for i, line in enumerate(LINES):
        write("tokenize_comment", "line%02d" % i, line)
    for i, text in enumerate(KEYWORDS):
        write("keyword_code_of", "keyword%02d" % i, text)
    for i, path in enumerate(PATHS):
        write("walker_paths", "path%02d" % i, path)
    for i, argv in enumerate(ARGV):
        write("getopt", "argv%02d" % i, argv)


if __name__ == "__main__":
    main()
