#!/bin/bash
# Starts a throwaway MariaDB for the tests on 127.0.0.1:3306 and a socket of its own, with
# a data folder of its own, loads tests/fixtures/mariadb.sql, the system tables of share/
# and the fixture's rows in them (tests/fixtures/system_tables_mariadb.sql),
# registers the ODBC driver under the name the runtime's connection text asks for in a
# private odbcinst.ini, and prints what the tests need as shell exports:
#   eval "$(scripts/mariadb-start.sh)"   ...   scripts/mariadb-stop.sh
# The server folder is $KK_TEST_MARIADB_DIR when that is set (it must not exist yet, or be
# empty), else a fresh temporary folder; it is exported, so mariadb-stop.sh in the same
# shell stops this server and no other.
# The port is fixed because the runtime's connection text names none: when another
# program holds it the start fails at once and says which; it never takes over or stops a
# server it did not start. ./test.sh serialises its runs on that port with a lock.
# The texts get the test system's names from the password program (kxpassword --names;
# scripts/password-program.sh says which), which must be built first.
# Runs as root (the server then runs as the mysql account) or as an ordinary user; needs
# no systemd, ignores /etc/mysql and changes nothing under /etc.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
fixture="$here/../tests/fixtures/mariadb.sql"
# The runtime's own system tables, loaded once the fixture has made their databases,
# then the test system's rows in them.
system_tables="$here/../share/system_tables_mariadb.sql"
system_fixture="$here/../tests/fixtures/system_tables_mariadb.sql"
port=3306
driver_name="MariaDB ODBC 3.1 Driver"

die() { echo "mariadb-start: $*" >&2; exit 1; }
port_busy() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
# kill -0 also succeeds on a process that has ended and is not yet reaped.
alive() { [ -r "/proc/$1/stat" ] && ! grep -q '^[0-9]* ([^)]*) Z' "/proc/$1/stat"; }

command -v mariadbd >/dev/null || [ -x /usr/sbin/mariadbd ] || die "no mariadbd (package mariadb-server)"
mariadbd=$(command -v mariadbd || echo /usr/sbin/mariadbd)
driver_lib=$(dpkg -L odbc-mariadb 2>/dev/null | grep '/libmaodbc\.so$' | head -n1 || true)
[ -n "$driver_lib" ] || die "no libmaodbc.so (package odbc-mariadb)"
kxpassword=$("$here/password-program.sh") || exit 1

port_busy "$port" &&
  die "127.0.0.1:$port is held by $("$here/port-holder.sh" "$port"); the test server must listen there"
if [ -n "${KK_TEST_MARIADB_DIR:-}" ]; then
  dir=$KK_TEST_MARIADB_DIR
  if [ -e "$dir" ] && [ -n "$(ls -A "$dir" 2>/dev/null)" ]; then
    die "$dir is not empty; a start needs a folder of its own (leave KK_TEST_MARIADB_DIR unset for a fresh one)"
  fi
  mkdir -p "$dir"
else
  dir=$(mktemp -d "${TMPDIR:-/tmp}/kk-test-mariadb.XXXXXX")
fi
dir=$(cd "$dir" && pwd)

as_root=0
[ "$(id -u)" -eq 0 ] && as_root=1
user_opt=()
[ $as_root -eq 1 ] && user_opt=(--user=mysql)

# A temporary folder of its own: servers of other runs share /tmp, and a file of theirs
# (or a test's) must never stand where this one keeps its temporary tables.
mkdir -p "$dir/odbc" "$dir/tmp"
[ $as_root -eq 1 ] && chown mysql:mysql "$dir/tmp"
touch "$dir/kk-test-server"        # the stop script wipes only folders that carry this
[ $as_root -eq 1 ] && chown mysql:mysql "$dir"
# The socket's path holds at most 107 bytes: where the server folder's path is too long
# for it (a long TMPDIR), the socket goes into a short folder of its own, named in
# socket_dir, which the stop script removes as well.
sock=$dir/sock
if [ $(($(printf '%s' "$dir" | wc -c) + 5)) -gt 107 ]; then
  sock_dir=$(mktemp -d /tmp/kk-test-mariadb-socket.XXXXXX)
  echo "$sock_dir" >"$dir/socket_dir"
  [ $as_root -eq 1 ] && chown mysql:mysql "$sock_dir"
  sock=$sock_dir/sock
fi

server_pid=
failed() {
  echo "mariadb-start: $1; the server log follows" >&2
  tail -n 40 "$dir/error.log" "$dir/install.log" >&2 2>/dev/null || true
  # The pid file may not be written yet: end the server we started by its own pid.
  if [ -n "$server_pid" ]; then
    alive "$server_pid" && kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null || true
  fi
  KK_TEST_MARIADB_DIR=$dir "$here/mariadb-stop.sh"
  exit 1
}

# The installation makes root (and, for an ordinary user, that user) an all-privilege
# account that logs in over the socket by operating-system identity, with no password.
# Its temporary files go into the server's own folder, as the server's do: a TMPDIR of
# the caller's may be one the server's account cannot write.
mariadb-install-db --no-defaults "${user_opt[@]}" --datadir="$dir/data" --tmpdir="$dir/tmp" \
  --auth-root-authentication-method=socket --skip-test-db >"$dir/install.log" 2>&1 ||
  failed "mariadb-install-db failed"

# All three streams redirected, or eval "$(...)" would wait for the daemon; its own
# session keeps a terminal's Ctrl-C away from it, so that the stop script ends it.
setsid "$mariadbd" --no-defaults "${user_opt[@]}" --datadir="$dir/data" --socket="$sock" \
  --tmpdir="$dir/tmp" --port="$port" --bind-address=127.0.0.1 --skip-name-resolve \
  --pid-file="$dir/mariadbd.pid" --log-error="$dir/error.log" \
  --character-set-server=utf8mb4 --collation-server=utf8mb4_unicode_ci \
  --innodb-flush-log-at-trx-commit=0 --skip-log-bin </dev/null >>"$dir/error.log" 2>&1 &
server_pid=$!
echo "$server_pid" >"$dir/server.pid"      # what the stop script ends, and nothing else

# Poll ourselves: 'mariadb-admin --wait' sleeps seconds between tries. Give up early when
# the server has ended (a port taken meanwhile, a broken data folder); the bound is only
# for a server that hangs, far past a start on a busy machine.
start_bound=900
started=$SECONDS
until mariadb-admin --no-defaults --socket="$sock" ping >/dev/null 2>&1; do
  alive "$server_pid" || failed "the server ended while starting"
  [ $((SECONDS - started)) -lt $start_bound ] || failed "the server did not answer within $start_bound s"
  sleep 0.1
done

mariadb --no-defaults --socket="$sock" <"$fixture" >&2 || failed "the fixture $fixture did not load"
# The texts name the test system's databases and logins as the runtime names them.
"$kxpassword" --names L TST >"$dir/names" || failed "$kxpassword could not name the test system's logins"
# A text that sides.sh refuses fails its load: the pipe's status is the first failure.
load_sides() {  # text, what failed
  "$here/sides.sh" "$1" "$dir/names" | mariadb --no-defaults --socket="$sock" >&2 || failed "$2"
}
load_sides "$system_tables" "the system tables $system_tables did not load"
load_sides "$system_fixture" "the fixture $system_fixture did not load"
load_sides "$here/../share/views_mariadb.sql" "the system views views_mariadb.sql did not load"
load_sides "$here/../tests/fixtures/compiler_mariadb.sql" "the fixture compiler_mariadb.sql did not load"

# Debian's odbc-mariadb registers the driver only as "MariaDB Unicode".
printf '[%s]\nDescription=MariaDB Connector/ODBC\nDriver=%s\n' "$driver_name" "$driver_lib" \
  >"$dir/odbc/odbcinst.ini"

echo "export ODBCSYSINI=$dir/odbc KK_TEST_DB_HOST=127.0.0.1 KK_TEST_MARIADB_UP=1 KK_TEST_MARIADB_DIR=$dir"
