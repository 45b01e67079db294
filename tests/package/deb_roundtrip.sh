#!/usr/bin/env bash
# Builds the Debian package with cpack, installs it with dpkg into a scratch root with its own
# admin folder (the machine's packages stay untouched), runs both installed programs on samples/,
# and removes the package again. Everything lives in one fresh folder, so parallel runs are safe.
# Exits 77 (skipped) when dpkg is missing, or when neither root nor fakeroot is available.
set -euo pipefail
(($# == 5)) ||
    { echo "usage: deb_roundtrip.sh CPACK BUILD_DIR SOURCE_DIR SCRATCH_PARENT lint|no-lint" >&2; exit 2; }
cpack=$1 build=$2 source=$3 parent=$4 lint=$5

# dpkg looks for ldconfig and start-stop-daemon on PATH, which a user's PATH may lack.
export PATH=$PATH:/usr/sbin:/sbin
for tool in dpkg dpkg-deb; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool not on PATH (Debian package dpkg)"; exit 77; }
done
as_root=()
if (($(id -u) != 0)); then
    command -v fakeroot >/dev/null ||
        { echo "SKIP: not root and no fakeroot (Debian package fakeroot)"; exit 77; }
    as_root=(fakeroot)
fi

mkdir -p "$parent"
scratch=$(mktemp -d "$parent/deb.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The package, built into the scratch folder (CPack keeps its staging area there too).
"${as_root[@]}" "$cpack" -G DEB -B "$scratch/out" --config "$build/CPackConfig.cmake" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; fail "cpack could not build the package"; }
debs=("$scratch"/out/*.deb)
[[ -f ${debs[0]} ]] || { cat "$scratch/cpack.log"; fail "cpack wrote no .deb"; }
deb=${debs[0]}
echo "package: ${deb##*/}"
dpkg-deb --field "$deb" Package Version Section Maintainer Depends
name=$(dpkg-deb --field "$deb" Package)
[[ $(dpkg-deb --field "$deb" Section) == utils ]] || fail "section is not utils"
contents=$(dpkg-deb --contents "$deb")
# The manual pages may be compressed (gzip is on every Debian system) or plain.
for path in './usr/bin/lumidex' './usr/bin/dotwell' './usr/share/man/man1/lumidex\.1(\.gz)?' \
    './usr/share/man/man1/dotwell\.1(\.gz)?' './usr/share/doc/pstools/copyright' \
    './usr/share/doc/pstools/changelog\.gz' './usr/share/bash-completion/completions/lumidex' \
    './usr/share/bash-completion/completions/dotwell'; do
    grep -Eq " $path\$" <<<"$contents" || fail "$path is not in the package"
done

# The package a Debian user would accept: no lintian error or warning (the informational tags
# too, for the hardening flags and the stripped .comment section). Only where lintian is.
if [[ $lint == no-lint ]]; then
    echo "a build with sanitizers or without hardening: the package is not linted"
elif command -v lintian >/dev/null; then
    lintian --info --display-info --pedantic --fail-on error,warning,info,pedantic "$deb" ||
        fail "lintian rejects the package"
else
    echo "lintian not on PATH (Debian package lintian): the package is not linted"
fi
# One version for all: the package, the changelog's newest entry and dotwell --version.
version=$(dpkg-deb --field "$deb" Version)

# A scratch root with an empty package database of its own; the libraries that the package
# depends on are the machine's, which that database does not know, hence --force-depends.
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg_root=("${as_root[@]}" dpkg --root="$root" --log=/dev/null --force-not-root --force-unsafe-io
    --force-depends)
"${dpkg_root[@]}" --install "$deb" || fail "dpkg could not install the package"
"${dpkg_root[@]}" --status "$name" | grep -q '^Status: install ok installed' ||
    fail "the package is not recorded as installed"

lumidex=$root/usr/bin/lumidex
dotwell=$root/usr/bin/dotwell
[[ -x $lumidex && -x $dotwell ]] || fail "the programs are not installed executable"

# Both programs, run from the scratch root on the bundled samples.
out=$(cd "$source" && "$lumidex" samples) || fail "lumidex samples: status $?"
grep -q '^Directory Of samples' <<<"$out" || { echo "$out"; fail "lumidex samples: no header"; }
grep -Eq '^	[1-9][0-9]* File\(s\)\.$' <<<"$out" || { echo "$out"; fail "lumidex samples: no count"; }
grep -q 'letter.ps' <<<"$out" || { echo "$out"; fail "lumidex samples: letter.ps not listed"; }
out=$(cd "$source" && "$lumidex" samples/letter.ps) || fail "lumidex samples/letter.ps: status $?"
grep -q '^FileName    : samples/letter.ps$' <<<"$out" || { echo "$out"; fail "no detail report"; }
"$lumidex" --version >/dev/null || fail "lumidex --version: status $?"
"$lumidex" --help >/dev/null || fail "lumidex --help: status $?"

work=$scratch/work
mkdir "$work"
cp "$source/samples/letter.ps" "$work/letter.ps"
(cd "$work" && "$dotwell" -f letter.ps -l 133 -t -s) || fail "dotwell -f letter.ps: status $?"
[[ ! -e $work/\$DOTWELL.\$\$\$ ]] || fail "dotwell left its temporary file"
head -n 1 "$work/letter.ps" | grep -q '^%-\{66\}'$'\r''$' || fail "dotwell wrote no head comment"
grep -q '^133 3 -2 roll setscreen'$'\r''$' "$work/letter.ps" || fail "dotwell wrote no line-screen block"
[[ $("$dotwell" --version) == "dotwell $version" ]] || fail "dotwell --version is not $version"
zcat "$root/usr/share/doc/pstools/changelog.gz" | head -n 1 | grep -qF "pstools ($version)" ||
    fail "the changelog's newest entry is not $version"
"$dotwell" --help >/dev/null 2>&1 || fail "dotwell --help: status $?"

# The manual pages render from where they were installed.
if command -v man >/dev/null; then
    for page in lumidex dotwell; do
        file=("$root/usr/share/man/man1/$page".1*)
        man -l "${file[0]}" 2>/dev/null | grep -q "$page" ||
            fail "man page $page does not render"
    done
fi

"${dpkg_root[@]}" --remove "$name" || fail "dpkg could not remove the package"
for path in usr/bin/lumidex usr/bin/dotwell usr/share/man/man1/{lumidex,dotwell}.1{,.gz}; do
    [[ ! -e $root/$path ]] || fail "/$path is still there after removal"
done
echo "installed, ran and removed $name"
