#!/bin/bash
# Sets up, builds and starts the form runner (from build/, or build-sanitize/ with
# KK_SANITIZE=ON, or $KK_BUILD_DIR). With arguments it starts kxmenu with them. With
# none it shows the demo: a throwaway PostgreSQL on a port of its own with the demo
# loaded (demo/load.sh), a demo home of its own, and the demo's menu window; closing
# the window stops that server and removes its data and the home.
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
# Only what runs here (the target "programs"): the form runner, the launcher and the
# password program that the demo's set-up writes the settings file with; the tests are
# ./test.sh's.
scripts/build.sh programs
kxmenu="$(scripts/build-dir.sh)/kxmenu"
[ $# -gt 0 ] && exec "$kxmenu" "$@"

# The demo. The server gets a fresh folder and a port of its own, never one that the
# caller's test settings name.
demo_home=
server_dir=
stop_demo() {
  [ -n "$server_dir" ] && KK_TEST_PG_DIR=$server_dir scripts/pg-stop.sh || true
  [ -n "$demo_home" ] && rm -rf "$demo_home"
  server_dir= demo_home=
}
trap stop_demo EXIT
trap 'exit 130' INT TERM HUP
server=$(env -u KK_TEST_PG_DIR -u KK_TEST_PG_PORT scripts/pg-start.sh)
eval "$server"
server_dir=$KK_TEST_PG_DIR
demo_home=$(mktemp -d "${TMPDIR:-/tmp}/kk-demo-home.XXXXXX")
demo/load.sh "$demo_home" DEMO
echo "run.sh: demo server on 127.0.0.1:$PGPORT; close the window to stop it" >&2
# Not exec: the server and the home go when the window closes.
KK_HOME_ROOT=$demo_home "$kxmenu" EN / DEMO.K DEMO0101
