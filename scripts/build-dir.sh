#!/bin/bash
# Prints the build folder that scripts/build.sh builds and ./test.sh and ./run.sh use:
# $KK_BUILD_DIR when set, else build/, or build-sanitize/ when KK_SANITIZE is on, so that
# the plain and the sanitizer build never reconfigure each other.
#   scripts/build-dir.sh              the folder
#   scripts/build-dir.sh --sanitize   ON or OFF, what KK_SANITIZE asks for
set -euo pipefail
case "${KK_SANITIZE:-OFF}" in
  ON | on | On | 1 | true | TRUE | yes | YES) sanitize=ON ;;
  *) sanitize=OFF ;;
esac
if [ "${1:-}" = --sanitize ]; then
  echo "$sanitize"
elif [ -n "${KK_BUILD_DIR:-}" ]; then
  echo "$KK_BUILD_DIR"
elif [ "$sanitize" = ON ]; then
  echo build-sanitize
else
  echo build
fi
