#!/bin/bash
# Sets up, builds and starts the form runner with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh
exec "${KK_BUILD_DIR:-build}/kxmenu" "$@"
