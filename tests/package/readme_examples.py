#!/usr/bin/env python3
"""Runs every example of the README (each "$ command" line of a fenced block, in order, in the
folder its block is about) with the built programs first on PATH, and compares what each prints
on standard output and standard error with the text the README shows after it.

usage: readme_examples.py SOURCE_DIR LUMIDEX DOTWELL   (the built programs)
Exits 77 (skipped) when a program an example runs (jq, gs) is missing."""

import os
import re
import shutil
import subprocess
import sys
import tempfile

SOURCE, LUMIDEX, DOTWELL = (os.path.abspath(arg) for arg in sys.argv[1:4])

# The folder each block runs in, chosen by its first command: the samples as the quick start
# has them beside it, the job folder of the check, or a copy of the letter, as it is or
# rewritten for the device.
SETUPS = [
    (r"^(cat device\.fonts|lumidex --(check|sheet) .*jobs)", "press"),
    (r"^dotwell -f letter\.ps|^touch ", "letter"),
    (r"^\{ cat letter\.ps", "rewritten letter"),
    (r"", "samples"),
]

# Ghostscript's timing line shows the time the page took, which differs from run to run.
TIMES = re.compile(r"execution time = [0-9.]+ \+ [0-9.]+ = [0-9.]+ seconds")


def shown(text):
    """The text as a terminal shows it: CR LF line ends (Ghostscript's text device) as LF, the
    times of the timing line as T."""
    return TIMES.sub("T", text.replace("\r\n", "\n"))


def blocks(readme):
    """The fenced blocks with examples: each a list of (command, expected output)."""
    found, inside, lines = [], False, []
    for line in readme.split("\n"):
        if line.startswith("```"):
            if inside and any(l.startswith("$ ") for l in lines):
                found.append(examples(lines))
            inside, lines = not inside, []
        elif inside:
            lines.append(line)
    return found


def examples(lines):
    result, command, output = [], None, []
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("$ "):
            if command is not None:
                result.append((command, "".join(l + "\n" for l in output)))
            command, output = line[2:], []
            # A command that ends in a pipe goes on in the next line.
            while command.rstrip().endswith("|") and i + 1 < len(lines):
                i += 1
                command += "\n" + lines[i]
        else:
            output.append(line)
        i += 1
    result.append((command, "".join(l + "\n" for l in output)))
    return result


def prepare(setup, scratch):
    samples = os.path.join(scratch, "samples")
    shutil.copytree(os.path.join(SOURCE, "samples"), samples)
    if setup == "samples":
        return scratch
    if setup == "press":
        return os.path.join(samples, "press")
    letter = os.path.join(scratch, "letter")
    os.mkdir(letter)
    shutil.copy(os.path.join(samples, "letter.ps"), letter)
    if setup == "rewritten letter":
        subprocess.run([DOTWELL, "-f", "letter.ps", "-l", "133", "-t"], cwd=letter,
                       env=ENV, check=True, stdout=subprocess.DEVNULL)
    return letter


ENV = dict(os.environ, LC_ALL="C.UTF-8",
           PATH=os.pathsep.join([os.path.dirname(LUMIDEX), os.path.dirname(DOTWELL),
                                 os.environ.get("PATH", "")]))


def main():
    for tool, package in (("jq", "jq"), ("gs", "ghostscript"), ("bash", "bash")):
        if shutil.which(tool) is None:
            print(f"SKIP: {tool} is missing (Debian package {package})")
            return 77
    with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
        found = blocks(f.read())
    failed = 0
    for block in found:
        setup = next(name for pattern, name in SETUPS if re.search(pattern, block[0][0]))
        with tempfile.TemporaryDirectory() as scratch:
            folder = prepare(setup, scratch)
            for command, expected in block:
                run = subprocess.run(["bash", "-c", command], cwd=folder, env=ENV,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
                got = run.stdout.decode("utf-8", "replace")
                if shown(got) != shown(expected):
                    failed += 1
                    print(f"README example in {setup}: $ {command}\n--- the README shows:\n"
                          f"{expected}--- it prints:\n{got}")
    count = sum(len(block) for block in found)
    print(f"{count} README examples run, {failed} differ")
    return 1 if failed or count == 0 else 0


sys.exit(main())
