#!/usr/bin/env bash
# Trees of small folders, side by side: lumidex --recursive with the default threads against one
# thread (LUMIDEX_THREADS=1) at 1, 10, 100, 1,000 and 10,000 files a folder (target: never
# slower, at most 1.0x); the tree of 2,000 folders of 10 files against the default listing of the
# same 20,000 files in one folder (target: at most 1.5x); and --check --recursive over 1,000 to
# 8,000 folders of 10 files, one thread, per file (target: the largest within 1.3x of the
# smallest) and against --recursive of the largest (target: at most 1.3x); the peak memory of
# --check --recursive over 1,000 folders of 100 files (target: at most 16 MB, bounded by the
# largest job folder, not the run), beside that of --recursive. The folders hold hard
# links to the flat folder's files, so every run reads the same bytes. Generated files live in a
# temporary folder.
# usage: bench/lumidex/trees.sh [LUMIDEX]   (default: build/default/lumidex/lumidex; RUNS=5)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
lumidex=$(realpath "${1:-$root/build/default/lumidex/lumidex}")
work=$(mktemp -d "${TMPDIR:-/tmp}/lumidex-trees-XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "generating 20,000 small files in $work and trees of links to them"
python3 "$here/make_ps_folder.py" "$work/flat" --files 20000
python3 - "$work" <<'PY'
import os, sys
work = sys.argv[1]
files = sorted(os.listdir(os.path.join(work, "flat")))
def tree(name, folders, per_folder):
    for i in range(folders * per_folder):
        sub = os.path.join(work, name, "s%05d" % (i // per_folder))
        if i % per_folder == 0:
            os.makedirs(sub)
        os.link(os.path.join(work, "flat", files[i % len(files)]), os.path.join(sub, "f%05d.ps" % i))
for per_folder in (1, 10, 100, 1000, 10000):
    tree("by%d" % per_folder, 20000 // per_folder, per_folder)
for folders in (1000, 2000, 4000, 8000):
    tree("check%d" % folders, folders, 10)
tree("memory", 1000, 100)
PY

source "$root/bench/tools/timing.sh"
against() {
    python3 -c "import sys; r = float(sys.argv[1]) / float(sys.argv[2]); t = float(sys.argv[3]);
print('%.2f  (target: at most %s)  %s' % (r, sys.argv[3], 'ok' if r <= t else 'MISSED'))" "$@"
}
one="LUMIDEX_THREADS=1"
cd "$work"

for per_folder in 1 10 100 1000 10000; do
    medians 1 "$lumidex --recursive by$per_folder" "$one $lumidex --recursive by$per_folder"
    medians "${RUNS:-5}" "$lumidex --recursive by$per_folder" "$one $lumidex --recursive by$per_folder"
    read -r t_default t_one <<<"${BENCH_MEDIANS[*]}"
    printf '%5d files a folder: default threads %.3f s, one thread %.3f s; default / one: %s\n' \
        "$per_folder" "$t_default" "$t_one" "$(against "$t_default" "$t_one" 1.0)"
done

medians "${RUNS:-5}" "$lumidex flat" "$lumidex --recursive by10"
read -r t_flat t_tree <<<"${BENCH_MEDIANS[*]}"
printf '2,000 folders of 10 / the flat listing: %.3f s / %.3f s = %s\n' "$t_tree" "$t_flat" \
    "$(against "$t_tree" "$t_flat" 1.5)"

# The generated files have faults of their own (EPS files without a box): --check exits 1.
checks=()
for folders in 1000 2000 4000 8000; do
    checks+=("$one $lumidex --check --recursive check$folders || test \$? -eq 1")
done
medians 1 "${checks[@]}"
medians "${RUNS:-5}" "${checks[@]}" "$one $lumidex --recursive check8000"
per_file=()
i=0
for folders in 1000 2000 4000 8000; do
    per_file+=("$(python3 -c "import sys; print('%.1f' % (float(sys.argv[1]) / int(sys.argv[2]) * 1e6))" \
        "${BENCH_MEDIANS[i]}" $((folders * 10)))")
    printf 'check, %d folders of 10: %.3f s, %s us a file\n' "$folders" \
        "${BENCH_MEDIANS[i]}" "${per_file[i]}"
    i=$((i + 1))
done
echo "  per file, 8,000 folders / 1,000 folders: $(against "${per_file[3]}" "${per_file[0]}" 1.3)"
echo "  --check --recursive / --recursive, 8,000 folders: $(against "${BENCH_MEDIANS[3]}" "${BENCH_MEDIANS[4]}" 1.3)"

# Peak memory (the largest resident set of the run) of the check and the listing over 100,000
# files in 1,000 folders.
peak_mb() {
    python3 -c "import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL)
print('%.1f' % (resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024))" "$@"
}
m_check=$(peak_mb "$lumidex" --check --recursive memory)
m_list=$(peak_mb "$lumidex" --recursive memory)
printf 'peak memory, 100,000 files in 1,000 folders: --check --recursive %s MB, --recursive %s MB\n' \
    "$m_check" "$m_list"
echo "  --check --recursive peak / 16 MB: $(against "$m_check" 16 1.0)"
