#!/bin/bash
# Loads the demo for kxmenu onto the PostgreSQL server that scripts/pg-start.sh started
# (PGPORT, KK_TEST_DB_HOST), as the system TST of its fixture: scripts/new-system.sh
# writes the demo home (settings file DEMO.K, language files, the menu file) and loads
# the menu rows and the job; then the demo's items table is made. The menu code, four
# capital letters (DEMO when not given), names the menu rows, the job <code>010101 and
# the table K_TST_R_M_ZZZZ.<code>_ITEM, so that loads under different codes never meet.
#   demo/load.sh HOME [CODE]
# Then: KK_HOME_ROOT=HOME kxmenu EN / DEMO.K <code>0101
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
home=${1:?usage: demo/load.sh HOME [CODE]}
code=${2:-DEMO}
[[ $code =~ ^[A-Z]{4}$ ]] || { echo "demo/load.sh: the menu code is four capital letters, not '$code'" >&2; exit 1; }
: "${PGPORT:?demo/load.sh: PGPORT is not set (start the server with scripts/pg-start.sh)}"
host=${KK_TEST_DB_HOST:-127.0.0.1}

jobs=$(mktemp -d "${TMPDIR:-/tmp}/kk-demo-jobs.XXXXXX")
trap 'rm -rf "$jobs"' EXIT
for f in K32_MENU.TXT MENU_ROWS.TXT; do
  sed "s/@MENU@/$code/g" "$here/$f" >"$jobs/$f"
done
sed "s/@MENU@/$code/g" "$here/ITEM_INPUT.TXT" >"$jobs/${code}010101.TXT"

# The passwords of the test servers' fixture (tests/fixtures/postgresql.sql).
printf '%s\n' ADMIN=TstAdmin_pw0 REAL=TstReal_pw1 TEST=TstTest_pw2 LINK=TstLink_pw3 |
  "$here/../scripts/new-system.sh" --jobs "$jobs" --settings DEMO.K --name Demo --setup TST-SETUP \
    P "$host" TST "$home"

PGPASSWORD=TstReal_pw1 psql -X -q -h "$host" -p "$PGPORT" -U k_tst_r_d_zzzz -d k_tst \
  -v ON_ERROR_STOP=1 -v menu="$code" -v table="K_TST_R_M_ZZZZ.${code}_ITEM" \
  <"$here/demo_postgresql.sql" >/dev/null
