#!/bin/sh
# SPDX-License-Identifier: MIT
# The licence line at the top of every source file: C++, CMake, shell,
# Makefile and assembly sources, manual pages and the completion file.
# Without --check it adds the line, in the comment form of each file, to
# those that lack it (after a #! line where there is one); with --check it
# lists them and fails.
#
#   sh tools/spdx.sh [--check] [SOURCE_DIR]
set -eu

line="SPDX-License-Identifier: MIT"
check=0
if [ "${1-}" = "--check" ]; then
  check=1
  shift
fi
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

# The files of the checkout (git's list where there is one, so that build
# trees and stray files do not count), one a line.
sources() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files
  else
    find . -path ./build -prune -o -path ./.git -prune -o -type f -print | sed 's|^\./||'
  fi | while IFS= read -r file; do
    case $file in
      *.cpp|*.h|*.cmake|*/CMakeLists.txt|CMakeLists.txt|Makefile|*/Makefile) echo "$file" ;;
      *.sh|*.bash|.ci/run|*.[1-9]) echo "$file" ;;
      *.asm|*.inc) echo "$file" ;;
    esac
  done
}

# The comment that carries the line in file.
comment() {
  case $1 in
    *.cpp|*.h) echo "// $line" ;;
    *.[1-9]) echo ".\\\" $line" ;;
    *.asm|*.inc) echo "; $line" ;;
    *) echo "# $line" ;;
  esac
}

list=$(mktemp "${TMPDIR:-/tmp}/vorn-spdx.XXXXXX")
trap 'rm -f "$list"' EXIT INT TERM
sources >"$list"
missing=0
while IFS= read -r file; do
  [ -f "$file" ] || continue
  if head -n 2 "$file" | grep -q "$line"; then
    continue
  fi
  missing=$((missing + 1))
  if [ "$check" -eq 1 ]; then
    echo "no licence line at the top of $file"
    continue
  fi
  text=$(comment "$file")
  if head -n 1 "$file" | grep -q '^#!'; then
    { head -n 1 "$file"; echo "$text"; tail -n +2 "$file"; } >"$file.spdx"
  else
    { echo "$text"; cat "$file"; } >"$file.spdx"
  fi
  # The file keeps its mode (scripts stay executable).
  cat "$file.spdx" >"$file"
  rm -f "$file.spdx"
  echo "added the licence line to $file"
done <"$list"

if [ "$check" -eq 1 ] && [ "$missing" -gt 0 ]; then
  echo "$missing file(s) without \"$line\": run sh tools/spdx.sh"
  exit 1
fi
exit 0
