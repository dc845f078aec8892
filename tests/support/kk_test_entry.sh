#!/bin/sh
# Runs a test program as a CTest entry does:
#   kk_test_entry.sh PROGRAM --gtest_filter=FILTER
# and ends with its status, or with 1 when the program ended before its run of cases had
# finished: a case that ends the process (exit, _exit, quick_exit) or a main that returns
# before its run would otherwise pass with the status it gave. gtest makes the file
# TEST_PREMATURE_EXIT_FILE at the start of its run and removes it at its normal end; the
# test main (tests/support/kk_test_run.h) writes into it the case that is running. The
# file is made here first, so that a program that never starts its run is caught too.
#
# KK_TEST_CASES (full case names, ':' between them) narrows the run to those of its cases
# that the entry's filter holds: ./test.sh sets it to run one case named by a person.
program=$1
filter=${2#--gtest_filter=}
if [ -n "${KK_TEST_CASES:-}" ]; then
  # gtest's filter: patterns with * and ?, ':' between them, those after a '-' left out;
  # a shell's case pattern matches as gtest's does (a '*' takes '/' and '.' too).
  positive=${filter%%-*}
  negative=
  case $filter in *-*) negative=${filter#*-} ;; esac
  chosen=
  old_ifs=$IFS
  IFS=:
  set -f      # the patterns are not file names
  for name in $KK_TEST_CASES; do
    held=
    for pattern in $positive; do
      # shellcheck disable=SC2254
      case $name in $pattern) held=1 ;; esac
    done
    for pattern in $negative; do
      # shellcheck disable=SC2254
      case $name in $pattern) held= ;; esac
    done
    [ -n "$held" ] && chosen=$chosen${chosen:+:}$name
  done
  IFS=$old_ifs
  set +f
  if [ -z "$chosen" ]; then
    echo "kk_test_entry.sh: none of the cases $KK_TEST_CASES is a case of this entry ($filter)" >&2
    exit 1
  fi
  filter=$chosen
fi
running=${XDG_RUNTIME_DIR:-${TMPDIR:-/tmp}}/kk-test-entry.$$
: >"$running" || exit 1
TEST_PREMATURE_EXIT_FILE=$running "$program" --gtest_filter="$filter"
status=$?
if [ -e "$running" ]; then
  where=
  read -r where <"$running"
  case $where in
    '') where="in its main" ;;
    0) where="at the start of its run" ;;
  esac
  echo "[  FAILED  ] the test program ended $where, before the run of its cases had finished (status $status)" >&2
  rm -f "$running"
  [ "$status" -eq 0 ] && status=1
fi
exit "$status"
