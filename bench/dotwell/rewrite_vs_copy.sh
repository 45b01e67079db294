#!/usr/bin/env bash
# Whole-file benchmark of dotwell: a 200 MB rewrite (-l 133 -t -s) side by side with a copy made
# just as durable (cat, then sync) and with sed adding CRs, and optionally with another build of
# dotwell; then the peak memory of rewrites of 2 MB and of 200 MB, and the bytes a rewrite writes
# to the disk.
# usage: bench/dotwell/rewrite_vs_copy.sh [BUILD_DIR] [ROUNDS] [OTHER_DOTWELL]
#   BUILD_DIR: build/default; ROUNDS: 9; OTHER_DOTWELL: a dotwell binary timed in the same rounds
#   (an older build, say), reported beside this one.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build/default}" && pwd)
rounds=${2:-9}
other=${3:-}
dotwell="$build/dotwell/dotwell"
[[ -x $dotwell ]] || { echo "no $dotwell: build the dotwell target first" >&2; exit 2; }
[[ -z $other || -x $other ]] || { echo "no $other" >&2; exit 2; }
options=(-l 133 -t -s)
target=1.0

work=$(mktemp -d "${TMPDIR:-/tmp}/dotwell-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
python3 "$root/bench/tools/make_ps_file.py" "$work/big.ps" --mb 200
python3 "$root/bench/tools/make_ps_file.py" "$work/small.ps" --mb 2
mkdir "$work/run"

# Each timed command reads run/doc.ps, a fresh synced copy of the document, and its output is
# removed before the next one is prepared, so that every command meets the same page cache. The
# file system is synced after the removal: where it is mounted with discard, freeing 200 MB
# costs the next journal commit, which would otherwise fall on whichever command comes next.
rewrite() { (cd "$work/run" && "$dotwell" -f doc.ps "${options[@]}"); }
other_rewrite() { (cd "$work/run" && "$other" -f doc.ps "${options[@]}"); }
copy() { cat "$work/run/doc.ps" >"$work/run/out.ps" && sync "$work/run/out.ps"; }
crlf() { sed 's/$/\r/' "$work/run/doc.ps" >"$work/run/out.ps" && sync "$work/run/out.ps"; }
fresh_input() { cp "$work/big.ps" "$work/run/doc.ps" && sync "$work/run/doc.ps"; }
clean_up() {
    rm -f "$work/run/doc.ps" "$work/run/out.ps"
    sync -f "$work/run" && sleep 0.5
}

source "$root/bench/tools/timing.sh"
BENCH_PREPARE=fresh_input BENCH_CLEANUP=clean_up
commands=(rewrite copy crlf)
[[ -z $other ]] || commands+=(other_rewrite)
medians "$rounds" "${commands[@]}" || exit 2
echo -n "$BENCH_TIMES"
times_of() { sed -n "s/^$1: //p" <<<"$BENCH_TIMES"; }

# Peak resident memory of one rewrite, in kB. GNU time (Debian package time) counts the child
# alone; without it Python measures, and its own size (inherited until exec) is in both figures.
peak_kb() {
    cp "$1" "$work/run/doc.ps"
    if [[ -x /usr/bin/time ]]; then
        (cd "$work/run" && /usr/bin/time -f %M -o "$work/rss" "$dotwell" -f doc.ps "${options[@]}") &&
            cat "$work/rss"
    else
        (cd "$work/run" && python3 -c '
import os, sys
pid = os.posix_spawn(sys.argv[1], sys.argv[1:], os.environ)
_, status, usage = os.wait4(pid, 0)
sys.exit(status) if status else print(usage.ru_maxrss)' "$dotwell" -f doc.ps "${options[@]}")
    fi
    rm -f "$work/run/doc.ps"
}
small_kb=$(peak_kb "$work/small.ps")
big_kb=$(peak_kb "$work/big.ps")

# Bytes the rewrite brings to the disk, from the block device's counter of sectors written: the
# input just written (its pages still dirty, as a hot folder's fresh copy has them) and synced
# before. Everything else is synced first and after, so that only the run's writes fall between;
# other work on the machine adds to both alike.
device=$(basename "$(df --output=source "$work/run" | tail -1)")
sectors() { awk '{print $7}' "/sys/block/$device/stat" 2>/dev/null || echo 0; }
written_by_run() { # $1: sync the input first (1) or not (0)
    cp "$work/big.ps" "$work/run/doc.ps"
    [[ $1 == 1 ]] && sync "$work/run/doc.ps"
    sync -f "$work/run"
    local before after
    before=$(sectors)
    (cd "$work/run" && "$dotwell" -f doc.ps "${options[@]}")
    sync -f "$work/run"
    after=$(sectors)
    echo $(((after - before) * 512)) "$(stat -c %s "$work/run/doc.ps")"
    clean_up
}
if [[ -r /sys/block/$device/stat ]]; then
    read -r fresh_bytes new_size < <(written_by_run 0)
    read -r clean_bytes _ < <(written_by_run 1)
else
    fresh_bytes=0 clean_bytes=0 new_size=1
fi

status=0
python3 - "$rounds" "$target" "$small_kb" "$big_kb" "$(times_of rewrite)" "$(times_of copy)" \
    "$(times_of crlf)" "$(times_of other_rewrite)" "$fresh_bytes" "$clean_bytes" "$new_size" \
    <<'PY' || status=1
import statistics, sys
rounds, target = sys.argv[1], float(sys.argv[2])
small, big = int(sys.argv[3]), int(sys.argv[4])
dotwell, copy, sed, other = ([float(t) for t in arg.split()] for arg in sys.argv[5:9])
median = statistics.median
# The figure judged: the median of the rounds' own ratios, each rewrite against the copy of the
# same round, so that a slow stretch of the machine weighs on both sides of a pair.
pairs = median(d / c for d, c in zip(dotwell, copy))
print(f"rewrite of 200 MB with -l 133 -t -s, {rounds} rounds: dotwell {median(dotwell):.3f} s, "
      f"cat+sync {median(copy):.3f} s, sed+sync {median(sed):.3f} s (medians)")
print(f"  dotwell / (cat in > out && sync out) = {pairs:.2f} (median of the pairs; "
      f"{median(dotwell) / median(copy):.2f} of the medians)   target <= {target}   "
      f"{'ok' if pairs <= target else 'MISSED'}")
print(f"  dotwell / (sed 's/$/\\r/' in > out && sync out) = {median(dotwell) / median(sed):.2f}"
      f"   (for comparison)")
if other:
    print(f"  other dotwell {median(other):.3f} s: / (cat && sync) = "
          f"{median(o / c for o, c in zip(other, copy)):.2f} (median of the pairs)")
diff = (big - small) / 1024
print(f"peak memory: 2 MB input {small / 1024:.2f} MB, 200 MB input {big / 1024:.2f} MB, "
      f"difference {diff:.2f} MB   target <= 1 MB   {'ok' if abs(diff) <= 1 else 'MISSED'}")
fresh, clean, size = int(sys.argv[9]), int(sys.argv[10]), int(sys.argv[11])
written_ok = fresh == 0 or fresh <= 1.05 * size
if fresh == 0:
    print("bytes written to the disk: no block device counter to read")
else:
    print(f"bytes written to the disk / the new file's size: input just written "
          f"{fresh / size:.2f}, input synced before {clean / size:.2f}   target <= 1.05   "
          f"{'ok' if written_ok else 'MISSED'}")
sys.exit(0 if pairs <= target and abs(diff) <= 1 and written_ok else 1)
PY
exit $status
