#!/bin/bash
# SPDX-License-Identifier: MIT
# The bash completion of both programs: the file is sourced in bash, each
# program's completion function is found through `complete -p` and called with
# COMP_WORDS and COMP_CWORD set, in a directory of sample files, and what it
# offers is compared with what a user should see.
#
#   bash completion_test.sh COMPLETION_FILE [CODE_PAGE_HEADER]
#
# CODE_PAGE_HEADER is the source that lists the code pages vornedit takes;
# the numbers offered after --codepage are compared with that list.
set -u

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 COMPLETION_FILE [CODE_PAGE_HEADER]" >&2
  exit 2
fi
code_pages="437 737 775 850 852 855 857 860 861 862 863 865 866 869"
if [ $# -eq 2 ]; then
  code_pages=$(sed -n '/kDosCodePages{/,/}/p' "$2" | sed 's/.*{//; s/}.*//' | tr -cs '0-9' ' ')
  [ -n "${code_pages// /}" ] || { echo "no code pages found in $2" >&2; exit 1; }
fi
completion=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
# shellcheck source=/dev/null
source "$completion" || exit 1

work=$(mktemp -d "${TMPDIR:-/tmp}/vorn-completion.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir sub drivers.com
touch GERMAN.COM driver.Com german.com.bak upper.tbl LOWER.TBL Mixed.Tbl notes.txt \
  x.command "two words.com" sub/inner.com sub/inner.tbl sub/readme

failures=0

# check NAME EXPECTED WORD...: completes the last WORD of the command line
# WORD... and compares the sorted offers with EXPECTED, one offer a line.
check() {
  local name=$1 expected=$2
  shift 2
  local spec function
  spec=$(complete -p "$1" 2>/dev/null) || {
    echo "FAIL $name: no completion for $1"
    failures=$((failures + 1))
    return
  }
  function=${spec#*-F }
  function=${function%% *}
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort)
  expected=$(printf '%s\n' "$expected" | LC_ALL=C sort)
  if [ "$got" != "$expected" ]; then
    echo "FAIL $name"
    echo "  expected: $(echo "$expected" | paste -sd '|')"
    echo "  got:      $(echo "$got" | paste -sd '|')"
    failures=$((failures + 1))
  fi
}

# offers WORD...: the words one a line, a % standing for a blank.
offers() { printf '%s\n' "$@" | tr '%' ' '; }

coms=$(offers GERMAN.COM driver.Com drivers.com sub two%words.com)
tables=$(offers upper.tbl LOWER.TBL Mixed.Tbl)

check "vornedit: COM files in any case, and directories" "$coms" vornedit ""
check "vornedit: a prefix" "$(offers GERMAN.COM)" vornedit G
check "vornedit: into a directory" "$(offers sub/inner.com)" vornedit sub/
check "vornedit: a name with a blank" "$(offers two%words.com)" vornedit tw
check "vornedit: a backslash as typed" "$(offers two%words.com)" vornedit 'two\ w'
check "vornedit: only the first name counts" "" vornedit GERMAN.COM ""
check "vornedit: options" "$(offers --codepage --no-mouse --help --version --)" vornedit -
check "vornedit: one option" "$(offers --no-mouse)" vornedit --n
# shellcheck disable=SC2086 # one offer for each number
pages=$(offers $code_pages)
check "vornedit: the code pages after --codepage" "$pages" vornedit --codepage ""
check "vornedit: the code pages that begin so" "$(echo "$pages" | grep '^8')" vornedit --codepage 8
check "vornedit: one code page" "$(offers 737)" vornedit --codepage 73
check "vornedit: no code page begins so" "" vornedit --codepage 9
check "vornedit: --codepage=, split at the =" "$pages" vornedit --codepage =
check "vornedit: --codepage=86" "$(echo "$pages" | grep '^86')" vornedit --codepage = 86
check "vornedit: a file after --codepage=850" "$coms" vornedit --codepage = 850 ""
check "vornedit: after --, --codepage is a name" "" vornedit -- --codepage ""
# --codepage N:M, split at the ":" as readline splits it.
check "vornedit: the second page, just after the colon" "$pages" vornedit --codepage 850 :
check "vornedit: the second page begun" "$(offers 437)" vornedit --codepage 850 : 43
check "vornedit: the second page after =" "$(echo "$pages" | grep '^86')" \
  vornedit --codepage = 850 : 86
check "vornedit: a file after --codepage 850:437" "$coms" vornedit --codepage 850 : 437 ""
check "vornedit: a file after --codepage=850:437" "$coms" vornedit --codepage = 850 : 437 ""
check "vornedit: a colon not after a page" "" vornedit GERMAN.COM : 43
check "vornedit: a file after an option" "$coms" vornedit --no-mouse ""
check "vornedit: a file after the code page" "$coms" vornedit --codepage 850 ""
check "vornedit: after --, a name that begins with -" "" vornedit -- GERMAN.COM ""
check "vornedit: after --, names only" "$coms" vornedit -- ""

check "vornship: the flavour is a COM file" "$coms" vornship ""
check "vornship: the second name is a COM or table file" "$coms"$'\n'"$tables" \
  vornship GERMAN.COM ""
check "vornship: so is the third" "$coms"$'\n'"$tables" vornship GERMAN.COM upper.tbl ""
check "vornship: table files in any case" "$(offers LOWER.TBL)" vornship GERMAN.COM L
check "vornship: into a directory" "$(offers sub/inner.com sub/inner.tbl)" vornship a.com sub/
check "vornship: after three names only the switch" "/i" vornship a b c ""
check "vornship: the switch does not count as a name" "$coms" vornship /i ""
check "vornship: the switch only once" "$coms"$'\n'"$tables" vornship -I GERMAN.COM ""
check "vornship: the dash forms" "$(offers -i -q --quiet --help --version)" vornship -
check "vornship: no second switch" "$(offers -q --quiet --help --version)" vornship /i a.com -
check "vornship: quiet once" "$(offers -i --help --version)" vornship --quiet a.com -
check "vornship: quiet does not count as a name" "$coms" vornship -q ""
check "vornship: the long form as begun" "--quiet" vornship --q
check "vornship: the switch as begun" "/i" vornship a b c /
check "vornship: no switch after three names and a switch" "" vornship a /i b c ""

all=$(offers GERMAN.COM driver.Com german.com.bak upper.tbl LOWER.TBL Mixed.Tbl notes.txt \
  x.command two%words.com sub drivers.com)
check "vorntable: the subcommands" "$(offers map apply show diff check)" vorntable ""
check "vorntable: a subcommand as begun" "$(offers diff)" vorntable d
check "vorntable: options before a subcommand" "$(offers -q --quiet --help --version --)" vorntable -
check "vorntable: map takes code pages" "$pages"$'\n'"ascii" vorntable map ""
check "vorntable: map's second page" "$(echo "$pages" | grep '^85')" vorntable map 437 85
check "vorntable: nothing after map's two pages" "" vorntable map 437 850 ""
check "vorntable: map's options" "$(offers -o -d --missing= -q --quiet --help --version --)" \
  vorntable map 437 -
check "vorntable: --missing=" "$(offers keep translit)" vorntable map 437 850 --missing =
check "vorntable: --missing=t" "$(offers translit)" vorntable map 437 850 --missing = t
check "vorntable: a file after -o" "$all" vorntable map 437 850 -o ""
check "vorntable: -o does not count as an operand" "$pages"$'\n'"ascii" vorntable map -o x.tbl ""
check "vorntable: any file is a table" "$all" vorntable show ""
check "vorntable: one table to show" "" vorntable show upper.tbl ""
check "vorntable: show's options" "$(offers --all)" vorntable show upper.tbl --a
check "vorntable: the code pages of --codepage" "$(echo "$pages" | grep '^86')" \
  vorntable show upper.tbl --codepage 86
check "vorntable: files to apply, after the table too" "$all" vorntable apply upper.tbl notes.txt ""
check "vorntable: into a directory" "$(offers sub/inner.com sub/inner.tbl sub/readme)" \
  vorntable diff sub/
check "vorntable: two tables to compare" "" vorntable diff a b ""

if [ "$failures" -ne 0 ]; then
  echo "$failures completion case(s) failed"
  exit 1
fi
echo "all completion cases passed"
