#!/usr/bin/env bash
# Scale run of both programs: a 1 GB PostScript document, a 1 GB document made only of comment
# lines and a folder of 100,000 small files go through lumidex (the documents' detail reports,
# the folder's listing), and the first document through dotwell -s -l 133 -t; every run must end
# without error. Memory must stay flat: each big run's peak resident size is printed beside that
# of the same run on a small input (10 MB documents, 1,000 files). Target: no big run above 2x
# its small run plus 8 MB (the folder's listing keeps the names of one directory search, about
# 20 bytes a file, and is allowed that on top); the comment-only document at most 64 MB. Its scan
# rate is printed beside that of its small run (the same rate: nothing grows with the file's
# size) and of the first document (whose lines are mostly not comments, so are not tokenised).
# Generated files live in a temporary folder that is removed at the end (about 2.6 GB at most).
# usage: bench/scale.sh [BUILD_DIR]   (default: build/default; the two programs are built there)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=${1:-$root/build/default}
if [[ ! -f $build/CMakeCache.txt ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target lumidex dotwell >/dev/null
build=$(cd "$build" && pwd)
lumidex=$build/lumidex/lumidex
dotwell=$build/dotwell/dotwell

work=$(mktemp -d "${TMPDIR:-/tmp}/scale-XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "generating the documents and folders in $work"
python3 "$root/bench/tools/make_ps_file.py" "$work/big.ps" --mb 1000
python3 "$root/bench/tools/make_ps_file.py" "$work/small.ps" --mb 10
python3 "$root/bench/tools/make_comment_file.py" "$work/comments.ps" --mb 1000
python3 "$root/bench/tools/make_comment_file.py" "$work/comments_small.ps" --mb 10
python3 "$root/bench/lumidex/make_ps_folder.py" "$work/files100k" --files 100000
python3 "$root/bench/lumidex/make_ps_folder.py" "$work/files1k" --files 1000

# Runs a command with its output to a file; prints "seconds peak_kb", fails on a non-zero status.
measure() {
    local log=$1
    shift
    if ! /usr/bin/time -f '%e %M' -o "$work/time" "$@" >"$log" 2>&1; then
        echo "FAILED: $* (see the output below)" >&2
        tail -5 "$log" >&2
        exit 1
    fi
    cat "$work/time"
}
# Whether big_kb is at most 2 * small_kb + 8 MB.
flat() { (($1 <= 2 * $2 + 8192)) && echo yes || echo NO; }
status=0
report() { # name, big seconds, big kb, small seconds, small kb
    local ok
    ok=$(flat "$3" "$5")
    [[ $ok == yes ]] || status=1
    printf '%-34s %8.2f s %8d KB | small: %6.2f s %6d KB | flat: %s\n' "$1" "$2" "$3" "$4" "$5" \
        "$ok"
}

cd "$work"
read -r big_s big_kb < <(measure report_big.txt "$lumidex" big.ps)
read -r small_s small_kb < <(measure report_small.txt "$lumidex" small.ps)
grep -q '^FileLength' report_big.txt || { echo "FAILED: no detail report for big.ps" >&2; exit 1; }
report "lumidex big.ps (1 GB report)" "$big_s" "$big_kb" "$small_s" "$small_kb"
echo "  counted: $(grep '^FileLength' report_big.txt), file: $(stat -c %s big.ps) bytes"
# The job keeps the records of the recognised comments (within its budget) until the report.
comments=$(grep -c '^%%' big.ps || true)
echo "  comment lines: $comments; growth over the small run: $(((big_kb - small_kb) * 1024 / \
    (comments > 0 ? comments : 1))) bytes per comment line"
doc_s=$big_s

# Nothing but comment lines: past its record budget the job keeps only new codes' records.
read -r big_s big_kb < <(measure report_comments.txt "$lumidex" comments.ps)
read -r small_s small_kb < <(measure report_comments_small.txt "$lumidex" comments_small.ps)
grep -q '^FileLength' report_comments.txt ||
    { echo "FAILED: no detail report for comments.ps" >&2; exit 1; }
report "lumidex comments.ps (1 GB comments)" "$big_s" "$big_kb" "$small_s" "$small_kb"
capped=yes
((big_kb <= 64 * 1024)) || { capped=NO; status=1; }
echo "  peak $((big_kb / 1024)) MB, target <= 64 MB: $capped; $(grep -c '' comments.ps) lines"
rate() { # file, seconds: MB a second
    awk -v bytes="$(stat -c %s "$1")" -v s="$2" \
        'BEGIN { printf "%.0f", bytes / 1e6 / (s > 0 ? s : 0.01) }'
}
echo "  scan rate: $(rate comments.ps "$big_s") MB/s; small run $(rate comments_small.ps \
    "$small_s") MB/s; big.ps $(rate big.ps "$doc_s") MB/s"
rm -f comments.ps comments_small.ps # room for dotwell's copy of big.ps

read -r big_s big_kb < <(measure list_big.txt "$lumidex" files100k)
read -r small_s small_kb < <(measure list_small.txt "$lumidex" files1k)
if grep -q 'Error Accessing' list_big.txt || ! grep -q $'^\t100000 File(s).' list_big.txt; then
    echo "FAILED: the listing of files100k did not list 100,000 files" >&2
    tail -3 list_big.txt >&2
    exit 1
fi
report "lumidex files100k (100,000 files)" "$big_s" "$big_kb" "$small_s" "$small_kb"

size_before=$(stat -c %s big.ps)
read -r big_s big_kb < <(measure rewrite_big.txt "$dotwell" -s -l 133 -t -f big.ps)
read -r small_s small_kb < <(measure rewrite_small.txt "$dotwell" -s -l 133 -t -f small.ps)
[[ ! -e '$DOTWELL.$$$' ]] || { echo 'FAILED: $DOTWELL.$$$ left behind' >&2; exit 1; }
report "dotwell -s -l 133 -t big.ps (1 GB)" "$big_s" "$big_kb" "$small_s" "$small_kb"
echo "  rewritten: $size_before bytes in, $(stat -c %s big.ps) bytes out (LF became CR LF)"
exit $status
