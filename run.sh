#!/bin/bash
# Sets up, builds and starts the form runner with the given arguments (from build/, or
# build-sanitize/ with KK_SANITIZE=ON, or $KK_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh
exec "$(scripts/build-dir.sh)/kxmenu" "$@"
