#!/bin/bash
# Runs the cases about file rights once more as an ordinary user (uid 65534, or
# $KK_TEST_USER_UID): root passes every permission check, so a check that only root
# passes would hide in the normal run. ./test.sh calls it after CTest when
# KK_TEST_USER_RUN=1 (.ci/run sets it), while its servers are still up: the servers'
# exports are inherited, and CI=true makes a database case whose server is not up fail.
#   scripts/user-tests.sh BUILD_DIR
#
# The cases are chosen by their suite's name (docs/testing.md): every case of every test
# program that CTest runs whose suite name ends in "Rights" or "_rights". Such a case
# runs as root and as the user; a case that skips here fails the run, since it would
# check nothing as the user.
#
# The user gets a temporary folder of its own (home, TMPDIR and runtime folder). The
# test programs, the leak suppressions and the MariaDB server's ODBC driver list
# ($ODBCSYSINI) are copied into it and used from there, so the run does not depend on
# the rights of the clone and of the folders above it (a clone made by root may lie in
# a folder no other user can enter) or of the servers' folders; nothing in the tree is
# changed. Each program runs as a CTest entry runs it (tests/support/kk_test_entry.sh),
# so that one that ends before its run of cases has finished fails and names the case.
# Ends with status 1 when a case fails or skips, or when no case is chosen.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: scripts/user-tests.sh BUILD_DIR}
uid=${KK_TEST_USER_UID:-65534}
filter='*Rights.*:*_rights.*'

if [ "$(id -u)" != 0 ]; then
  echo "user-tests.sh: needs root, to run the cases as uid $uid" >&2
  exit 1
fi
# The programs CTest runs: each has the file of its suites' tests beside it.
programs=()
for listing in "$build"/tests/*_suites.cmake; do
  [ -e "$listing" ] || continue
  program=$(basename "$listing")
  program=${program%_suites.cmake}
  [ -x "$build/tests/$program" ] && programs+=("$program")
done
folder=$(mktemp -d "${TMPDIR:-/tmp}/kk-user-tests.XXXXXX")
trap 'rm -rf "$folder"' EXIT
mkdir -m 700 "$folder/home" "$folder/xdg"
mkdir -m 755 "$folder/bin"
cp tests/support/lsan.supp tests/support/kk_test_entry.sh "$folder/bin/"
# The server's private ODBC driver list lies in its own closed folder.
odbc=()
if [ -n "${ODBCSYSINI:-}" ]; then
  mkdir -m 755 "$folder/odbc"
  cp "$ODBCSYSINI"/*.ini "$folder/odbc/"
  chmod 644 "$folder/odbc/"*.ini
  odbc=(ODBCSYSINI="$folder/odbc")
fi
chown -R "$uid:$uid" "$folder/home" "$folder/xdg"
chmod 755 "$folder"

# The count of gtest's summary line "[  WORD  ] N test(s)...", 0 where it has none.
summary_count() {
  sed -n "s/^\[  $1 *\] \([0-9]*\) tests\?[,.].*/\1/p" "$folder/out.txt" | tail -n1 | grep . || echo 0
}

status=0
chosen=0
passed=0
failed=0
skipped=0
for program in "${programs[@]}"; do
  cp "$build/tests/$program" "$folder/bin/$program"
  chmod 755 "$folder/bin/$program"
  cases=$("$folder/bin/$program" --gtest_list_tests --gtest_filter="$filter" 2>/dev/null | grep -c '^  ' || true)
  if [ "$cases" -eq 0 ]; then
    rm -f "$folder/bin/$program"
    continue
  fi
  chosen=$((chosen + cases))
  echo "user-tests.sh: $program, $cases case(s) of the suites *Rights and *_rights, as uid $uid" >&2
  result=0
  setpriv --reuid="$uid" --regid="$uid" --clear-groups \
    env -u KK_TEST_CASES HOME="$folder/home" TMPDIR="$folder/home" XDG_RUNTIME_DIR="$folder/xdg" CI=true "${odbc[@]}" \
    LSAN_OPTIONS="suppressions=$folder/bin/lsan.supp:print_suppressions=0" \
    /bin/sh "$folder/bin/kk_test_entry.sh" "$folder/bin/$program" --gtest_filter="$filter" >"$folder/out.txt" 2>&1 ||
    result=$?
  passed_here=$(summary_count PASSED)
  failed_here=$(summary_count FAILED)
  skipped_here=$(summary_count SKIPPED)
  # A program that ended before its summary, or failed after it, counts as one failure.
  if ! grep -q '^\[  PASSED  \]' "$folder/out.txt" || { [ "$result" -ne 0 ] && [ "$failed_here" -eq 0 ]; }; then
    failed_here=$((failed_here + 1))
  fi
  # The program's own lines only where something is wrong; the counts in any case.
  if [ "$failed_here" -gt 0 ] || [ "$skipped_here" -gt 0 ]; then
    cat "$folder/out.txt" >&2
    status=1
  fi
  if [ "$skipped_here" -gt 0 ]; then
    echo "user-tests.sh: $program: $skipped_here case(s) skipped as uid $uid; a case of these suites runs as" \
      "an ordinary user too (docs/testing.md)" >&2
  fi
  passed=$((passed + passed_here))
  failed=$((failed + failed_here))
  skipped=$((skipped + skipped_here))
  rm -f "$folder/bin/$program"
done
if [ "$chosen" -eq 0 ]; then
  echo "user-tests.sh: no test program in $build/tests has a case of a suite *Rights or *_rights" >&2
  status=1
fi
echo "user-tests: $passed passed, $failed failed, $skipped skipped"
exit "$status"
