#!/usr/bin/env bash
# Lints manual pages with groff's warnings all on, and with mandoc where it is installed too,
# and lays them out with man at 80 columns; any message or wider line fails the test. Exits 77 (skipped) when neither linter is installed.
set -uo pipefail
(($#)) || { echo "usage: man_lint.sh PAGE..." >&2; exit 2; }

have_groff=0 have_mandoc=0
command -v groff >/dev/null && have_groff=1
command -v mandoc >/dev/null && have_mandoc=1
if ((!have_groff && !have_mandoc)); then
    echo "SKIP: neither groff nor mandoc on PATH (Debian packages groff-base or mandoc)"
    exit 77
fi

failed=0
for page in "$@"; do
    if ((have_groff)); then
        messages=$(groff -man -ww -z "$page" 2>&1)
        if [[ -n $messages ]]; then
            echo "groff -man -ww -z $page:"
            echo "$messages"
            failed=1
        fi
    fi
    if ((have_mandoc)); then
        if ! messages=$(mandoc -Tlint -W warning "$page" 2>&1) || [[ -n $messages ]]; then
            echo "mandoc -Tlint -W warning $page:"
            echo "$messages"
            failed=1
        fi
    fi
done
# Each page fits a terminal of 80 columns, as man lays it out there.
if command -v man >/dev/null; then
    for page in "$@"; do
        wide=$(MANWIDTH=80 man -l "$page" 2>/dev/null | LC_ALL=C.UTF-8 grep -n '.\{81\}')
        if [[ -n $wide ]]; then
            echo "MANWIDTH=80 man -l $page: lines wider than 80 columns:"
            echo "$wide"
            failed=1
        fi
    done
else
    echo "note: man is missing (Debian package man-db): the width of the pages is not checked"
fi
((failed)) || echo "clean: $*"
exit "$failed"
