#!/usr/bin/env bash
# Whole-run benchmarks of lumidex against reference tools on the same files, side by side (the
# median of RUNS rounds, 9 unless set): the listing of a folder of 20,000 small files against
# grep -l -r '%%Title' (targets: at most 1.0x on one thread, LUMIDEX_THREADS=1; at most 0.4x with
# the default threads; at most 0.5x with the caches dropped before every run, which needs root),
# with the ratios to file and ls -l printed beside it; the 200 MB document against wc -l, at most
# 0.9x both just written (a fresh copy before every run, which the page cache holds in small
# pieces) and read in from the disk (its pages dropped from the cache before every run), with the
# ratio of a document already read in printed beside them, and in each state the ratio to cat, which
# reads the bytes and does nothing with them; peak memory of the listing for 2,000
# and for 20,000 files (target: the same), and of the document. Generated files live in a
# temporary folder that is removed at the end. With --document first, only the document's three
# states are timed (RUNS=31 or more gives medians that a shared disk moves less).
# usage: bench/lumidex/run.sh [--document] [LUMIDEX]   (default: build/default/lumidex/lumidex)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
only_document=false
if [[ ${1:-} == --document ]]; then
    only_document=true
    shift
fi
lumidex=$(realpath "${1:-$root/build/default/lumidex/lumidex}")
work=$(mktemp -d "${TMPDIR:-/tmp}/lumidex-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

if $only_document; then
    echo "generating the 200 MB document in $work"
else
    echo "generating 20,000 and 2,000 small files and the 200 MB document in $work"
    python3 "$here/make_ps_folder.py" "$work/files20k" --files 20000
    python3 "$here/make_ps_folder.py" "$work/files2k" --files 2000
fi
python3 "$root/bench/tools/make_ps_file.py" "$work/big.ps" --mb 200

source "$root/bench/tools/timing.sh"
# Median seconds of each command, in the order given, run side by side after one warm-up round;
# every round's seconds stay in rounds.txt for the ratios of each round.
means() {
    medians 1 "$@" && medians "${RUNS:-9}" "$@" && printf '%s' "$BENCH_TIMES" >rounds.txt &&
        echo "${BENCH_MEDIANS[*]}"
}
# The ratio of command A's to command B's seconds in every round of the last means (1 is the
# first command), as a median hides how far the rounds spread on a shared machine.
rounds() {
    python3 -c "import sys
rows = [line.split(': ', 1)[1].split() for line in open('rounds.txt')]
a, b = rows[int(sys.argv[1]) - 1], rows[int(sys.argv[2]) - 1]
print('    every round: ' + ' '.join('%.2f' % (float(x) / float(y)) for x, y in zip(a, b)))" "$1" "$2"
}
ratio() { python3 -c "import sys; print('%.2f' % (float(sys.argv[1]) / float(sys.argv[2])))" "$1" "$2"; }
# The ratio of two times against its target, with ok or MISSED.
against() {
    python3 -c "import sys; r = float(sys.argv[1]) / float(sys.argv[2]); t = float(sys.argv[3]);
print('%.2f  (target: at most %s)  %s' % (r, sys.argv[3], 'ok' if r <= t else 'MISSED'))" "$@"
}

cd "$work"
# The folder of 20,000 files, warm and cold.
folder() {
    read -r t_one t_lumidex t_grep t_file t_ls < <(means "LUMIDEX_THREADS=1 $lumidex files20k" \
        "$lumidex files20k" "grep -l -r '%%Title' files20k" "file files20k/*" "ls -l files20k")
    printf 'folder of 20,000 files: lumidex %.3f s (one thread %.3f s), grep -l -r %.3f s,' \
        "$t_lumidex" "$t_one" "$t_grep"
    printf ' file %.3f s, ls -l %.3f s\n' "$t_file" "$t_ls"
    echo "  lumidex, one thread / grep -l -r:     $(against "$t_one" "$t_grep" 1.0)"
    rounds 1 3
    echo "  lumidex, default threads / grep -l -r: $(against "$t_lumidex" "$t_grep" 0.4)"
    rounds 2 3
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
        rounds 1 2
    else
        echo "cold cache: skipped (dropping the caches needs root)"
    fi
}
$only_document || folder

# The document in three states, each made afresh before every run: just written (a copy, whose
# pages the cache holds as they were written), read in from the disk (the file's pages dropped
# from the cache, which needs no root), and already read in once (for comparison).
fresh_copy() { rm -f fresh.ps && cp --reflink=never big.ps fresh.ps; }
drop_pages() {
    python3 -c "import os, sys; fd = os.open(sys.argv[1], os.O_RDONLY); os.fdatasync(fd)
os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)" fresh.ps
}
# Beside wc -l, cat: the bytes read and nothing done with them, the floor of any reader.
document() {
    local state=$1 target=$2 t_big t_wc t_cat
    read -r t_big t_wc t_cat < <(means "$lumidex fresh.ps" "wc -l fresh.ps" "cat fresh.ps")
    printf '200 MB document, %s: lumidex %.3f s, wc -l %.3f s, cat %.3f s\n' "$state" "$t_big" \
        "$t_wc" "$t_cat"
    echo "  lumidex / cat:        $(ratio "$t_big" "$t_cat")  (shown beside it)"
    if [[ -n $target ]]; then
        echo "  lumidex / wc -l:      $(against "$t_big" "$t_wc" "$target")"
        rounds 1 2
    else
        echo "  lumidex / wc -l:      $(ratio "$t_big" "$t_wc")  (shown beside it)"
    fi
}
BENCH_PREPARE=fresh_copy document "just written" 0.9
BENCH_PREPARE=drop_pages document "read in from the disk" 0.9
unset BENCH_PREPARE
cat fresh.ps >/dev/null
document "already read in" ""

peak() { /usr/bin/time -f %M "$lumidex" "$1" 2>&1 >/dev/null | tail -n 1; }
$only_document && exit 0
m_small=$(peak files2k)
m_large=$(peak files20k)
echo "peak memory: 2,000 files ${m_small} KB, 20,000 files ${m_large} KB"
echo "  20,000 / 2,000:       $(ratio "$m_large" "$m_small")  (target: the same, 1.00;" \
    "the folder search holds its sorted names, about 15 bytes a file)"
echo "peak memory: 200 MB document $(peak big.ps) KB"
