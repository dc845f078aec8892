#!/bin/bash
# Prints a system-table text once for each environment, REAL then TEST: @ENV@ becomes
# the environment, @E@ and @e@ its first letter in upper and lower case, @SYS@ and @sys@
# the system code (TST when not given) in upper and lower case, @HOST@ the server name
# that logins are made for besides any host (127.0.0.1 when not given), and
# @AUDIT_COLUMNS@ the eight audit columns that every table of the system carries.
#   scripts/sides.sh FILE [SYSTEM_CODE [HOST]]
set -euo pipefail
code=${2:-TST}
# The code's capitals and small letters are ASCII's, whatever the locale: a Turkish one
# would make I a dotless i, a table of a database that no login of the system opens.
upper=$(LC_ALL=C; printf '%s' "${code^^}")
lower=$(LC_ALL=C; printf '%s' "${code,,}")
host=${3:-127.0.0.1}
audit="Z_CANCEL CHAR(17) DEFAULT ' ' NOT NULL,
  Z_CANCEL_PERSON CHAR(8) DEFAULT ' ' NOT NULL,
  Z_CHANGE CHAR(17) DEFAULT ' ' NOT NULL,
  Z_CHANGE_PERSON CHAR(8) DEFAULT ' ' NOT NULL,
  Z_ADD CHAR(17) DEFAULT ' ' NOT NULL,
  Z_ADD_PERSON CHAR(8) DEFAULT ' ' NOT NULL,
  Z_LAST_COMPUTER CHAR(15) DEFAULT ' ' NOT NULL,
  Z_LAST_JOB CHAR(10) DEFAULT ' ' NOT NULL"
for env in REAL TEST; do
  letter=${env:0:1}
  sed -e "s/@ENV@/$env/g" -e "s/@E@/$letter/g" -e "s/@e@/${letter,,}/g" \
      -e "s/@SYS@/$upper/g" -e "s/@sys@/$lower/g" -e "s/@HOST@/${host//\//\\/}/g" \
      -e "s/@AUDIT_COLUMNS@/${audit//$'\n'/\\n}/" "$1"
done
