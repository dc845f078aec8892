#!/bin/bash
# Prints a system-table text once for each environment, REAL then TEST, with the words in
# at-signs filled in:
#   @ENV@            the environment
#   @DATABASE@, @LOGIN_<E>_<C>@, @SIDE_<E>_<S>@
#                    the system's names as NAMES holds them, a line NAME=VALUE each, as
#                    kxpassword --names KIND CODE prints them (the runtime's own)
#   @LOGIN_<C>@, @SIDE_<S>@
#                    the login of class C and the schema or database of side S of the
#                    environment printed: @LOGIN_D@ is LOGIN_R_D for REAL, LOGIN_T_D for
#                    TEST
#   @HOST@           the server name that logins are made for besides any host
#                    (127.0.0.1 when not given)
#   @AUDIT_COLUMNS@  the eight audit columns that every table of the system carries
#   scripts/sides.sh FILE NAMES [HOST]
# No name is made here from a code: a text that asks for a word in at-signs that is
# none of these (an older text's pieces such as @sys@ or @E@) is refused, and nothing
# of it is printed.
set -euo pipefail
# The checks of a name and of a word are of ASCII letters, whatever the locale: in a
# Turkish one the ranges [A-Z] and [a-z] hold no I and no i.
export LC_ALL=C
[ $# -ge 2 ] && [ $# -le 3 ] || { echo "usage: scripts/sides.sh FILE NAMES [HOST]" >&2; exit 2; }
host=${3:-127.0.0.1}
names=()
number=0
while IFS= read -r line || [ -n "$line" ]; do
  number=$((number + 1))
  # The names go into sed expressions: a name of letters, digits and underscores needs
  # no quoting there.
  [[ $line =~ ^[A-Z][A-Z_]*=[A-Za-z0-9_]+$ ]] ||
    { echo "sides.sh: line $number of $2 is no NAME=VALUE of a system's names: $line" >&2; exit 1; }
  names+=("$line")
done <"$2"
audit="Z_CANCEL CHAR(17) DEFAULT ' ' NOT NULL,
  Z_CANCEL_PERSON CHAR(8) DEFAULT ' ' NOT NULL,
  Z_CHANGE CHAR(17) DEFAULT ' ' NOT NULL,
  Z_CHANGE_PERSON CHAR(8) DEFAULT ' ' NOT NULL,
  Z_ADD CHAR(17) DEFAULT ' ' NOT NULL,
  Z_ADD_PERSON CHAR(8) DEFAULT ' ' NOT NULL,
  Z_LAST_COMPUTER CHAR(15) DEFAULT ' ' NOT NULL,
  Z_LAST_JOB CHAR(10) DEFAULT ' ' NOT NULL"
out=
for env in REAL TEST; do
  letter=${env:0:1}
  fill=(-e "s/@ENV@/$env/g" -e "s/@HOST@/${host//\//\\/}/g" -e "s/@AUDIT_COLUMNS@/${audit//$'\n'/\\n}/")
  for line in "${names[@]}"; do
    name=${line%%=*} value=${line#*=}
    fill+=(-e "s/@$name@/$value/g")
    # The environment's own: LOGIN_R_D is @LOGIN_D@ in REAL's text.
    case $name in
      LOGIN_${letter}_? | SIDE_${letter}_?) fill+=(-e "s/@${name%%_*}_${name##*_}@/$value/g") ;;
    esac
  done
  text=$(sed "${fill[@]}" "$1")
  if [[ $text =~ @[A-Za-z][A-Za-z0-9_]*@ ]]; then
    echo "sides.sh: $1 asks for ${BASH_REMATCH[0]}, which is no word that sides.sh fills in for $env" \
      "from $2" >&2
    exit 1
  fi
  out+=$text$'\n'
done
printf '%s' "$out"
