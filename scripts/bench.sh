#!/bin/bash
# Runs the SQL benchmark against a throwaway PostgreSQL: starts the test server
# (scripts/pg-start.sh), builds bench_sql in Release into build-bench (or
# $KK_BENCH_BUILD_DIR), runs it with the given Google Benchmark options (default: five
# repetitions), and stops the server again, pass or fail.
#   scripts/bench.sh
#   scripts/bench.sh --benchmark_filter=one_row
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KK_BENCH_BUILD_DIR:-build-bench}

cmake -S . -B "$build" -DKK_BENCH=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target bench_sql -j"$(nproc)" >/dev/null

trap 'scripts/pg-stop.sh' EXIT
eval "$(scripts/pg-start.sh)"

[ $# -gt 0 ] || set -- --benchmark_repetitions=5 --benchmark_report_aggregates_only=false
"$build/bench/bench_sql" "$@"
