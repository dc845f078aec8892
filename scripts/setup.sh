#!/bin/bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail
packages=(
  cmake g++ make libgtest-dev libbenchmark-dev
  qtbase5-dev libqt5serialport5-dev libqt5sql5-psql libqt5sql5-odbc fonts-ipafont-gothic
  postgresql mariadb-server odbc-mariadb socat openssl xvfb xauth
  libpq-dev firebird3.0-server-core firebird3.0-utils libqt5sql5-ibase
  libkf5archive-dev zlib1g-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
