#!/usr/bin/env bash
# Our Xvfb beside an X server that already serves display 0: the GUI
# tests' own (walk_xvfb and walk_end, in a network namespace of their own)
# and the one run.sh and test.sh start where they run (xvfb_start and
# xvfb_stop). While ours runs and after it ended, the other server's
# socket is still the same file, its lock still names it, and a client in
# yet another namespace still opens :0 and gets that server; ours answers
# on its own display and leaves no file behind. Nor does ours compile its
# keymap into display 0's file in /var/lib/xkb, which the other server
# writes there at its start and at each reset: a folder in that file's
# place while ours starts fails any server that writes it.
# The other server, a stand-in:
# - locked: started by number, with its lock and socket file;
# - lockless: -displayfd, a socket file and no lock (as such servers run);
# - abstract: its abstract socket alone, in the namespace ours starts in.
# The whole test runs in a mount namespace with a /tmp and a /var/lib/xkb
# of its own, and in a network namespace of its own: the machine's X
# servers are not touched, nor are those of another copy of the test.
#   xvfbTest.sh <build folder> <wine program>
# Exit code 77 (skipped) without root, namespaces, Xvfb or xdotool.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=$(cd "${1:?build folder}" && pwd)
wine=${2:?wine program}

skip() {
  echo "skipped: $*"
  exit 77
}
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

if [ -z "${XVFB_TEST_INSIDE:-}" ]; then
  [ "$(id -u)" = 0 ] || skip "making namespaces needs root"
  for tool in Xvfb xdotool unshare; do
    command -v $tool >/dev/null || skip "$tool is not installed"
  done
  unshare --mount --net --propagation private true 2>/dev/null || skip "this machine cannot make namespaces"
  exec unshare --mount --net --propagation private env XVFB_TEST_INSIDE=1 bash "$0" "$@"
fi

# The X servers' shared files, and the namespaces' names, private to this
# test. What it runs from may lie in the machine's /tmp (a clone, a prefix):
# that is bound into its own, reached through a descriptor once hidden
# (mount, left to resolve that path, would find the new /tmp).
exec 9</tmp
mount -t tmpfs xvfbtest /tmp || fail "cannot mount a /tmp of the test's own"
for path in "$repo" "$build" "${WINEPREFIX:-$HOME/.wine}"; do
  case $path in
    /tmp/*)
      mkdir -p "$path" || fail "cannot make $path"
      mount --no-canonicalize --bind "/proc/self/fd/9/${path#/tmp/}" "$path" || fail "cannot reach $path"
      ;;
  esac
done
exec 9<&-
mount -t tmpfs xvfbtest /var/lib/xkb || fail "cannot mount a /var/lib/xkb of the test's own"
mkdir -p /run/netns || fail "cannot make /run/netns"
mount -t tmpfs xvfbtest /run/netns || fail "cannot mount a /run/netns of the test's own"
. "$repo/plugins/gnutella/tests/testHosts/testHosts.sh"
. "$repo/tools/xvfb.sh"

standinScreen=640x480
ourScreen=800x600
standinPid=
standinKind=
standinNs=xvfbTestStandin
clientNs=xvfbTestClient

finish() {
  [ -n "$standinPid" ] && kill "$standinPid" 2>/dev/null
  xvfb_stop
  ip netns del "$standinNs" 2>/dev/null
  ip netns del "$clientNs" 2>/dev/null
}
trap finish EXIT

# The X servers' files under /tmp, one "name inode" line each.
xFiles() {
  local file
  for file in /tmp/.X*-lock /tmp/.X11-unix/*; do
    [ -e "$file" ] || [ -L "$file" ] || continue
    echo "$file $(stat -c %i "$file")"
  done
}

# Those of display 0.
standinFiles() { xFiles | grep -E '^/tmp/(\.X0-lock|\.X11-unix/X0) '; }

# Whether the lock of the display names the process.
lockNames() { [ "$(tr -d ' \n' <"/tmp/.X$1-lock")" = "$2" ]; }

# The screen size the display answers with, "W H", or the failure; run as
# given (in a namespace, or here without a command).
screenSize() {
  local display=$1
  shift
  "$@" env DISPLAY="$display" xdotool getdisplaygeometry 2>&1
}

# Where a client of the stand-in's own runs: its namespace, or here.
standinClient() {
  [ "$standinKind" = abstract ] || echo ip netns exec "$standinNs"
}

# The stand-in of the kind on display 0, with its screen size. It compiles
# its keymap once (-noreset), before the folder is put in that file's way.
standin_start() {
  local kind=$1 number=/tmp/standin.display waited=0
  ip netns add "$standinNs" || fail "cannot make the stand-in's namespace"
  case $kind in
    locked)
      ip netns exec "$standinNs" Xvfb :0 -screen 0 "${standinScreen}x24" -nolisten tcp -noreset 2>/tmp/standin.err &
      ;;
    lockless)
      ip netns exec "$standinNs" Xvfb -displayfd 3 -screen 0 "${standinScreen}x24" -nolisten tcp -noreset \
        3>"$number" 2>/tmp/standin.err &
      ;;
    abstract)
      Xvfb -displayfd 3 -screen 0 "${standinScreen}x24" -nolisten tcp -nolisten unix -noreset \
        3>"$number" 2>/tmp/standin.err &
      ;;
  esac
  standinPid=$!
  standinKind=$kind
  until standin_answers; do
    kill -0 "$standinPid" 2>/dev/null || fail "the $kind stand-in did not start: $(cat /tmp/standin.err)"
    [ $waited -lt 600 ] || fail "the $kind stand-in did not answer within 60 s"
    sleep 0.1
    waited=$((waited + 1))
  done
  if [ "$kind" = locked ]; then
    lockNames 0 "$standinPid" || fail "the locked stand-in's lock does not name it"
  fi
  if [ "$kind" != abstract ]; then
    [ -S /tmp/.X11-unix/X0 ] || fail "the $kind stand-in has no socket file"
  fi
}

# Whether :0 answers, from where the stand-in's clients are, with its size.
standin_answers() {
  # shellcheck disable=SC2046 # the command's words
  [ "$(screenSize :0 $(standinClient))" = "${standinScreen/x/ }" ]
}

standin_stop() {
  kill "$standinPid" 2>/dev/null
  wait "$standinPid" 2>/dev/null
  standinPid=
  standinKind=
  ip netns del "$standinNs"
  [ -z "$(xFiles)" ] || fail "files left after the stand-in ended: $(xFiles)"
}

# The stand-in as it was: its files the same, its lock naming it, and :0
# its own to a client of a namespace that did not exist before (for one on
# its abstract socket alone, to a client of its namespace).
standin_intact() {
  local when=$1 before=$2 size
  [ "$(standinFiles)" = "$before" ] ||
    fail "$when: the stand-in's files changed: before [$before] now [$(xFiles)]"
  if [ "$standinKind" = locked ]; then
    lockNames 0 "$standinPid" || fail "$when: the lock no longer names the stand-in"
  fi
  if [ "$standinKind" = abstract ]; then
    size=$(screenSize :0)
  else
    ip netns add "$clientNs" || fail "cannot make the client's namespace"
    size=$(screenSize :0 ip netns exec "$clientNs")
    ip netns del "$clientNs"
  fi
  [ "$size" = "${standinScreen/x/ }" ] || fail "$when: a client opening :0 got [$size], not the stand-in"
}

# Ours answers on its display with its own size; run as given (in its
# namespace or here).
ours_answers() {
  local size
  size=$(screenSize "$@")
  [ "$size" = "${ourScreen/x/ }" ] || fail "our Xvfb on $1 answered [$size]"
}

# The GUI tests' start and end, as the session-end test makes them: in a
# subshell of its own hosts, which its exit ends.
start_namespaced() {
  local before=$1
  (
    hosts_begin "$build" "$wine"
    WALK_SHOTS=$HOSTS_ROOT/shots
    WALK_SCREEN=$ourScreen
    . "$repo/plugins/ui/tests/walkThrough/walkSteps.sh"
    walk_begin
    hosts_make 0
    walk_xvfb
    ours_answers "$WALK_DISPLAY" ip netns exec "$(hosts_ns 0)"
    standin_intact "while the GUI tests' Xvfb runs" "$before"
    exit 0
  )
  case $? in
    0) ;;
    77) exit 77 ;;
    *) fail "beside the GUI tests' Xvfb" ;;
  esac
}

# run.sh's and test.sh's start and end, here.
start_here() {
  local before=$1
  xvfb_start "${ourScreen}x24" || fail "our Xvfb did not start: $XVFB_ERROR"
  [ "$XVFB_DISPLAY" != :0 ] || fail "our Xvfb took :0"
  lockNames "${XVFB_DISPLAY#:}" "$XVFB_PID" || fail "our Xvfb has no lock of its own"
  ours_answers "$XVFB_DISPLAY"
  standin_intact "while our Xvfb runs" "$before"
  xvfb_stop
}

rows=(
  "namespaced locked"
  "namespaced lockless"
  "here locked"
  "here lockless"
  "here abstract"
)
for row in "${rows[@]}"; do
  read -r starter kind <<<"$row"
  echo "== $starter start beside the $kind stand-in on :0"
  standin_start "$kind"
  before=$(standinFiles)
  mkdir /var/lib/xkb/server-0.xkm || fail "cannot put a folder in the keymap file's way"
  "start_$starter" "$before"
  rmdir /var/lib/xkb/server-0.xkm || fail "the keymap file's folder went"
  standin_intact "after ours ended" "$before"
  [ "$(xFiles)" = "$before" ] || fail "our Xvfb left files: $(xFiles)"
  standin_stop
done
echo "passed"
