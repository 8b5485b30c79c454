#!/usr/bin/env bash
# Runs a test program in a network namespace of its own, with only the
# loopback interface up and ICMP datagram sockets allowed to every group, so
# the datagram path of the echo is tested also where the machine's own setting
# refuses it (root included). Exits 77 (skipped) where no namespace can be
# made, e.g. without the privilege to make one.
#   RunInOwnNetns.sh <program> [arguments...]
set -u
command -v unshare >/dev/null 2>&1 && command -v ip >/dev/null 2>&1 || exit 77
unshare --net true 2>/dev/null || exit 77
exec unshare --net sh -c '
  ip link set lo up || exit 77
  echo "0 2147483647" > /proc/sys/net/ipv4/ping_group_range 2>/dev/null || exit 77
  exec "$@"' sh "$@"
