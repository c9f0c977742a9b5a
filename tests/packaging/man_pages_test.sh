#!/bin/sh
# SPDX-License-Identifier: MIT
# The manual pages, as the build made them, lint clean: mandoc -Tlint reports
# nothing at warning level or above, groff with all warnings on says nothing,
# and no @NAME@ placeholder is left. Exit status 77 (the
# test is skipped) when mandoc or groff is not installed.
#
#   sh man_pages_test.sh MAN_DIR
set -u

if [ $# -ne 1 ]; then
  echo "usage: $0 MAN_DIR" >&2
  exit 2
fi
for tool in mandoc groff; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool not found (make deps installs it): skipped"
    exit 77
  fi
done

status=0
found=0
for page in "$1"/*.[1-9]; do
  [ -f "$page" ] || continue
  found=1
  report=$(mandoc -Tlint -W warning "$page" 2>&1)
  if [ -n "$report" ]; then
    echo "$report"
    status=1
  fi
  # A page is made from its source with the version put in; a name left
  # between @ signs is one the build did not know.
  if grep -n '@[A-Za-z_][A-Za-z_0-9]*@' "$page"; then
    echo "$page: a placeholder is left (above)"
    status=1
  fi
  report=$(groff -man -ww -z "$page" 2>&1)
  if [ -n "$report" ]; then
    echo "groff: $page: $report"
    status=1
  fi
done
if [ "$found" -eq 0 ]; then
  echo "no manual pages in $1"
  exit 1
fi
exit "$status"
