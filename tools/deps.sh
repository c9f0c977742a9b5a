#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs those of the Debian packages named that are missing, and nothing
# when none is: as root with apt-get, otherwise through sudo where it is
# there. Without either it names the missing packages and the command that
# installs them, and fails.
#
#   sh tools/deps.sh [--say-present] PACKAGE...
set -eu

say_present=0
if [ "${1-}" = "--say-present" ]; then
  say_present=1
  shift
fi

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "dpkg-query not found: not a Debian system; make sure these are installed: $*"
  exit 0
fi

missing=""
for package in "$@"; do
  status=$(dpkg-query -W -f '${Status}' "$package" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing="$missing $package"
done
if [ -z "$missing" ]; then
  [ "$say_present" -eq 0 ] || echo "all dependencies present"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  sudo=""
elif command -v sudo >/dev/null 2>&1; then
  sudo="sudo"
else
  echo "missing Debian packages:$missing" >&2
  echo "install them as root with: apt-get install$missing" >&2
  exit 1
fi
echo "installing:$missing"
# A package that apt does not know yet may only need fresh package lists.
# shellcheck disable=SC2086 # one word per package
$sudo apt-get install -y $missing || { $sudo apt-get update && $sudo apt-get install -y $missing; }
