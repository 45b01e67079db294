#!/usr/bin/env python3
"""The built lumidex.exe under wine on each kind of stream Windows has. --csv through a pipe is
read back by Python's strict csv reader: one row a file, each ending in CR LF, never CR CR LF;
the other modes keep their text-mode CR LF there. A listing, --json and --csv to a character
device make as few writes as through a pipe, and error output makes a bounded number on every
stream, never one a byte. NUL is /dev/null here: wine gives a program the kind of stream that
NUL and a console have (a character device) for it.

The writes are counted by the kernel: /proc/PID/io of the finished process, read before it is
reaped. They include wine's own calls to its server, the same in runs that differ only in where
the output goes.

usage: windows_streams_test.py LUMIDEX_EXE SAMPLES_DIR   (wine on PATH, its server running)
"""
import csv
import io
import os
import subprocess
import sys
import tempfile
import unittest

LUMIDEX = ""
SAMPLES = ""


def run(args, out, err=subprocess.DEVNULL):
    """Runs lumidex.exe in the folder above the samples with standard output to OUT and error
    output to ERR (file objects, or subprocess.PIPE); returns (what came through the pipe, or
    None, and the write calls the process made)."""
    child = subprocess.Popen(["wine", LUMIDEX] + args, cwd=os.path.dirname(SAMPLES),
                             stdin=subprocess.DEVNULL, stdout=out, stderr=err)
    pipe = child.stdout if out == subprocess.PIPE else child.stderr
    piped = pipe.read() if pipe is not None else None
    os.waitid(os.P_PID, child.pid, os.WEXITED | os.WNOWAIT)
    with open(f"/proc/{child.pid}/io", encoding="ascii") as counters:
        writes = int(dict(line.split(": ") for line in counters.read().splitlines())["syscw"])
    child.wait()
    if pipe is not None:
        pipe.close()
    return piped, writes


def stream_of_kind(kind):
    """Where a run's output goes: a character device, a file, or a pipe."""
    if kind == "device":
        return open(os.devnull, "wb")
    return tempfile.TemporaryFile() if kind == "file" else None


def through_file(args):
    with tempfile.TemporaryFile() as out:
        run(args, out)
        out.seek(0)
        return out.read()


class CsvOnEveryStream(unittest.TestCase):
    def test_csv_through_a_pipe_reads_back_one_row_a_file(self):
        piped, _ = run(["--csv", "samples"], subprocess.PIPE)
        self.assertNotIn(b"\r\r\n", piped)
        self.assertEqual(piped, through_file(["--csv", "samples"]))
        rows = list(csv.reader(io.StringIO(piped.decode("utf-8"), newline=""), strict=True))
        files = sorted(name for name in os.listdir(SAMPLES)
                       if os.path.isfile(os.path.join(SAMPLES, name)))
        self.assertEqual(len(rows), 1 + len(files))
        self.assertEqual(sorted(row[1] for row in rows[1:]), files)
        self.assertTrue(all(len(row) == len(rows[0]) for row in rows))

    def test_other_modes_keep_crlf_through_a_pipe(self):
        for args in (["--json", "samples"], ["samples"]):
            with self.subTest(args=args):
                piped, _ = run(args, subprocess.PIPE)
                self.assertEqual(piped, through_file(args).replace(b"\n", b"\r\n"))


@unittest.skipUnless(os.path.exists("/proc/self/io"), "the kernel keeps no /proc/PID/io")
class BoundedWrites(unittest.TestCase):
    def test_a_character_device_costs_what_a_pipe_does(self):
        for args in (["samples"], ["--json", "samples"], ["--csv", "samples"]):
            with self.subTest(args=args):
                piped, pipe_writes = run(args, subprocess.PIPE)
                with open(os.devnull, "wb") as device:
                    _, device_writes = run(args, device)
                # One write a byte would be thousands more.
                self.assertLess(device_writes, pipe_writes + 40, len(piped))

    def test_error_output_is_buffered_on_every_stream(self):
        missing = ["m" * 200 + f"{i:03}.ps" for i in range(100)]
        for kind in ("device", "pipe", "file"):
            with self.subTest(kind=kind), tempfile.TemporaryFile() as out:
                counts = []
                for operands in (missing[:1], missing):
                    err = stream_of_kind(kind)
                    counts.append(run(["--json"] + operands, out, err or subprocess.PIPE)[1])
                    if err is not None:
                        err.close()
                # 99 more lines of about 240 bytes, and a few calls to wine's server for each
                # operand: some 24,000 writes more where error output has no buffer.
                self.assertLess(counts[1] - counts[0], 99 * 12, counts)


if __name__ == "__main__":
    LUMIDEX, SAMPLES = sys.argv[1], os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1], verbosity=2)
