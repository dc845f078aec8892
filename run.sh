#!/bin/bash
# Sets up, builds and starts the form runner with the given arguments (from build/, or
# build-sanitize/ with KK_SANITIZE=ON, or $KK_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")"
# The form runner needs a display; say how to run before building anything.
if [ "$(uname)" = Linux ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] &&
  { [ -z "${QT_QPA_PLATFORM:-}" ] || [ "${QT_QPA_PLATFORM}" = xcb ]; } &&
  ! { [ $# -eq 2 ] && [ "${1^^}" = VERSION ] && [ "${2^^}" = VERSION ]; }; then
  echo "run.sh: no display. Run it on a display or under xvfb-run (xvfb-run -a ./run.sh ...);" \
    "QT_QPA_PLATFORM=offscreen ./run.sh ... runs programs that end by themselves." >&2
  exit 1
fi
scripts/setup.sh
scripts/build.sh
exec "$(scripts/build-dir.sh)/kxmenu" "$@"
