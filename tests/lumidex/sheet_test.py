#!/usr/bin/env python3
"""The built lumidex --sheet read back by Python's HTML parser: every file has its card in the
order of --check --json, each card's status and findings (severity, check, message) equal the
check's, and names and titles with HTML's special characters and bytes that are no UTF-8 show
as text, never as markup.

usage: sheet_test.py LUMIDEX SAMPLES_DIR
"""
import html.parser
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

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
        elif tag in ("dd", "h2") and self.cards:
            self.field = (attrs.get("class"), "")

    def handle_data(self, data):
        if self.field is not None:
            self.field = (self.field[0], self.field[1] + data)

    def handle_endtag(self, tag):
        if self.field is None or tag not in ("dd", "h2", "span"):
            return
        name, text = self.field
        self.field = None
        if name == "message":
            self.cards[-1]["findings"][-1]["message"] = text
        else:
            self.cards[-1]["fields"][name] = text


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


def main():
    global LUMIDEX, SAMPLES
    LUMIDEX, SAMPLES = os.path.abspath(sys.argv[1]), sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=1)


if __name__ == "__main__":
    main()
