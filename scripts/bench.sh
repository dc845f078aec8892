#!/bin/bash
# Runs the SQL benchmark against a throwaway PostgreSQL: starts a test server of its own
# (scripts/pg-start.sh, in a fresh folder, on a free port or $KK_TEST_PG_PORT), builds
# bench_sql in Release into build-bench (or $KK_BENCH_BUILD_DIR), runs it with the given
# Google Benchmark options (default: five repetitions), and stops the server again, pass
# or fail.
#   scripts/bench.sh
#   scripts/bench.sh --benchmark_filter=one_row
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KK_BENCH_BUILD_DIR:-build-bench}

cmake -S . -B "$build" -DKK_BENCH=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target bench_sql -j"$(nproc)" >/dev/null

# A server folder of its own, whatever KK_TEST_PG_DIR the shell may hold.
KK_TEST_PG_DIR=$(mktemp -d "${TMPDIR:-/tmp}/kk-bench-pg.XXXXXX")
export KK_TEST_PG_DIR
trap 'scripts/pg-stop.sh' EXIT
eval "$(scripts/pg-start.sh)"

[ $# -gt 0 ] || set -- --benchmark_repetitions=5 --benchmark_report_aggregates_only=false
"$build/bench/bench_sql" "$@"
