#!/bin/bash
# Configures and builds the project into the folder that scripts/build-dir.sh names
# (build/, build-sanitize/ with KK_SANITIZE=ON, or $KK_BUILD_DIR): every target, or only
# the targets named (scripts/build.sh programs builds kxmenu, kxroot and kxpassword).
# CMAKE_BUILD_PARALLEL_LEVEL sets the number of compiler jobs (default: one per
# processor and one more). Two builds of one folder at the
# same time would spoil each other: the second waits for the first.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(scripts/build-dir.sh)
sanitize=$(scripts/build-dir.sh --sanitize)
# One job more than the processors: the steps that run alone (a target's precompiled
# header, a link, the listing of a program's cases) would otherwise leave one idle.
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(($(nproc) + 1))}
[[ $jobs =~ ^[1-9][0-9]*$ ]] || {
  echo "build.sh: CMAKE_BUILD_PARALLEL_LEVEL is a number of jobs, not '$jobs'" >&2
  exit 1
}
targets=()
for t in "$@"; do targets+=(--target "$t"); done
mkdir -p "$build"
exec {build_lock}>"$build/.kk-build.lock"
if ! flock -n "$build_lock"; then
  echo "build.sh: waiting for another build in $build to end" >&2
  flock "$build_lock"
fi
# The sanitizer build is made with clang, which builds the instrumented code in under
# half the time GCC takes; the plain build keeps GCC. A folder configured with another
# compiler is configured anew.
compiler=()
if [ "$sanitize" = ON ] && wanted=$(command -v clang++); then
  compiler=(-DCMAKE_CXX_COMPILER="$wanted")
  configured=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
  if [ -n "$configured" ] && [ "$(readlink -f "$configured")" != "$(readlink -f "$wanted")" ]; then
    echo "build.sh: $build was configured with $configured: configuring it anew with $wanted" >&2
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
  fi
fi
cached=$(sed -n 's/^KK_SANITIZE:BOOL=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
# A changed CMakeLists.txt is read again first, so that a target it has just added can
# be named.
stamp=$build/CMakeFiles/Makefile.cmake
changed=$(find . -path ./build -prune -o -path "./build-*" -prune -o -name CMakeLists.txt -newer "$stamp" -print \
  2>/dev/null | head -n1 || true)
# So is a tree where a target asked for is unknown: a test folder added since, which
# CMake's listing of the files finds only when it runs.
for t in "$@"; do
  grep -q "^${t//./\\.}:" "$build/Makefile" 2>/dev/null || changed=$t
done
if [ ! -f "$build/CMakeCache.txt" ] || [ "$cached" != "$sanitize" ] || [ ! -f "$stamp" ] || [ -n "$changed" ]; then
  echo "build.sh: configuring $build (KK_SANITIZE=$sanitize)" >&2
  cmake -S . -B "$build" -DKK_SANITIZE="$sanitize" "${compiler[@]}" >/dev/null
fi
echo "build.sh: building ${*:-every target} in $build with $jobs jobs" >&2
# The compiler's progress stays: a line per file with the share done. Only make's own
# bookkeeping lines go.
set +e
cmake --build "$build" -j"$jobs" "${targets[@]}" -- --no-print-directory |
  grep --line-buffered -Ev '^Scanning dependencies|^Consolidate compiler'
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
  echo "build.sh: the build failed" >&2
  exit "$status"
fi
echo "build.sh: built ${*:-every target}" >&2
