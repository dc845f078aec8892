#!/bin/bash
# Sets up, builds, starts test database servers of its own and runs every test; prints
# CTest's summary and exits with its status. The servers are stopped again, pass or fail.
#   ./test.sh [ctest options]       plain build in build/
#   KK_SANITIZE=ON ./test.sh        AddressSanitizer and UBSan build in build-sanitize/
# KK_BUILD_DIR chooses another build folder (scripts/build-dir.sh).
#
# Each run keeps its servers, their data, the ODBC driver list and the runtime folder in
# a temporary folder of its own and stops only the servers it started. PostgreSQL gets a
# free port of its own. MariaDB has to listen on 127.0.0.1:3306, so runs take turns on it
# through a lock ($KK_TEST_LOCK_FILE, default /tmp/kk-test-3306.net<id>.lock, one for
# each network namespace): a run waits for the one that holds it, at most
# $KK_TEST_LOCK_WAIT seconds (default 3600), and fails at once when some other program
# holds the port. docs/testing.md tells more.
#
# A selection that chooses no entry fails the run and says how entries are named; -R with
# the full name of a case ("suite.case", "prefix/suite.case/parameter") runs that case
# alone (tests/support/kk_test_selection.sh). Every entry has a time limit
# (tests/CMakeLists.txt, KK_TEST_BOUND): a case that hangs fails its entry, and the run
# goes on.
set -euo pipefail
cd "$(dirname "$0")"
here=$(pwd)
t0=$SECONDS

scripts/setup.sh
t_setup=$SECONDS
build=$(scripts/build-dir.sh)
sanitize=$(scripts/build-dir.sh --sanitize)
# Port 3306 is one per network namespace: runs in namespaces of their own never wait for
# each other.
netns=$(readlink /proc/self/ns/net 2>/dev/null | tr -cd '0-9' || true)
lock_file=${KK_TEST_LOCK_FILE:-/tmp/kk-test-3306${netns:+.net$netns}.lock}
lock_wait=${KK_TEST_LOCK_WAIT:-3600}

run=$(mktemp -d "${TMPDIR:-/tmp}/kk-test-run.XXXXXX")
chmod 711 "$run"                 # the server accounts reach their folders inside it
pg_dir=$run/pg
mariadb_dir=$run/mariadb
lock_fd=

# Every program started while the lock is held gets the lock's descriptor closed: a
# server that kept it would hold the port's turn after this run has ended.
unlocked() {
  if [ -n "$lock_fd" ]; then "$@" {lock_fd}>&-; else "$@"; fi
}

stop_servers() {
  local status=$?
  trap - EXIT INT TERM
  KK_TEST_MARIADB_DIR=$mariadb_dir unlocked scripts/mariadb-stop.sh || status=1
  if [ -n "$lock_fd" ]; then
    exec {lock_fd}>&-
    lock_fd=
  fi
  KK_TEST_PG_DIR=$pg_dir scripts/pg-stop.sh || status=1
  rm -rf "$run"
  exit "$status"
}
trap stop_servers EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The same environment for the build (its test discovery runs the test programs) and
# for the tests.
unset DISPLAY
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=$run/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"
if [ "$sanitize" = ON ]; then
  # Leak detection stays on; tests/support/lsan.supp names the leaks of code outside the
  # project. A UBSan report ends the program (the build also makes it fatal).
  export ASAN_OPTIONS=detect_leaks=1:strict_init_order=1:detect_stack_use_after_return=1
  export LSAN_OPTIONS=suppressions=$here/tests/support/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi

scripts/build.sh
t_build=$SECONDS
# Before the servers: a selection that chooses nothing fails at once.
source tests/support/kk_test_selection.sh
kk_test_select "$build" "$@" || exit 1

port_busy() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
# The lock file names the run that holds it, for the message of a run that waits.
exec {lock_fd}>>"$lock_file"
if ! flock -n "$lock_fd"; then
  holder=$(cat "$lock_file" 2>/dev/null || true)
  echo "test.sh: waiting up to $lock_wait s for the test run that holds 127.0.0.1:3306 (${holder:-unknown})" >&2
  if ! flock -w "$lock_wait" "$lock_fd"; then
    echo "test.sh: gave up after $lock_wait s waiting for the test run that holds 127.0.0.1:3306" \
      "(${holder:-unknown}); KK_TEST_LOCK_WAIT sets the bound" >&2
    exit 1
  fi
fi
echo "run of $here, pid $$, since $(date '+%F %T')" >"$lock_file"
if port_busy 3306; then
  echo "test.sh: 127.0.0.1:3306 is held by $(scripts/port-holder.sh 3306), which is no test run of this project;" \
    "the test MariaDB must listen there (stop that program, or run the tests in a network namespace of their own)" >&2
  exit 1
fi
t_lock=$SECONDS

# Each start script prints the exports the tests need: the PostgreSQL port (PGPORT), the
# private ODBC driver list (ODBCSYSINI), the host (KK_TEST_DB_HOST), the server folders
# and the markers that the servers are up (KK_TEST_PG_UP, KK_TEST_MARIADB_UP), which
# tests/support/kk_test_db reads. Assigned first so that a failed start stops this script.
pg_exports=$(KK_TEST_PG_DIR=$pg_dir unlocked scripts/pg-start.sh)
eval "$pg_exports"
mariadb_exports=$(KK_TEST_MARIADB_DIR=$mariadb_dir unlocked scripts/mariadb-start.sh)
eval "$mariadb_exports"
t_servers=$SECONDS

# The entries spend most of their time waiting, not computing: on the servers, on CTest's
# locks, on a peer's pauses, on a window's timers. With one job more than the processors
# the processors stood idle half the time; four jobs a processor keep them busy (more
# gave nothing on 2 cores). On a large machine the longest entries set the run's length
# and more jobs only cost memory, so 32 at most: the test servers then see well under 30
# sessions at once, far below the 100 of PostgreSQL and the 151 of MariaDB that
# scripts/pg-start.sh and mariadb-start.sh leave as they are, and the processes of a
# sanitizer run hold some 5 GiB at once.
# (CTest's --test-load would read the machine's load, which other work on a shared
# machine makes as well, and so hold the tests back where their processors are free.)
jobs_per_processor=4
jobs_bound=32
test_jobs() {
  local jobs=$(($(nproc) * jobs_per_processor))
  echo $((jobs < jobs_bound ? jobs : jobs_bound))
}

# CTest goes on with the other tests after a Ctrl-C: run in the background, so that an
# interrupt reaches this script's trap at once, which ends CTest before the servers.
status=0
stopped_by=
ctest --test-dir "$build" -j"$(test_jobs)" --output-on-failure "${kk_selection[@]}" {lock_fd}>&- &
ctest_pid=$!
trap 'stopped_by=130; kill -TERM "$ctest_pid" 2>/dev/null' INT
trap 'stopped_by=143; kill -TERM "$ctest_pid" 2>/dev/null' TERM
wait "$ctest_pid" || status=$?
if [ -n "$stopped_by" ]; then
  wait "$ctest_pid" 2>/dev/null || true
  exit "$stopped_by"
fi
trap 'exit 130' INT
trap 'exit 143' TERM
# Root passes every permission check: the cases about file rights run once more as an
# ordinary user, while the servers are up.
t_ctest=$SECONDS
times="set-up $((t_setup - t0)) s, build $((t_build - t_setup)) s, wait for 3306 $((t_lock - t_build)) s"
times+=", servers $((t_servers - t_lock)) s, tests $((t_ctest - t_servers)) s"
if [ "${KK_TEST_USER_RUN:-}" = 1 ]; then
  unlocked scripts/user-tests.sh "$build" || status=1
  times+=", as a user $((SECONDS - t_ctest)) s"
fi
echo "test.sh: $times" >&2
exit "$status"
