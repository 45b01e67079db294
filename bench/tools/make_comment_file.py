#!/usr/bin/env python3
"""Writes a large PostScript document made only of comment lines, for the memory benchmarks.

After the header line, blocks of about 1 MB take turns: one of "%%Pages: 1" repeated, one of
distinct comment lines (page, font, object and feature comments with running numbers,
continuations, a keyword outside the conventions and an unknown one). LF line ends.

usage: make_comment_file.py OUTPUT [--mb 1000]
"""
import argparse

MIXED = ["%%Page: {n} {n}", "%%PageBoundingBox: 0 0 612 {n}", "%%IncludeFont: Font-{n}",
         "%%+ Font-{n}-Bold", "%%DocumentNeededResources: font Font-{n}", "%%+ font Extra-{n}",
         "%%BeginObject: obj{n} 1", "%%EndObject", "%%BeginFeature: *PageSize P{n}",
         "%%EndFeature", "%%Title: Title {n}", "%LINOJobNumber: {n}", "%%Unknown-Keyword: {n}"]
BLOCK = 1000 * 1000


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("output")
    ap.add_argument("--mb", type=float, default=1000)
    args = ap.parse_args()
    limit = int(args.mb * 1000 * 1000)
    pages = ("%%Pages: 1\n" * (BLOCK // 11)).encode()
    size = 0
    n = 0
    with open(args.output, "wb") as f:
        head = b"%!PS-Adobe-3.0\n"
        f.write(head)
        size += len(head)
        while size < limit:
            f.write(pages)
            size += len(pages)
            lines = []
            length = 0
            while length < BLOCK:
                line = MIXED[n % len(MIXED)].format(n=n) + "\n"
                lines.append(line)
                length += len(line)
                n += 1
            block = "".join(lines).encode()
            f.write(block)
            size += len(block)


if __name__ == "__main__":
    main()
