#!/usr/bin/env python3
"""The built lumidex in its scripting modes, read back by strict readers: Python's json (no NaN,
no control bytes in strings) and csv (strict quoting). Every field against the samples and
against files that real producers write (Ghostscript's ps2write and eps2write, groff, enscript;
each skipped with its package's name where it is missing), hostile names and values, a file that
cannot be read in the middle of a folder, operands that match nothing, and recursion over a tree
with a link loop and a hidden folder.

usage: script_modes_test.py LUMIDEX SAMPLES_DIR
"""
import base64
import csv
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

LUMIDEX = ""
SAMPLES = ""

FIELDS = ["path", "name", "kind", "type", "flags", "version", "printed_size", "length", "title",
          "for", "creator", "creation_date", "pages", "bounding_box", "font_name", "procset",
          "job_number", "error", "reason", "needed_fonts", "supplied_fonts", "language_level",
          "hires_bounding_box", "requested_fonts", "fonts_incomplete", "preview",
          "document_kind", "document_type", "rewritten", "wrapper"]


def run(args, cwd):
    """Runs lumidex; returns (status, stdout bytes, stderr text)."""
    done = subprocess.run([LUMIDEX] + [os.fsencode(a) if isinstance(a, str) else a for a in args],
                          cwd=cwd, capture_output=True, timeout=120)
    return done.returncode, done.stdout, done.stderr.decode("utf-8", "replace")


def reject_constant(name):
    raise ValueError("not JSON: " + name)


def parse_json_lines(output):
    """Every line one strict JSON object, numbers that are not integers kept as written."""
    text = output.decode("utf-8")  # strict: the output is valid UTF-8
    assert text == "" or text.endswith("\n"), text[-80:]
    records = []
    for line in text.split("\n")[:-1]:
        record = json.loads(line, parse_constant=reject_constant, parse_float=lambda s: s)
        # path_bytes follows path only where the path is not UTF-8, and gives its bytes back.
        if list(record)[1:2] == ["path_bytes"]:
            exact = base64.b64decode(record.pop("path_bytes"), validate=True)
            assert exact.decode("utf-8", "replace") != exact.decode("utf-8", "ignore"), line
            record["path_bytes"] = exact
        assert isinstance(record, dict) and [f for f in record if f != "path_bytes"] == FIELDS, line
        records.append(record)
    return records


def parse_csv(output):
    text = output.decode("utf-8")
    rows = list(csv.reader(io.StringIO(text, newline=""), strict=True))
    assert rows and rows[0] == FIELDS, rows[:1]
    assert text.endswith("\r\n")
    for row in rows:
        assert len(row) == len(FIELDS), row
    return [dict(zip(FIELDS, row)) for row in rows[1:]]


def as_csv(value):
    """What a JSON value is in a CSV row."""
    if value is None:
        return ""
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, dict):
        return " ".join(k + "=" + json.dumps(v) for k, v in value.items())
    if isinstance(value, list):
        return " ".join(str(item) for item in value)
    return str(value)


def escape_controls(text):
    """The CSV writer's escape of the control bytes CSV cannot hold."""
    return "".join("\\u%04x" % ord(c) if (ord(c) < 0x20 and c not in "\r\n\t") or c == "\x7f"
                   else c for c in text)


def both(test, args, cwd, status=0):
    """Runs the JSON and the CSV form; checks they agree field for field; the JSON records."""
    json_status, json_out, json_err = run(["--json"] + args, cwd)
    csv_status, csv_out, csv_err = run(["--csv"] + args, cwd)
    test.assertEqual(json_status, status, json_err)
    test.assertEqual(csv_status, status, csv_err)
    test.assertEqual(json_err, csv_err)
    records = parse_json_lines(json_out)
    rows = parse_csv(csv_out)
    test.assertEqual(len(rows), len(records))
    for record, row in zip(records, rows):
        for field in FIELDS:
            value = record[field]
            expected = as_csv([escape_controls(v) if isinstance(v, str) else v for v in value]
                              if isinstance(value, list) else
                              escape_controls(value) if isinstance(value, str) else value)
            test.assertEqual(row[field], expected, field)
    return records


def document(title, more=""):
    return ("%!PS-Adobe-3.0\n%%Title: " + title + "\n" + more + "%%EndComments\nshowpage\n")


def write(folder, name, data):
    path = os.path.join(os.fsencode(folder), os.fsencode(name) if isinstance(name, str) else name)
    with open(path, "wb") as f:
        f.write(data.encode("latin-1") if isinstance(data, str) else data)
    return path


def make_unreadable(path):
    """A regular file that cannot be read, also by root: a link to a write-only kernel file."""
    if os.geteuid() == 0:
        os.symlink("/proc/sys/vm/drop_caches", path)
    else:
        write(os.path.dirname(path), os.path.basename(path), document("Hidden"))
        os.chmod(path, 0)
    return not os.access(path, os.R_OK) and os.path.isfile(path)


class Samples(unittest.TestCase):
    def test_every_field_of_the_samples(self):
        records = both(self, ["samples"], os.path.dirname(SAMPLES))
        by_name = {r["name"]: r for r in records}
        self.assertEqual(len(records), 14)
        self.assertEqual([r["name"] for r in records], sorted(by_name))  # byte order
        self.assertEqual(by_name["letter.ps"], {
            "path": "samples/letter.ps", "name": "letter.ps", "kind": 2,
            "type": "PostScript, Conforming", "flags": "d------", "version": "3.0",
            "printed_size": 663, "length": 663, "title": "Letter to the Print Room",
            "for": "Press Office", "creator": "Ambrel Write 2.1",
            "creation_date": "Sat Dec 19 14:05:00 2026", "pages": 2,  # "(atend)", resolved
            "bounding_box": [0, 0, 595, 842], "font_name": None, "procset": None,
            "job_number": None, "error": None, "reason": None,
            "needed_fonts": ["Times-Roman", "Times-Bold"],
            "supplied_fonts": [], "language_level": None, "hires_bounding_box": None,
            "requested_fonts": [], "fonts_incomplete": False,
            "preview": None, "document_kind": 2, "document_type": "PostScript, Conforming",
            "rewritten": None, "wrapper": None})
        expected = {
            # name: kind, flags, version, printed_size, length, and the describing fields
            "README.txt": (0, "???????", None, 1219, 1219, {}),
            "ambrel.pfb": (7, "----bf-", "1.0", 4076, 2038, {"font_name": "AmbrelDemo-Regular"}),
            "chart.eps": (3, "---e---", "3.0", 364, 392, {  # the preview is not printed
                "title": "Quarterly Chart, Ambrel Printing Works", "pages": 1,
                "bounding_box": [0, 0, 160, 40], "creator": "Ambrel Draw 1.4", "preview": "epsi"}),
            "exitfont.ps": (8, "-x---f-", "3.0", 2819, 2819, {
                "font_name": "AmbrelDemo-Regular", "supplied_fonts": ["AmbrelDemo-Regular"]}),
            "exitproc.ps": (9, "-x----p", "3.0", 311, 311, {"procset": "Ambrel-CropMarks 1.0 0"}),
            "exitserv.ps": (5, "-x-----", "3.0", 245, 245, {"title": "Make Manual Feed Permanent"}),
            "linojob.jif": (11, "l-j----", "1.0", 180, 180, {"job_number": "4711"}),
            "linojob.ps": (10, "l------", "1.0", 170, 170, {"title": "Imagesetter Test Strip"}),
            "notes.ps": (1, "?------", None, 156, 156, {"title": "Quick Notes Without Structure"}),
            "photo.ps": (2, "d------", "3.0", 321, 321, {"title": "Gray Ramp Photo", "pages": 1}),
            "query.ps": (4, "--q----", "3.0", 322, 322, {"title": "Printer Memory Query"}),
            # The PostScript section read through its bounded stream; the file stays kind 6.
            "sealbin.eps": (6, "---eb--", None, 0, 171, {
                "title": "Seal of the Ambrel Press", "bounding_box": [0, 0, 100, 100],
                "document_kind": 3, "document_type": "EPSF - ASCII Format", "preview": None}),
        }
        for name, (kind, flags, version, printed, length, fields) in expected.items():
            record = by_name[name]
            self.assertEqual((record["kind"], record["flags"], record["version"],
                              record["printed_size"], record["length"]),
                             (kind, flags, version, printed, length), name)
            for field, value in fields.items():
                self.assertEqual(record[field], value, name + " " + field)
            self.assertIsNone(record["error"])
        self.assertEqual(by_name["query.ps"]["type"], "Query")
        self.assertEqual(by_name["linojob.ps"]["type"], "l------")


class RealProducers(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="producers")

    def tearDown(self):
        shutil.rmtree(self.folder)

    def tool(self, name, package):
        path = shutil.which(name)
        if not path:
            self.skipTest("install the Debian package " + package)
        return path

    def test_ghostscript_ps2write_and_eps2write(self):
        gs = self.tool("gs", "ghostscript")
        write(self.folder, "in.ps", "%!PS\n/Times-Roman findfont 24 scalefont setfont\n"
                                    "72 700 moveto (From the print room) show showpage\n")
        for device, name in (("ps2write", "out.ps"), ("eps2write", "out.eps")):
            subprocess.run([gs, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=" + device,
                            "-sOutputFile=" + name, "in.ps"], cwd=self.folder, check=True)
        records = {r["name"]: r for r in both(self, ["out.ps", "out.eps"], self.folder)}
        for name, kind in (("out.ps", 2), ("out.eps", 3)):
            record = records[name]
            self.assertEqual(record["kind"], kind, name)
            self.assertEqual(record["length"], os.path.getsize(os.path.join(self.folder, name)))
            self.assertEqual(record["printed_size"], record["length"])
            self.assertIn("write)", record["creator"])
            self.assertEqual(record["language_level"], 2)
            self.assertEqual(record["pages"], 1)
            self.assertEqual(len(record["bounding_box"]), 4)
            self.assertEqual(len(record["hires_bounding_box"]), 4)
            for low, high in zip(record["hires_bounding_box"][:2], record["bounding_box"][:2]):
                self.assertLessEqual(float(high), float(low))  # the whole box holds the fine one
            self.assertTrue(record["creation_date"])
        self.assertEqual(records["out.ps"]["bounding_box"], [0, 0, 595, 842])

    def test_groff(self):
        groff = self.tool("groff", "groff-base")
        source = write(self.folder, "page.man", ".TH PAGE 1\n.SH NAME\npage \\- \\fBbold\\fP\n")
        with open(os.path.join(self.folder, "page.ps"), "wb") as out:
            subprocess.run([groff, "-man", "-Tps", source], stdout=out, check=True)
        [record] = both(self, ["page.ps"], self.folder)
        self.assertEqual(record["kind"], 2)
        self.assertTrue(record["creator"].startswith("groff version"), record["creator"])
        self.assertEqual(record["pages"], 1)
        self.assertEqual(record["needed_fonts"][:2], ["Times-Roman", "Times-Bold"])
        self.assertEqual(record["supplied_fonts"], [])

    def test_enscript(self):
        enscript = self.tool("enscript", "enscript")
        write(self.folder, "notes.txt", "A line for the print room.\n")
        subprocess.run([enscript, "-q", "-p", "notes.ps", "--title=Notes (draft)", "notes.txt"],
                       cwd=self.folder, check=True)
        [record] = both(self, ["notes.ps"], self.folder)
        self.assertEqual(record["title"], "Notes (draft)")
        self.assertTrue(record["creator"].startswith("GNU Enscript"))
        self.assertEqual(record["pages"], 1)  # "(atend)" in the header, the trailer's value
        # Needed in the setup and again, "(atend)", in the trailer: each name once.
        self.assertEqual(record["needed_fonts"], ["Courier-Bold", "Courier"])
        self.assertEqual(len(record["bounding_box"]), 4)


class HostileFiles(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="hostile")

    def tearDown(self):
        shutil.rmtree(self.folder)

    def test_names_any_byte_and_values_whole(self):
        names = {b"with blank.ps": "with blank.ps", b'quote".ps': 'quote".ps',
                 b"comma,name.ps": "comma,name.ps", b"new\nline.ps": "new\nline.ps",
                 b"latin\xe9.ps": "latin\u00e9.ps", b"utf8\xc3\xa9.ps": "utf8\u00e9.ps"}
        for raw in names:
            write(self.folder, raw, document("Named"))
        long_title = "T" * 150 + " middle " + "U" * 142  # 300 bytes
        write(self.folder, b"long.ps", document(long_title))
        write(self.folder, b"string.ps", document("(A \\(quoted\\) \\101 title\\n)"))
        write(self.folder, b"bytes.ps", document("ctl\x01\x1f\x7f and \xff\xfe bytes\ttab"))
        write(self.folder, b"crlf.ps", "%!PS-Adobe-3.0\r\n%%Title: Ends in CR LF\r\n"
                                       "%%BoundingBox: 0 0 .5 +6.\r\n")
        records = {r["name"]: r for r in both(self, ["."], self.folder)}
        for shown in names.values():
            self.assertEqual(records[shown]["title"], "Named", shown)
            self.assertEqual(records[shown]["path"], self.folder + "/" + shown)
        self.assertEqual(records["long.ps"]["title"], long_title)
        self.assertEqual(records["string.ps"]["title"], "A (quoted) A title\n")
        self.assertEqual(records["bytes.ps"]["title"],
                         "ctl\x01\x1f\x7f and \u00ff\u00fe bytes\ttab")
        # The one name that is not UTF-8 has its exact bytes; the others are their own.
        self.assertEqual(records["latin\u00e9.ps"]["path_bytes"],
                         os.fsencode(self.folder) + b"/latin\xe9.ps")
        self.assertEqual([n for n, r in records.items() if "path_bytes" in r], ["latin\u00e9.ps"])
        self.assertEqual(records["crlf.ps"]["title"], "Ends in CR LF")
        self.assertEqual(records["crlf.ps"]["bounding_box"], [0, 0, "0.5", 6])

    def test_unreadable_file_in_the_middle_of_a_folder(self):
        write(self.folder, "a.ps", document("First"))
        if not make_unreadable(os.path.join(self.folder, "b.ps")):
            self.skipTest("no way to make an unreadable file here")
        write(self.folder, "c.ps", document("Last"))
        records = both(self, ["."], self.folder, status=1)
        self.assertEqual([r["name"] for r in records], ["a.ps", "b.ps", "c.ps"])
        self.assertEqual(records[1]["error"], "FileOpenFailure; Opening New Job")
        self.assertEqual(records[1]["reason"], "Permission denied")
        self.assertEqual([records[1][f] for f in ("kind", "length", "needed_fonts")],
                         [None, None, None])
        self.assertEqual([records[0]["title"], records[2]["title"]], ["First", "Last"])
        self.assertEqual([records[0]["error"], records[2]["error"]], [None, None])

        # The recursive listing prints the folder's block exactly as a default run on it does,
        # ending at the unreadable file, then goes on with the next folder; the status is 1.
        os.mkdir(os.path.join(self.folder, "sub"))
        write(os.path.join(self.folder, "sub"), "d.ps", document("Deeper"))
        status, out, _ = run(["--recursive", "."], self.folder)
        _, default_out, _ = run(["."], self.folder)
        self.assertEqual(status, 1)
        text = out.decode()
        self.assertTrue(text.startswith(default_out.decode()), text)
        self.assertIn("Error Accessing \"" + self.folder + "/b.ps\"\n", text)
        self.assertNotIn("c.ps  Last", text)
        self.assertIn("\nDirectory Of " + self.folder + "/sub\n", text)
        self.assertIn("d.ps  Deeper", text)
        self.assertTrue(text.endswith("\t1 File(s).\n\n\t2 File(s) in 2 Folder(s).\n"), text)

    def test_operands_in_order_and_what_matches_nothing(self):
        write(self.folder, "a.ps", document("A"))
        write(self.folder, "b.eps", document("B"))
        os.mkdir(os.path.join(self.folder, "empty"))
        write(self.folder, ".hidden.ps", document("Hidden"))
        records = both(self, ["b.eps", "*.PS", ".hidden.ps", "empty"], self.folder)
        self.assertEqual([r["path"] for r in records], ["b.eps", "a.ps", ".hidden.ps"])
        status, out, err = run(["--json", "a.ps", "nothing.ps", "*.xyz", "a.ps"], self.folder)
        self.assertEqual(status, 1)
        self.assertEqual([r["path"] for r in parse_json_lines(out)], ["a.ps", "a.ps"])
        self.assertEqual(err, "lumidex: nothing.ps: no such file or folder\n"
                              "lumidex: *.xyz: no such file or folder\n")
        status, out, err = run(["--csv", "--json"], self.folder)
        self.assertEqual((status, out), (2, b""))
        self.assertIn("usage:", err)
        # The default mode keeps its status 0 whatever happens.
        self.assertEqual(run(["nothing.ps", "a.ps"], self.folder)[0], 0)


class Recursion(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="tree")
        tree = os.path.join(self.root, "jobs")
        for folder in ("sub1/deeper", "sub 0", "sub2", ".hidden"):
            os.makedirs(os.path.join(tree, folder))
        write(tree, "a.ps", document("Top"))
        write(os.path.join(tree, "sub1"), "b.ps", document("One"))
        write(os.path.join(tree, "sub1/deeper"), "c.eps", document("Deep"))
        write(os.path.join(tree, "sub2"), "d.eps", document("Two"))
        write(os.path.join(tree, "sub 0"), "e.ps", document("Zero"))
        write(os.path.join(tree, ".hidden"), "f.eps", document("Hidden"))
        os.symlink("..", os.path.join(tree, "sub2", "loop"))  # a loop back to jobs
        os.symlink("../sub1/b.ps", os.path.join(tree, "sub2", "link.ps"))  # a file: listed

    def tearDown(self):
        shutil.rmtree(self.root)

    def test_records_depth_first_in_byte_order(self):
        records = both(self, ["--recursive", "jobs"], self.root)
        self.assertEqual([r["path"] for r in records],
                         ["jobs/a.ps", "jobs/sub 0/e.ps", "jobs/sub1/b.ps",
                          "jobs/sub1/deeper/c.eps", "jobs/sub2/d.eps", "jobs/sub2/link.ps"])
        records = both(self, ["--recursive", "jobs/*.eps"], self.root)
        self.assertEqual([r["path"] for r in records],
                         ["jobs/sub1/deeper/c.eps", "jobs/sub2/d.eps"])
        # Without --recursive, only the folder itself.
        self.assertEqual([r["path"] for r in both(self, ["jobs"], self.root)], ["jobs/a.ps"])

    def test_listing_blocks_are_the_default_runs(self):
        status, out, err = run(["--recursive", "jobs"], self.root)
        self.assertEqual((status, err), (0, ""))
        banner = run(["--version-is-no-option-here"], self.root)[1].decode().split("\n\n")[0]
        folders = ["jobs", "jobs/sub 0", "jobs/sub1", "jobs/sub1/deeper", "jobs/sub2"]
        blocks = ""
        for folder in folders:
            default = run([folder], self.root)[1].decode()
            self.assertTrue(default.startswith(banner + "\n"))
            blocks += default[len(banner) + 1:]
        self.assertEqual(out.decode(), banner + "\n" + blocks + "\n\t6 File(s) in 5 Folder(s).\n")


def main():
    global LUMIDEX, SAMPLES
    LUMIDEX, SAMPLES = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1], verbosity=2)


if __name__ == "__main__":
    main()
