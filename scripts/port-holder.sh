#!/bin/bash
# Names the program that holds a port of this machine, for messages: the listener of a
# TCP port, or the socket bound to a UDP port:
#   scripts/port-holder.sh 3306         ->   mariadbd (pid 1234, data folder /tmp/x/data)
#   scripts/port-holder.sh --udp 65405  ->   docs (pid 5678)
# Prints "another program" when the holder cannot be named (no ss, or no right to see its
# process), and "no program" when ss finds nothing on the port.
set -uo pipefail
protocol=t
states=-l
if [ "${1:-}" = --udp ]; then
  # A bound UDP socket is "listening" while it is not connected; one connected to a peer
  # holds its port as well.
  protocol=u
  states=-a
  shift
fi
port=$1
sockets=$(ss -Hn${protocol}p "$states" "sport = :$port" 2>/dev/null) || { echo "another program"; exit 0; }
if [ -z "$sockets" ]; then
  echo "no program"
  exit 0
fi
line=$(grep -o 'users:(([^)]*))' <<<"$sockets" | head -n1)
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
