#!/usr/bin/env bash
# Whole-file benchmark of the line readers: a generated 200 MB PostScript document read through a
# PostScript stream, line by line with stream_read and in bulk with ps_read_percent_line (the
# scanner's reading: only the lines that begin with '%' are handed out), side by side with wc -l
# of the same file (all from the page cache), as ratios of median wall times. Also printed, for
# context: a bare read-and-memchr loop that finds the same line ends and copies nothing.
# usage: bench/stream/read_vs_wc.sh [BUILD_DIR] [RUNS]   (BUILD_DIR: build/default)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build/default}" && pwd)
runs=${2:-15}
reader=$build/bench/stream/read_lines_file
bulk=$build/bench/stream/read_percent_lines_file
floor=$build/bench/stream/line_floor
for tool in "$reader" "$bulk" "$floor"; do
    [[ -x $tool ]] || {
        echo "no $tool: build read_lines_file, read_percent_lines_file and line_floor first" >&2
        exit 2
    }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/stream-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
python3 "$root/bench/tools/make_ps_file.py" "$work/big.ps" --mb 200
cat "$work/big.ps" >/dev/null # into the page cache before the first run

source "$root/bench/tools/timing.sh"
commands=("$reader $work/big.ps" "$bulk $work/big.ps" "wc -l $work/big.ps" "$floor $work/big.ps")
medians 3 "${commands[@]}" || exit 2 # warm-up
medians "$runs" "${commands[@]}" || exit 2

python3 - "${BENCH_MEDIANS[@]}" "$runs" "$("$reader" "$work/big.ps")" "$("$bulk" "$work/big.ps")" <<'PY'
import sys
reader, bulk, wc, floor = map(float, sys.argv[1:5])
print(f"200 MB document, {sys.argv[6]}; {sys.argv[7]}; median of {sys.argv[5]} runs each")
print(f"  stream_read on a PostScript stream   {reader * 1000:7.1f} ms")
print(f"  ps_read_percent_line (bulk)          {bulk * 1000:7.1f} ms")
print(f"  wc -l                                {wc * 1000:7.1f} ms")
print(f"  read + memchr per line (context)     {floor * 1000:7.1f} ms   = {floor / wc:.2f} x wc -l")
ok = True
for name, ratio, target in [("stream_read", reader / wc, 2.0),
                            ("ps_read_percent_line", bulk / wc, 0.7)]:
    print(f"{name} / wc -l = {ratio:.2f}   target <= {target}   "
          f"{'ok' if ratio <= target else 'MISSED'}")
    ok = ok and ratio <= target
sys.exit(0 if ok else 1)
PY
