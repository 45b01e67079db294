#!/usr/bin/env bash
# Whole-file benchmark of dotwell: a 200 MB rewrite against a copy made just as durable (cat, then
# sync) and against sed adding CRs; then the peak memory of rewrites of 2 MB and of 200 MB.
# usage: bench/dotwell/rewrite_vs_copy.sh [BUILD_DIR] [ROUNDS]   (BUILD_DIR: build/default)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build/default}" && pwd)
rounds=${2:-5}
dotwell="$build/dotwell/dotwell"
[[ -x $dotwell ]] || { echo "no $dotwell: build the dotwell target first" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/dotwell-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
python3 "$root/bench/tools/make_ps_file.py" "$work/big.ps" --mb 200
python3 "$root/bench/tools/make_ps_file.py" "$work/small.ps" --mb 2

# Seconds of wall time the command takes (EPOCHREALTIME has microseconds).
seconds() {
    local start=$EPOCHREALTIME
    "$@"
    local end=$EPOCHREALTIME
    python3 -c "print(f'{$end - $start:.6f}')"
}
# Each timed command reads run/doc.ps, a fresh synced copy of the document, and its output is
# removed before the next one is prepared, so that every command meets the same page cache. The
# file system is synced after the removal: where it is mounted with discard, freeing 200 MB
# costs the next journal commit, which would otherwise fall on whichever command comes next.
rewrite() { (cd "$work/run" && "$dotwell" -f doc.ps); }
copy() { cat "$work/run/doc.ps" >"$work/run/out.ps" && sync "$work/run/out.ps"; }
crlf() { sed 's/$/\r/' "$work/run/doc.ps" >"$work/run/out.ps" && sync "$work/run/out.ps"; }
timed() {
    cp "$work/big.ps" "$work/run/doc.ps" && sync "$work/run/doc.ps"
    seconds "$1"
    rm -f "$work/run/doc.ps" "$work/run/out.ps"
    sync -f "$work/run" && sleep 0.5
}

mkdir "$work/run"
t_dotwell=() t_copy=() t_sed=()
for ((i = 0; i < rounds; i++)); do
    # The order alternates from round to round, so that neither side always goes first.
    if ((i % 2 == 0)); then
        t_dotwell+=("$(timed rewrite)") t_copy+=("$(timed copy)") t_sed+=("$(timed crlf)")
    else
        t_sed+=("$(timed crlf)") t_copy+=("$(timed copy)") t_dotwell+=("$(timed rewrite)")
    fi
done
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
echo "runs, s: dotwell ${t_dotwell[*]}; cat+sync ${t_copy[*]}"
md=$(median "${t_dotwell[@]}") mc=$(median "${t_copy[@]}") ms=$(median "${t_sed[@]}")

# Peak resident memory of one rewrite, in kB. GNU time (Debian package time) counts the child
# alone; without it Python measures, and its own size (inherited until exec) is in both figures.
peak_kb() {
    cp "$1" "$work/run/doc.ps"
    if [[ -x /usr/bin/time ]]; then
        (cd "$work/run" && /usr/bin/time -f %M -o "$work/rss" "$dotwell" -f doc.ps) && cat "$work/rss"
    else
        (cd "$work/run" && python3 -c '
import os, sys
pid = os.posix_spawn(sys.argv[1], sys.argv[1:], os.environ)
_, status, usage = os.wait4(pid, 0)
sys.exit(status) if status else print(usage.ru_maxrss)' "$dotwell" -f doc.ps)
    fi
    rm -f "$work/run/doc.ps"
}
small_kb=$(peak_kb "$work/small.ps")
big_kb=$(peak_kb "$work/big.ps")

status=0
python3 - "$md" "$mc" "$ms" "$small_kb" "$big_kb" "$rounds" <<'PY' || status=1
import sys
md, mc, ms = map(float, sys.argv[1:4])
small, big, rounds = int(sys.argv[4]), int(sys.argv[5]), sys.argv[6]
ratio = md / mc
print(f"rewrite of 200 MB, median of {rounds}: dotwell {md:.3f} s, cat+sync {mc:.3f} s, "
      f"sed+sync {ms:.3f} s")
print(f"  dotwell / (cat in > out && sync out) = {ratio:.2f}   target <= 1.5   "
      f"{'ok' if ratio <= 1.5 else 'MISSED'}")
print(f"  dotwell / (sed 's/$/\\r/' in > out && sync out) = {md / ms:.2f}   (for comparison)")
diff = (big - small) / 1024
print(f"peak memory: 2 MB input {small / 1024:.2f} MB, 200 MB input {big / 1024:.2f} MB, "
      f"difference {diff:.2f} MB   target <= 1 MB   {'ok' if abs(diff) <= 1 else 'MISSED'}")
sys.exit(0 if ratio <= 1.5 and abs(diff) <= 1 else 1)
PY
exit $status
