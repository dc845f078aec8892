#!/bin/bash
# Builds the benchmarks under bench/ in Release (or $KK_BENCH_BUILD_TYPE) into build-bench
# (or $KK_BENCH_BUILD_DIR), with $CMAKE_BUILD_PARALLEL_LEVEL jobs when set, and
# runs them with the given Google Benchmark options (default: five repetitions), ending
# with one table of the speed rows: each row's figure, its ratio against its reference,
# the aim and whether the ratio meets it. The programs that load data (bench_sql,
# bench_insert_file) run against throwaway test servers: a PostgreSQL of its own
# (scripts/pg-start.sh, in a fresh folder, on a free port or $KK_TEST_PG_PORT) and a
# MariaDB of its own (scripts/mariadb-start.sh, in a fresh folder, on port 3306), stopped
# again, pass or fail; nothing is started when no selected program needs them.
#   scripts/bench.sh
#   scripts/bench.sh --only=section_loop,window
#   scripts/bench.sh --benchmark_filter=one_row --only=sql
#   scripts/bench.sh --servers=/path/servers.env --only=insert_file
# --only=NAME[,NAME...] runs the programs bench_NAME alone. --servers=FILE uses servers
# that are already running instead: FILE holds the exports that the start scripts print.
# A program that is not built (no such target, or its build failed) or that fails shows
# as missing rows; the script goes on with the others.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KK_BENCH_BUILD_DIR:-build-bench}

# The rows of the table, one a line: the key a program prints its row under
# (kk_bench_row in bench/kk_bench_reporter.h), the program, what the row measures.
rows='
insert_file/postgresql|bench_insert_file|INSERT_FILE 100,000 rows, PostgreSQL, against 1,000-row INSERTs
insert_file/mariadb|bench_insert_file|INSERT_FILE 100,000 rows, MariaDB, against 1,000-row INSERTs
compile|bench_compile|compile 10,000 / 100,000 lines
compile_fuzz|bench_compile|the 305-byte REPEAT=502 input
section_loop|bench_section_loop|section loop SET, COMPUTE, IF, BACK against Python
window_repaint|bench_window|repaint of an 80x25 form full of text against 25 drawText runs
key_to_repaint|bench_window|key press to its repaint
name_value_pairs|bench_command_line|20,000 NAME=VALUE pairs on the command line
hostile_json|bench_hostile_sizes|a 10 MB JSON string of backslashes
hostile_language|bench_hostile_sizes|a language file of 1,000,000 entries
hostile_settings|bench_hostile_sizes|a 10 MB settings line
'
# Programs run in this order; bench_sql has no row of the table but runs as before.
all_programs=(bench_sql bench_insert_file bench_sql_file bench_compile bench_command_line bench_hostile_sizes bench_section_loop
  bench_window)
server_programs=" bench_sql bench_insert_file bench_sql_file "

servers=
only=
args=()
for arg in "$@"; do
  case $arg in
    --servers=*) servers=${arg#--servers=} ;;
    --only=*) only=${arg#--only=} ;;
    *) args+=("$arg") ;;
  esac
done
programs=("${all_programs[@]}")
if [ -n "$only" ]; then
  programs=()
  IFS=, read -ra names <<<"$only"
  for name in "${names[@]}"; do
    case " ${all_programs[*]} " in
      *" bench_$name "*) programs+=("bench_$name") ;;
      *) echo "bench: no program bench_$name (known: ${all_programs[*]})" >&2; exit 2 ;;
    esac
  done
fi

cmake -S . -B "$build" -DKK_BENCH=ON -DCMAKE_BUILD_TYPE="${KK_BENCH_BUILD_TYPE:-Release}" >/dev/null
built=()
for program in "${programs[@]}"; do
  if cmake --build "$build" --target "$program" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" \
    >"$build/$program.build.log" 2>&1; then
    built+=("$program")
  else
    echo "bench: $program is not built (see $build/$program.build.log)" >&2
  fi
done

found=$(mktemp)
started=
cleanup() {
  rm -f "$found"
  [ -z "$started" ] || stop_servers
}
trap cleanup EXIT

need_servers=
for program in "${built[@]}"; do
  case $server_programs in *" $program "*) need_servers=1 ;; esac
done
if [ -n "$need_servers" ]; then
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
    # The starts name the test system's logins with the password program.
    cmake --build "$build" --target kxpassword -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" \
      >"$build/kxpassword.build.log" 2>&1 ||
      { echo "bench: kxpassword is not built (see $build/kxpassword.build.log)" >&2; exit 1; }
    kxpassword=$build/kxpassword
    [[ $kxpassword == /* ]] || kxpassword=$PWD/$kxpassword
    started=1
    # Assigned first: a failed start then ends the script, which eval alone would not.
    exports=$(KK_PASSWORD_PROGRAM=$kxpassword scripts/pg-start.sh)
    eval "$exports"
    exports=$(KK_PASSWORD_PROGRAM=$kxpassword scripts/mariadb-start.sh)
    eval "$exports"
  fi
fi

[ ${#args[@]} -gt 0 ] || args=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=false)
for program in "${built[@]}"; do
  # The program's own output is shown as it runs; its rows are kept for the table.
  output=$build/$program.out
  "$build/bench/$program" "${args[@]}" | tee "$output" | grep -v '^kk-bench-row' ||
    echo "bench: $program failed" >&2
  grep '^kk-bench-row' "$output" >>"$found" || true
done

echo
echo "| What | Figure | Ratio | Aim | Met |"
echo "|---|---|---|---|---|"
while IFS='|' read -r key program what; do
  [ -n "$key" ] || continue
  case " ${programs[*]} " in *" $program "*) ;; *) continue ;; esac
  line=$(awk -F'\t' -v key="$key" '$2 == key { row = $0 } END { print row }' "$found")
  if [ -n "$line" ]; then
    IFS=$'\t' read -r _ _ figure ratio aim met <<<"$line"
    echo "| $what | $figure | $ratio | $aim | $met |"
  else
    echo "| $what | missing ($program) | - | - | - |"
  fi
done <<<"$rows"
