#!/usr/bin/env bash
# The job sheet against Ghostscript alone: lumidex --sheet over a folder of 200 real EPS files
# (matplotlib's charts and fig2dev's drawings, made once in a temporary folder), drawing its
# thumbnails on the scanning threads, against Ghostscript run on the same files one after another
# with the same arguments the sheet gives it (target: at most 0.5x).
# usage: bench/lumidex/sheet.sh [LUMIDEX]   (default: build/default/lumidex/lumidex; RUNS=5)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
lumidex=$(realpath "${1:-$root/build/default/lumidex/lumidex}")
for tool in gs fig2dev python3; do
    command -v $tool >/dev/null || { echo "$tool is missing: install scripts/packages" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/lumidex-sheet-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/eps"
cd "$work/eps"

echo "making 200 EPS files in $work/eps"
/usr/bin/python3 - <<'PY' # the Debian python3, which has python3-matplotlib
import matplotlib
matplotlib.use("ps")
import matplotlib.pyplot as plt
for i in range(120):
    fig, ax = plt.subplots(figsize=(3 + i % 4, 2 + i % 3))
    ax.plot([x * (i % 7 + 1) % 11 for x in range(20)])
    ax.bar(range(5), [(i + k) % 6 for k in range(5)])
    ax.set_title("Chart %d" % i)
    fig.savefig("chart%03d.eps" % i)
    plt.close(fig)
PY
for i in $(seq 0 79); do
    printf '#FIG 3.2\nLandscape\nCenter\nInches\nLetter\n100.00\nSingle\n-2\n1200 2\n2 1 0 1 0 7 50 -1 -1 0.000 0 0 -1 0 0 2\n\t 1200 1200 %d %d\n4 0 0 50 -1 0 12 0.0000 4 135 375 1200 1100 Drawing %d\\001\n' \
        $((2400 + i * 30)) $((2400 + i * 20)) "$i" >"drawing$i.fig"
    fig2dev -L eps "drawing$i.fig" "drawing$(printf %03d "$i").eps"
    rm "drawing$i.fig"
done
cd "$work"

# Ghostscript on each file in turn, as the sheet starts it: the resolution for about 200 pixels
# on the box's long side, the box cropped.
cat >"$work/gs_each.sh" <<'SH'
for f in eps/*.eps; do
    read -r w h < <(sed -n 's/^%%BoundingBox: *\([-0-9.]*\) \([-0-9.]*\) \([-0-9.]*\) \([-0-9.]*\).*/\1 \2 \3 \4/p' "$f" |
        head -1 | awk '{w = $3 - $1; h = $4 - $2; print w, h}')
    r=$(awk -v w="$w" -v h="$h" 'BEGIN {l = w > h ? w : h; printf "%.3f", 200 * 72 / l}')
    gs -q -dSAFER -dBATCH -dNOPAUSE -dNOPROMPT -sDEVICE=png16m -dFirstPage=1 -dLastPage=1 \
        -dTextAlphaBits=4 -dGraphicsAlphaBits=4 "-r$r" -dEPSCrop -sstdout=%stderr \
        -sOutputFile=- "-f$f" >/dev/null
done
SH

source "$root/bench/tools/timing.sh"
sheet="$lumidex --sheet sheet.html eps"
alone="bash gs_each.sh"
medians 1 "$sheet" "$alone" # warm-up
medians "${RUNS:-5}" "$sheet" "$alone"
read -r t_sheet t_alone <<<"${BENCH_MEDIANS[*]}"
cards=$(grep -o 'data:image/png' sheet.html | wc -l)
printf 'lumidex --sheet %.3f s (%d thumbnails), Ghostscript alone one after another %.3f s\n' \
    "$t_sheet" "$cards" "$t_alone"
python3 -c "import sys; r = float(sys.argv[1]) / float(sys.argv[2]);
print('  --sheet / Ghostscript alone: %.2f  (target: at most 0.5)  %s' % (r, 'ok' if r <= 0.5 else 'MISSED'))" \
    "$t_sheet" "$t_alone"
