#!/usr/bin/env bash
# The bash completions offer what each program takes: dotwell's options and a file after -f,
# lumidex's long options as the first word and files and folders otherwise.
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/jobs" && touch "$work/job.ps" "$work/jobs/inner.ps"
cd "$work"
fail() { echo "FAIL: $*"; exit 1; }

# Completes the words of a command line as bash would for its last word; the offers sorted.
complete_line() {
    local program=$1
    shift
    COMP_WORDS=("$program" "$@") COMP_CWORD=$#
    COMPREPLY=()
    "_$program"
    ((${#COMPREPLY[@]})) || return 0
    printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd ' '
}
source "$source_dir/completion/dotwell"
source "$source_dir/completion/lumidex"

check() { # expected, then the command line
    local expected=$1
    shift
    local got
    got=$(complete_line "$@")
    [[ $got == "$expected" ]] || fail "$* completes to '$got', not '$expected'"
}
check '-? -f -h -l -s -t' dotwell -
check '--each --help --version' dotwell --
check '--again -l -s -t' dotwell --each -
check 'job.ps jobs' dotwell --each -s jo
check '' dotwell --each -l 1
check 'job.ps jobs' dotwell -f jo
check '' dotwell -l 1
check '--check --csv --csv=excel --help --json --recursive --sheet --version' lumidex --
check '--recursive' lumidex --r
check '--recursive' lumidex --json --r
check '--check --csv --csv=excel --json' lumidex --recursive --
check '--check' lumidex --recursive --json --
check '--recursive' lumidex --csv=excel --
check '--recursive' lumidex --csv = excel --
check '--fonts --json --recursive' lumidex --check --resident = fonts.txt --
check '' lumidex --csv --recursive --
check '' lumidex --help --
check '' lumidex jobs --r
check 'job.ps jobs' lumidex jo
check 'jobs/inner.ps' lumidex jobs/
check '--fonts --json --recursive --resident' lumidex --check --
check '--fonts --json --resident' lumidex --check --fonts jobs --recursive --
check 'jobs' lumidex --check --fonts jo
check 'base35' lumidex --check --resident ba
check 'job.ps jobs' lumidex --check --resident jo
check '--fonts --json --recursive' lumidex --check --resident fonts.txt --
check '--check' lumidex --json --c
check 'job.ps jobs' lumidex --sheet jo
check '--fonts --recursive --resident' lumidex --sheet out.html --
check '--fonts --resident' lumidex --sheet out.html --recursive --
check '' lumidex --sheet out.html jobs --r
check '--fonts --recursive --resident' lumidex --json --check --
check '--fonts --json' lumidex --check --resident fonts.txt --recursive --
check '' lumidex --check jobs --r
echo "completions ok"
