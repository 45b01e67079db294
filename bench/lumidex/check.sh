#!/usr/bin/env bash
# The preflight check against the default listing of the same files, side by side, both with the
# default threads: lumidex --check over the 20,000-file folder, which reads every document to its
# end and looks at the head of the few files the listing does not read, against the default
# listing (target: at most 1.2x); the same on one thread (LUMIDEX_THREADS=1) beside it.
# Generated files live in a temporary folder.
# usage: bench/lumidex/check.sh [LUMIDEX]   (default: build/default/lumidex/lumidex; RUNS=9)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
lumidex=$(realpath "${1:-$root/build/default/lumidex/lumidex}")
work=$(mktemp -d "${TMPDIR:-/tmp}/lumidex-check-XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "generating 20,000 small files in $work"
python3 "$here/make_ps_folder.py" "$work/files20k" --files 20000

# The generated files reach the disk before the rounds: a writeback running beside them would
# slow whichever command it meets.
sync
source "$root/bench/tools/timing.sh"
against() {
    python3 -c "import sys; r = float(sys.argv[1]) / float(sys.argv[2]); t = float(sys.argv[3]);
print('%.2f  (target: at most %s)  %s' % (r, sys.argv[3], 'ok' if r <= t else 'MISSED'))" "$@"
}

cd "$work"
# The generated folder has faults of its own (EPS files without a box), so --check exits 1.
check="$lumidex --check files20k || test \$? -eq 1"
one="LUMIDEX_THREADS=1"
medians 1 "$lumidex files20k" "$check" "$one $lumidex files20k" "$one $check" # warm-up
medians "${RUNS:-9}" "$lumidex files20k" "$check" "$one $lumidex files20k" "$one $check"
read -r t_list t_check t_list1 t_check1 <<<"${BENCH_MEDIANS[*]}"
printf 'default listing %.3f s, --check %.3f s\n' "$t_list" "$t_check"
echo "  --check / default listing: $(against "$t_check" "$t_list" 1.2)"
printf 'one thread: default listing %.3f s, --check %.3f s\n' "$t_list1" "$t_check1"
echo "  --check / default listing: $(against "$t_check1" "$t_list1" 1.2)"
