#!/bin/bash
# Sets up, builds and runs every test; prints CTest's summary and exits with its status.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh
unset DISPLAY
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
ctest --test-dir "${KK_BUILD_DIR:-build}" -j"$(nproc)" --output-on-failure "$@"
