#!/usr/bin/env python3
"""The source tree's own rules: scripts/check-includes passes on the tree and fails on a small
tree that breaks each rule (an include of a neighbour's private header, rooms that include
each other in a circle); every file ARCHITECTURE.md names exists. usage: tree_rules_test.py ROOT"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else os.getcwd()
CHECK = os.path.join(ROOT, "scripts", "check-includes")


def check(root):
    done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True,
                          timeout=60)
    return done.returncode, done.stderr


def tree(files):
    """A small tree of the given files (path: text) and its list of public headers."""
    folder = tempfile.mkdtemp()
    files = dict(files)
    files.setdefault("scripts/public-headers", "")
    for path, text in files.items():
        os.makedirs(os.path.join(folder, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(folder, path), "w", encoding="utf-8") as out:
            out.write(text)
    return folder


class IncludeRules(unittest.TestCase):
    def test_the_tree_keeps_them(self):
        status, err = check(ROOT)
        self.assertEqual((status, err), (0, ""))

    def test_a_private_header_reached_from_a_neighbour_fails(self):
        base = {"stream/inner.h": "", "stream/outer.h": '#include "stream/inner.h"\n',
                "scripts/public-headers": "stream/outer.h\n"}
        cases = [
            # (file that includes, its text, fails)
            ("job/scan.cpp", '#include "stream/inner.h"\n', True),
            ("job/scan.cpp", '#include "stream/outer.h"\n', False),
            ("lumidex/walk/walk.cpp", '#  include "stream/inner.h"\n', True),
            ("tests/job/scan_test.cpp", '#include "stream/inner.h"\n', True),
            ("tests/stream/inner_test.cpp", '#include "stream/inner.h"\n', False),  # its own
            ("fuzz/inner.cc", '#include "stream/inner.h"\n', False),
            ("bench/stream/inner.cpp", '#include "stream/inner.h"\n', True),
        ]
        for source, text, fails in cases:
            with self.subTest(source=source, text=text):
                status, err = check(tree({**base, source: text}))
                self.assertEqual(status, 1 if fails else 0, err)
                if fails:
                    self.assertIn(f"{source}: includes stream/inner.h, private to stream/", err)

    def test_rooms_that_include_each_other_fail(self):
        files = {"lumidex/check/run.cpp": '#include "lumidex/script/records.h"\n',
                 "lumidex/script/records.h": "",
                 "lumidex/script/records.cpp": '#include "lumidex/check/mode.h"\n',
                 "lumidex/check/mode.h": "",
                 "scripts/public-headers": "lumidex/script/records.h\nlumidex/check/mode.h\n"}
        status, err = check(tree(files))
        self.assertEqual(status, 1)
        self.assertIn("lumidex/check/ -> lumidex/script/ -> lumidex/check/", err)
        del files["lumidex/script/records.cpp"]
        self.assertEqual(check(tree(files)), (0, ""))

    def test_a_listed_header_that_is_no_file_fails(self):
        status, err = check(tree({"scripts/public-headers": "job/gone.h  # once\n"}))
        self.assertEqual(status, 1)
        self.assertIn("job/gone.h is no file", err)


# A name in backquotes that is a file (by its ending) or a folder (a closing slash).
NAMED = re.compile(r"`([\w./-]+(?:\.(?:h|cpp|cc|py|sh|md|txt)|/))`")


def names_in(text):
    return set(NAMED.findall(text))


def missing_names(root, text):
    """The names that are no file or folder of the tree: a name with a slash from the root, a
    bare file name anywhere in it."""
    here = set()
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = [name for name in subfolders if name not in (".git", "build")]
        here.update(files)
    return sorted(name for name in names_in(text)
                  if not (os.path.exists(os.path.join(root, name)) if "/" in name
                          else name in here))


class ArchitectureNames(unittest.TestCase):
    def test_every_file_it_names_exists(self):
        with open(os.path.join(ROOT, "ARCHITECTURE.md"), encoding="utf-8") as text:
            architecture = text.read()
        self.assertGreater(len(names_in(architecture)), 100)
        self.assertEqual(missing_names(ROOT, architecture), [])
        self.assertLessEqual(architecture.count("\n"), 200)

    def test_a_name_that_is_gone_is_found(self):
        text = "`job/scanner.h`, `scanner.cpp`, `lumidex/walk/`, `capture_stream_posix.cpp`, " \
               "`job/gone.h`, `$DOTWELL.NEW`"
        self.assertEqual(missing_names(ROOT, text), ["capture_stream_posix.cpp", "job/gone.h"])


if __name__ == "__main__":
    unittest.main()
