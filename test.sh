#!/bin/bash
# Sets up, builds, starts the test database servers and runs every test; prints CTest's
# summary and exits with its status. The servers are stopped again, pass or fail.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh
unset DISPLAY
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}

stop_servers() {
  local status=$?
  scripts/mariadb-stop.sh || status=1
  scripts/pg-stop.sh || status=1
  exit "$status"
}
trap stop_servers EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# Each start script prints the exports the tests need: the PostgreSQL port (PGPORT), the
# private ODBC driver list (ODBCSYSINI), the host (KK_TEST_DB_HOST) and the markers that
# the servers are up (KK_TEST_PG_UP, KK_TEST_MARIADB_UP), which tests/support/kk_test_db
# reads. Assigned first so that a failed start stops this script.
pg_exports=$(scripts/pg-start.sh)
eval "$pg_exports"
mariadb_exports=$(scripts/mariadb-start.sh)
eval "$mariadb_exports"

ctest --test-dir "${KK_BUILD_DIR:-build}" -j"$(nproc)" --output-on-failure "$@"
