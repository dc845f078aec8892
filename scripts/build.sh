#!/bin/bash
# Configures and builds the project into the folder that scripts/build-dir.sh names
# (build/, build-sanitize/ with KK_SANITIZE=ON, or $KK_BUILD_DIR). Two builds of one
# folder at the same time would spoil each other: the second waits for the first.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(scripts/build-dir.sh)
sanitize=$(scripts/build-dir.sh --sanitize)
jobs=$(nproc)
mkdir -p "$build"
exec {build_lock}>"$build/.kk-build.lock"
if ! flock -n "$build_lock"; then
  echo "build.sh: waiting for another build in $build to end" >&2
  flock "$build_lock"
fi
cached=$(sed -n 's/^KK_SANITIZE:BOOL=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
if [ ! -f "$build/CMakeCache.txt" ] || [ "$cached" != "$sanitize" ]; then
  cmake -S . -B "$build" -DKK_SANITIZE="$sanitize" >/dev/null
fi
cmake --build "$build" -j"$jobs" -- --no-print-directory | grep -Ev '^\[ *[0-9]+%\]|^Scanning|^Consolidate' || true
# grep above swallows the build's status: check it again (cheap when up to date).
cmake --build "$build" -j"$jobs" >/dev/null
