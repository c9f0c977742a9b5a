#!/bin/sh
# SPDX-License-Identifier: MIT
# tools/deps.sh, the installer that make run, make test and make deps call,
# on a made-up system: dpkg-query, id, sudo and apt-get are stand-ins that
# record what they were asked, so that no package is installed. Each case
# says which packages are installed, who runs it, and what must be asked.
#
#   sh deps_test.sh DEPS_SCRIPT
set -u

if [ $# -ne 1 ]; then
  echo "usage: $0 DEPS_SCRIPT" >&2
  exit 2
fi
deps=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/vorn-deps.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT INT TERM
failures=0

# The stand-ins (PATH holds them alone). dpkg-query prints the status kept in status/NAME; apt-get
# fails an install while the file stale is there, and update removes it;
# with the file broken there, every call fails.
mkdir "$work/bin"
cat > "$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
for last; do :; done
[ -f "$STUBS/status/$last" ] || exit 1
/bin/cat "$STUBS/status/$last"
STUB
cat > "$work/bin/id" <<'STUB'
#!/bin/sh
echo "$FAKE_UID"
STUB
cat > "$work/bin/sudo" <<'STUB'
#!/bin/sh
printf 'sudo ' >> "$STUBS/log"
exec "$@"
STUB
cat > "$work/bin/apt-get" <<'STUB'
#!/bin/sh
echo "apt-get $*" >> "$STUBS/log"
[ ! -f "$STUBS/broken" ] || exit 100
if [ "$1" = update ]; then /bin/rm -f "$STUBS/stale"; exit 0; fi
[ ! -f "$STUBS/stale" ]
STUB
chmod +x "$work/bin/"*

# check NAME UID SUDO APT STATUS EXPECTED_LOG EXPECTED_OUTPUT -- ARGS...
# SUDO is yes or no, APT fine, stale (the package lists are out of date) or
# broken (every call fails); a, b
# and c are installed, d removed with its configuration kept, e and f never
# installed. EXPECTED_OUTPUT is text the output must hold ("" for none at all).
check() {
  name=$1 uid=$2 with_sudo=$3 apt=$4 status=$5 log=$6 output=$7
  shift 8
  rm -rf "$work/status" "$work/log" "$work/stale" "$work/broken"
  mkdir "$work/status"
  for package in a b c; do printf 'install ok installed' > "$work/status/$package"; done
  printf 'deinstall ok config-files' > "$work/status/d"
  : > "$work/log"
  [ "$apt" = fine ] || : > "$work/$apt"
  if [ "$with_sudo" = yes ]; then chmod +x "$work/bin/sudo"; else chmod -x "$work/bin/sudo"; fi
  said=$(STUBS=$work FAKE_UID=$uid PATH=$work/bin /bin/sh "$deps" "$@" 2>&1)
  got_status=$?
  got_log=$(cat "$work/log")
  if [ "$got_status" -ne "$status" ]; then
    echo "FAIL $name: status $got_status, not $status ($said)"
    failures=$((failures + 1))
  elif [ "$got_log" != "$log" ]; then
    echo "FAIL $name: asked"
    echo "$got_log"
    echo "  instead of"
    echo "$log"
    failures=$((failures + 1))
  elif { [ -z "$output" ] && [ -n "$said" ]; } ||
       { [ -n "$output" ] && ! printf '%s' "$said" | grep -qF -- "$output"; }; then
    echo "FAIL $name: said \"$said\", not \"$output\""
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

check "nothing missing: nothing asked, nothing said" 1000 yes fine 0 "" "" -- a b c
check "nothing missing, and asked to say so" 1000 yes fine 0 "" "all dependencies present" \
  -- --say-present a b
check "root installs only the missing ones" 0 yes fine 0 "apt-get install -y e f" "installing: e f" \
  -- a e b f
check "a removed package is missing" 0 no fine 0 "apt-get install -y d" "installing: d" -- c d
check "a user installs through sudo" 1000 yes fine 0 "sudo apt-get install -y e" "installing: e" \
  -- a e
check "a user without sudo is told the command" 1000 no fine 1 "" "apt-get install e f" -- e a f
check "stale package lists are updated once" 0 no stale 0 "apt-get install -y e
apt-get update
apt-get install -y e" "installing: e" -- e
check "a failing install fails" 0 no broken 100 "apt-get install -y e
apt-get update" "installing: e" -- e

[ "$failures" -eq 0 ]
