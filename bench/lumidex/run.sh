#!/usr/bin/env bash
# Whole-run benchmarks of lumidex against reference tools on the same files, side by side (the
# median of RUNS rounds, 9 unless set): the listing of a folder of 20,000 small files against
# grep -l -r '%%Title' (targets: at most 0.8x on one thread, LUMIDEX_THREADS=1; at most 0.4x with
# the default threads; at most 0.5x with the caches dropped before every run, which needs root),
# with the ratios to file and ls -l printed beside it; the 200 MB document against wc -l (target
# at most 0.7x: lumidex reads a large file through mapped windows); peak memory of the listing
# for 2,000 and for 20,000 files (target: the same), and of the document. Generated files live in
# a temporary folder that is removed at the end.
# usage: bench/lumidex/run.sh [LUMIDEX]   (default: build/default/lumidex/lumidex)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
lumidex=$(realpath "${1:-$root/build/default/lumidex/lumidex}")
work=$(mktemp -d "${TMPDIR:-/tmp}/lumidex-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "generating 20,000 and 2,000 small files and the 200 MB document in $work"
python3 "$here/make_ps_folder.py" "$work/files20k" --files 20000
python3 "$here/make_ps_folder.py" "$work/files2k" --files 2000
python3 "$root/bench/tools/make_ps_file.py" "$work/big.ps" --mb 200

source "$root/bench/tools/timing.sh"
# Median seconds of each command, in the order given, run side by side after one warm-up round.
means() {
    medians 1 "$@" && medians "${RUNS:-9}" "$@" && echo "${BENCH_MEDIANS[*]}"
}
ratio() { python3 -c "import sys; print('%.2f' % (float(sys.argv[1]) / float(sys.argv[2])))" "$1" "$2"; }
# The ratio of two times against its target, with ok or MISSED.
against() {
    python3 -c "import sys; r = float(sys.argv[1]) / float(sys.argv[2]); t = float(sys.argv[3]);
print('%.2f  (target: at most %s)  %s' % (r, sys.argv[3], 'ok' if r <= t else 'MISSED'))" "$@"
}

cd "$work"
read -r t_one t_lumidex t_grep t_file t_ls < <(means "LUMIDEX_THREADS=1 $lumidex files20k" \
    "$lumidex files20k" "grep -l -r '%%Title' files20k" "file files20k/*" "ls -l files20k")
printf 'folder of 20,000 files: lumidex %.3f s (one thread %.3f s), grep -l -r %.3f s,' \
    "$t_lumidex" "$t_one" "$t_grep"
printf ' file %.3f s, ls -l %.3f s\n' "$t_file" "$t_ls"
echo "  lumidex, one thread / grep -l -r:     $(against "$t_one" "$t_grep" 0.8)"
echo "  lumidex, default threads / grep -l -r: $(against "$t_lumidex" "$t_grep" 0.4)"
echo "  lumidex / file:       $(ratio "$t_lumidex" "$t_file")  (shown beside it)"
echo "  lumidex / ls -l:      $(ratio "$t_lumidex" "$t_ls")  (shown beside it)"

# With a cold cache: every run reads the folder and its files from the disk.
drop_caches() { sync && echo 3 >/proc/sys/vm/drop_caches; }
if [[ -w /proc/sys/vm/drop_caches ]]; then
    BENCH_PREPARE=drop_caches
    read -r t_cold t_grep_cold < <(means "$lumidex files20k" "grep -l -r '%%Title' files20k")
    unset BENCH_PREPARE
    printf 'cold cache: lumidex %.3f s, grep -l -r %.3f s\n' "$t_cold" "$t_grep_cold"
    echo "  lumidex / grep -l -r: $(against "$t_cold" "$t_grep_cold" 0.5)"
else
    echo "cold cache: skipped (dropping the caches needs root)"
fi

read -r t_big t_wc < <(means "$lumidex big.ps" "wc -l big.ps")
printf '200 MB document: lumidex %.3f s, wc -l %.3f s\n' "$t_big" "$t_wc"
echo "  lumidex / wc -l:      $(against "$t_big" "$t_wc" 0.7)"

peak() { /usr/bin/time -f %M "$lumidex" "$1" 2>&1 >/dev/null | tail -n 1; }
m_small=$(peak files2k)
m_large=$(peak files20k)
echo "peak memory: 2,000 files ${m_small} KB, 20,000 files ${m_large} KB"
echo "  20,000 / 2,000:       $(ratio "$m_large" "$m_small")  (target: the same, 1.00;" \
    "the folder search holds its sorted names, about 15 bytes a file)"
echo "peak memory: 200 MB document $(peak big.ps) KB"
