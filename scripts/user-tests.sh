#!/bin/bash
# Runs the cases about file rights once more as an ordinary user (uid 65534, or
# $KK_TEST_USER_UID): root passes every permission check, so a check that only root
# passes would hide in the normal run. ./test.sh calls it after CTest when
# KK_TEST_USER_RUN=1 (.ci/run sets it), while its servers are still up: the servers'
# exports are inherited, and CI=true makes a database case whose server is not up fail.
#   scripts/user-tests.sh BUILD_DIR
#
# The user gets a temporary folder of its own (home, TMPDIR and runtime folder). The
# test programs, the leak suppressions and the MariaDB server's ODBC driver list
# ($ODBCSYSINI) are copied into it and used from there, so the run does not depend on
# the rights of the clone and of the folders above it (a clone made by root may lie in
# a folder no other user can enter) or of the servers' folders; nothing in the tree is
# changed. Ends with status 1 when a case fails or a filter selects no case.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: scripts/user-tests.sh BUILD_DIR}
uid=${KK_TEST_USER_UID:-65534}

# Test program and the cases it runs as the user (a gtest filter).
cases=(
  "core FileRights.*:ZipRights.*:ZipEntry.AnExistingArchiveIsReplacedOnlyByAWholePack"
  "section *sqlfile_rights*:sqlfile_statements.a_replaced_file_keeps_its_link_and_permissions"
)

if [ "$(id -u)" != 0 ]; then
  echo "user-tests.sh: needs root, to run the cases as uid $uid" >&2
  exit 1
fi
folder=$(mktemp -d "${TMPDIR:-/tmp}/kk-user-tests.XXXXXX")
trap 'rm -rf "$folder"' EXIT
mkdir -m 700 "$folder/home" "$folder/xdg"
mkdir -m 755 "$folder/bin"
cp tests/support/lsan.supp "$folder/bin/"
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

status=0
passed=0
failed=0
for entry in "${cases[@]}"; do
  program=${entry%% *}
  filter=${entry#* }
  cp "$build/tests/$program" "$folder/bin/$program"
  chmod 755 "$folder/bin/$program"
  # A renamed case would leave the filter empty and the run green.
  if ! "$folder/bin/$program" --gtest_list_tests --gtest_filter="$filter" | grep -q '^  '; then
    echo "user-tests.sh: $program selects no case with $filter" >&2
    status=1
    failed=$((failed + 1))
    continue
  fi
  echo "user-tests.sh: $program --gtest_filter=$filter as uid $uid" >&2
  # The program's own lines only where it fails; the counts in any case.
  result=0
  setpriv --reuid="$uid" --regid="$uid" --clear-groups \
    env HOME="$folder/home" TMPDIR="$folder/home" XDG_RUNTIME_DIR="$folder/xdg" CI=true "${odbc[@]}" \
    LSAN_OPTIONS="suppressions=$folder/bin/lsan.supp:print_suppressions=0" \
    "$folder/bin/$program" --gtest_filter="$filter" >"$folder/out.txt" 2>&1 || result=$?
  ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests\? from .* ran\..*/\1/p' "$folder/out.txt" | tail -n1)
  failed_here=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\?, listed below:.*/\1/p' "$folder/out.txt" | tail -n1)
  failed_here=${failed_here:-0}
  if [ "$result" -ne 0 ]; then
    cat "$folder/out.txt" >&2
    status=1
    # A program that ended before its summary counts as one failure.
    [ "$failed_here" -gt 0 ] || failed_here=1
  fi
  passed=$((passed + ${ran:-0} - failed_here))
  failed=$((failed + failed_here))
  rm -f "$folder/bin/$program"
done
echo "user-tests: $passed passed, $failed failed"
exit "$status"
