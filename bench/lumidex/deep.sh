#!/usr/bin/env bash
# The recursive walk down chains of folders 2,500, 5,000 and 10,000 levels deep (one document a
# level, the deepest paths far beyond the system's path limit), side by side: the time per
# folder must stay flat, each folder opened from its parent's descriptor (target: the deepest
# chain at most 1.3x the shallowest per folder). Generated folders live in a temporary folder.
# usage: bench/lumidex/deep.sh [LUMIDEX]   (default: build/default/lumidex/lumidex; RUNS=5)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
lumidex=$(realpath "${1:-$root/build/default/lumidex/lumidex}")
work=$(mktemp -d "${TMPDIR:-/tmp}/lumidex-deep-XXXXXX")
trap 'rm -rf "$work"' EXIT

depths=(2500 5000 10000)
echo "generating chains of ${depths[*]} folders in $work"
for depth in "${depths[@]}"; do
    python3 - "$work/chain$depth" "$depth" <<'PY'
import os, sys
top, depth = sys.argv[1], int(sys.argv[2])
os.mkdir(top)
fd = os.open(top, os.O_RDONLY)
for level in range(depth):  # every step relative to the last folder: no long path is needed
    file = os.open("a.ps", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=fd)
    os.write(file, b"%%!PS-Adobe-3.0\n%%%%Title: Level %d\n%%%%EndComments\n" % level)
    os.close(file)
    if level + 1 < depth:
        os.mkdir("d", dir_fd=fd)
        below = os.open("d", os.O_RDONLY, dir_fd=fd)
        os.close(fd)
        fd = below
os.close(fd)
PY
done

source "$root/bench/tools/timing.sh"
commands=()
for depth in "${depths[@]}"; do commands+=("cd $work/chain$depth && $lumidex --recursive ."); done
medians 1 "${commands[@]}" # warm-up
medians "${RUNS:-5}" "${commands[@]}"
per_folder=()
for i in "${!depths[@]}"; do
    per_folder+=("$(python3 -c "import sys; print('%.1f' % (float(sys.argv[1]) / int(sys.argv[2]) * 1e6))" \
        "${BENCH_MEDIANS[i]}" "${depths[i]}")")
    printf '%6d levels: %.3f s, %s us a folder\n' "${depths[i]}" "${BENCH_MEDIANS[i]}" "${per_folder[i]}"
done
python3 -c "import sys; r = float(sys.argv[2]) / float(sys.argv[1]);
print('  per folder, %s levels / %s levels: %.2f  (target: at most 1.3)  %s' %
      (sys.argv[4], sys.argv[3], r, 'ok' if r <= 1.3 else 'MISSED'))" \
    "${per_folder[0]}" "${per_folder[2]}" "${depths[0]}" "${depths[2]}"
