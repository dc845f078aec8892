#!/bin/bash
# Sets up, builds and starts the form runner (from build/, or build-sanitize/ with
# KK_SANITIZE=ON, or $KK_BUILD_DIR). With arguments it starts kxmenu with them. With
# none it shows the demo: a throwaway PostgreSQL on a port of its own with the demo
# loaded (demo/load.sh), a demo home of its own, and the demo's menu window; closing
# the window stops that server and removes its data and the home.
# KK_DEMO_LANGUAGE=JA shows the demo in Japanese (EN, the default, in English).
# Where XDG_RUNTIME_DIR is not set (root on a console), the window gets a private
# runtime folder that goes with it.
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
demo_language=${KK_DEMO_LANGUAGE:-EN}
if [ $# -eq 0 ] && [ "$demo_language" != EN ] && [ "$demo_language" != JA ]; then
  echo "run.sh: KK_DEMO_LANGUAGE is EN or JA, not '$demo_language'" >&2
  exit 2
fi
scripts/setup.sh
# Only what runs here (the target "programs"): the form runner, the launcher and the
# password program that the demo's set-up writes the settings file with; the tests are
# ./test.sh's.
scripts/build.sh programs
kxmenu="$(scripts/build-dir.sh)/kxmenu"

# The demo's temporary folder (its home and the window's runtime folder) and its server.
temp=
server_dir=
stop_demo() {
  # The server folder is made before the server starts, so an interrupt at any moment of
  # the start finds it; without the start's marker no server ever ran in it.
  if [ -n "$server_dir" ]; then
    if [ ! -e "$server_dir/kk-test-server" ] || KK_TEST_PG_DIR=$server_dir scripts/pg-stop.sh; then
      rm -rf "$server_dir"
    fi
  fi
  [ -n "$temp" ] && rm -rf "$temp"
  server_dir= temp=
}
# The status of a shell killed by the signal.
on_signals() {
  trap 'exit 130' INT
  trap 'exit 143' TERM
  trap 'exit 129' HUP
}
# Qt wants a runtime folder of the user's own and warns on every start without one.
private_runtime() {
  if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    mkdir -m 700 "$temp/runtime"
    export XDG_RUNTIME_DIR=$temp/runtime
  fi
}

if [ $# -gt 0 ]; then
  [ -n "${XDG_RUNTIME_DIR:-}" ] && exec "$kxmenu" "$@"
  temp=$(mktemp -d "${TMPDIR:-/tmp}/kk-run.XXXXXX")
  trap stop_demo EXIT
  on_signals
  private_runtime
  status=0
  "$kxmenu" "$@" || status=$?
  exit "$status"
fi

# The demo. The server gets a fresh folder and a port of its own, never one that the
# caller's test settings name.
trap stop_demo EXIT
on_signals
temp=$(mktemp -d "${TMPDIR:-/tmp}/kk-demo.XXXXXX")
demo_home=$temp/home
mkdir "$demo_home"
# Apart from the home: as root the server runs as another account, which must reach it.
server_dir=$(mktemp -d "${TMPDIR:-/tmp}/kk-demo-pg.XXXXXX")
echo "run.sh: starting the demo server (PostgreSQL)" >&2
server=$(KK_TEST_PG_DIR=$server_dir env -u KK_TEST_PG_PORT scripts/pg-start.sh)
eval "$server"
echo "run.sh: loading the demo (demo/load.sh: the system, its home, the menu, the job and the items)" >&2
demo/load.sh "$demo_home" DEMO "$demo_language"
private_runtime
echo "run.sh: opening the demo window ($demo_language); demo server on 127.0.0.1:$PGPORT;" \
  "close the window to stop it" >&2
# Not exec: the server and the home go when the window closes.
KK_HOME_ROOT=$demo_home "$kxmenu" "$demo_language" / DEMO.K DEMO0101
