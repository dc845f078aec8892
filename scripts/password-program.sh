#!/bin/bash
# Prints the path of the password program kxpassword that the scripts run: the build's
# (scripts/build-dir.sh names the folder), or $KK_PASSWORD_PROGRAM when that is set;
# fails with a line that says how to build it when there is none.
#   kxpassword=$(scripts/password-program.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -n "${KK_PASSWORD_PROGRAM:-}" ]; then
  program=$KK_PASSWORD_PROGRAM
else
  build=$(cd "$here/.." && scripts/build-dir.sh)
  [[ $build == /* ]] || build=$(cd "$here/.." && pwd)/$build
  program=$build/kxpassword
fi
[ -x "$program" ] || {
  echo "${0##*/}: no password program $program: build it with scripts/build.sh kxpassword" >&2
  exit 1
}
echo "$program"
