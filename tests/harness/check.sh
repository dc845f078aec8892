#!/bin/bash
# The harness's own check, an entry of the suite (harness_planted_faults):
#   tests/harness/check.sh BUILD_DIR/tests
# runs the entries of the planted faults (tests/harness/planted_faults.cpp), written as
# every test program's are, and sees each fault fail its run with its case or the words
# named: a case that ends its process with status 0 in the middle of its suite (and each
# way of ending it), a case that hangs (under a short limit, the run going on after it),
# a selection that matches nothing, a program that lists no case; a case named by a person
# runs alone. It also sees that every entry of the suite has a time limit and that an
# entry's name in two programs fails.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tests=$(cd "${1:?usage: tests/harness/check.sh BUILD_DIR/tests}" && pwd)
program=$tests/harness_planted
runner=$root/tests/support/kk_test_entry.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/kk-harness-check.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The runner's files of a killed entry go with it.
export XDG_RUNTIME_DIR=$work
failed=0
if [ ! -f "$tests/harness_planted_suites.cmake" ]; then
  echo "check.sh: the planted program's entries are not written: build it (scripts/build.sh harness_planted)" >&2
  exit 1
fi

# The planted entries, the hang's limit short and the hang first of all.
mkdir "$work/planted" "$work/twice"
printf 'include([==[%s]==])\nset_tests_properties(planted_hang PROPERTIES TIMEOUT 3 COST 1000)\n' \
  "$tests/harness_planted_suites.cmake" >"$work/planted/CTestTestfile.cmake"
# The same program's entries read twice, as two programs with suites of one name.
printf 'include([==[%s]==])\ninclude([==[%s]==])\n' "$tests/harness_planted_suites.cmake" \
  "$tests/harness_planted_suites.cmake" >"$work/twice/CTestTestfile.cmake"

# check WHAT pass|fail COMMAND...: runs the command and checks its status; the lines
# that its output must and must not hold follow as has/lacks calls.
check() {
  what=$1
  want=$2
  shift 2
  "$@" >"$work/out" 2>&1
  local status=$?
  if { [ "$want" = pass ] && [ "$status" -ne 0 ]; } || { [ "$want" = fail ] && [ "$status" -eq 0 ]; }; then
    report "ended with status $status, where it should $want"
  fi
}
report() {
  echo "check.sh: $what: $1; its output:" >&2
  sed 's/^/    /' "$work/out" >&2
  failed=1
}
has() { grep -qE -- "$1" "$work/out" || report "no line matches '$1'"; }
lacks() { ! grep -qE -- "$1" "$work/out" || report "a line matches '$1'"; }
entries() { ctest --test-dir "$work/planted" --output-on-failure "$@"; }

# A case that ends its process with status 0, case 2 of 3: the entry fails and names it,
# and the case after it never ran.
check "a case that exits 0 in the middle of its suite" fail entries -R '^planted_exit$'
has 'the test program ended in case planted_exit\.second_exits_0, before the run of its cases had finished'
lacks 'RUN +\] planted_exit\.third_fails'
# Every way a case ends its process, under the entry's runner; by hand (no runner) the
# program itself sees all but _exit.
for way in exit underscore_exit quick_exit; do
  case=planted_ends/planted_end.the_program_in_a_case/$way
  check "a case that ends its program by $way" fail /bin/sh "$runner" "$program" --gtest_filter="$case"
  has "the test program ended in case $case, before the run of its cases had finished"
  if [ "$way" != underscore_exit ]; then
    check "a case that ends its program by $way, run by hand" fail "$program" --gtest_filter="$case"
    has "the test program ended in case $case, before the run of its cases had finished"
  fi
done

# A case that hangs fails its entry by the limit, and the next entry still runs.
check "a case that hangs" fail entries -j1 -R '^planted_hang$|^planted_params/planted_pick$'
has 'planted_hang \.+\*+Timeout'
has 'RUN +\] planted_hang\.waits_for_a_signal_that_never_comes'
has 'planted_params/planted_pick \.+ +Passed'

# Every entry of the suite has a limit of its own (the ones that stand for a program not
# built, or for a name in two programs, fail at once).
check "the suite's entries' time limits" pass python3 -c '
import json, sys
tests = json.load(sys.stdin)["tests"]
bare = [t["name"] for t in tests
        if not t["name"].endswith(("_NOT_BUILT", "_IN_TWO_PROGRAMS", "_LISTS_NO_CASE"))
        and not any(p["name"] == "TIMEOUT" for p in t.get("properties", []))]
print(len(tests), "entries;", "without a limit:", bare)
sys.exit(1 if bare or not tests else 0)' < <(ctest --test-dir "$tests/.." --show-only=json-v1)

# An entry's name in two programs: the second is an entry that fails and names both.
check "an entry's name in two programs" fail ctest --test-dir "$work/twice" --output-on-failure -R '^planted_exit_IN_TWO_PROGRAMS$'
has "the entry planted_exit is one of .*harness_planted and of .*harness_planted: give one of the two suites another name"

# A program that lists no case has no entry of its cases: it gets one that fails and names
# it, its listing's step ending well so that the build goes on, and the other entries of
# the run still run. Planted by its listing's environment: a static object's constructor
# that ends the program with status 0 (by exit, which the program's own watch may see
# first, and by _exit, which nothing in it sees), and a listing of no case, as a program
# that holds no TEST gives.
listed_empty() {
  local way=$1 selected=$2
  shift 2
  mkdir -p "$work/empty_$way"
  env "$@" cmake -D PROGRAM="$program" -D OUT="$work/empty_$way/suites.cmake" -D RUNNER="$runner" -D BOUND=60 \
    -P "$root/tests/support/kk_suite_tests.cmake" &&
    printf 'include([==[%s]==])\ninclude([==[%s]==])\n' "$work/empty_$way/suites.cmake" \
      "$tests/harness_planted_suites.cmake" >"$work/empty_$way/CTestTestfile.cmake" &&
    ctest --test-dir "$work/empty_$way" --output-on-failure -R "$selected"
}
check "a program that lists no case, the run going on" fail listed_empty no_case \
  '^(harness_planted_LISTS_NO_CASE|planted_params/planted_pick)$' GTEST_FILTER=no_such_case
has 'planted_params/planted_pick \.+ +Passed'
has '[0-9]+ - harness_planted_LISTS_NO_CASE \(Failed\)'
has "the test program [^ ]*harness_planted lists no case: it holds no TEST"
for way in exit underscore_exit; do
  check "a program that ends before its listing by $way" fail listed_empty "$way" '^harness_planted_LISTS_NO_CASE$' \
    KK_PLANTED_LISTING=$way
  has '[0-9]+ - harness_planted_LISTS_NO_CASE \(Failed\)'
  if [ "$way" = exit ]; then
    # The program's own watch may end it first, naming its main.
    has "the test program [^ ]*harness_planted (ended before gtest had listed its cases \(status 0\)|ended with status 1 while listing its cases)"
  else
    has "the test program [^ ]*harness_planted ended before gtest had listed its cases \(status 0\)"
  fi
done

# Selections, as ./test.sh makes them: one that matches nothing fails with the words that
# say how entries are named; a case's full name, with or without its parameter, runs that
# case alone, in the entries that hold it.
source "$root/tests/support/kk_test_selection.sh"
selected() {
  kk_test_select "$work/planted" "$@" && ctest --test-dir "$work/planted" -V "${kk_selection[@]}"
}
check "a selection that matches no entry and no case" fail selected -R 'no_such_entry'
has "no entry matches -R 'no_such_entry'\. An entry is a test program's suite"
check "a case's name that no program holds" fail selected -R 'planted_params/planted_pick.no_such_case/first'
has "no case is named 'planted_params/planted_pick\.no_such_case/first'"
check "a label that no entry has" fail selected -L no_such_label
has 'No tests were found'
check "a case named with its parameter" pass selected -R 'planted_params/planted_pick.one_case/second'
has 'RUN +\] planted_params/planted_pick\.one_case/second$'
lacks 'RUN +\] planted_params/planted_pick\.(one_case/first|one_case/firebird|other_case)'
check "a case named without its parameter" pass selected -R '^planted_params/planted_pick\.one_case$'
for param in first second firebird; do
  has "RUN +\] planted_params/planted_pick\.one_case/$param\$"
done
lacks 'RUN +\] planted_params/planted_pick\.other_case'
has 'Test +#[0-9]+: planted_params/planted_pick\.firebird '

[ "$failed" = 0 ] && echo "check.sh: every planted fault failed its run, naming its case"
exit "$failed"
