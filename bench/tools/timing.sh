# Side-by-side timing for the benchmark scripts (source it): every command runs once a round, in
# an order that turns from round to round so none always goes first, and each gets the median of
# its wall times. Nothing but bash is needed (EPOCHREALTIME has microseconds).
#
#   medians ROUNDS COMMAND...   sets BENCH_MEDIANS to the median seconds of each command, in the
#                               order given; each COMMAND is a string run by eval (so it may call
#                               a function of the script), its output thrown away; a failing one
#                               stops all with status 1. Call it directly, not in a subshell.
#   BENCH_PREPARE               the name of a function run, untimed, before every timed command
#                               (for a fresh copy of an input), with the command as argument
#   BENCH_CLEANUP               the same, run after every timed command
#   BENCH_TIMES                 after medians: every run's seconds, one command a line

# Wall seconds of one command string.
bench_seconds() {
    local start=$EPOCHREALTIME
    eval "$1" >/dev/null || return 1
    local end=$EPOCHREALTIME
    python3 -c "print(f'{$end - $start:.6f}')"
}

bench_median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

medians() {
    local rounds=$1
    shift
    local count=$# i j k
    local -a commands=("$@") times=()
    for ((i = 0; i < rounds; i++)); do
        for ((j = 0; j < count; j++)); do
            k=$(((i + j) % count))
            [[ -z ${BENCH_PREPARE:-} ]] || "$BENCH_PREPARE" "${commands[k]}"
            times[k]+="$(bench_seconds "${commands[k]}") " || {
                echo "benchmark command failed: ${commands[k]}" >&2
                return 1
            }
            [[ -z ${BENCH_CLEANUP:-} ]] || "$BENCH_CLEANUP" "${commands[k]}"
        done
    done
    BENCH_TIMES="" BENCH_MEDIANS=()
    for ((k = 0; k < count; k++)); do
        BENCH_TIMES+="${commands[k]}: ${times[k]}"$'\n'
        # shellcheck disable=SC2086 # the times are words
        BENCH_MEDIANS+=("$(bench_median ${times[k]})")
    done
}
