#!/bin/bash
# Starts a throwaway PostgreSQL for the tests on 127.0.0.1 with a cluster of its own,
# loads tests/fixtures/postgresql.sql, the system tables of share/ and the fixture's rows
# in them (tests/fixtures/system_tables_postgresql.sql), and prints what
# the tests need as shell exports:
#   eval "$(scripts/pg-start.sh)"   ...   scripts/pg-stop.sh
# The server folder is $KK_TEST_PG_DIR when that is set (it must not exist yet, or be
# empty), else a fresh temporary folder; it is exported, so pg-stop.sh in the same shell
# stops this server and no other. The port is $KK_TEST_PG_PORT when set, else a free
# one of its own (another is tried when one is taken meanwhile), never 5432. A start
# never reuses, takes over or stops a server it did not start.
# The texts get the test system's names from the password program (kxpassword --names;
# scripts/password-program.sh says which), which must be built first.
# Runs as root (the server then runs as the postgres account) or as an ordinary user;
# needs no systemd and changes nothing under /etc.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
fixture="$here/../tests/fixtures/postgresql.sql"
# The runtime's own system tables, loaded into k_tst once the fixture has made it, then
# the test system's rows in them.
system_tables="$here/../share/system_tables_postgresql.sql"
system_fixture="$here/../tests/fixtures/system_tables_postgresql.sql"
fixed_port=${KK_TEST_PG_PORT:-}

die() { echo "pg-start: $*" >&2; exit 1; }
port_busy() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

pgbin=$(printf '%s\n' /usr/lib/postgresql/*/bin | sort -V | tail -n1)
[ -x "$pgbin/initdb" ] || die "no PostgreSQL server programs under /usr/lib/postgresql (package postgresql)"
kxpassword=$("$here/password-program.sh") || exit 1

if [ -n "${KK_TEST_PG_DIR:-}" ]; then
  dir=$KK_TEST_PG_DIR
  if [ -e "$dir" ] && [ -n "$(ls -A "$dir" 2>/dev/null)" ]; then
    die "$dir is not empty; a start needs a folder of its own (leave KK_TEST_PG_DIR unset for a fresh one)"
  fi
  mkdir -p "$dir"
else
  dir=$(mktemp -d "${TMPDIR:-/tmp}/kk-test-pg.XXXXXX")
fi
dir=$(cd "$dir" && pwd)
if [ -n "$fixed_port" ] && port_busy "$fixed_port"; then
  rmdir "$dir" 2>/dev/null || true
  die "port $fixed_port on 127.0.0.1 (KK_TEST_PG_PORT) is in use by another program"
fi

if [ "$(id -u)" -eq 0 ]; then
  # The server refuses to run as root; cd / spares the "could not change directory" noise.
  as_pg() { (cd / && runuser -u postgres -- "$@"); }
else
  as_pg() { (cd / && "$@"); }
fi

touch "$dir/kk-test-server"        # the stop script wipes only folders that carry this
# The socket's path holds at most 107 bytes, "/.s.PGSQL." and the port after the folder's:
# where the server folder's path is too long for it (a long TMPDIR), the socket goes into
# a short folder of its own, named in socket_dir, which the stop script removes as well.
sock=$dir
if [ $(($(printf '%s' "$dir" | wc -c) + 15)) -gt 107 ]; then
  sock=$(mktemp -d /tmp/kk-test-pg-socket.XXXXXX)
  echo "$sock" >"$dir/socket_dir"
fi
chmod 700 "$dir" "$sock"           # the socket folder: trust on the socket is safe only here
[ "$(id -u)" -eq 0 ] && chown -R postgres:postgres "$dir" "$sock"

failed() {
  echo "pg-start: $1; the server log follows" >&2
  tail -n 40 "$dir/server.log" "$dir/pg_ctl.log" "$dir/initdb.log" >&2 2>/dev/null || true
  KK_TEST_PG_DIR=$dir "$here/pg-stop.sh"
  exit 1
}

as_pg "$pgbin/initdb" -D "$dir/data" -U postgres -E UTF8 --locale=C.UTF-8 \
  --auth-local=trust --auth-host=scram-sha-256 >"$dir/initdb.log" 2>&1 || failed "initdb failed"

# A port from a range that the system does not hand out to outgoing connections; any
# other program (or another test run) may take it between the check and the start, so a
# start that could not bind tries the next one.
pick_port() {
  local p
  while :; do
    p=$((20000 + RANDOM % 12000))
    port_busy "$p" || { echo "$p"; return; }
  done
}
port=
for _ in 1 2 3 4 5 6 7 8; do
  try=${fixed_port:-$(pick_port)}
  : >"$dir/server.log"
  [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$dir/server.log"
  options="-c listen_addresses=127.0.0.1 -p $try -k $sock"
  options+=" -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
  # -w polls until the server accepts connections, and gives up at once when it has
  # ended; the bound is only for a server that hangs, far past a start on a busy machine.
  if as_pg "$pgbin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 900 -o "$options" \
      start >"$dir/pg_ctl.log" 2>&1; then
    port=$try
    break
  fi
  [ -z "$fixed_port" ] && grep -q -e 'could not bind' -e 'could not create any TCP/IP sockets' \
    -e 'Address already in use' "$dir/server.log" || failed "the server did not start"
done
[ -n "$port" ] || failed "no free port found for the server"
echo "$port" >"$dir/port"
head -n1 "$dir/data/postmaster.pid" >"$dir/server.pid"

# The fixture goes in on stdin: the postgres account may not be able to read the work tree.
as_pg psql -X -q -h "$sock" -p "$port" -U postgres -d postgres -v ON_ERROR_STOP=1 \
  <"$fixture" >&2 || failed "the fixture $fixture did not load"
# The texts name the test system's schemas and logins as the runtime names them.
"$kxpassword" --names P TST >"$dir/names" || failed "$kxpassword could not name the test system's logins"
# A text that sides.sh refuses fails its load: the pipe's status is the first failure.
load_sides() {  # text, what failed
  "$here/sides.sh" "$1" "$dir/names" |
    as_pg psql -X -q -h "$sock" -p "$port" -U postgres -d k_tst -v ON_ERROR_STOP=1 >&2 || failed "$2"
}
load_sides "$system_tables" "the system tables $system_tables did not load"
load_sides "$system_fixture" "the fixture $system_fixture did not load"
load_sides "$here/../share/views_postgresql.sql" "the system views views_postgresql.sql did not load"
load_sides "$here/../tests/fixtures/compiler_postgresql.sql" "the fixture compiler_postgresql.sql did not load"

echo "export PGPORT=$port KK_TEST_DB_HOST=127.0.0.1 KK_TEST_PG_UP=1 KK_TEST_PG_DIR=$dir"
