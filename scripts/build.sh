#!/bin/bash
# Configures and builds the project into build/ (or the folder given as $KK_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KK_BUILD_DIR:-build}
jobs=$(nproc)
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"$jobs" -- --no-print-directory | grep -Ev '^\[ *[0-9]+%\]|^Scanning|^Consolidate' || true
# grep above swallows the build's status: check it again (cheap when up to date).
cmake --build "$build" -j"$jobs" >/dev/null
