#!/bin/sh
# SPDX-License-Identifier: MIT
# Demonstrates vornship on the bundled samples in a scratch directory: writes
# the table of GERMAN.COM as a table file, builds a new filter from GERMAN.COM
# and UPPER.TBL with the table inverted, and shows what was written.
#
#   sh tools/demo-transfer.sh BUILD_DIR
set -eu

if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
vornship=$build/transfer/vornship
if [ ! -x "$vornship" ]; then
  echo "$vornship is missing: build the project first (make build)" >&2
  exit 2
fi
# The samples as the build leaves them, the tables beside the programs.
for sample in GERMAN.COM UPPER.TBL; do
  if [ ! -f "$build/samples/$sample" ]; then
    echo "$build/samples/$sample is missing: build the project first (make build; needs nasm)" >&2
    exit 2
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vornship-demo.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
cp "$build/samples/GERMAN.COM" "$build/samples/UPPER.TBL" "$work/"
cd "$work"

# byte N of FILE as a decimal number; WORD gives the little-endian pair at N.
byte() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }
word() { echo $(( $(byte "$1" "$2") + 256 * $(byte "$1" $(( $2 + 1 ))) )); }
fields() {
  h=$(byte "$1" 3)
  d=$(byte "$1" $(( h + 6 )))
  l=$(byte "$1" $(( h + 7 )))
  m=$(word "$1" $(( h + 8 )))
  t=$(word "$1" $(( h + 10 )))
  echo "$1: signature $(dd if="$1" bs=1 skip="$h" count=6 2>/dev/null)," \
    "description at $d ($l bytes), internal name at $m, table at $t"
  echo "  description:   [$(dd if="$1" bs=1 skip="$d" count="$l" 2>/dev/null)]"
  echo "  internal name: [$(dd if="$1" bs=1 skip="$m" count=8 2>/dev/null)]"
  echo "  table entries 0x60 to 0x7F (small letters):"
  od -An -tx1 -j $(( t + 96 )) -N32 "$1" | sed 's/^/   /'
}

run() {
  echo
  echo "\$ vornship $*"
  status=0
  "$vornship" "$@" || status=$?
  echo "(exit code $status)"
}

run GERMAN.COM german.tbl
echo
echo "First lines of german.tbl:"
head -n 12 german.tbl | tr -d '\r' | sed 's/^/  | /'

run GERMAN.COM UPPER.TBL newfilt.com /i
echo
fields GERMAN.COM
fields newfilt.com
echo "Bytes that differ between GERMAN.COM and newfilt.com: $(cmp -l GERMAN.COM newfilt.com | wc -l)" \
  "(only the description, internal name and table fields may)"

run GERMAN.COM missing.tbl x.com
