#!/bin/bash
# Loads the demo for kxmenu: writes the demo home (its settings, language and menu
# files in the bin folder) and puts the demo's table, menu rows and job lines on the
# PostgreSQL server that scripts/pg-start.sh started (PGPORT, KK_TEST_DB_HOST; the
# fixture's logins and system tables). The menu code, four capital letters (DEMO when
# not given), names the menu rows, the job <code>010101 and the table
# K_TST_R_M_ZZZZ.<code>_ITEM, so that loads under different codes never meet.
#   demo/load.sh HOME [CODE]
# Then: KK_HOME_ROOT=HOME kxmenu EN / DEMO.K <code>0101
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
home=${1:?usage: demo/load.sh HOME [CODE]}
code=${2:-DEMO}
[[ $code =~ ^[A-Z]{4}$ ]] || { echo "demo/load.sh: the menu code is four capital letters, not '$code'" >&2; exit 1; }
: "${PGPORT:?demo/load.sh: PGPORT is not set (start the server with scripts/pg-start.sh)}"

bin="$home/K/BINK32"
mkdir -p "$bin" "$home/K/TMP"
cp "$here/K32LANGENU.TXT" "$here/K32LANGJAU.TXT" "$here/DEMO.K" "$bin/"
sed "s/@MENU@/$code/g" "$here/K32_MENU.TXT" >"$bin/K32_MENU.TXT"

# The job's lines as rows of the program table, numbered in tens; comment lines stay
# out, as the loader of a job leaves them out anyway.
job_rows() {
  local seq=0 line
  while IFS= read -r line || [ -n "$line" ]; do
    [[ $line == \** ]] && continue
    seq=$((seq + 10))
    line=${line//@MENU@/$code}
    printf "INSERT INTO K_TST_R_M_ZZZZ.ZZZZZZ_K_PROGRAM_TABLE (SYSTEM_JOB, SYSTEM_SEQ, SYSTEM_PROGRAM) VALUES ('%s', %d, '%s');\n" \
      "${code}010101" "$seq" "${line//\'/\'\'}"
  done <"$here/ITEM_INPUT.TXT"
}

# The DBO login of REAL owns the system tables and makes the table, so that the
# fixture's default privileges give the job's INP login its rights.
{ cat "$here/demo_postgresql.sql"; job_rows; } |
  PGPASSWORD=TstReal_pw1 psql -X -q -h "${KK_TEST_DB_HOST:-127.0.0.1}" -p "$PGPORT" -U k_tst_r_d_zzzz -d k_tst \
    -v ON_ERROR_STOP=1 -v menu="$code" -v table="K_TST_R_M_ZZZZ.${code}_ITEM" >/dev/null
