#!/usr/bin/env bash
# Whether a client keeps serving another address while its listener is
# flooded. Client A on host 0 shares one 5 MiB file; host 1 carries fifty
# flooding addresses (198.18.0.10-59), the requester's (.100) and two never
# seen before (.101, .102). bench/listenerFloods.py asks for bytes 100..199
# of the file every 0.25 s from the requester's while it floods A's port:
#   control: no flood;
#   A: 4 addresses x 4 silent connections, opened again as A closes them;
#   B: 50 addresses x 1 connection, closed after 0-0.5 s, silent or with
#      half a request or half a connect, at most 200 new a second;
#   C: B's churn with 4 connections per address, 600 a second, for 10 s.
# After B and C a never seen address asks once. Prints each phase's figures
# and "holds" or "does not hold" against its goal. A figure, not a test.
#   listenerFloods.sh <build folder> <wine program>
# As root (network namespaces), with the client built.
set -uo pipefail
here=$(dirname "$0")
. "$here/../plugins/gnutella/tests/testHosts/testHosts.sh"
hosts_begin "$1" "$2"

# The generator runs in host 1's namespace, which hosts_end empties too;
# it is ended here by its own id first, should the script stop mid-phase.
generator=
endGenerator() { [ -n "$generator" ] && kill "$generator" 2>/dev/null; hosts_end; }
trap endGenerator EXIT

port=6346
hosts_client a 0
# Host 1 carries no client: only the generator runs there.
hosts_make 1
a=$(hosts_address 0)
ns=$(hosts_ns 1)
# The extra addresses share the veth's /24, so host 0 reaches them without
# a route of its own.
for i in $(seq 10 59) 100 101 102; do
  ip -n "$ns" addr add "$HOSTS_NET.$i/24" dev "${HOSTS_TAG}v1" || hosts_fail "cannot add $HOSTS_NET.$i"
done

name=floodtarget.bin
shared=$(hosts_dir a)/Shared
mkdir -p "$shared"
head -c $((5 * 1024 * 1024)) /dev/urandom >"$shared/$name"
hosts_settings a "Gnutella_ListenPort (ushort)$port"
hosts_script a "share-add $(hosts_winpath "$shared")|1" share-save engine-reload connect \
  "await-file 600000 $(hosts_winpath "$(hosts_dir a)/stop")" shutdown
hosts_start a
hosts_awaitListening a $port 60
hosts_await a "IDockConnectTB::SetConnectedState|1" 120

# The file's index is what A's share gave it: found by asking, from host 1's
# own address (none of the phases uses it), as twoHostsTest.sh does.
index=
for _ in $(seq 60); do
  for i in $(seq 0 12); do
    ip netns exec "$ns" curl -s --http0.9 --max-time 5 -r 0-0 "http://$a:$port/get/$i/$name" 2>/dev/null |
      head -c 11 | grep -q "^HTTP 200 OK" && index=$i && break 2
  done
  sleep 1
done
[ -n "$index" ] || hosts_fail "a never served its file"

# Each phase in its own run of the generator, the others quiet meanwhile.
phase() {
  ip netns exec "$ns" /usr/bin/python3 "$here/listenerFloods.py" "$1" "$a" $port "/get/$index/$name" \
    "$shared/$name" "$HOSTS_NET.100" "$2" "$HOSTS_NET.10" &
  generator=$!
  wait $generator
  generator=
}
echo "client A at $a:$port, its file /get/$index/$name (5 MiB); requester $HOSTS_NET.100"
phase control "$HOSTS_NET.101"
phase A "$HOSTS_NET.101"
phase B "$HOSTS_NET.101"
phase C "$HOSTS_NET.102"

touch "$(hosts_dir a)/stop"
hosts_wait a 60 || echo "client a ended with $? after the floods"
