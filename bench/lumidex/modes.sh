#!/usr/bin/env bash
# The scripting modes against the default listing of the same files, side by side: lumidex
# --json --recursive over the 20,000-file folder split into 100 subfolders of 200, against the
# default listing of the same 20,000 files in one folder (target: at most 1.2x); --csv
# --recursive and the text --recursive beside it. The subfolders hold hard links to the flat
# folder's files, so both read the same bytes. Generated files live in a temporary folder.
# usage: bench/lumidex/modes.sh [LUMIDEX]   (default: build/default/lumidex/lumidex; RUNS=9)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
lumidex=$(realpath "${1:-$root/build/default/lumidex/lumidex}")
work=$(mktemp -d "${TMPDIR:-/tmp}/lumidex-modes-XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "generating 20,000 small files in $work, flat and in 100 subfolders"
python3 "$here/make_ps_folder.py" "$work/flat" --files 20000
mkdir "$work/tree"
i=0
for file in "$work"/flat/*; do
    sub=$(printf '%s/tree/sub%03d' "$work" $((i % 100)))
    [[ -d $sub ]] || mkdir "$sub"
    ln "$file" "$sub/"
    i=$((i + 1))
done

# The generated files reach the disk before the rounds: a writeback running beside them would
# slow whichever command it meets.
sync
source "$root/bench/tools/timing.sh"
ratio() { python3 -c "import sys; print('%.2f' % (float(sys.argv[1]) / float(sys.argv[2])))" "$1" "$2"; }

cd "$work"
medians 1 "$lumidex flat" "$lumidex --json --recursive tree" # warm-up
medians "${RUNS:-9}" "$lumidex flat" "$lumidex --json --recursive tree" \
    "$lumidex --csv --recursive tree" "$lumidex --recursive tree"
read -r t_flat t_json t_csv t_text <<<"${BENCH_MEDIANS[*]}"
printf 'default listing %.3f s, --json --recursive %.3f s, --csv --recursive %.3f s,' \
    "$t_flat" "$t_json" "$t_csv"
printf ' --recursive %.3f s\n' "$t_text"
echo "  --json --recursive / default: $(ratio "$t_json" "$t_flat")  (target: at most 1.2)"
echo "  --csv --recursive / default:  $(ratio "$t_csv" "$t_flat")  (shown beside it)"
echo "  --recursive / default:        $(ratio "$t_text" "$t_flat")  (shown beside it)"
