#!/bin/sh
# SPDX-License-Identifier: MIT
# Start-up cost of vornship: a whole COM-to-COM and a whole table-to-COM run,
# each against a process that does nothing (/bin/true), timed side by side
# over many alternating fork/exec runs. Prints the median ratios and fails
# when one of them exceeds 1.25.
#
#   sh bench/transfer_startup.sh BUILD_DIR [RUNS]
set -eu

if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR [RUNS]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
runs=${2:-400}
limit=1.25
vornship=$build/transfer/vornship
timer=$build/bench/transfer/transfer_startup_timer
for program in "$vornship" "$timer"; do
  if [ ! -x "$program" ]; then
    echo "$program is missing: build the project first (make build)" >&2
    exit 2
  fi
done
if [ ! -f "$build/samples/GERMAN.COM" ]; then
  echo "$build/samples/GERMAN.COM is missing: build the samples first (make build; needs nasm)" >&2
  exit 2
fi

# Outputs are replaced safely (written, synced, renamed); on a disk the sync
# would be timed rather than the program, so the runs work in memory where
# the machine offers it.
base=${TMPDIR:-/tmp}
if [ -d /dev/shm ] && [ -w /dev/shm ]; then base=/dev/shm; fi
work=$(mktemp -d "$base/vornship-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

cp "$build/samples/GERMAN.COM" "$work/german.com"
if [ -f "$root/samples/UPPER.TBL" ]; then
  cp "$root/samples/UPPER.TBL" "$work/upper.tbl"
else
  (cd "$work" && "$vornship" german.com upper.tbl >/dev/null)
fi

echo "vornship start-up, $runs alternating runs each, in $base"
cd "$work"
"$timer" "$runs" "$limit" \
  @true /bin/true \
  @com-to-com "$vornship" german.com out1.com \
  @table-to-com "$vornship" german.com upper.tbl out2.com /i
