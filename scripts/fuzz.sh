#!/bin/bash
# Fuzzes the program text compiler for a given time: builds the fuzz target with clang
# into build-fuzz/ (-DKK_FUZZ=ON), runs it on the kept corpus and the fixture programs,
# and keeps what it found in tests/fuzz/corpus: every input that crashed, hung, leaked
# or tripped a sanitizer (crash-*, timeout-*, leak-*, oom-*) and the inputs that reach
# new code (merged, so the folder stays small). Commit that folder: the test
# program_fuzz_corpus compiles every file of it in the ordinary suite.
#   scripts/fuzz.sh [seconds, default 60] [further libFuzzer options]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
build=$root/build-fuzz
corpus=$root/tests/fuzz/corpus
seeds=$root/tests/fixtures/programs
work=$build/work-corpus

if ! command -v clang++ >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends clang >/dev/null
fi

cmake -S "$root" -B "$build" -DKK_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" --target compile_fuzz -j"${KK_FUZZ_JOBS:-4}" >/dev/null
mkdir -p "$corpus" "$work"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/fuzz/lsan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
"$build/tests/fuzz/compile_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
  -dict="$root/tests/fuzz/program.dict" -artifact_prefix="$corpus/" -print_final_stats=1 "$@" \
  "$work" "$corpus" "$seeds" || status=$?
# The inputs that reach code the kept corpus does not.
"$build/tests/fuzz/compile_fuzz" -merge=1 -dict="$root/tests/fuzz/program.dict" "$corpus" "$work" >/dev/null 2>&1 ||
  true
exit $status
