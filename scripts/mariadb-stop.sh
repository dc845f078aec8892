#!/bin/bash
# Stops the test MariaDB of scripts/mariadb-start.sh and deletes its folder
# ($KK_TEST_MARIADB_DIR, default /tmp/kk-test-mariadb). Does nothing when none is there.
set -uo pipefail
dir=${KK_TEST_MARIADB_DIR:-/tmp/kk-test-mariadb}
[ -d "$dir" ] || exit 0
if [ ! -e "$dir/kk-test-server" ]; then
  echo "mariadb-stop: $dir was not made by mariadb-start.sh; left alone" >&2
  exit 1
fi

# Only the process that the pid file names, and only while it still is a MariaDB server
# (a stale file may name a pid that another program has since been given).
# kill -0 also succeeds on a process that has ended and is not yet reaped.
alive() { [ -r "/proc/$1/stat" ] && ! grep -q '^[0-9]* ([^)]*) Z' "/proc/$1/stat"; }

pid=$(cat "$dir/mariadbd.pid" 2>/dev/null || true)
if [ -n "$pid" ] && alive "$pid"; then
  comm=$(cat "/proc/$pid/comm" 2>/dev/null || true)
  if [ "$comm" = mariadbd ] || [ "$comm" = mysqld ]; then
    kill -TERM "$pid"
    tries=0
    while alive "$pid"; do
      tries=$((tries + 1))
      if [ $tries -eq 600 ]; then            # a minute: no clean shutdown is coming
        echo "mariadb-stop: server $pid does not stop; killing it" >&2
        kill -KILL "$pid" 2>/dev/null
      fi
      sleep 0.1
    done
  fi
fi
rm -rf "$dir"
