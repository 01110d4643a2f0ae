#!/usr/bin/env bash
# Our Xvfb beside an X server that already serves a display, as they start
# for real: the GUI tests' own (walk_xvfb in a script hidden from other X
# servers, as they run), the real test.sh's and the real run.sh's without
# a display. While ours runs and after it ended, the other server's socket
# is still the same file, its lock still names it, and a client in yet
# another namespace still opens its display and gets that server; ours
# answers on its own display and leaves no file behind. Nor does ours
# compile its keymap into the other display's file in /var/lib/xkb, which
# the other server writes at its start and at each reset: a folder in that
# file's place while ours starts fails any server that writes it.
# The GUI tests' Xvfb is then ended by force: a program of theirs waiting
# on it must be ended; their programs, in their namespace or not, must
# open no X server at all (the other server logs every client, -audit 4);
# their steps must refuse to run, and the failure report say why, with
# the exit codes of the programs that failed before.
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
role=${3:-test}

skip() {
  echo "skipped: $*"
  exit 77
}
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

ourScreen=800x600
frameClass="Pelloran:Dravik32:FrameWnd:1"
# Where the test and the GUI tests' start it runs meet: files in a folder.
meet=/tmp/meet

# The screen size the display answers with, "W H", or the failure; run as
# given (in a namespace, or here without a command).
screenSize() {
  local display=$1
  shift
  "$@" env DISPLAY="$display" xdotool getdisplaygeometry 2>&1
}

# Waits for the file while the process runs; fails with the reason if the
# process ended first.
awaitFile() {
  local file=$1 pid=$2 what=$3
  until [ -s "$file" ]; do
    kill -0 "$pid" 2>/dev/null || fail "$what ended before $(basename "$file")"
    sleep 0.1
  done
}

# The GUI tests' start, run by the test as a script of its own (it hides
# every other X server from itself as they do); once the test says go,
# that display is ended by force.
gui_start() {
  . "$repo/plugins/gnutella/tests/testHosts/testHosts.sh"
  . "$repo/tools/xvfb.sh"
  xvfb_ownDisplaysOnly "$0" "$@"
  hosts_begin "$build" "$wine"
  WALK_SHOTS=$HOSTS_ROOT/shots
  WALK_SCREEN=$ourScreen
  . "$repo/plugins/ui/tests/walkThrough/walkSteps.sh"
  walk_begin
  hosts_client a 0 full
  walk_xvfb
  gui_displayUp
  echo "$WALK_DISPLAY" >"$meet/ready"
  until [ -e "$meet/go" ]; do
    kill -0 $PPID 2>/dev/null || hosts_fail "the test went"
    sleep 0.1
  done
  gui_displayEnded
  exit 0
}

# The display answers, a Windows program shows on it, and one fails.
gui_displayUp() {
  [ "$(screenSize "$WALK_DISPLAY" walk_onDisplay)" = "${ourScreen/x/ }" ] ||
    hosts_fail "the GUI tests' Xvfb did not answer with its size"
  walk_wine "$HOSTS_BUILD/tests/vskshot.exe" "$(hosts_winpath "$WALK_SHOTS/up.png")" >/dev/null ||
    hosts_fail "no screenshot of the GUI tests' display"
  walk_wine "$HOSTS_BUILD/tests/vskdrive.exe" find --in NoSuchWindowClass >/dev/null 2>&1 &&
    hosts_fail "vskdrive found a window of no such class"
}

# The display ended by force while a step waits for a window on it; then
# the programs run again as the GUI tests run theirs, and as their steps.
gui_displayEnded() {
  local waiting status refused report
  drive find --wait 120 --in NoSuchWindowClass >/dev/null 2>&1 &
  waiting=$!
  until ip netns pids "$(hosts_ns 0)" | xargs -r ps -o args= -p | grep -q "vskdrive.exe find --wait 120"; do
    kill -0 $waiting 2>/dev/null || hosts_fail "the waiting step ended before the display"
    sleep 0.1
  done
  kill -9 "$WALK_XVFB"
  wait $waiting
  status=$?
  [ $status -gt 128 ] || hosts_fail "a program waiting on the ended display was not ended (it ended with $status)"
  while walk_displayRuns; do sleep 0.1; done
  walk_onDisplay xdotool getdisplaygeometry && hosts_fail "xdotool in A's namespace opened a display"
  env DISPLAY="$WALK_DISPLAY" xdotool getdisplaygeometry && hosts_fail "xdotool opened a display"
  walk_inPrefix "$HOSTS_BUILD/tests/vskshot.exe" "$(hosts_winpath "$WALK_SHOTS/down.png")" &&
    hosts_fail "a screenshot was taken with A's display ended"
  refused=$( (drive find --in "$frameClass") 2>&1) && hosts_fail "a step ran with A's display ended"
  [[ "$refused" == *"A's display $WALK_DISPLAY had ended: vskdrive.exe was not run"* ]] ||
    hosts_fail "a step on the ended display said: $refused"
  report=$(walk_failureReport 2>&1)
  [[ "$report" == *"A's display $WALK_DISPLAY had ended"* ]] ||
    hosts_fail "the failure report does not say the display ended: $report"
  [[ "$report" == *"vskdrive.exe find --in NoSuchWindowClass ended with exit code "[1-9]* ]] ||
    hosts_fail "the failure report does not give the failed program's exit code: $report"
  [ ! -e "$WALK_SHOTS/failed.png" ] || hosts_fail "a failure screenshot was taken of no display"
}

if [ "$role" = gui ]; then
  gui_start "$@"
fi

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
prefix=${WINEPREFIX:-$HOME/.wine}
exec 9</tmp
mount -t tmpfs xvfbtest /tmp || fail "cannot mount a /tmp of the test's own"
for path in "$repo" "$build" "$prefix"; do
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
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

standinScreen=640x480
standinPid=
standinKind=
standinDisplay=
standinNs=xvfbTestStandin
clientNs=xvfbTestClient
scriptPid=
scriptPrefix=/tmp/prefix

finish() {
  [ -n "$scriptPid" ] && kill -- -"$scriptPid" 2>/dev/null
  [ -d "$scriptPrefix" ] && WINEPREFIX=$scriptPrefix "$wineserver" -k 2>/dev/null
  [ -n "$standinPid" ] && kill "$standinPid" 2>/dev/null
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

# Those of the stand-in's display.
standinFiles() { xFiles | grep -E "^/tmp/(\.X$standinDisplay-lock|\.X11-unix/X$standinDisplay) "; }

lockPid() { tr -d ' \n' <"/tmp/.X$1-lock"; }

# Where a client of the stand-in's own runs: its namespace, or here.
standinClient() {
  [ "$standinKind" = abstract ] || echo ip netns exec "$standinNs"
}

# The clients the stand-in took so far.
standinClients() { grep -c "connected from" /tmp/standin.err; }

# The stand-in of the kind on the display, with its screen size, logging
# its clients. It compiles its keymap once (-noreset), before the folder is
# put in that file's way.
standin_start() {
  local kind=$1 display=$2 number=/tmp/standin.display waited=0
  local options=(-screen 0 "${standinScreen}x24" -nolisten tcp -noreset -audit 4)
  ip netns add "$standinNs" || fail "cannot make the stand-in's namespace"
  case $kind in
    locked)
      ip netns exec "$standinNs" Xvfb ":$display" "${options[@]}" 2>/tmp/standin.err &
      ;;
    lockless)
      # -displayfd writes no lock, also on a number given.
      ip netns exec "$standinNs" Xvfb -displayfd 3 "${options[@]}" ":$display" 3>"$number" 2>/tmp/standin.err &
      ;;
    abstract)
      Xvfb -displayfd 3 "${options[@]}" -nolisten unix ":$display" 3>"$number" 2>/tmp/standin.err &
      ;;
  esac
  standinPid=$!
  standinKind=$kind
  standinDisplay=$display
  until standin_answers; do
    kill -0 "$standinPid" 2>/dev/null || fail "the $kind stand-in did not start: $(cat /tmp/standin.err)"
    [ $waited -lt 600 ] || fail "the $kind stand-in did not answer within 60 s"
    sleep 0.1
    waited=$((waited + 1))
  done
  if [ "$kind" = locked ]; then
    [ "$(lockPid "$display")" = "$standinPid" ] || fail "the locked stand-in's lock does not name it"
  fi
  if [ "$kind" != abstract ]; then
    [ -S "/tmp/.X11-unix/X$display" ] || fail "the $kind stand-in has no socket file"
  fi
}

# Whether the display answers, from where the stand-in's clients are, with
# its size.
standin_answers() {
  # shellcheck disable=SC2046 # the command's words
  [ "$(screenSize ":$standinDisplay" $(standinClient))" = "${standinScreen/x/ }" ]
}

standin_stop() {
  kill "$standinPid" 2>/dev/null
  wait "$standinPid" 2>/dev/null
  standinPid=
  standinKind=
  ip netns del "$standinNs"
  [ -z "$(xFiles)" ] || fail "files left after the stand-in ended: $(xFiles)"
}

# The stand-in as it was: its files the same, its lock naming it, and its
# display its own to a client of a namespace that did not exist before (for
# one on its abstract socket alone, to a client of its namespace).
standin_intact() {
  local when=$1 before=$2 size
  [ "$(standinFiles)" = "$before" ] ||
    fail "$when: the stand-in's files changed: before [$before] now [$(xFiles)]"
  if [ "$standinKind" = locked ]; then
    [ "$(lockPid "$standinDisplay")" = "$standinPid" ] || fail "$when: the lock no longer names the stand-in"
  fi
  if [ "$standinKind" = abstract ]; then
    size=$(screenSize ":$standinDisplay")
  else
    ip netns add "$clientNs" || fail "cannot make the client's namespace"
    size=$(screenSize ":$standinDisplay" ip netns exec "$clientNs")
    ip netns del "$clientNs"
  fi
  [ "$size" = "${standinScreen/x/ }" ] || fail "$when: a client opening :$standinDisplay got [$size], not the stand-in"
}

# A display a script started here: another than the stand-in's, locked by
# an Xvfb, answering with the size the script gives it.
theirs_own() {
  local display=$1 size=$2 pid answer
  echo "its display: $display"
  [ "$display" != ":$standinDisplay" ] || fail "it took the stand-in's display $display"
  pid=$(lockPid "${display#:}" 2>/dev/null)
  [ -n "$pid" ] && [ "$(ps -o comm= -p "$pid")" = Xvfb ] || fail "its display $display has no lock of its Xvfb"
  answer=$(screenSize "$display")
  [ "$answer" = "$size" ] || fail "its display $display answered [$answer]"
}

# A script of the row in a process group of its own, which the test ends
# whole should it fail meanwhile; its output in the meeting folder.
script_start() {
  (exec setsid "$@" </dev/null >"$meet/out" 2>&1) &
  scriptPid=$!
}

# Waits for the script to end; its exit code.
script_wait() {
  local status
  wait "$scriptPid"
  status=$?
  scriptPid=
  return $status
}

# The GUI tests' start and end, as a script of their own hides every other
# X server: the stand-in untouched while it runs, and no client of it once
# the GUI tests' display was ended and their programs ran again.
start_gui() {
  local before=$1 clients status
  rm -rf "$meet" && mkdir "$meet" || fail "cannot make $meet"
  clients=$(standinClients)
  script_start bash "$0" "$build" "$wine" gui
  awaitFile "$meet/ready" "$scriptPid" "the GUI tests' start"
  [ "$(standinClients)" = "$clients" ] || fail "the GUI tests' programs reached the stand-in: $(cat "$meet/out")"
  standin_intact "while the GUI tests' Xvfb runs" "$before"
  clients=$(standinClients)
  touch "$meet/go"
  script_wait
  status=$?
  case $status in
    0) ;;
    77) exit 77 ;;
    *) fail "beside the GUI tests' Xvfb: $(cat "$meet/out")" ;;
  esac
  [ "$(standinClients)" = "$clients" ] ||
    fail "once their display ended, the GUI tests' programs reached the stand-in: $(grep "connected from" /tmp/standin.err | tail -n 3)"
}

# The test.sh a user runs without a display, on a build of one test that
# tells the display the tests got and waits for the go.
start_testScript() {
  local before=$1 probe=/tmp/probeBuild status
  rm -rf "$meet" "$probe" && mkdir "$meet" "$probe" || fail "cannot make $meet and $probe"
  cat >"$probe/probe.sh" <<EOF
echo "\$DISPLAY" >$meet/display
until [ -e $meet/go ]; do
  kill -0 $$ 2>/dev/null || exit 1
  sleep 0.1
done
EOF
  echo "add_test(displayProbe bash $probe/probe.sh)" >"$probe/CTestTestfile.cmake"
  script_start env -C "$repo" -u DISPLAY VESK_TESTS_BUILT=1 BUILD_DIR="$probe" WINEPREFIX="$scriptPrefix" TEST_JOBS=1 \
    ./test.sh
  awaitFile "$meet/display" "$scriptPid" "test.sh"
  theirs_own "$(cat "$meet/display")" "1280 1024"
  standin_intact "while test.sh runs" "$before"
  touch "$meet/go"
  script_wait
  status=$?
  [ $status = 0 ] || fail "test.sh ended with $status: $(cat "$meet/out")"
}

# The run.sh a user runs without a display, up to the client's window and
# its Exit.
start_runScript() {
  local before=$1 display status
  rm -rf "$meet" /tmp/dist && mkdir "$meet" || fail "cannot make $meet"
  script_start env -C "$repo" -u DISPLAY VESK_TESTS_BUILT=1 BUILD_DIR="$build" DIST_DIR=/tmp/dist \
    WINEPREFIX="$scriptPrefix" ./run.sh
  until display=$(grep -o 'Xvfb display :[0-9]*' "$meet/out" | cut -d' ' -f3) && [ -n "$display" ]; do
    kill -0 "$scriptPid" 2>/dev/null || fail "run.sh named no display: $(cat "$meet/out")"
    sleep 0.1
  done
  script_drive "$display" find --wait 90 --in "$frameClass" >/dev/null ||
    fail "run.sh's client showed no window: $(cat "$meet/out")"
  theirs_own "$display" "1280 1024"
  standin_intact "while run.sh runs" "$before"
  script_drive "$display" command 40002 --in "$frameClass" || fail "cannot post Exit to run.sh's client"
  script_wait
  status=$?
  [ $status = 0 ] || fail "run.sh ended with $status: $(cat "$meet/out")"
}

script_drive() {
  local display=$1
  shift
  DISPLAY=$display WINEPREFIX=$scriptPrefix "$wine" "$build/tests/vskdrive.exe" "$@" </dev/null
}

# The prefix the scripts' Wine programs run in: a copy, as test.sh ends
# every program of its prefix. Other tests may be making and removing
# temporary files in the prefix meanwhile: a file gone before it was
# copied is no failure.
cp -a "$prefix" "$scriptPrefix" 2>/dev/null
[ -f "$scriptPrefix/system.reg" ] && [ -f "$scriptPrefix/user.reg" ] || fail "cannot copy the Wine prefix"
rm -f "$scriptPrefix"/.update-timestamp.lock

# <who starts an Xvfb> <the stand-in's kind> <its display>. A lockless
# server on :99 is where xvfb-run -a would start (it looks at locks alone);
# -displayfd here would take :0 of a stand-in in another namespace.
rows=(
  "gui locked 0"
  "gui lockless 0"
  "gui abstract 0"
  "test.sh locked 0"
  "test.sh lockless 0"
  "test.sh lockless 99"
  "test.sh abstract 0"
  "run.sh locked 0"
  "run.sh lockless 0"
)
for row in "${rows[@]}"; do
  read -r starter kind display <<<"$row"
  echo "== $starter beside the $kind stand-in on :$display"
  standin_start "$kind" "$display"
  before=$(standinFiles)
  mkdir "/var/lib/xkb/server-$display.xkm" || fail "cannot put a folder in the keymap file's way"
  case $starter in
    gui) start_gui "$before" ;;
    test.sh) start_testScript "$before" ;;
    run.sh) start_runScript "$before" ;;
  esac
  rmdir "/var/lib/xkb/server-$display.xkm" || fail "the keymap file's folder went"
  standin_intact "after $starter ended" "$before"
  [ "$(xFiles)" = "$before" ] || fail "$starter left files: $(xFiles)"
  standin_stop
done
echo "passed"
