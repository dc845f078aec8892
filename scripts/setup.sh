#!/bin/bash
# Installs the Debian packages the build and the tests need, when any is missing, and
# registers the MariaDB ODBC driver under the name the runtime asks for.
set -euo pipefail
packages=(
  cmake g++ clang make libgtest-dev libbenchmark-dev
  qtbase5-dev libqt5serialport5-dev libqt5sql5-psql libqt5sql5-odbc fonts-ipafont-gothic
  postgresql mariadb-server odbc-mariadb socat openssl xvfb xauth
  libpq-dev firebird3.0-server-core firebird3.0-utils libqt5sql5-ibase
  libkf5archive-dev zlib1g-dev acl e2fsprogs mount strace
  lighttpd lighttpd-mod-deflate libxml2-utils python3
)
# One query for all: a dpkg run per package costs seconds on a busy machine.
installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null |
  awk '$2 == "installed" { print $1 }' || true)
missing=()
for p in "${packages[@]}"; do
  grep -qxF "$p" <<<"$installed" || missing+=("$p")
done
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if ! $sudo apt-get update -qq ||
    ! $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; then
    # A network namespace of its own (unshare --net, as the tests may run in) has the
    # loopback alone, so the packages cannot be fetched there.
    # /sys/class/net shows the namespace it was mounted in; /proc/net/dev this process's.
    if [ -z "$(awk -F: 'NR > 2 { gsub(/ /, "", $1); if ($1 != "lo") print $1 }' /proc/net/dev 2>/dev/null)" ]; then
      echo "setup.sh: the packages could not be installed: this shell has no network (no interface but lo, as in" \
        "a network namespace of its own); run scripts/setup.sh outside it first, then ./test.sh inside it" >&2
    else
      echo "setup.sh: the packages could not be installed (apt-get's message is above); mend that and run" \
        "scripts/setup.sh again" >&2
    fi
    exit 1
  fi
fi

# The runtime's connection text names the driver "MariaDB ODBC 3.1 Driver"; Debian's
# odbc-mariadb registers it only as "MariaDB Unicode". The system's driver list gets the
# name too, pointing at Debian's library (never a private list that ODBCSYSINI names).
driver_name="MariaDB ODBC 3.1 Driver"
if ! env -u ODBCSYSINI -u ODBCINSTINI odbcinst -q -d -n "$driver_name" >/dev/null 2>&1; then
  driver_lib=$(dpkg -L odbc-mariadb | grep '/libmaodbc\.so$' | head -n1)
  entry=$(mktemp)
  printf '[%s]\nDescription=MariaDB Connector/ODBC\nDriver=%s\n' "$driver_name" "$driver_lib" >"$entry"
  echo "registering the ODBC driver \"$driver_name\" ($driver_lib)"
  $sudo env -u ODBCSYSINI -u ODBCINSTINI odbcinst -i -d -f "$entry" >/dev/null
  rm -f "$entry"
fi
