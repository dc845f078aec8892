#!/bin/bash
# Starts a throwaway PostgreSQL for the tests on 127.0.0.1 (port $KK_TEST_PG_PORT, default
# 55432) with a cluster of its own in $KK_TEST_PG_DIR (default /tmp/kk-test-pg), loads
# tests/fixtures/postgresql.sql and system_tables_postgresql.sql, and prints what the tests
# need as shell exports:
#   eval "$(scripts/pg-start.sh)"   ...   scripts/pg-stop.sh
# A server left by an earlier start is stopped and wiped first: every start begins from
# the fixture alone. Runs as root (the server then runs as the postgres account) or as an
# ordinary user; needs no systemd and changes nothing under /etc.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
fixture="$here/../tests/fixtures/postgresql.sql"
# The runtime's own system tables, loaded into k_tst once the fixture has made it.
system_fixture="$here/../tests/fixtures/system_tables_postgresql.sql"
dir=${KK_TEST_PG_DIR:-/tmp/kk-test-pg}
port=${KK_TEST_PG_PORT:-55432}

die() { echo "pg-start: $*" >&2; exit 1; }
port_busy() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

pgbin=$(printf '%s\n' /usr/lib/postgresql/*/bin | sort -V | tail -n1)
[ -x "$pgbin/initdb" ] || die "no PostgreSQL server programs under /usr/lib/postgresql (package postgresql)"

KK_TEST_PG_DIR=$dir "$here/pg-stop.sh"
port_busy "$port" && die "port $port on 127.0.0.1 is in use by another program; choose another with KK_TEST_PG_PORT"

if [ "$(id -u)" -eq 0 ]; then
  # The server refuses to run as root; cd / spares the "could not change directory" noise.
  as_pg() { (cd / && runuser -u postgres -- "$@"); }
else
  as_pg() { (cd / && "$@"); }
fi

mkdir -p "$dir"
touch "$dir/kk-test-server"        # the stop script wipes only folders that carry this
chmod 700 "$dir"                   # the socket folder: trust on the socket is safe only here
[ "$(id -u)" -eq 0 ] && chown -R postgres:postgres "$dir"

failed() {
  echo "pg-start: $1; the server log follows" >&2
  tail -n 40 "$dir/server.log" "$dir/initdb.log" >&2 2>/dev/null || true
  KK_TEST_PG_DIR=$dir "$here/pg-stop.sh"
  exit 1
}

as_pg "$pgbin/initdb" -D "$dir/data" -U postgres -E UTF8 --locale=C.UTF-8 \
  --auth-local=trust --auth-host=scram-sha-256 >"$dir/initdb.log" 2>&1 || failed "initdb failed"
# -w polls until the server accepts connections.
as_pg "$pgbin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
  -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off -c synchronous_commit=off -c full_page_writes=off" \
  start >/dev/null || failed "the server did not start"
# The fixture goes in on stdin: the postgres account may not be able to read the work tree.
as_pg psql -X -q -h "$dir" -p "$port" -U postgres -d postgres -v ON_ERROR_STOP=1 \
  <"$fixture" >&2 || failed "the fixture $fixture did not load"
as_pg psql -X -q -h "$dir" -p "$port" -U postgres -d k_tst -v ON_ERROR_STOP=1 \
  < <("$here/fixture-sides.sh" "$system_fixture") >&2 || failed "the fixture $system_fixture did not load"
as_pg psql -X -q -h "$dir" -p "$port" -U postgres -d k_tst -v ON_ERROR_STOP=1 < <("$here/fixture-sides.sh" "$here/../tests/fixtures/compiler_postgresql.sql") >&2 || failed "the fixture compiler_postgresql.sql did not load"

echo "export PGPORT=$port KK_TEST_DB_HOST=127.0.0.1 KK_TEST_PG_UP=1 KK_TEST_PG_DIR=$dir"
