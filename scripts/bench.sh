#!/bin/bash
# Runs the benchmarks against throwaway test servers: starts a PostgreSQL of its own
# (scripts/pg-start.sh, in a fresh folder, on a free port or $KK_TEST_PG_PORT) and a
# MariaDB of its own (scripts/mariadb-start.sh, in a fresh folder, on port 3306), builds
# bench_sql and bench_insert_file in Release into build-bench (or $KK_BENCH_BUILD_DIR),
# runs them with the given Google Benchmark options (default: five repetitions), and
# stops both servers again, pass or fail.
#   scripts/bench.sh
#   scripts/bench.sh --benchmark_filter=one_row
#   scripts/bench.sh --only=insert_file
#   scripts/bench.sh --servers=/path/servers.env --only=insert_file
# --only=sql or --only=insert_file runs one of the two programs. --servers=FILE uses
# servers that are already running instead: FILE holds the exports that the start
# scripts print; nothing is started or stopped then.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KK_BENCH_BUILD_DIR:-build-bench}

servers=
only=
args=()
for arg in "$@"; do
  case $arg in
    --servers=*) servers=${arg#--servers=} ;;
    --only=sql | --only=insert_file) only=${arg#--only=} ;;
    --only=*) echo "bench: --only takes sql or insert_file" >&2; exit 2 ;;
    *) args+=("$arg") ;;
  esac
done
programs=(bench_sql bench_insert_file)
[ -z "$only" ] || programs=("bench_$only")

cmake -S . -B "$build" -DKK_BENCH=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target "${programs[@]}" -j"$(nproc)" >/dev/null

if [ -n "$servers" ]; then
  [ -r "$servers" ] || { echo "bench: cannot read $servers" >&2; exit 2; }
  # shellcheck disable=SC1090
  source "$servers"
else
  # Server folders of their own, whatever KK_TEST_PG_DIR or KK_TEST_MARIADB_DIR the
  # shell may hold; each stop script touches only the server its start recorded there.
  KK_TEST_PG_DIR=$(mktemp -d "${TMPDIR:-/tmp}/kk-bench-pg.XXXXXX")
  KK_TEST_MARIADB_DIR=$(mktemp -d "${TMPDIR:-/tmp}/kk-bench-mariadb.XXXXXX")
  export KK_TEST_PG_DIR KK_TEST_MARIADB_DIR
  # A folder whose start failed early carries no mark and is only removed.
  stop_servers() {
    [ ! -e "$KK_TEST_PG_DIR/kk-test-server" ] || scripts/pg-stop.sh || true
    [ ! -e "$KK_TEST_MARIADB_DIR/kk-test-server" ] || scripts/mariadb-stop.sh || true
    rmdir "$KK_TEST_PG_DIR" "$KK_TEST_MARIADB_DIR" 2>/dev/null || true
  }
  trap stop_servers EXIT
  # Assigned first: a failed start then ends the script, which eval alone would not.
  exports=$(scripts/pg-start.sh)
  eval "$exports"
  exports=$(scripts/mariadb-start.sh)
  eval "$exports"
fi

[ ${#args[@]} -gt 0 ] || args=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=false)
for program in "${programs[@]}"; do
  "$build/bench/$program" "${args[@]}"
done
