#!/bin/bash
# Stops the test MariaDB that scripts/mariadb-start.sh started in $KK_TEST_MARIADB_DIR
# (the start exports it) and deletes that folder. Does nothing when there is none. Only a
# folder that the start script made is touched, and only the server that the start
# recorded there, while it still runs on that folder's data, is stopped.
set -uo pipefail
dir=${KK_TEST_MARIADB_DIR:-}
if [ -z "$dir" ]; then
  echo "mariadb-stop: KK_TEST_MARIADB_DIR is not set; no server to stop" >&2
  exit 0
fi
[ -d "$dir" ] || exit 0
if [ ! -e "$dir/kk-test-server" ]; then
  echo "mariadb-stop: $dir was not made by mariadb-start.sh; left alone" >&2
  exit 1
fi

# kill -0 also succeeds on a process that has ended and is not yet reaped.
alive() { [ -r "/proc/$1/stat" ] && ! grep -q '^[0-9]* ([^)]*) Z' "/proc/$1/stat"; }
# A pid file may name a pid that another program has since been given: the process must
# still be a MariaDB server on this folder's data.
ours() {
  local comm
  comm=$(cat "/proc/$1/comm" 2>/dev/null || true)
  { [ "$comm" = mariadbd ] || [ "$comm" = mysqld ]; } &&
    tr '\0' '\n' <"/proc/$1/cmdline" 2>/dev/null | grep -qxF -- "--datadir=$dir/data"
}

status=0
for pid in $(cat "$dir/server.pid" "$dir/mariadbd.pid" 2>/dev/null | sort -u); do
  alive "$pid" && ours "$pid" || continue
  kill -TERM "$pid"
  tries=0
  while alive "$pid"; do
    tries=$((tries + 1))
    if [ $tries -eq 600 ]; then            # a minute: no clean shutdown is coming
      echo "mariadb-stop: server $pid does not stop; killing it" >&2
      kill -KILL "$pid" 2>/dev/null
    fi
    if [ $tries -eq 700 ]; then
      echo "mariadb-stop: server $pid does not end; $dir left in place" >&2
      status=1
      break
    fi
    sleep 0.1
  done
done
if [ $status -eq 0 ]; then
  # A short socket folder of the start's own (mariadb-start.sh), and only one of that name.
  sock_dir=$(cat "$dir/socket_dir" 2>/dev/null || true)
  case $sock_dir in /tmp/kk-test-mariadb-socket.??????) rm -rf "$sock_dir" ;; esac
  rm -rf "$dir"
fi
exit $status
