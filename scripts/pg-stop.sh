#!/bin/bash
# Stops the test PostgreSQL that scripts/pg-start.sh started in $KK_TEST_PG_DIR (the
# start exports it) and deletes that folder. Does nothing when there is none. Only a
# folder that the start script made is touched, and only the server running on its own
# cluster there is stopped.
set -uo pipefail
dir=${KK_TEST_PG_DIR:-}
if [ -z "$dir" ]; then
  echo "pg-stop: KK_TEST_PG_DIR is not set; no server to stop" >&2
  exit 0
fi
[ -d "$dir" ] || exit 0
if [ ! -e "$dir/kk-test-server" ]; then
  echo "pg-stop: $dir was not made by pg-start.sh; left alone" >&2
  exit 1
fi

if [ "$(id -u)" -eq 0 ]; then
  as_pg() { (cd / && runuser -u postgres -- "$@"); }
else
  as_pg() { (cd / && "$@"); }
fi
pgbin=$(printf '%s\n' /usr/lib/postgresql/*/bin | sort -V | tail -n1)

if [ -f "$dir/data/postmaster.pid" ] && [ -x "$pgbin/pg_ctl" ]; then
  # fast: the tests' sessions are cut, not waited for; -w polls until the server is gone.
  as_pg "$pgbin/pg_ctl" -D "$dir/data" -m fast -w -t 60 stop >/dev/null 2>&1 ||
    as_pg "$pgbin/pg_ctl" -D "$dir/data" -m immediate -w -t 60 stop >/dev/null 2>&1
  if as_pg "$pgbin/pg_ctl" -D "$dir/data" status >/dev/null 2>&1; then
    echo "pg-stop: the server in $dir/data does not stop" >&2
    exit 1
  fi
fi
# A short socket folder of the start's own (pg-start.sh), and only one of that name.
sock=$(cat "$dir/socket_dir" 2>/dev/null || true)
case $sock in /tmp/kk-test-pg-socket.??????) rm -rf "$sock" ;; esac
rm -rf "$dir"
