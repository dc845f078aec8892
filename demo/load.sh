#!/bin/bash
# Loads the demo for kxmenu onto the PostgreSQL server that scripts/pg-start.sh started
# (PGPORT, KK_TEST_DB_HOST), as the system TST of its fixture: scripts/new-system.sh
# writes the demo home (settings file DEMO.K, language files, the menu file) and loads
# the menu rows and the job; then the demo's items table is made. The menu code, four
# capital letters (DEMO when not given), names the menu rows, the job <code>010101 and
# the table K_TST_R_M_ZZZZ.<code>_ITEM, so that loads under different codes never meet.
# The language, EN (the default) or JA, chooses the menu, the job and the item names:
# JA takes those of demo/JA, whose name field takes full-width text through the input
# method.
#   demo/load.sh HOME [CODE [LANGUAGE]]
# Then: KK_HOME_ROOT=HOME kxmenu LANGUAGE / DEMO.K <code>0101
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
home=${1:?usage: demo/load.sh HOME [CODE [LANGUAGE]]}
code=${2:-DEMO}
language=${3:-EN}
[[ $code =~ ^[A-Z]{4}$ ]] || { echo "demo/load.sh: the menu code is four capital letters, not '$code'" >&2; exit 1; }
case $language in
  EN) texts=$here ;;
  JA) texts=$here/JA ;;
  *) echo "demo/load.sh: the language is EN or JA, not '$language'" >&2; exit 1 ;;
esac
: "${PGPORT:?demo/load.sh: PGPORT is not set (start the server with scripts/pg-start.sh)}"
host=${KK_TEST_DB_HOST:-127.0.0.1}

jobs=$(mktemp -d "${TMPDIR:-/tmp}/kk-demo-jobs.XXXXXX")
trap 'rm -rf "$jobs"' EXIT
for f in K32_MENU.TXT MENU_ROWS.TXT; do
  sed "s/@MENU@/$code/g" "$texts/$f" >"$jobs/$f"
done
sed "s/@MENU@/$code/g" "$texts/ITEM_INPUT.TXT" >"$jobs/${code}010101.TXT"

# The passwords and the set-up text of the test servers' fixture
# (tests/fixtures/postgresql.sql).
printf '%s\n' ADMIN=TstAdmin_pw0 REAL=TstReal_pw1 TEST=TstTest_pw2 LINK=TstLink_pw3 SETUP=TST-SETUP |
  "$here/../scripts/new-system.sh" --jobs "$jobs" --language "$language" --settings DEMO.K --name Demo \
    P "$host" TST "$home"

PGPASSWORD=TstReal_pw1 psql -X -q -h "$host" -p "$PGPORT" -U k_tst_r_d_zzzz -d k_tst \
  -v ON_ERROR_STOP=1 -v menu="$code" -v language="$language" -v table="K_TST_R_M_ZZZZ.${code}_ITEM" \
  <"$here/demo_postgresql.sql" >/dev/null
