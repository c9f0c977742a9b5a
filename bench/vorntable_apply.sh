#!/bin/sh
# SPDX-License-Identifier: MIT
# Speed of vorntable apply: the same byte map of 256 MiB on tmpfs by
# vorntable and by tr, with cat as the floor, each run in turn with the
# others (alternating, so that a busy moment of the machine falls on all
# three alike). Medians of the runs, in three settings: file to /dev/null,
# through a pipe, and into a file on tmpfs. Fails when vorntable takes more
# than 0.67 of tr's time from file to /dev/null.
#
#   sh bench/vorntable_apply.sh BUILD_DIR [RUNS] [MIB]
set -eu

if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR [RUNS] [MIB]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
runs=${2:-7}
mib=${3:-256}
goal=0.67
vorntable=$build/tabletool/vorntable
if [ ! -x "$vorntable" ]; then
  echo "$vorntable is missing: build the project first (make build)" >&2
  exit 2
fi
base=${TMPDIR:-/tmp}
if [ -d /dev/shm ] && [ -w /dev/shm ]; then base=/dev/shm; fi
work=$(mktemp -d "$base/vorntable-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
cd "$work"

# The map: every byte to the next, 255 to 0; tr's two sets say the same.
awk 'BEGIN { for (i = 0; i < 256; i++) printf "T %d %d\r\n", i, (i + 1) % 256 }' > next.tbl
head -c "$((mib * 1024 * 1024))" /dev/urandom > data
"$vorntable" apply next.tbl data > expected
tr '\000-\377' '\001-\377\000' < data | cmp -s - expected || {
  echo "tr and vorntable disagree on the map" >&2
  exit 1
}
rm -f expected

now() { date +%s%N; }
# Runs "$@" once and prints its time in milliseconds.
timed() {
  start=$(now)
  "$@"
  end=$(now)
  echo $(((end - start) / 1000000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

to_null_cat() { cat < data > /dev/null; }
to_null_tr() { tr '\000-\377' '\001-\377\000' < data > /dev/null; }
to_null_vorntable() { "$vorntable" apply next.tbl < data > /dev/null; }
pipe_cat() { cat < data | cat > /dev/null; }
pipe_tr() { tr '\000-\377' '\001-\377\000' < data | cat > /dev/null; }
pipe_vorntable() { "$vorntable" apply next.tbl < data | cat > /dev/null; }
file_cat() { cat < data > out; }
file_tr() { tr '\000-\377' '\001-\377\000' < data > out; }
file_vorntable() { "$vorntable" apply next.tbl < data > out; }

echo "vorntable apply against tr on $mib MiB in $base, medians of $runs alternating runs (ms)"
fail=0
for setting in to_null pipe file; do
  : > cat.ms
  : > tr.ms
  : > vorntable.ms
  i=0
  while [ "$i" -lt "$runs" ]; do
    for tool in cat tr vorntable; do
      timed "${setting}_$tool" >> "$tool.ms"
    done
    i=$((i + 1))
  done
  c=$(median < cat.ms)
  t=$(median < tr.ms)
  v=$(median < vorntable.ms)
  ratio=$(awk -v v="$v" -v t="$t" 'BEGIN { printf "%.2f", (t > 0 ? v / t : 0) }')
  printf '%-8s cat %6d   tr %6d   vorntable %6d   vorntable/tr %s\n' "$setting" "$c" "$t" "$v" "$ratio"
  if [ "$setting" = to_null ] && awk -v r="$ratio" -v g="$goal" 'BEGIN { exit !(r > g) }'; then
    echo "vorntable takes more than $goal of tr's time" >&2
    fail=1
  fi
  rm -f out
done
exit "$fail"
