#!/usr/bin/env bash
# Two clients on their own test hosts: A shares a folder whose names go
# beyond ASCII: one in the system's code page between plain ones, one with
# characters outside it and one ending in a dot. B searches a word they
# share: it finds every file A offers, each once, and fetches each whole;
# A offers none that it could not serve and logs why once.
#   sharedNamesTest.sh <build folder> <wine program>
# Exit code 77 (skipped) where network namespaces cannot be made. Set
# HOSTS_KEEP=1 to keep the clients' folders for a look afterwards.
set -uo pipefail
. "$(dirname "$0")/testHosts.sh"
hosts_begin "$@"

port=6346
hosts_client a 0
hosts_client b 1
a=$(hosts_address 0)

# Names on the host's disk are UTF-8; the clients see them in their code
# page (1252: é is the byte 0xE9).
shared=$(hosts_dir a)/Shared
mkdir -p "$shared"
offered=("tangerine one.ogg" "tangerine café.ogg" "tangerine three.ogg")
narrow=("tangerine one.ogg" $'tangerine caf\xe9.ogg' "tangerine three.ogg")
size=100000
for name in "${offered[@]}"; do
  head -c $size /dev/urandom >"$shared/$name"
done
head -c 1000 /dev/urandom >"$shared/tangerine 日本.ogg"
head -c 1000 /dev/urandom >"$shared/tangerine trailing."
stop=$(hosts_dir a)/stop

hosts_settings a "Gnutella_ListenPort (ushort)$port"
hosts_script a "share-add $(hosts_winpath "$shared")|1" share-save engine-reload connect \
  "await-file 150000 $(hosts_winpath "$stop")" shutdown
# B knows A as the one host it once linked to: its connection policy dials it.
hosts_settings b "Gnutella_ListenPort (ushort)$port" "Gnutella_SuccessfulEntires (ulong)1" \
  "Gnutella_SuccessfulItemIP1 (ushort)$port" "Gnutella_SuccessfulItemPort1 (string)$a"
linked="IStatusBar::Output|Connections: 1|1"
downloads=$(hosts_dir b)/Downloads
go=$(hosts_dir b)/go
mkdir -p "$downloads" "$(hosts_dir b)/Partial"
script_b=("download-dir $(hosts_winpath "$downloads")" "temp-dir $(hosts_winpath "$(hosts_dir b)/Partial")"
  results connect "await 60000 $linked" "search tangerine" "await 60000 script|result|"
  "await-file 60000 $(hosts_winpath "$go")")
for name in "${narrow[@]}"; do
  script_b+=("download $name")
done
for name in "${narrow[@]}"; do
  script_b+=("await-file 60000 $(hosts_winpath "$downloads")\\$name")
done
hosts_script b "${script_b[@]}" shutdown

hosts_start a
hosts_awaitListening a $port 60
hosts_start b
# Every offered file comes in A's one answer; wait for all of its lines.
# The records hold code-page bytes: read them as bytes.
results() { hosts_record b 2>/dev/null | LC_ALL=C grep -ac "^script|result|"; }
# B's own steps have their bounds (a minute each to link and to hear the
# first result); this waits while B runs them, however slow its start.
waited=0
until [ "$(results)" -ge ${#narrow[@]} ] || ! kill -0 "$HOSTS_PID_b" 2>/dev/null || [ $waited -ge 3000 ]; do
  sleep 0.1
  waited=$((waited + 1))
done
[ "$(results)" -ge ${#narrow[@]} ] || hosts_fail "b got $(results) results, not the ${#narrow[@]} files a offers"
touch "$go"
hosts_wait b 150 || hosts_fail "client b ended with $?"
touch "$stop"
hosts_wait a 60 || hosts_fail "client a ended with $?"

hosts_expect b "script|await|$linked|1"
hosts_record b | LC_ALL=C grep -a "^script|result|" | sed 's/^/result: /'
[ "$(results)" = ${#narrow[@]} ] || hosts_fail "b got $(results) results, not the ${#narrow[@]} files a offers"
for name in "${narrow[@]}"; do
  [ "$(hosts_record b | LC_ALL=C grep -acF "|File Name=$name|")" = 1 ] || hosts_fail "b did not find '$name' once"
  LC_ALL=C hosts_expect b "script|download|$name|1"
done
for i in "${!offered[@]}"; do
  cmp "$shared/${offered[$i]}" "$downloads/${offered[$i]}" || hosts_fail "b's copy of '${offered[$i]}' differs"
done
# A tells once why it offers two of its files to nobody.
left=$(tr -d '\r' <"$(hosts_dir a)/vesk.log" | grep -c "SHARE2: not shared, 2 files or folders of ")
[ "$left" = 1 ] || hosts_fail "a logged $left lines on the files it left out, not 1"
echo "passed"
