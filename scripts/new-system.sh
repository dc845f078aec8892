#!/bin/bash
# Sets up one application system on a PostgreSQL or MariaDB server and a product home
# for it, from nothing or over an earlier set-up (a second run changes nothing more):
#   - the logins of the system (DBO, INP and OUT of REAL, TEST and LINK, and the LNK
#     login of each, which cannot log in and holds no table rights: the runtime's GRANT
#     gives to it and takes back from it the rights of a link), its database and
#     schemas (PostgreSQL) or databases (MariaDB), and their rights;
#   - the system tables and views of both sides (share/system_tables_<product>.sql,
#     share/views_<product>.sql);
#   - the product home: its bin folder HOME/K/BINK32 with the language files of share/
#     and the settings file, with the database passwords in their stored form, and the
#     temporary folder HOME/K/TMP;
#   - with --jobs FOLDER, the folder's menu file, menu rows and job texts (below);
#   - with --person CODE, the first person of the system, who logs in on the login
#     form of a job whose menu row asks for a login (its security not X).
#
#   scripts/new-system.sh [options] KIND SERVER CODE HOME < passwords
#     KIND    P (PostgreSQL) or L (MariaDB)
#     SERVER  the database server's host name; PostgreSQL's port is PGPORT (default
#             5432), MariaDB's is 3306
#     CODE    the system code: a capital letter, then up to seven capitals or digits
#     HOME    the folder that KK_HOME_ROOT names for kxmenu (the product home HOME/K)
#   options:
#     --admin LOGIN          a server login that may make logins and databases
#                            (default postgres for P, root for L)
#     --password-file FILE   read the passwords from FILE instead of standard input
#     --jobs FOLDER          load the folder's menu file, menu rows and job texts
#     --jobs-only            with --jobs: load only the folder, as the DBO logins of
#                            REAL and TEST, into a system set up before; no ADMIN line;
#                            the settings file is left alone, so --settings,
#                            --language, --name, --setup and a SETUP= line are
#                            refused with it
#     --person CODE          make (or make again) the person CODE, one to eight capitals
#                            or digits, in REAL's security table, which every login
#                            reads: security mark ADMIN, permission ZZZZ, its name the
#                            code, its password from the PERSON line; not with
#                            --jobs-only
#     --settings NAME        the settings file's name, ending in .K (default CODE.K)
#     --language XX          field 1, the language of the system, two capitals
#                            (default EN)
#     --name TEXT            field 7, the system's readable name (default CODE): any
#                            text without TAB, CR or LF, no blank at either end
#     --setup TEXT           field 5, the set-up text, as a SETUP= line gives it: on
#                            the command line every user of the machine can read it
#                            (ps), which the command says on standard error
#     -h, --help             print this text
#
# The passwords come as lines NAME=PASSWORD on standard input or in the file, never on
# the command line; each name once, blank lines aside. At a terminal the command asks for
# each line in turn and the typing is not shown; a closed standard input is refused:
#   ADMIN=...   the password of the --admin login (not read by --jobs-only)
#   REAL=...    the password of the DBO, INP and OUT logins of REAL (and of its LNK
#               login on MariaDB, which is locked)
#   TEST=...    the same for TEST
#   LINK=...    the same for LINK (not read by --jobs-only)
#   PERSON=...  with --person: the person's password, as typed on the login form: up
#               to 16 printable ASCII characters, no blank and none of ] ` ~ { }
#               (the form refuses them); letters count as capitals, as the form
#               turns them into capitals while they are typed
#   SETUP=...   field 5 of the settings file, the set-up text, which keys the stored
#               passwords, the person's password and the check codes: printable
#               ASCII, no blank at either end, at most 1024 characters (default: the
#               one of an existing settings file, as the runtime reads it, else a
#               random one; not with --jobs-only). A settings file whose set-up text
#               the runtime reads as empty, or as no such text (a NUL in it), is
#               refused without one, and nothing changes: its stored passwords and
#               the persons' were made with a text that it no longer gives
# The lines, the system code, the person code and the values of the settings file are
# read and checked by kxpassword --set-up-lines before anything is touched: a line
# without =, a name given twice, a NUL character or a character outside printable ASCII
# is refused with its words, and so is a value that the runtime would read back from the
# settings file otherwise than given (a TAB, CR or LF in it, a blank at either end).
# kxpassword --settings-line writes the settings file's line, by the rules the runtime
# reads it with. The names of the system's database, schemas or databases and logins are
# the runtime's own (kxpassword --names), and so are the statements that write its menu
# rows, jobs and person, quoted as the runtime quotes a text (kxpassword --statements,
# --person-statements), whatever the locale of the command.
# No password, set-up text or stored form is ever an argument of a program that the
# command starts: each goes on standard input or into a file of its owner's alone.
# Database passwords are printable ASCII; on MariaDB those of REAL, TEST and LINK neither
# begin nor end with a blank (its ODBC driver drops them). The server gets the logins'
# passwords in the form it keeps (PostgreSQL's SCRAM verifier, MariaDB's native hash),
# never as they are.
#
# The jobs folder may hold:
#   K32_MENU.TXT    the menu file, copied into the bin folder
#   MENU_ROWS.TXT   menu rows, one a line, fields separated by TAB: language, menu path
#                   (four capitals, three levels 00 to 40), text (at most 100
#                   characters), security (X, A, P or empty), permission (at most 4
#                   characters), program kind (OUTPUT, INPUT, NOT or empty); one row a
#                   language and menu path, no seventh field; lines beginning with *
#                   are comments
#   AAAA999999.TXT  a job's program text, named by its job code (e.g. SHOP010101.TXT;
#                   levels 00 to 40, the last not 00)
# The menu rows and the job files are UTF-8 texts, read by kxpassword (--statements, as
# --menu-rows and --job-rows read them) by the runtime's line reader's rule: a line ends
# at an LF together with the CRs right before and after it (LF, CR LF, CR CR LF, LF CR)
# or at a CR that touches no LF, so no field or job line keeps a CR of a line end; byte
# order marks at the start of a line are no part of it; a job is read as kxmenu will
# read it back from the table, and its blank and comment lines are the compiler's own. Any other file ending in
# .TXT is refused, and so is a .TXT name that is no regular file (a pipe, a folder, a
# link to nothing), a job file with no PROGRAM= line outside its comment blocks (the
# compiler would find no program to start), and a line longer than the program table
# takes (4000 characters); then nothing of the folder is loaded.
# One run on a system at a time: the run takes the system's lock (PostgreSQL's advisory
# lock in the database postgres, which the DBO login of a --jobs-only load connects to as
# well; MariaDB's named lock) in a session of its own before the set-up text is chosen,
# and holds it until the command and the last client it started have ended, also when
# the command alone is killed (SIGKILL too) or its whole process group is; a second run
# says on standard error that it waits, and waits. The session turns the server's idle
# limit off for itself (idle_session_timeout, wait_timeout). Before each step that
# writes, the run checks that the session still holds the lock: when the server has
# ended it, the run stops with words and writes nothing more. SIGTERM or SIGHUP stops
# the run once the client it runs has ended (a run that waits for the lock at once, at
# SIGINT too), with a line that says so and to run the same command again, at any
# moment from the command's start; the command then ends by that signal. A stopped run
# leaves no copy of a home file that it staged; one that a run killed by SIGKILL left
# goes at the next run on the system.
# Menu rows and job lines go into both sides, as each side's DBO login; a job's lines
# replace those it had, line n of the file as line number n x 10 (comment lines, a * in
# column 1, are left out), so that an error at [0000n0] is in line n of the file.
#
# The password program kxpassword (the lines and their checks, the system's names, the
# settings file's line, stored passwords, PostgreSQL's verifiers, MariaDB's password
# hashes, the statements of the menu rows, the jobs and the person) comes from the build
# (scripts/build.sh kxpassword) or from $KK_PASSWORD_PROGRAM.
set -euo pipefail
# Job control stays off, however the command is started (bash -m): the lock's session
# below is the process that $! names only without it.
set +m
me=new-system.sh
die() { echo "$me: $*" >&2; exit 1; }

# ---- a stop by a signal ----
# A run stopped by SIGTERM, SIGHUP or SIGINT, at any moment from its first line on, says
# so and what to run again, removes what it staged in the home and its work folder, and
# ends by that signal, as its caller expects. The shell runs the trap once the client that
# it waits for has ended, so a step is never cut short by the script; a run that waits for
# the lock stops at once, its session's wait cancelled. A Ctrl-C reaches the step's
# client too, which cancels its statement: the step then fails with its words. A second
# signal, or one while the run ends, ends the script at once; the lock still waits for the
# clients.
# No command's output is taken with $(...) or <(...), only with backquotes: bash parses
# the text of a $(...) when it expands it, and runs the traps of the signals that came
# meanwhile first, inside that parse, where a trap's text fails ("trap: line 2:
# unexpected EOF while looking for matching `)'"): the trap never runs and the script ends
# with status 2, saying nothing of the stop. A backquoted command is parsed by the
# subshell that runs it, which runs no trap of the script.
work= staged= writing= stopped= ending= lock_pid= lock_in= lock_out= lock_waiting=
stopped_said() {  # signal name: the run's line, once
  [ -z "$stopped" ] || return 0
  stopped=$1
  trap '' PIPE
  if [ -n "$writing" ]; then
    echo "$me: stopped by SIG$1 after it began to write $writing: what it wrote stays; run the same command again" >&2 ||
      true
  else
    echo "$me: stopped by SIG$1 before it wrote anything: run the same command again" >&2 || true
  fi
}
cleaned() {  # what the run made for itself alone: the copy it staged, its work folder
  [ -z "$staged" ] || rm -f "$staged"
  [ -z "$work" ] || rm -rf "$work"
}
stop() {  # signal name
  if [ -n "$stopped" ] || [ -n "$ending" ]; then
    stopped_said "$1"
    cleaned
    trap - EXIT "$1"
    kill -s "$1" $$
    exit 1
  fi
  stopped_said "$1"
  # A session that waits holds nothing of this run: its wait is cancelled, and the script
  # does not wait for it (one that the signal reached just before its wait would begin
  # waits on, gets the lock once it is free and ends then, its input closed).
  if [ -n "$lock_waiting" ]; then
    kill -INT "$lock_pid" 2>/dev/null || true
    lock_pid=
  fi
  exit 1
}
# The script's end closes its end of the lock's input and waits for the session, which
# ends once the run's last client has.
ended() {
  ending=1
  [ -z "$staged" ] || rm -f "$staged"
  [ -z "$lock_in" ] || exec {lock_in}>&-
  [ -z "$lock_out" ] || exec {lock_out}<&-
  [ -z "$lock_pid" ] || wait "$lock_pid" 2>/dev/null || true
  cleaned
  if [ -n "$stopped" ]; then
    trap - EXIT "$stopped"
    kill -s "$stopped" $$
  fi
}
trap ended EXIT
for signal in TERM HUP INT; do
  trap "stop $signal" $signal
done

here=`dirname -- "$0"`
here=`cd "$here" && pwd`
share="$here/../share"
# The usage is the header from the command line to the end of the comment.
usage_text() { sed -n '/^#   scripts\/new-system.sh/,/^[^#]/p' "$0" | sed -n 's/^#//p'; }
usage() { usage_text >&2; exit 2; }

admin= password_file= jobs= jobs_only= settings= language=EN name= setup= person=
declare -A given=()
while [ $# -gt 0 ]; do
  case $1 in
    --admin) [ $# -ge 2 ] || die "--admin needs a value"; admin=$2; shift 2 ;;
    --password-file) [ $# -ge 2 ] || die "--password-file needs a value"; password_file=$2; shift 2 ;;
    --jobs) [ $# -ge 2 ] || die "--jobs needs a value"; jobs=$2; shift 2 ;;
    --jobs-only) jobs_only=1; shift ;;
    --person) [ $# -ge 2 ] || die "--person needs a value"; person=$2; shift 2 ;;
    --settings) [ $# -ge 2 ] || die "--settings needs a value"; settings=$2 given[settings]=1; shift 2 ;;
    --language) [ $# -ge 2 ] || die "--language needs a value"; language=$2 given[language]=1; shift 2 ;;
    --name) [ $# -ge 2 ] || die "--name needs a value"; name=$2 given[name]=1; shift 2 ;;
    --setup) [ $# -ge 2 ] || die "--setup needs a value"; setup=$2 given[setup]=1; shift 2 ;;
    -h|--help) usage_text; exit 0 ;;
    --) shift; break ;;
    -*) die "unknown option $1" ;;
    *) break ;;
  esac
done
[ $# -eq 4 ] || usage
kind=$1 server=$2 code=$3 home=$4
case $kind in
  P) product_name=PostgreSQL; admin=${admin:-postgres} ;;
  L) product_name=MariaDB; admin=${admin:-root} ;;
  *) die "the kind is P (PostgreSQL) or L (MariaDB), not '$kind'" ;;
esac
settings=${settings:-$code.K}
name=${name:-$code}
[ -z "$jobs" ] || [ -d "$jobs" ] || die "no jobs folder $jobs"
[ -z "$jobs_only" ] || [ -n "$jobs" ] || die "--jobs-only loads a jobs folder: name it with --jobs FOLDER"
# A jobs-only load leaves the settings file alone: its options would do nothing.
if [ -n "$jobs_only" ]; then
  for option in settings language name setup; do
    [ -z "${given[$option]:-}" ] || die "--jobs-only leaves the settings file as it is: drop --$option"
  done
fi
if [ -n "${given[setup]:-}" ]; then
  echo "$me: warning: --setup puts the set-up text on the command line, where every user of this machine can" \
    "read it (ps): give it as a SETUP= line on standard input or in the password file" >&2
fi
[ -z "$person" ] || [ -z "$jobs_only" ] || die "--jobs-only makes no person: drop --person, or drop --jobs-only"
bin="$home/K/BINK32"
[ -z "$jobs_only" ] || [ -d "$bin" ] || die "no bin folder $bin: set the system up first, without --jobs-only"

# Every run needs it, a jobs-only load too: it reads the job files.
if [ -n "${KK_PASSWORD_PROGRAM:-}" ]; then
  kxpassword=$KK_PASSWORD_PROGRAM
else
  build=`cd "$here/.." && scripts/build-dir.sh` || die "the build folder could not be named (scripts/build-dir.sh)"
  [[ $build == /* ]] || build=$here/../$build
  kxpassword=$build/kxpassword
fi
[ -x "$kxpassword" ] || die "no password program $kxpassword: build it with scripts/build.sh kxpassword"

# Debian's psql is a script that chooses, on every run, the newest installed client for
# a server elsewhere; starting it takes longer than most of the statements here, so
# that client itself is run.
psql=psql
wrapper=/usr/share/postgresql-common/pg_wrapper
if [ "$kind" = P ]; then
  found=`command -v psql` || found=
  [ -z "$found" ] || found=`readlink -f "$found" 2>/dev/null` || found=
  if [ "$found" = "$wrapper" ]; then
    newest=`printf '%s\n' /usr/lib/postgresql/*/bin/psql | sort -V | tail -n 1`
    [ ! -x "$newest" ] || psql=$newest
  fi
fi

# The lock's name has the code in small letters as ASCII has them, whatever the locale
# (a Turkish one would make I a dotless i).
lower=`LC_ALL=C; printf '%s' "${code,,}"`
envs=(REAL TEST LINK)
classes=(D I O)
# The work folder is named before it is made, so that a stop at any moment removes it; a
# name that is taken is another's.
for try in 1 2 3 4 5 6 7 8; do
  work=${TMPDIR:-/tmp}/kk-new-system.$$.$SRANDOM
  mkdir -m 700 "$work" 2>/dev/null && break
  work=
done
[ -n "$work" ] || die "no work folder could be made in ${TMPDIR:-/tmp}"

# One run on a system at a time, for the whole run: two at once would meet on the same
# grants and rows (two loads of jobs into one MariaDB system ran into deadlocks), and each
# would choose its own set-up text. One client session of the run takes the system's
# lock (PostgreSQL's advisory lock in the database postgres, MariaDB's named lock) before
# the set-up text is chosen or anything is written, and holds it until the run ends; a
# second run says that it waits, and waits at its start until the first has ended.
# The lock goes with the session, and the session ends when its input does: a FIFO of the
# work folder, which the script holds open for writing and every program it starts
# inherits (a pipe of the shell's own would be closed in each program that it starts).
# So the session ends, and gives the lock back, only once the script and the last of the
# run's clients have ended, whatever signal ended which of them: a client of a script
# killed alone would otherwise go on writing beside the next run. It asks nothing of the
# server, so it holds alike for both products' locks. The session runs in a process group
# and session of its own (setsid) and ignores SIGTERM and SIGHUP, so that a signal to the
# run's group, or to all its processes, ends the clients before it. At SIGINT the client
# cancels its running statement and ends, which ends the wait of a run that is stopped.
# It turns the server's idle limit off for itself, as it is idle while the others work
# (PostgreSQL's idle_session_timeout; MariaDB's wait_timeout, which holds the
# interactive_timeout for a client that the server takes as interactive, its highest
# value a year). No open of a FIFO waits for the other side, which might never come: the
# script opens the session's input for reading and writing, and the reply for both until
# it has its own end for reading (a writing end of its own would hide the session's end).
# A statement goes to the session with SIGPIPE ignored, which would end the script there,
# and a reply read once the session has ended reads as the end (a refused login). The
# session's messages go into the work folder and come out with the run's words when the
# lock could not be taken or is gone; not when a stop cancels its wait.
lock_name="kk new-system k_$lower"
lock_held= said=
lock_said() {  # statement: its one line of reply into $said, empty when the session has ended
  said=
  trap '' PIPE
  printf '%s\n' "$1" >&"$lock_in" 2>/dev/null || true
  trap - PIPE
  read -r said <&"$lock_out" || said=
}
lock_failed() {  # the run's words, after the session's own messages (a refused login, a lost connection)
  cat "$work/lock_errors" >&2 2>/dev/null || true
  die "$@"
}
system_locked() {  # login, password: the system's lock held from now on
  local limit try wait opening lock_text
  literal_v lock_text "$lock_name"
  mkfifo -m 600 "$work/lock_in" "$work/lock_out" || die "the lock of $code could not be taken: no FIFO in $work"
  exec {lock_in}<>"$work/lock_in" {opening}<>"$work/lock_out"
  if [ "$kind" = P ]; then
    (
      trap '' TERM HUP
      PGPASSWORD=$2 PGCONNECT_TIMEOUT=10 PGOPTIONS='-c client_min_messages=warning' exec setsid "$psql" -X -q -t -A \
        -v ON_ERROR_STOP=1 -h "$server" -U "$1" -d postgres <"$work/lock_in" >"$work/lock_out" 2>"$work/lock_errors" \
        {lock_in}>&- {opening}>&-
    ) &
    local key="hashtext($lock_text)"
    # The limit is there from PostgreSQL 14 on.
    limit="SELECT COUNT(set_config(name, '0', false)) FROM pg_settings WHERE name = 'idle_session_timeout';"
    try="SELECT pg_try_advisory_lock($key)::int;"
    wait="SELECT 1 FROM pg_advisory_lock($key);"
    # The session holds no other advisory lock.
    lock_held="SELECT (COUNT(*) > 0)::int FROM pg_locks WHERE locktype = 'advisory' AND granted AND pid = pg_backend_pid();"
  else
    (
      trap '' TERM HUP
      MYSQL_PWD=$2 exec setsid mariadb --no-defaults --protocol=TCP -h "$server" -P 3306 -u "$1" -N -B --unbuffered \
        --skip-reconnect --connect-timeout=10 <"$work/lock_in" >"$work/lock_out" 2>"$work/lock_errors" \
        {lock_in}>&- {opening}>&-
    ) &
    limit="SET SESSION wait_timeout = 31536000; SELECT 1;"
    try="SELECT GET_LOCK($lock_text, 0);"
    wait="SELECT GET_LOCK($lock_text, 31536000);"
    lock_held="SELECT IS_USED_LOCK($lock_text) <=> CONNECTION_ID();"
  fi
  # The session's own process: the subshell execs setsid, which forks only where it is
  # called as a process group's leader, and with job control off (set +m above) no
  # background subshell is one; so setsid execs the client in the same process.
  lock_pid=$!
  exec {lock_out}<"$work/lock_out" {opening}>&-
  lock_said "$limit"
  [ -n "$said" ] || lock_failed "the lock of $code could not be taken on $server as $1"
  lock_said "$try"
  if [ "$said" = 0 ]; then
    echo "$me: waiting for another run on $code on $server to end: it holds the system's lock" >&2
    lock_waiting=1
    lock_said "$wait"
    lock_waiting=
  fi
  [ "$said" = 1 ] || lock_failed "the lock of $code could not be taken on $server as $1"
  staged_left_removed
}
# Before each step that writes: the lock's session is still there and still holds the
# lock. The server may end an idle session (a KILL, a restart), and a run without its lock
# would go on beside another.
lock_kept() {  # what the step writes, then what was written before it and what to do
  writing=$1
  [ -n "$lock_pid" ] || return 0
  lock_said "$lock_held"
  [ "$said" = 1 ] && return 0
  lock_failed "the lock of $code on $server is gone (the server ended its session) before $1 could be written:" \
    "nothing more is written; ${2:-run again}"
}
# kxpassword run with the arguments after the first two, standard input passed on, its
# standard output into the file named first. A failure ends the run with kxpassword's own
# words, its first line without its name, and $followed_by after them; when it said
# none, with what it wrote and the second argument, what could not be done.
from_kxpassword() {  # output file, what could not be done, then kxpassword's arguments
  local out=$1 failed=$2 status=0 why
  shift 2
  "$kxpassword" "$@" >"$out" 2>"$work/why" || status=$?
  [ $status -ne 0 ] || return 0
  why=`sed -n '1s/^kxpassword: //p' "$work/why"`
  [ -n "$why" ] || { cat "$work/why" >&2; why="$failed ($kxpassword)"; }
  die "$why${followed_by:-}"
}

# ---- the lines of standard input or of the password file ----
# Read and checked by kxpassword, by the rules that the runtime and the servers keep; at
# a terminal it asks for each line without echo. The lines it prints, those the run
# needs, are printable ASCII.
lines_options=()
[ -z "$password_file" ] || lines_options+=(--password-file "$password_file")
[ -z "$person" ] || lines_options+=(--person "$person")
[ -z "$jobs_only" ] || lines_options+=(--jobs-only)
[ -n "$jobs_only" ] ||
  lines_options+=(--settings "$settings" --language "$language" --server "$server" --name "$name")
unset KK_SETUP_OPTION
[ -z "${given[setup]:-}" ] || export KK_SETUP_OPTION=$setup
from_kxpassword "$work/lines" "the password lines could not be read" \
  --set-up-lines "${lines_options[@]}" "$kind" "$code"
unset KK_SETUP_OPTION
declare -A pw=()
while IFS= read -r line; do
  pw[${line%%=*}]=${line#*=}
done <"$work/lines"
rm -f "$work/lines"
setup=${pw[SETUP]:-}

# The names of the system's database, schemas or databases and logins, as the runtime
# names them: NAME=VALUE a line (kxpassword --names).
from_kxpassword "$work/names" "the password program could not name the logins and databases of $code" \
  --names "$kind" "$code"
declare -A names=()
while IFS= read -r line; do
  names[${line%%=*}]=${line#*=}
done <"$work/names"
[ -n "${names[LOGIN_R_D]:-}" ] && [ -n "${names[SIDE_T_W]:-}" ] ||
  die "the password program named no logins or databases of $code ($kxpassword)"

# Starts the function for each environment named, side by side, its output in
# $work/NAME_ENVIRONMENT; all_ended waits for all of them: what they wrote to standard
# error comes out as if they had run one after the other up to the first that failed,
# whose environment is then in $failed.
declare -A running=()
each_started() {  # name, function, environments
  local name=$1 run=$2 env
  shift 2
  for env in "$@"; do
    ("$run" "$env" >"$work/${name}_$env") 2>"$work/${name}_errors_$env" &
    running[${name}_$env]=$!
  done
}
all_ended() {  # name, environments
  local name=$1 env
  shift
  failed=
  for env in "$@"; do
    wait "${running[${name}_$env]}" || failed=${failed:-$env}
  done
  for env in "$@"; do
    cat "$work/${name}_errors_$env" >&2
    [ "$env" != "$failed" ] || break
  done
}
side_by_side() {  # name, function, environments
  each_started "$@"
  local name=$1
  shift 2
  all_ended "$name" "$@"
}

# The set-up's own SQL literals double the quote. Each of its batches first makes
# backslashes plain characters (PostgreSQL's standard_conforming_strings, MariaDB's
# NO_BACKSLASH_ESCAPES), so that a text is stored as given whatever mode the server was
# started in. The rows of the menus, jobs and person are the runtime's statements, quoted
# by its rule, which kxpassword prints with the mode they are written for.
# The literal into the variable named first, without a subshell.
literal_v() { local v=${2//\'/\'\'}; printf -v "$1" "'%s'" "$v"; }
pg_plain="SET standard_conforming_strings = on;"
my_plain="SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES');"
[ "$kind" != P ] || db=${names[DATABASE]}
dbo_r=${names[LOGIN_R_D]} dbo_t=${names[LOGIN_T_D]}

# ---- the jobs folder, read whole before the server is touched ----
# A refused file leaves the server and the home as they were.
menu_rows=0 job_count=0 job_lines=0 menu_file= job_files=()
tables_sql=$share/system_tables_mariadb.sql
[ "$kind" != P ] || tables_sql=$share/system_tables_postgresql.sql
if [ -n "$jobs" ]; then
  for f in "$jobs"/*; do
    file=${f##*/}
    [[ ${file^^} == *.TXT ]] || continue
    # Every .TXT name is read: one that is no regular file would be skipped without a
    # word, and a pipe would keep the reading waiting for ever.
    if [ ! -f "$f" ]; then
      if [ -L "$f" ] && [ ! -e "$f" ]; then what="a link to nothing"
      elif [ -d "$f" ]; then what="a folder"
      elif [ -p "$f" ]; then what="a pipe"
      else what="no regular file"
      fi
      die "$f: the .TXT files of a jobs folder are regular files (or links to them), and this is $what"
    fi
    case $file in K32_MENU.TXT | MENU_ROWS.TXT) continue ;; esac
    job_files+=("$f")
  done
  [ -f "$jobs/K32_MENU.TXT" ] && menu_file=1
  menu_option=()
  [ ! -f "$jobs/MENU_ROWS.TXT" ] || menu_option=(--menu-rows "$jobs/MENU_ROWS.TXT")
  # The statements that load the menu rows and the jobs into each side, one a line, as
  # kxpassword reads the files: the job files by the compiler's own rules, so that the
  # check and the job that runs read every line alike, and the menu rows by the line
  # reader's rule, so that no field keeps a CR of a line end. A file named by no job
  # code, one that would leave the job nothing to run, a row longer than the program
  # table takes or a menu row the menu table would not keep as written is refused with
  # kxpassword's words. Line n of a job file is line number n x 10: the runtime's error
  # place [0000n0] then points at the author's own line.
  for env in REAL TEST; do
    from_kxpassword "$work/side_${env:0:1}.sql" "the jobs folder $jobs could not be read" \
      --statements "$kind" "$code" "$env" "${menu_option[@]}" "${job_files[@]}"
  done
  # One INSERT a menu row or job line, each statement a line of its own.
  menu_rows=`grep -c '^INSERT INTO [^ ]*_K_MENU_TABLE ' "$work/side_R.sql" || true`
  job_lines=`grep -c '^INSERT INTO [^ ]*_K_PROGRAM_TABLE ' "$work/side_R.sql" || true`
  job_count=${#job_files[@]}
fi

# ---- the server ----
# Rights are kept to what the runtime's statements need (docs/authoring.md lists them);
# a right that an earlier set-up gave beyond that is taken back.
set_up_server() {
if [ "$kind" = P ]; then
  # The system's lock is held for the whole run: concurrent grants on one object fail.
  # Systems share no object, so set-ups of others go on side by side.
  lock=$pg_plain
  as_admin() {  # database, then SQL on stdin
    PGPASSWORD=${pw[ADMIN]} PGOPTIONS='-c client_min_messages=warning' \
      "$psql" -X -q -h "$server" -U "$admin" -d "$1" -v ON_ERROR_STOP=1 >/dev/null
  }
  login_ok() {  # login, password
    PGPASSWORD=$2 PGCONNECT_TIMEOUT=10 "$psql" -X -q -h "$server" -U "$1" -d "$db" -c 'SELECT 1' >/dev/null 2>&1
  }
  # Each grant runs only where it is missing, each revoke only where the right is
  # held: a grant that is already there would still rewrite its catalog row, and a
  # test or session granting on the same object at that moment would fail.
  unless() {  # condition, statement
    local statement
    literal_v statement "$2"
    echo "SELECT $statement WHERE NOT ($1)"
    echo '\gexec'
  }
  # A password is set only where it does not already open the login. The statement
  # carries the verifier that the client library makes, not the password, which the
  # server's log would record; the password reaches kxpassword on standard input. The
  # environments are tried side by side, while the logins are made (a login not made
  # yet does not open, and gets its verifier), and their passwords go in as one batch.
  password_check() {  # environment: "open" where its password opens its DBO login, else a verifier
    login_ok "${names[LOGIN_${1:0:1}_D]}" "${pw[$1]}" && { echo open; return; }
    printf '%s\n' "${pw[$1]}" |
      PGHOST=$server PGUSER=$admin PGPASSWORD=${pw[ADMIN]} PGDATABASE=postgres PGCONNECT_TIMEOUT=10 \
        "$kxpassword" --verifier
  }
  each_started verifier password_check "${envs[@]}"
  held() {  # ACL column, its catalog, the row's condition, grantee, privilege: into $held
    held="EXISTS (SELECT 1 FROM $2, aclexplode($1) a WHERE $3 AND a.grantee = '$4'::regrole"
    held+=" AND a.privilege_type = '$5')"
  }
  {
    echo "$lock"
    unless "EXISTS (SELECT 1 FROM pg_database WHERE datname = '$db')" \
      "CREATE DATABASE $db ENCODING 'UTF8' TEMPLATE template0"
    unless "NOT has_database_privilege('public', '$db', 'CONNECT')" "REVOKE ALL ON DATABASE $db FROM PUBLIC"
    for env in "${envs[@]}"; do
      for class in "${classes[@]}"; do
        role=${names[LOGIN_${env:0:1}_${class}]}
        unless "EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '$role')" "CREATE ROLE $role LOGIN"
        unless "has_database_privilege('$role', '$db', 'CONNECT')" "GRANT CONNECT ON DATABASE $db TO $role"
        held datacl pg_database "datname = '$db'" "$role" TEMPORARY
        unless "NOT $held" "REVOKE TEMPORARY ON DATABASE $db FROM $role"
      done
      # The link login: a role that GRANT names, without the right to log in.
      role=${names[LOGIN_${env:0:1}_L]}
      unless "EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '$role')" "CREATE ROLE $role NOLOGIN"
      unless "NOT (SELECT rolcanlogin FROM pg_roles WHERE rolname = '$role')" "ALTER ROLE $role NOLOGIN"
    done
  } >"$work/logins.sql"
  lock_kept "the database $db and its logins"
  as_admin postgres <"$work/logins.sql" || die "the database $db and its logins could not be made on $server as $admin"
  all_ended verifier "${envs[@]}"
  passwords=
  for env in "${envs[@]}"; do
    e=${env:0:1}
    verifier=
    IFS= read -r verifier <"$work/verifier_$env" || true
    [ "$verifier" != open ] || continue
    [ "$env" != "$failed" ] && [ -n "$verifier" ] ||
      die "the password verifier of $env could not be made on $server as $admin"
    for class in "${classes[@]}"; do
      literal_v quoted "$verifier"
      passwords+="ALTER ROLE ${names[LOGIN_${e}_${class}]} PASSWORD $quoted;"$'\n'
    done
  done
  if [ -n "$passwords" ]; then
    lock_kept "the logins' passwords" "the logins are made: run again"
    printf '%s\n%s' "$lock" "$passwords" | as_admin postgres || die "the passwords could not be set"
  fi
  default_acl() {  # role, schema, object type: the role's default privileges there, into $acl
    acl="SELECT 1 FROM pg_default_acl a JOIN pg_namespace n ON n.oid = a.defaclnamespace"
    acl+=" WHERE a.defaclrole = '$1'::regrole AND n.nspname = '$2' AND a.defaclobjtype = '$3'"
  }
  {
    echo "$lock"
    for e in R T; do
      dbo=${names[LOGIN_${e}_D]}
      inp_out="${names[LOGIN_${e}_I]}, ${names[LOGIN_${e}_O]}"
      for side in M W; do
        schema=${names[SIDE_${e}_${side}]}
        echo "CREATE SCHEMA IF NOT EXISTS $schema AUTHORIZATION $dbo;"
        for class in I O; do
          unless "has_schema_privilege('${names[LOGIN_${e}_${class}]}', '$schema', 'USAGE')" \
            "GRANT USAGE ON SCHEMA $schema TO ${names[LOGIN_${e}_${class}]}"
        done
        # What the DBO login makes, its INP and OUT logins read and write.
        for objects in "r:SELECT, INSERT, UPDATE, DELETE ON TABLES" "S:USAGE, SELECT ON SEQUENCES"; do
          default_acl "$dbo" "$schema" "${objects%%:*}"
          unless "EXISTS ($acl)" \
            "ALTER DEFAULT PRIVILEGES FOR ROLE $dbo IN SCHEMA $schema GRANT ${objects#*:} TO $inp_out"
        done
      done
      # Every object of the system lives in its own schemas: the public schema is
      # none of the DBO login's business.
      for privilege in USAGE CREATE; do
        held nspacl pg_namespace "nspname = 'public'" "$dbo" $privilege
        unless "NOT $held" "REVOKE $privilege ON SCHEMA public FROM $dbo"
      done
      for objects in "r:TABLES" "S:SEQUENCES"; do
        default_acl "$dbo" public "${objects%%:*}"
        unless "NOT EXISTS ($acl)" \
          "ALTER DEFAULT PRIVILEGES FOR ROLE $dbo IN SCHEMA public REVOKE ALL ON ${objects#*:} FROM $inp_out"
      done
    done
    "$here/sides.sh" "$share/system_tables_postgresql.sql" "$work/names"
    # The system views are made once: replacing a view waits for every open transaction
    # that has read it.
    echo "SELECT to_regclass('${names[SIDE_R_M]}.zzzzzz_m_zzzz_object_view') IS NOT NULL AND" \
      "to_regclass('${names[SIDE_T_M]}.zzzzzz_m_zzzz_object_view') IS NOT NULL AS views_made"
    echo '\gset'
    echo '\if :views_made'
    echo '\else'
    "$here/sides.sh" "$share/views_postgresql.sql" "$work/names"
    echo '\endif'
  } >"$work/tables.sql"
  lock_kept "the schemas, system tables and system views" "the logins are made: run again"
  as_admin "$db" <"$work/tables.sql" || die "the schemas, system tables and system views could not be made in $db"
else
  admin_sql() {
    MYSQL_PWD=${pw[ADMIN]} mariadb --no-defaults --protocol=TCP -h "$server" -P 3306 -u "$admin" \
      --default-character-set=utf8mb4 "$@"
  }
  # The logins get the hash that MariaDB keeps of a password of its native method, made
  # by kxpassword as the runtime's login statements make it: the server's general log
  # records every statement it receives, and the clear password would stand in it. The
  # password reaches kxpassword on standard input, never on a command line. An empty one
  # is kept as no password.
  declare -A hash=()
  for env in "${envs[@]}"; do
    hash[$env]=`printf '%s\n' "${pw[$env]}" | "$kxpassword" --native-hash` &&
      { [ -n "${hash[$env]}" ] || [ -z "${pw[$env]}" ]; } ||
      die "the password hash of $env could not be made ($kxpassword)"
  done
  # The runtime's grants name each login at '%' and at the server's name, and a grant
  # to an account that does not exist fails: both are made.
  hosts=("'%'")
  literal_v quoted "$server"
  [ "$server" = % ] || hosts+=("$quoted")
  # What the DBO login does on its databases: the runtime's tables, indexes, views,
  # routines and triggers, its rows, and its grants to the other logins; a grant of
  # ALL PRIVILEGES on a table passes on only what its grantor holds with GRANT OPTION.
  dbo_rights="SELECT, INSERT, UPDATE, DELETE, CREATE, DROP, ALTER, INDEX, REFERENCES, CREATE VIEW, SHOW VIEW,"
  dbo_rights+=" TRIGGER, CREATE ROUTINE, ALTER ROUTINE, EXECUTE, DELETE HISTORY"
  # The accounts that read the whole account table, from an earlier set-up.
  wide=`admin_sql -N -B -e "SELECT CONCAT(QUOTE(User), '@', QUOTE(Host)) FROM mysql.tables_priv
    WHERE Db = 'mysql' AND Table_name = 'user' AND FIND_IN_SET('Select', Table_priv)
    AND User IN ('${names[LOGIN_R_D]}', '${names[LOGIN_T_D]}')"` ||
    die "the rights on the account table could not be looked up on $server as $admin"
  {
    echo "$my_plain"
    for e in R T; do
      for side in M W; do
        echo "CREATE DATABASE IF NOT EXISTS ${names[SIDE_${e}_${side}]}" \
          "CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;"
      done
    done
    for env in "${envs[@]}"; do
      for class in "${classes[@]}"; do
        for host in "${hosts[@]}"; do
          user="'${names[LOGIN_${env:0:1}_${class}]}'@$host"
          # The password's hash has no salt here: setting it again changes nothing.
          echo "CREATE USER IF NOT EXISTS $user IDENTIFIED WITH mysql_native_password AS '${hash[$env]}';"
          echo "ALTER USER $user IDENTIFIED WITH mysql_native_password AS '${hash[$env]}';"
        done
      done
      # The link login: an account that GRANT names, locked. It keeps the environment's
      # password, so that unlocking it opens no account without one.
      for host in "${hosts[@]}"; do
        user="'${names[LOGIN_${env:0:1}_L]}'@$host"
        echo "CREATE USER IF NOT EXISTS $user IDENTIFIED WITH mysql_native_password AS '${hash[$env]}' ACCOUNT LOCK;"
        echo "ALTER USER $user IDENTIFIED WITH mysql_native_password AS '${hash[$env]}' ACCOUNT LOCK;"
      done
    done
    for account in $wide; do
      echo "REVOKE SELECT ON mysql.user FROM $account;"
    done
    for e in R T; do
      for host in "${hosts[@]}"; do
        dbo="'${names[LOGIN_${e}_D]}'@$host"
        for side in M W; do
          database=${names[SIDE_${e}_${side}]}
          echo "GRANT $dbo_rights ON $database.* TO $dbo WITH GRANT OPTION;"
          # An earlier set-up gave ALL PRIVILEGES.
          echo "REVOKE CREATE TEMPORARY TABLES, LOCK TABLES, EVENT ON $database.* FROM $dbo;"
          for class in I O; do
            echo "GRANT SELECT, INSERT, UPDATE, DELETE ON $database.* TO '${names[LOGIN_${e}_${class}]}'@$host;"
          done
        done
        # The runtime's grants to PUBLIC list the system's logins by name from the
        # account table; the other columns hold the password hashes.
        echo "GRANT SELECT (User) ON mysql.user TO $dbo;"
      done
    done
    "$here/sides.sh" "$share/system_tables_mariadb.sql" "$work/names"
  } >"$work/logins.sql"
  lock_kept "the databases, logins and system tables"
  admin_sql <"$work/logins.sql" >/dev/null ||
    die "the databases, logins and system tables could not be made on $server as $admin"
  views=`admin_sql -N -B -e \
    "SELECT COUNT(*) FROM information_schema.VIEWS WHERE TABLE_SCHEMA IN ('${names[SIDE_R_M]}', '${names[SIDE_T_M]}')
     AND TABLE_NAME = 'ZZZZZZ_M_ZZZZ_OBJECT_VIEW'"` ||
    die "the system views could not be looked up"
  if [ "$views" != 2 ]; then
    lock_kept "the system views" "the logins and system tables are made: run again"
    { echo "$my_plain"; "$here/sides.sh" "$share/views_mariadb.sql" "$work/names" "$server"; } | admin_sql >/dev/null ||
      die "the system views could not be made"
  fi
fi
}

# ---- the product home ----
# A file of the home is replaced whole at once, by a copy beside it renamed over it: a
# reader never sees it half written. The copy is named by the file and the system,
# .NAME.staged-CODE, and made with the system's lock held: two runs that write the file
# at once (set-ups of two systems in one home) never meet on a copy, and the name is
# known before the copy is made, so that a stop at any moment removes it. One that a run
# killed by SIGKILL left goes once the next run on the system holds its lock.
placed() {  # source, target, mode
  staged="${2%/*}/.${2##*/}.staged-$code"
  # Made private and opened only when new: the settings file's copy holds its stored
  # passwords until the copy takes the file's mode.
  rm -f "$staged" && (umask 077 && set -C && cat "$1" >"$staged") && chmod "$3" "$staged" &&
    mv -f "$staged" "$2" || {
    rm -f "$staged"
    staged=
    die "$2 could not be written"
  }
  staged=
}
staged_left_removed() {  # the copies that earlier runs on the system left in the bin folder
  local left
  for left in "$bin"/.*".staged-$code"; do
    [ ! -e "$left" ] && [ ! -L "$left" ] || rm -f "$left"
  done
}
file_mask=`umask`
put() {  # source, target: copied only when it differs
  local mode
  printf -v mode '%o' $((0666 & ~0$file_mask))
  cmp -s "$1" "$2" || placed "$1" "$2" "$mode"
}
# The settings file's line and the person's stored password, made with the system's lock
# held and before the server is written: a failing password program leaves the server and
# the home as they were.
make_stored_forms() {
  # The set-up text keys the stored passwords: an existing file's one stays, as the
  # runtime reads it.
  if [ -z "$setup" ] && [ -e "$bin/$settings" ]; then
    followed_by=": mend or remove it, or give the set-up text (a SETUP= line)" \
      from_kxpassword "$work/setup" "$bin/$settings could not be read" --settings-setup "$bin/$settings"
    setup=
    IFS= read -r setup <"$work/setup" || true
  fi
  [ -n "$setup" ] || setup=`head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n'`
  # The line, with the stored passwords, as the runtime reads it: a failing password
  # program stops the script before a settings file could be written. The files that
  # hold stored forms are the owner's alone from the start.
  local made="the settings file's line with the stored passwords could not be made"
  (umask 077 && : >"$work/settings" && : >"$work/person.sql")
  local lines
  printf -v lines '%s\n' "$setup" "${pw[REAL]}" "${pw[TEST]}" "${pw[LINK]}"
  from_kxpassword "$work/settings" "$made" --settings-line "$kind" "$server" "$code" "$language" "$name" \
    <<<"${lines%$'\n'}"
  [ -s "$work/settings" ] || die "$made ($kxpassword)"
  [ -z "$person" ] && return
  # The person's row with the stored form of the password as the login form's field
  # keeps it when typed, letters in capitals: the login compares the stored form of
  # what was typed with the row of REAL's table, in either environment.
  made="the stored password of the person $person could not be made"
  printf -v lines '%s\n' "$setup" "${pw[PERSON]}"
  from_kxpassword "$work/person.sql" "$made" --person-statements "$kind" "$code" "$person" <<<"${lines%$'\n'}"
  [ -s "$work/person.sql" ] || die "$made ($kxpassword)"
}
set_up_home() {
  mkdir -p "$bin" "$home/K/TMP"
  for f in "$share"/K32LANG*.TXT; do
    put "$f" "$bin/${f##*/}"
  done
  settings_said="settings file $bin/$settings up to date"
  lock_kept "the settings file $bin/$settings" "the server is set up: run again"
  # The file holds the stored passwords: only its owner reads it, also when it was
  # already up to date.
  if ! cmp -s "$work/settings" "$bin/$settings"; then
    placed "$work/settings" "$bin/$settings" 600
    settings_said="settings file $bin/$settings written"
  fi
  chmod 600 "$bin/$settings"
}

# ---- the jobs, as each side's DBO login ----
as_dbo() {  # environment, then SQL on stdin
  local dbo=${names[LOGIN_${1:0:1}_D]}
  if [ "$kind" = P ]; then
    PGPASSWORD=${pw[$1]} PGOPTIONS='-c client_min_messages=warning' PGCONNECT_TIMEOUT=10 \
      "$psql" -X -q -h "$server" -U "$dbo" -d "$db" -v ON_ERROR_STOP=1 >/dev/null
  else
    MYSQL_PWD=${pw[$1]} mariadb --no-defaults --protocol=TCP -h "$server" -P 3306 -u "$dbo" \
      --default-character-set=utf8mb4 --connect-timeout=10 >/dev/null
  fi
}
load_side() {  # environment, kxpassword's statements on stdin (their string mode first)
  if [ "$kind" = P ]; then
    { echo "SET client_encoding = 'UTF8';"; echo "BEGIN;"; cat; echo "COMMIT;"; } | as_dbo "$1"
  else
    { echo "SET NAMES utf8mb4;"; echo "START TRANSACTION;"; cat; echo "COMMIT;"; } | as_dbo "$1"
  fi
}

plural() {  # variable, count, word: "COUNT WORD" into the variable, the word in the plural but for 1
  if [ "$2" = 1 ]; then printf -v "$1" '1 %s' "$3"; else printf -v "$1" '%s %ss' "$2" "$3"; fi
}

if [ -z "$jobs_only" ]; then
  system_locked "$admin" "${pw[ADMIN]}"
  make_stored_forms
  set_up_server
  set_up_home
fi
person_said=
if [ -n "$person" ]; then
  lock_kept "the person $person" "the server and the home are set up: run again"
  load_side REAL <"$work/person.sql" ||
    die "the person $person could not be written into REAL's security table as $dbo_r"
  person_said="; person $person (ADMIN) in REAL's security table"
fi
loaded=
if [ -n "$jobs" ]; then
  # Both logins open before either side is loaded: a wrong password leaves both as
  # they were. A whole set-up has just given them these passwords.
  if [ -n "$jobs_only" ]; then
    logs_in() { echo "SELECT 1;" | as_dbo "$1"; }
    side_by_side login logs_in REAL TEST
    [ -z "$failed" ] ||
      die "the DBO login of $failed, ${names[LOGIN_${failed:0:1}_D]}, does not log in on $server with the $failed password"
    system_locked "$dbo_r" "${pw[REAL]}"
  fi
  before=${jobs_only:+the system was set up before}
  [ -n "$jobs_only" ] || before="the server and the home are set up${person_said:+, the person too}"
  lock_kept "the menu rows and jobs of REAL" "$before: run again"
  load_side REAL <"$work/side_R.sql" ||
    die "the menu rows and jobs of $jobs could not be loaded into REAL as $dbo_r"
  lock_kept "the menu rows and jobs of TEST" \
    "REAL is loaded, TEST is not: run again (with --jobs-only)"
  load_side TEST <"$work/side_T.sql" ||
    die "the menu rows and jobs of $jobs could not be loaded into TEST as $dbo_t: REAL is loaded, TEST is not:" \
      "run again (with --jobs-only)"
  if [ -n "$menu_file" ]; then
    lock_kept "the menu file $bin/K32_MENU.TXT" "REAL and TEST are loaded: run again"
    put "$jobs/K32_MENU.TXT" "$bin/K32_MENU.TXT"
    loaded="menu file K32_MENU.TXT, "
  fi
  plural rows_said $menu_rows "menu row"
  plural jobs_said $job_count job
  plural lines_said $job_lines line
  loaded="${loaded}$rows_said and $jobs_said ($lines_said)"
  loaded+=" loaded into REAL and TEST"
fi

tables=`grep -c "^CREATE TABLE" "$tables_sql"`
if [ -n "$jobs_only" ]; then
  echo "$me: $code on $server ($product_name): $loaded as $dbo_r and $dbo_t"
else
  echo "$me: $code on $server ($product_name) is set up: $settings_said;" \
    "12 logins (DBO, INP, OUT and LNK of REAL, TEST, LINK; the LNK logins cannot log in);" \
    "$tables system tables and 6 system views on each of REAL and TEST$person_said${loaded:+; $loaded}"
fi
