#!/bin/sh
# SPDX-License-Identifier: MIT
# A mutation run: small faults planted in the sources one at a time, each
# built into the default build and put through its tests. A fault the tests
# do not notice (it survives) marks a path no test watches.
#
#   sh tools/mutants.sh [-s SOURCE_DIR] [-o RESULTS] [-t TESTS] LIST
#
# LIST holds one fault a line, four fields separated by tabs:
#   FILE  FIND  REPLACE  WHAT IT BREAKS
# FILE is relative to SOURCE_DIR; FIND must occur in it exactly once and is
# replaced by REPLACE, both taken as they are but for \n (a line break), \t
# (a tab) and \\ (a backslash). A WHAT that begins with "equivalent:" marks a
# fault judged to change nothing the program does; the rest of it says why.
# Blank lines and lines that begin with # are skipped.
#
# SOURCE_DIR (default: the checkout this script is in) is built with the
# default preset and must pass its tests before the first fault. Every fault
# runs the whole test suite (ctest --preset default, stopping at the first
# failure) unless -t gives a ctest -R pattern, which is then named in the
# results. Each file is put back after its fault, also when the run is
# interrupted. RESULTS (default: mutants-results.tsv in the current folder)
# gets a line a fault: number, file, result, the first failing test, what.
# Results: caught, survived, equivalent (survived and listed so), caught
# though listed equivalent (the listing is wrong), not built (the fault does
# not compile; it counts for nothing), not applied (FIND is not in FILE
# exactly once).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
results=mutants-results.tsv
tests=
jobs=${JOBS:-2}
while getopts s:o:t: option; do
  case $option in
    s) root=$(cd "$OPTARG" && pwd) ;;
    o) results=$OPTARG ;;
    t) tests=$OPTARG ;;
    *) echo "usage: $0 [-s SOURCE_DIR] [-o RESULTS] [-t TESTS] LIST" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -eq 1 ] || { echo "usage: $0 [-s SOURCE_DIR] [-o RESULTS] [-t TESTS] LIST" >&2; exit 2; }
list=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
case $results in /*) ;; *) results=$(pwd)/$results ;; esac

work=$(mktemp -d)
saved=
# Put back with a new modification time, so that the next build compiles the
# file again rather than keep the object made from the fault.
restore() {
  if [ -n "$saved" ]; then cp "$work/original" "$root/$saved"; saved=; fi
}
trap 'restore; rm -rf "$work"' EXIT
trap 'exit 130' INT TERM HUP

cd "$root"
build() { cmake --build --preset default -j "$jobs" </dev/null >"$work/build.log" 2>&1; }
run_tests() {
  if [ -n "$tests" ]; then
    ctest --preset default -j "$jobs" --stop-on-failure -R "$tests" </dev/null >"$work/test.log" 2>&1
  else
    ctest --preset default -j "$jobs" --stop-on-failure </dev/null >"$work/test.log" 2>&1
  fi
}
# The first test that failed or timed out, as ctest's progress lines name it.
first_failure() {
  sed -n 's/^.*Test *#[0-9]*: \([^ ]*\) .*\*\*\*.*$/\1/p' "$work/test.log" | head -n 1
}

cmake --preset default >/dev/null
build || { cat "$work/build.log" >&2; echo "the sources do not build as they are" >&2; exit 1; }
run_tests || { cat "$work/test.log" >&2; echo "the tests fail before any fault" >&2; exit 1; }

printf 'n\tfile\tresult\tfirst failing test\twhat\n' >"$results"
[ -z "$tests" ] || printf '#\t\ttests run: ctest -R %s\t\t\n' "$tests" >>"$results"
n=0
while IFS= read -r line; do
  case $line in '' | '#'*) continue ;; esac
  # cut, not read: a tab is white space to read, which drops empty fields.
  file=$(printf '%s\n' "$line" | cut -f 1)
  find=$(printf '%s\n' "$line" | cut -f 2)
  replace=$(printf '%s\n' "$line" | cut -f 3)
  what=$(printf '%s\n' "$line" | cut -f 4-)
  n=$((n + 1))
  failed=
  cp -p "$file" "$work/original"
  saved=$file
  if ! FIND=$find REPLACE=$replace perl -0777 -i -e '
        sub unescape { my $s = shift; $s =~ s/\\(n|t|\\)/$1 eq "n" ? "\n" : $1 eq "t" ? "\t" : "\\"/ge; $s }
        my $find = unescape($ENV{FIND}); my $replace = unescape($ENV{REPLACE});
        local $/; my $text = <>;
        my $count = () = $text =~ /\Q$find\E/g;
        if ($count != 1) { print $text; exit 3 }
        $text =~ s/\Q$find\E/$replace/;
        print $text;' "$file"; then
    result="not applied"
  elif ! build; then
    result="not built"
  elif run_tests; then
    case $what in equivalent:*) result=equivalent ;; *) result=survived ;; esac
  else
    failed=$(first_failure)
    case $what in equivalent:*) result="caught though listed equivalent" ;; *) result=caught ;; esac
  fi
  restore
  printf '%s\t%s\t%s\t%s\t%s\n' "$n" "$file" "$result" "$failed" "$what" >>"$results"
  printf '%3d %-34s %-10s %s\n' "$n" "$file" "$result" "$failed"
done <"$list"

build || { cat "$work/build.log" >&2; exit 1; }
awk -F '\t' 'NR > 1 && $1 !~ /^#/ { count[$3]++; total++ }
  END {
    printf "%d faults:", total
    for (r in count) printf " %s %d,", r, count[r]
    printf "\n"
    real = count["caught"] + count["survived"]
    if (real > 0) printf "caught %d of %d that change the program (%d%%)\n", count["caught"], real, 100 * count["caught"] / real
  }' "$results"
