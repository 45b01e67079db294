#!/usr/bin/env bash
# Whole-file benchmark of the job scanner: ScanJob over a generated 200 MB PostScript document,
# side by side with wc -l of the same file (both from the page cache), and the scan's peak
# resident memory. The target, 0.7 x wc -l, is the one of lumidex on the document, for the
# scanner reads a large file through mapped windows.
# usage: bench/job/scan_job_vs_wc.sh [BUILD_DIR] [ROUNDS]   (BUILD_DIR: build/default)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build/default}" && pwd)
rounds=${2:-9}
scan="$build/bench/job/scan_job_file"
[[ -x $scan ]] || { echo "no $scan: build the scan_job_file target first" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/job-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
python3 "$root/bench/tools/make_ps_file.py" "$work/big.ps" --mb 200
cat "$work/big.ps" >/dev/null # into the page cache before the first round

source "$root/bench/tools/timing.sh"
medians "$rounds" "$scan $work/big.ps" "wc -l $work/big.ps" || exit 2
ms=${BENCH_MEDIANS[0]} mw=${BENCH_MEDIANS[1]}

report=$("$scan" "$work/big.ps")
peak_kb=$(sed -n 's/^peak memory \([0-9]*\) kB$/\1/p' <<<"$report")
lines=$(wc -l <"$work/big.ps")

status=0
python3 - "$ms" "$mw" "$peak_kb" "$rounds" "$lines" "$report" <<'PY' || status=1
import sys
ms, mw = float(sys.argv[1]), float(sys.argv[2])
peak, rounds, lines, report = int(sys.argv[3]), sys.argv[4], sys.argv[5], sys.argv[6]
ratio = ms / mw
print(f"ScanJob of 200 MB ({lines} lines), median of {rounds}: ScanJob {ms:.3f} s, wc -l {mw:.3f} s")
print(f"  {report.splitlines()[0]}")
print(f"  ScanJob / wc -l = {ratio:.2f}   target <= 0.7   {'ok' if ratio <= 0.7 else 'MISSED'}")
print(f"peak memory of the scan: {peak / 1024:.2f} MB   target < 32 MB   "
      f"{'ok' if peak < 32 * 1024 else 'MISSED'}")
sys.exit(0 if ratio <= 0.7 and peak < 32 * 1024 else 1)
PY
exit $status
