#!/usr/bin/env bash
# Whole-file benchmark of the line reader: a generated 200 MB PostScript document read line by
# line through stream_read on a PostScript stream, side by side with wc -l of the same file
# (both from the page cache), as a ratio of median wall times. Also printed, for context: a bare
# read-and-memchr loop that finds the same line ends and copies nothing.
# usage: bench/stream/read_vs_wc.sh [BUILD_DIR] [RUNS]   (BUILD_DIR: build/default)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build/default}" && pwd)
runs=${2:-15}
reader=$build/bench/stream/read_lines_file
floor=$build/bench/stream/line_floor
for tool in "$reader" "$floor"; do
    [[ -x $tool ]] || { echo "no $tool: build read_lines_file and line_floor first" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/stream-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
python3 "$root/bench/tools/make_ps_file.py" "$work/big.ps" --mb 200
cat "$work/big.ps" >/dev/null # into the page cache before the first run

source "$root/bench/tools/timing.sh"
medians 3 "$reader $work/big.ps" "wc -l $work/big.ps" "$floor $work/big.ps" || exit 2 # warm-up
medians "$runs" "$reader $work/big.ps" "wc -l $work/big.ps" "$floor $work/big.ps" || exit 2

python3 - "${BENCH_MEDIANS[@]}" "$runs" "$("$reader" "$work/big.ps")" <<'PY'
import sys
reader, wc, floor = map(float, sys.argv[1:4])
ratio = reader / wc
print(f"200 MB document, {sys.argv[5]}; median of {sys.argv[4]} runs each")
print(f"  stream_read on a PostScript stream {reader * 1000:7.1f} ms")
print(f"  wc -l                              {wc * 1000:7.1f} ms")
print(f"  read + memchr per line (context)   {floor * 1000:7.1f} ms   = {floor / wc:.2f} x wc -l")
print(f"stream_read / wc -l = {ratio:.2f}   target <= 2.0   {'ok' if ratio <= 2.0 else 'MISSED'}")
sys.exit(0 if ratio <= 2.0 else 1)
PY
