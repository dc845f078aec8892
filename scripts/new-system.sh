#!/bin/bash
# Sets up one application system on a PostgreSQL or MariaDB server and a product home
# for it, from nothing or over an earlier set-up (a second run changes nothing more):
#   - the logins of the system (DBO, INP and OUT of REAL, TEST and LINK), its database
#     and schemas (PostgreSQL) or databases (MariaDB), and their rights;
#   - the system tables and views of both sides (share/system_tables_<product>.sql,
#     share/views_<product>.sql);
#   - the product home: its bin folder HOME/K/BINK32 with the language files of share/
#     and the settings file, with the database passwords in their stored form, and the
#     temporary folder HOME/K/TMP;
#   - with --jobs FOLDER, the folder's menu file, menu rows and job texts (below).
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
#     --settings NAME        the settings file's name (default CODE.K)
#     --language XX          field 1, the language of the system (default EN)
#     --name TEXT            field 7, the system's readable name (default CODE)
#     --setup TEXT           field 5, the set-up text (default: the one of an existing
#                            settings file, else a random one)
#
# The passwords come as lines NAME=PASSWORD on standard input or in the file, never on
# the command line: ADMIN (the --admin login's), REAL, TEST and LINK (each the password
# of the three logins of that environment). Database passwords are printable ASCII.
#
# The jobs folder may hold:
#   K32_MENU.TXT    the menu file, copied into the bin folder
#   MENU_ROWS.TXT   menu rows, one a line, fields separated by TAB: language, menu path
#                   (ten characters), text, security, permission, program kind; lines
#                   beginning with * are comments
#   AAAA999999.TXT  a job's program text, named by its ten-character job code
# Menu rows and job lines go into both sides; a job's lines replace those it had, in
# steps of ten, without the comment lines (a * in column 1).
#
# The password program kxpassword comes from the build (scripts/build.sh kxpassword) or
# from $KK_PASSWORD_PROGRAM.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
share="$here/../share"
me=new-system.sh

die() { echo "$me: $*" >&2; exit 1; }
usage() { sed -n '/^#   scripts\/new-system.sh/,/^#     --setup/p' "$0" | sed 's/^#//' >&2; exit 2; }

admin= password_file= jobs= settings= language=EN name= setup=
while [ $# -gt 0 ]; do
  case $1 in
    --admin) admin=${2:?}; shift 2 ;;
    --password-file) password_file=${2:?}; shift 2 ;;
    --jobs) jobs=${2:?}; shift 2 ;;
    --settings) settings=${2:?}; shift 2 ;;
    --language) language=${2:?}; shift 2 ;;
    --name) name=${2:?}; shift 2 ;;
    --setup) setup=${2:?}; shift 2 ;;
    -h|--help) usage ;;
    --) shift; break ;;
    -*) die "unknown option $1" ;;
    *) break ;;
  esac
done
[ $# -eq 4 ] || usage
kind=$1 server=$2 code=$3 home=$4
case $kind in
  P) product=P15; admin=${admin:-postgres} ;;
  L) product=MRDB10; admin=${admin:-root} ;;
  *) die "the kind is P (PostgreSQL) or L (MariaDB), not '$kind'" ;;
esac
[[ $code =~ ^[A-Z][A-Z0-9]{0,7}$ ]] || die "the system code is a capital letter and up to seven capitals or digits, not '$code'"
[[ $language =~ ^[A-Z]{2}$ ]] || die "the language is two capital letters, not '$language'"
[ -n "$server" ] || die "no server"
settings=${settings:-$code.K}
[[ ${settings^^} == *.K && $settings != */* ]] || die "the settings file's name ends in .K and names no folder, not '$settings'"
name=${name:-$code}
[ -z "$jobs" ] || [ -d "$jobs" ] || die "no jobs folder $jobs"

# ---- the passwords ----
declare -A pw=()
read_passwords() {
  local line key
  while IFS= read -r line || [ -n "$line" ]; do
    [ -z "$line" ] && continue
    key=${line%%=*}
    [ "$key" != "$line" ] || die "a password line is NAME=PASSWORD"
    pw[$key]=${line#*=}
  done
}
if [ -n "$password_file" ]; then
  read_passwords <"$password_file"
else
  read_passwords
fi
for key in ADMIN REAL TEST LINK; do
  [ -n "${pw[$key]:-}" ] || die "no $key= password line"
  [[ ${pw[$key]} =~ ^[\ -~]+$ ]] || die "the $key password holds a character outside printable ASCII"
done

kxpassword=${KK_PASSWORD_PROGRAM:-$(cd "$here/.." && cd "$(scripts/build-dir.sh)" 2>/dev/null && pwd)/kxpassword}
[ -x "$kxpassword" ] || die "no password program $kxpassword: build it with scripts/build.sh kxpassword"

lower=${code,,}
envs=(REAL TEST LINK)
classes=(D I O)
work=$(mktemp -d "${TMPDIR:-/tmp}/kk-new-system.XXXXXX")
trap 'rm -rf "$work"' EXIT

# ---- the server ----
# SQL literals: PostgreSQL doubles the quote; MariaDB also reads backslashes as escapes.
pg_text() { local v=${1//\'/\'\'}; printf "'%s'" "$v"; }
my_text() { local v=${1//\\/\\\\}; v=${v//\'/\\\'}; printf "'%s'" "$v"; }

if [ "$kind" = P ]; then
  db=k_$lower
  # One set-up at a time per server: concurrent grants on one object fail.
  lock="SELECT pg_advisory_lock(hashtext('kk new-system'));"
  as_admin() {  # database, then SQL on stdin
    PGPASSWORD=${pw[ADMIN]} PGOPTIONS='-c client_min_messages=warning' \
      psql -X -q -h "$server" -U "$admin" -d "$1" -v ON_ERROR_STOP=1 >/dev/null
  }
  login_ok() {  # login, password
    PGPASSWORD=$2 PGCONNECT_TIMEOUT=10 psql -X -q -h "$server" -U "$1" -d "$db" -c 'SELECT 1' >/dev/null 2>&1
  }
  # Each grant runs only where it is missing: a grant that is already there would still
  # rewrite its catalog row, and a test or session granting on the same object at that
  # moment would fail.
  unless() {  # condition, statement
    echo "SELECT $(pg_text "$2") WHERE NOT ($1)"
    echo '\gexec'
  }
  {
    echo "$lock"
    unless "EXISTS (SELECT 1 FROM pg_database WHERE datname = '$db')" \
      "CREATE DATABASE $db ENCODING 'UTF8' TEMPLATE template0"
    unless "NOT has_database_privilege('public', '$db', 'CONNECT')" "REVOKE ALL ON DATABASE $db FROM PUBLIC"
    for env in "${envs[@]}"; do
      for class in "${classes[@]}"; do
        role=${db}_${env:0:1}_${class}_zzzz
        role=${role,,}
        unless "EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '$role')" "CREATE ROLE $role LOGIN"
        unless "has_database_privilege('$role', '$db', 'CONNECT, TEMPORARY')" \
          "GRANT CONNECT, TEMPORARY ON DATABASE $db TO $role"
      done
    done
  } | as_admin postgres || die "the database $db and its logins could not be made on $server as $admin"
  # A password is set only where it does not already open the login.
  for env in "${envs[@]}"; do
    e=${env:0:1}
    login_ok "${db}_${e,,}_d_zzzz" "${pw[$env]}" && continue
    {
      echo "$lock"
      for class in "${classes[@]}"; do
        role=${db}_${e}_${class}_zzzz
        echo "ALTER ROLE ${role,,} PASSWORD $(pg_text "${pw[$env]}");"
      done
    } | as_admin postgres || die "the passwords of $env could not be set"
  done
  {
    echo "$lock"
    for e in r t; do
      dbo=${db}_${e}_d_zzzz
      for side in m w; do
        schema=${db}_${e}_${side}_zzzz
        echo "CREATE SCHEMA IF NOT EXISTS $schema AUTHORIZATION $dbo;"
        for class in i o; do
          unless "has_schema_privilege('${db}_${e}_${class}_zzzz', '$schema', 'USAGE')" \
            "GRANT USAGE ON SCHEMA $schema TO ${db}_${e}_${class}_zzzz"
        done
      done
      unless "has_schema_privilege('$dbo', 'public', 'USAGE, CREATE')" "GRANT USAGE, CREATE ON SCHEMA public TO $dbo"
      # What the DBO login makes, its INP and OUT logins read and write.
      for schema in ${db}_${e}_m_zzzz ${db}_${e}_w_zzzz public; do
        for objects in "r:SELECT, INSERT, UPDATE, DELETE ON TABLES" "S:USAGE, SELECT ON SEQUENCES"; do
          unless "EXISTS (SELECT 1 FROM pg_default_acl a JOIN pg_namespace n ON n.oid = a.defaclnamespace WHERE a.defaclrole = '$dbo'::regrole AND n.nspname = '$schema' AND a.defaclobjtype = '${objects%%:*}')" \
            "ALTER DEFAULT PRIVILEGES FOR ROLE $dbo IN SCHEMA $schema GRANT ${objects#*:} TO ${db}_${e}_i_zzzz, ${db}_${e}_o_zzzz"
        done
      done
    done
    "$here/sides.sh" "$share/system_tables_postgresql.sql" "$code"
  } | as_admin "$db" || die "the schemas and system tables could not be made in $db"
  # The system views are made once: replacing a view waits for every open transaction
  # that has read it.
  views=$(PGPASSWORD=${pw[ADMIN]} psql -X -q -t -A -h "$server" -U "$admin" -d "$db" -c \
    "SELECT to_regclass('${db}_r_m_zzzz.zzzzzz_m_zzzz_object_view') IS NOT NULL AND to_regclass('${db}_t_m_zzzz.zzzzzz_m_zzzz_object_view') IS NOT NULL") ||
    die "the system views of $db could not be looked up"
  if [ "$views" != t ]; then
    { echo "$lock"; "$here/sides.sh" "$share/views_postgresql.sql" "$code"; } | as_admin "$db" ||
      die "the system views could not be made in $db"
  fi
  text() { pg_text "$1"; }
  prefix_of() { echo "K_${code}_${1}_M_ZZZZ"; }
  run_rows() { { echo "$lock"; echo "SET client_encoding = 'UTF8';"; echo "BEGIN;"; cat; echo "COMMIT;"; } | as_admin "$db"; }
else
  as_admin() {
    MYSQL_PWD=${pw[ADMIN]} mariadb --no-defaults --protocol=TCP -h "$server" -P 3306 -u "$admin" \
      --default-character-set=utf8mb4 >/dev/null
  }
  hosts=("'%'")
  [ "$server" = % ] || hosts+=("$(my_text "$server")")
  {
    for e in r t; do
      for side in m w; do
        echo "CREATE DATABASE IF NOT EXISTS k_${lower}_${e}_${side}_zzzz CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;"
      done
    done
    for env in "${envs[@]}"; do
      for class in "${classes[@]}"; do
        for host in "${hosts[@]}"; do
          user="'K_${code}_${env:0:1}_${class}_ZZZZ'@$host"
          # The password's hash has no salt here: setting it again changes nothing.
          echo "CREATE USER IF NOT EXISTS $user IDENTIFIED BY $(my_text "${pw[$env]}");"
          echo "ALTER USER $user IDENTIFIED BY $(my_text "${pw[$env]}");"
        done
      done
    done
    for e in R T; do
      for host in "${hosts[@]}"; do
        dbo="'K_${code}_${e}_D_ZZZZ'@$host"
        for side in m w; do
          echo "GRANT ALL PRIVILEGES ON k_${lower}_${e,,}_${side}_zzzz.* TO $dbo WITH GRANT OPTION;"
          for class in I O; do
            echo "GRANT SELECT, INSERT, UPDATE, DELETE ON k_${lower}_${e,,}_${side}_zzzz.* TO 'K_${code}_${e}_${class}_ZZZZ'@$host;"
          done
        done
        # The runtime's grants to PUBLIC list the system's logins from the accounts.
        echo "GRANT SELECT ON mysql.user TO $dbo;"
      done
    done
    "$here/sides.sh" "$share/system_tables_mariadb.sql" "$code"
  } | as_admin || die "the databases, logins and system tables could not be made on $server as $admin"
  views=$(MYSQL_PWD=${pw[ADMIN]} mariadb --no-defaults --protocol=TCP -h "$server" -P 3306 -u "$admin" -N -B -e \
    "SELECT COUNT(*) FROM information_schema.VIEWS WHERE TABLE_SCHEMA IN ('k_${lower}_r_m_zzzz', 'k_${lower}_t_m_zzzz') AND TABLE_NAME = 'ZZZZZZ_M_ZZZZ_OBJECT_VIEW'") ||
    die "the system views could not be looked up"
  if [ "$views" != 2 ]; then
    "$here/sides.sh" "$share/views_mariadb.sql" "$code" "$server" | as_admin || die "the system views could not be made"
  fi
  text() { my_text "$1"; }
  prefix_of() { echo "k_${lower}_${1,,}_m_zzzz"; }
  run_rows() { { echo "SET NAMES utf8mb4;"; echo "START TRANSACTION;"; cat; echo "COMMIT;"; } | as_admin; }
fi

# ---- the product home ----
bin="$home/K/BINK32"
mkdir -p "$bin" "$home/K/TMP"
put() {  # source, target: copied only when it differs
  cmp -s "$1" "$2" || cp "$1" "$2"
}
for f in "$share"/K32LANG*.TXT; do
  put "$f" "$bin/$(basename "$f")"
done

# The set-up text keys the stored passwords: an existing file's one stays.
if [ -z "$setup" ] && [ -f "$bin/$settings" ]; then
  IFS=$'\t' read -r -a fields <"$bin/$settings" || true
  [ ${#fields[@]} -ge 5 ] && setup=${fields[4]}
fi
[ -n "$setup" ] || setup=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
stored() {  # environment
  printf '%s\n' "${pw[$1]}" | "$kxpassword" "$1" "$setup"
}
line=$(printf '%s\t' "$language" "$server" "$code" "$product" "$setup" "" "$name" \
  "$(stored REAL)" "$(stored TEST)" "$(stored LINK)")
printf '%s\n' "$line" >"$work/settings"
chmod 600 "$work/settings"
cmp -s "$work/settings" "$bin/$settings" || cp -p "$work/settings" "$bin/$settings"

# ---- the jobs folder ----
[ -n "$jobs" ] || exit 0
[ -f "$jobs/K32_MENU.TXT" ] && put "$jobs/K32_MENU.TXT" "$bin/K32_MENU.TXT"
for e in R T; do
  prefix=$(prefix_of $e)
  if [ -f "$jobs/MENU_ROWS.TXT" ]; then
    while IFS=$'\t' read -r m_lang m_path m_text m_security m_permission m_kind || [ -n "$m_lang" ]; do
      [[ -z $m_lang || $m_lang == \** ]] && continue
      [[ $m_path =~ ^[A-Z]{4}[0-9]{6}$ ]] || die "MENU_ROWS.TXT: the menu path is four capitals and six digits, not '$m_path'"
      keys="SYSTEM_LANG=$(text "$m_lang") AND SYSTEM_MENU0='${m_path:0:4}' AND SYSTEM_MENU1='${m_path:4:2}' AND SYSTEM_MENU2='${m_path:6:2}' AND SYSTEM_MENU3='${m_path:8:2}' AND SYSTEM_TEST=' '"
      echo "DELETE FROM ${prefix}.ZZZZZZ_K_MENU_TABLE WHERE $keys;"
      echo "INSERT INTO ${prefix}.ZZZZZZ_K_MENU_TABLE (SYSTEM_LANG, SYSTEM_MENU0, SYSTEM_MENU1, SYSTEM_MENU2, SYSTEM_MENU3, SYSTEM_MENU, SYSTEM_SECURITY, SYSTEM_PERMISSION, SYSTEM_PROGRAM_KIND) VALUES ($(text "$m_lang"), '${m_path:0:4}', '${m_path:4:2}', '${m_path:6:2}', '${m_path:8:2}', $(text "$m_text"), $(text "${m_security:- }"), $(text "${m_permission:-ZZZZ}"), $(text "${m_kind:-INPUT}"));"
    done <"$jobs/MENU_ROWS.TXT"
  fi
  for f in "$jobs"/*.TXT; do
    job=$(basename "$f" .TXT)
    [[ $job =~ ^[A-Z]{4}[0-9]{6}$ ]] || continue
    echo "DELETE FROM ${prefix}.ZZZZZZ_K_PROGRAM_TABLE WHERE SYSTEM_JOB='$job';"
    seq=0
    while IFS= read -r program_line || [ -n "$program_line" ]; do
      program_line=${program_line%$'\r'}
      [[ $program_line == \** ]] && continue
      seq=$((seq + 10))
      echo "INSERT INTO ${prefix}.ZZZZZZ_K_PROGRAM_TABLE (SYSTEM_JOB, SYSTEM_SEQ, SYSTEM_PROGRAM) VALUES ('$job', $seq, $(text "$program_line"));"
    done <"$f"
  done
done >"$work/rows.sql"
run_rows <"$work/rows.sql" || die "the menu rows and jobs of $jobs could not be loaded"
