#!/usr/bin/env bash
# Builds the fuzz preset and runs every fuzz target for SECONDS each, as many at once as there are
# cores, each from its seed corpus and saved findings. Fails if any target finds a crash, a leak
# or a hang; the input that shows it is left in build/fuzz/findings/ and named in the output.
# usage: fuzz/run.sh SECONDS
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: fuzz/run.sh SECONDS}

# The fuzz build is about finding faults, not warnings: clang's warnings do not stop it.
env -u CI cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

build=build/fuzz
out=$build/findings
mkdir -p "$out"
targets=()
for binary in "$build"/fuzz/fuzz_*; do
    [ -x "$binary" ] && targets+=("$(basename "$binary" | sed 's/^fuzz_//')")
done
if ((${#targets[@]} == 0)); then
    echo "no fuzz targets built" >&2
    exit 1
fi

jobs=$(nproc)
run_one() {
    local target=$1 work=$out/corpus_$1
    mkdir -p "$work"
    local inputs=(fuzz/corpus/"$target")
    [ -d fuzz/regressions/"$target" ] && inputs+=(fuzz/regressions/"$target")
    # -close_fd_mask=3: the targets' own output is dropped; the fuzzer's reports still show.
    if "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
        -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$out/$target-" \
        "$work" "${inputs[@]}" >"$out/$target.log" 2>&1; then
        echo "$target: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$out/$target.log" |
            grep -o '[0-9]*$') executions, no finding"
    else
        echo "$target: FINDING, see $out/$target.log:"
        grep -E 'ERROR|invariant|SUMMARY|Test unit written' "$out/$target.log" | head -5
        return 1
    fi
}
export -f run_one
export build out seconds

echo "fuzzing ${#targets[@]} targets for ${seconds}s each, $jobs at a time"
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'
