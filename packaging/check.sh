#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks the Debian package that `make package` made in BUILD_DIR: lintian
# finds no error and no warning, the programs link the C library dynamically
# and the C++ runtime not at all, the examples are there and their sources
# assemble to the example programs, and the unpacked programs (vorntable's
# manual examples run as written) and completion
# files work. Fails with the first problem it finds.
#
#   sh packaging/check.sh BUILD_DIR
set -eu

if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)

fail() {
  echo "package check: $*" >&2
  exit 1
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"
deb=$(ls "$build"/vorn_"$version"_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no vorn_${version}_*.deb in $build: run make package"
echo "== $(basename "$deb")"

# Info tags are shown too; only errors and warnings fail the check.
echo "-- lintian --pedantic --display-info"
set +e
report=$(lintian --pedantic --display-info --fail-on error,warning "$deb" 2>&1)
status=$?
set -e
echo "$report" | grep -v '^running with root privileges' || true
[ "$status" -eq 0 ] || fail "lintian reports errors or warnings (above)"

work=$(mktemp -d "${TMPDIR:-/tmp}/vorn-package.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
dpkg-deb -x "$deb" "$work/root"
bin=$work/root/usr/bin

echo "-- dynamic libraries"
for program in vornedit vornship vorntable; do
  [ -x "$bin/$program" ] || fail "the package holds no /usr/bin/$program"
  needed=$(readelf -d "$bin/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
  echo "$program: $needed"
  case " $needed " in
    *" libc.so.6 "*) ;;
    *) fail "$program does not link the C library dynamically" ;;
  esac
  case "$needed" in
    *libstdc++*|*libgcc_s*) fail "$program links the C++ runtime dynamically" ;;
  esac
done

# Without dpkg-shlibdeps the package names the libraries by hand; they must
# be the ones that dpkg-shlibdeps finds.
depends=$(dpkg-deb -f "$deb" Depends)
fallback=$(cat "$build/fallback-depends.txt")
echo "Depends: $depends"
names() { echo "$1" | tr ',' '\n' | sed 's/(.*//; s/[[:space:]]//g' | sort | tr '\n' ' '; }
[ "$(names "$depends")" = "$(names "$fallback")" ] ||
  fail "the fallback Depends ($fallback) names other packages than the binaries need ($depends)"
[ "$depends" = "$fallback" ] ||
  echo "note: the fallback Depends ($fallback) has other versions than this build needs"

echo "-- examples and suggestions"
examples=$work/root/usr/share/doc/vorn/examples
for file in GERMAN.COM GERMDRV.COM GERMAN.TBL UPPER.TBL filter.asm driver.asm german.inc version.inc; do
  [ -f "$examples/$file" ] || fail "the package holds no examples/$file"
done
echo "examples: $(cd "$examples" && ls | tr '\n' ' ')"
# What a user does in the examples folder gives the programs it holds.
if command -v nasm >/dev/null 2>&1; then
  for pair in filter.asm:GERMAN.COM driver.asm:GERMDRV.COM; do
    (cd "$examples" && nasm -f bin -o "$work/${pair#*:}" "${pair%%:*}") ||
      fail "examples/${pair%%:*} does not assemble"
    cmp -s "$work/${pair#*:}" "$examples/${pair#*:}" ||
      fail "examples/${pair%%:*} does not assemble to examples/${pair#*:}"
  done
  echo "nasm: filter.asm and driver.asm assemble to GERMAN.COM and GERMDRV.COM"
fi
suggests=$(dpkg-deb -f "$deb" Suggests)
echo "Suggests: $suggests"
[ "$suggests" = "bash-completion, dosbox" ] || fail "the package suggests \"$suggests\", not bash-completion and dosbox"

echo "-- the installed programs"
cp "$examples/GERMAN.COM" "$examples/UPPER.TBL" "$work/"

for program in vornship vornedit vorntable; do
  set +e
  output=$(cd "$work" && "$bin/$program" --version </dev/null 2>&1)
  status=$?
  set -e
  [ "$status" -eq 0 ] || fail "$program --version ended with status $status: $output"
  echo "$output" | grep -q "$version" || fail "$program --version does not name $version: $output"
  echo "$program --version: $(echo "$output" | head -n 1)"
done

set +e
usage=$(cd "$work" && "$bin/vornship" 2>&1)
status=$?
set -e
[ "$status" -eq 1 ] || fail "vornship without arguments ended with status $status, not 1"
echo "$usage" | grep -q "vornship  vorn1.com" || fail "vornship without arguments shows no usage: $usage"
echo "$usage" | grep -q "^Vornship $version" || fail "vornship's banner does not name $version"
echo "vornship without arguments: usage and banner, status 1"

(cd "$work" && "$bin/vornship" GERMAN.COM UPPER.TBL upper.com /i >/dev/null &&
  "$bin/vornship" upper.com upper2.tbl >/dev/null) || fail "vornship could not make a COM file and a table file"
[ -s "$work/upper.com" ] && [ -s "$work/upper2.tbl" ] || fail "vornship wrote no output"
echo "vornship: table file to COM file and back"

# The EXAMPLES of vorntable(1), as written, in a copy of the examples
# (the home of the commands there is the test's own).
echo "-- vorntable's examples"
home=$work/home
mkdir -p "$home"
set +e
examples_run=$(cd "$work" && HOME=$home PATH=$bin:$PATH sh -c '
  set -e
  mkdir -p ~/vorn && cd ~/vorn
  cp /usr/share/doc/vorn/examples/*.COM /usr/share/doc/vorn/examples/*.TBL . 2>/dev/null ||
    cp "$1"/*.COM "$1"/*.TBL .
  vorntable map 437 850 -o 437to850.tbl
  vornship GERMAN.COM 437to850.tbl printer.com >/dev/null
  vorntable apply printer.com GERMAN.TBL > german850.txt
  vorntable show GERMAN.COM >/dev/null
  status=0; vorntable diff GERMAN.COM UPPER.TBL >/dev/null || status=$?
  [ "$status" -eq 1 ]
  vorntable check printer.com >/dev/null || [ $? -eq 1 ]
  [ -s german850.txt ]' sh "$examples" 2>&1)
status=$?
set -e
[ "$status" -eq 0 ] || fail "the examples of vorntable(1) do not run as written: $examples_run"
echo "vorntable: map, ship, apply, show, diff and check as the manual page shows them"

echo "-- manual pages"
for page in man1/vornedit.1 man1/vornship.1 man1/vorntable.1 man5/vorn-table.5; do
  [ -f "$work/root/usr/share/man/$page.gz" ] || fail "the package holds no $page.gz"
  echo "$page.gz"
done

echo "-- bash completion"
for program in vornedit vornship vorntable; do
  file=$work/root/usr/share/bash-completion/completions/$program
  [ -f "$file" ] || fail "the package holds no completion file for $program"
  bash -c '. "$1" && complete -p vornedit vornship vorntable' sh "$file" >/dev/null ||
    fail "sourcing $file does not set up the completion of the three programs"
  echo "$program: $(bash -c '. "$1" && complete -p "$2"' sh "$file" "$program")"
done

echo "package check passed"
