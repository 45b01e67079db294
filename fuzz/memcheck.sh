#!/usr/bin/env bash
# Runs the whole test suite under valgrind memcheck in a build without sanitizers: every test
# program once (a GoogleTest program with all its tests), each other test as ctest runs it, with
# the children that the tests start (lumidex, dotwell) checked as well; outside programs are not.
# Fails when a test fails or valgrind reports an error or a leak; the reports are left in
# BUILD/memcheck/.
# usage: fuzz/memcheck.sh [BUILD_DIR]   (default: build/memcheck)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/memcheck}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPSTOOLS_BENCH=OFF >/dev/null
cmake --build "$build"
build=$(cd "$build" && pwd)
logs=$build/memcheck
rm -rf "$logs" && mkdir -p "$logs"

# Tests that compare the program's word 0 as it prints it: valgrind hands a traced child its
# full path there, so these run with their children untraced (the tests themselves are checked).
native_children=${MEMCHECK_NATIVE_CHILDREN:-*CommandLineEnds*}

# One line per run: the working directory, whether children are traced, then the command's
# words, separated by tabs.
ctest --test-dir "$build" --show-only=json-v1 | NATIVE="$native_children" python3 -c '
import json, os, sys
native = os.environ["NATIVE"]
seen = set()
for test in json.load(sys.stdin)["tests"]:
    command = test.get("command") or []
    if not command:
        continue
    props = {p["name"]: p["value"] for p in test.get("properties", [])}
    where = props.get("WORKING_DIRECTORY", ".")
    runs = [("yes", command)]
    if any(word.startswith("--gtest_filter") for word in command):
        runs = [("yes", [command[0], "--gtest_filter=-" + native]),
                ("no", [command[0], "--gtest_filter=" + native])]
    for trace, words in runs:
        key = (where, trace, tuple(words))
        if key not in seen:
            seen.add(key)
            print("\t".join([where, trace] + words))
' >"$logs/runs.txt"

failed=0
n=0
while IFS=$'\t' read -r -a run; do
    n=$((n + 1))
    where=${run[0]}
    trace=${run[1]}
    command=("${run[@]:2}")
    name=$(basename "${command[0]}")
    if (cd "$where" && valgrind --quiet --error-exitcode=99 --leak-check=full \
        --errors-for-leak-kinds=definite,indirect --show-leak-kinds=definite,indirect \
        --trace-children=$trace --trace-children-skip='/usr/*,/bin/*,/sbin/*,*/sh,*/bash' \
        --log-file="$logs/$n-$name.%p.log" "${command[@]}" >"$logs/$n-$name.out" 2>&1 \
        </dev/null); then
        echo "clean: ${command[*]}"
    else
        echo "FAILED (status $?): ${command[*]} (see $logs/$n-$name.*)"
        failed=1
    fi
done <"$logs/runs.txt"
# A child's error shows in its own log even when its parent's status hides it.
if grep -l 'ERROR SUMMARY: [1-9]\|definitely lost: [1-9]' "$logs"/*.log 2>/dev/null; then
    failed=1
fi
for log in "$logs"/*.log; do [ -s "$log" ] && { echo "report: $log"; failed=1; }; done
((failed == 0)) && echo "memcheck: $n runs clean"
exit $failed
