#!/bin/bash
# Names the program that listens on a TCP port of this machine, for messages:
#   scripts/port-holder.sh 3306   ->   mariadbd (pid 1234, data folder /tmp/x/data)
# Prints "another program" when the listener cannot be named (no ss, or no right to see
# its process).
set -uo pipefail
port=$1
line=$(ss -Hltnp "sport = :$port" 2>/dev/null | grep -o 'users:(([^)]*))' | head -n1)
name=$(sed -n 's/.*(("\([^"]*\)".*/\1/p' <<<"$line")
pid=$(sed -n 's/.*pid=\([0-9]*\).*/\1/p' <<<"$line")
if [ -z "$name" ] || [ -z "$pid" ]; then
  echo "another program"
  exit 0
fi
where=
datadir=$(tr '\0' '\n' <"/proc/$pid/cmdline" 2>/dev/null | sed -n "s/^--datadir=//p" | head -n1)
[ -n "$datadir" ] && where=", data folder $datadir"
echo "$name (pid $pid$where)"
