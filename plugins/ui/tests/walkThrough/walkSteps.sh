# The walk-through's steps on client A: its own Xvfb in its namespace, its
# Windows programs (the client, the driver, the screenshot program) under
# its prefix, and the checks on what each screenshot shows. Sourced after
# testHosts.sh's hosts_begin, in a script that hides every other X server
# from its programs (xvfb_ownDisplaysOnly of tools/xvfb.sh).

. "$(dirname "${BASH_SOURCE[0]}")/../../../../tools/xvfb.sh"

frameClass="Pelloran:Dravik32:FrameWnd:1"
dockClass="Pelloran:Dravik32:DockContainer:1"
frame=(--in "$frameClass")
# The host window's list: hosts typed, cached and linked.
hostRows=("${frame[@]}" --in "$dockClass" --caption Hosts --in SysListView32)
# Where a person types an address to dial, and a search.
addressBox=("${frame[@]}" --in ComboBoxEx32 --id 1001 --in Edit)
searchBox=("${frame[@]}" --in ComboBoxEx32 --id 1002 --in Edit)
WALK_SHOTS=${WALK_SHOTS:-$HOSTS_BUILD/tests/walkthrough}
# The size of A's screen.
WALK_SCREEN=${WALK_SCREEN:-1280x1024}
WALK_DISPLAY=
WALK_XVFB=
walk_count=0

# Screenshots of an earlier run go; the trap also ends Xvfb and keeps A's
# log and B's record beside the screenshots.
walk_begin() {
  rm -rf "$WALK_SHOTS"
  mkdir -p "$WALK_SHOTS" || hosts_fail "cannot make $WALK_SHOTS"
  trap walk_end EXIT
}

walk_end() {
  local status=$?
  [ $status != 0 ] && walk_failureReport
  cp "$(hosts_dir a)/vesk.log" "$WALK_SHOTS/a-vesk.log" 2>/dev/null
  cp "$(hosts_dir b)/fakeui.calls" "$WALK_SHOTS/b-record.txt" 2>/dev/null
  hosts_end
  # It made no file: nothing under /tmp is removed, as what is there is
  # another X server's.
  xvfb_stop
}

# What A showed when a step failed, and what tells why: whether A's display
# still ran, and the last programs of the steps that ended with a failure
# code (all of them in programs-failed.txt).
walk_failureReport() {
  [ -n "$WALK_DISPLAY" ] || return 0
  if walk_displayRuns; then
    walk_wine "$HOSTS_BUILD/tests/vskshot.exe" "$(hosts_winpath "$WALK_SHOTS/failed.png")" >/dev/null 2>&1
  else
    echo "A's display $WALK_DISPLAY had ended (its Xvfb no longer ran)" >&2
  fi
  ip netns exec "$(hosts_ns 0)" ss -tan >"$WALK_SHOTS/failed-sockets.txt" 2>&1
  if [ -s "$WALK_SHOTS/programs-failed.txt" ]; then
    echo "the last programs on A's display that ended with a failure code:" >&2
    tail -n 3 "$WALK_SHOTS/programs-failed.txt" | sed 's/^/  /' >&2
  fi
}

step() { echo "== $*"; }

# Xvfb in A's namespace, reached by A's programs alone (tools/xvfb.sh); and
# by them only as long as it runs, as the script hides every other server.
walk_xvfb() {
  xvfb_ownDisplaysHidden || hosts_fail "the test's programs could reach other X servers than its own"
  xvfb_start "${WALK_SCREEN}x24" "$(hosts_ns 0)" || hosts_fail "Xvfb did not start: $XVFB_ERROR"
  WALK_XVFB=$XVFB_PID
  WALK_DISPLAY=$XVFB_DISPLAY
  walk_watchDisplay
}

# A display that ends before the test does ends every program in A's
# namespace: one waiting for a window (vskdrive find --wait) would wait
# out its time on a display that is gone, and the client with it. Wine's
# server is left: its programs end with 0 when it goes, as if they had
# done their work. The watch ends with the display, or with the test.
walk_watchDisplay() {
  local test=$$
  (
    while kill -0 "$WALK_XVFB" 2>/dev/null; do
      kill -0 $test 2>/dev/null || exit 0
      sleep 0.2
    done
    local pid
    for pid in $(ip netns pids "$(hosts_ns 0)" 2>/dev/null); do
      walk_isWineServer "$(ps -o args= -p "$pid")" || kill -9 "$pid" 2>/dev/null
    done
    echo "A's display $WALK_DISPLAY ended: the programs on it were ended" >&2
  ) &
}

# Whether the command line is that of Wine's server (Debian's i386 Wine
# runs it as wineserver32).
walk_isWineServer() { printf '%s\n' "$1" | grep -qE '(^|/)wineserver(32|64)?( |$)'; }

walk_displayRuns() { [ -n "$WALK_XVFB" ] && kill -0 "$WALK_XVFB" 2>/dev/null; }

# A program in A's namespace on A's display, as it is: walk_onDisplay
# [variable=value...] <program> [arguments].
walk_onDisplay() { ip netns exec "$(hosts_ns 0)" env DISPLAY="$WALK_DISPLAY" "$@"; }

# A step's program on A's display: none is started once that display
# ended, and one that ends with a failure code is noted with it.
walk_x() { walk_step walk_onDisplay "$@"; }

# A Windows program in A's namespace under A's prefix, on A's display, as a
# step's program; its output without carriage returns.
walk_wine() { walk_step walk_inPrefix "$@"; }

drive() { walk_wine "$HOSTS_BUILD/tests/vskdrive.exe" "$@"; }

# A Windows program as it is, in A's folder under A's prefix on A's display.
walk_inPrefix() {
  (cd "$(hosts_dir a)" && walk_onDisplay WINEPREFIX="$(hosts_dir a).prefix" WINEDEBUG=-all \
    WINEDLLOVERRIDES=winedbg.exe=d "$HOSTS_WINE" "$@" | tr -d '\r')
}

# Runs the program by the runner (walk_step <runner> <program> [arguments])
# as a step's: refused once A's display ended, its failure code noted.
walk_step() {
  local run=$1 status
  shift
  walk_displayRuns || hosts_fail "A's display $WALK_DISPLAY had ended: ${1##*[/\\]} was not run"
  "$run" "$@"
  status=$?
  walk_noteFailure $status "$@"
  return $status
}

walk_noteFailure() {
  local status=$1 program=${2##*[/\\]}
  [ "$status" = 0 ] && return 0
  shift 2
  echo "$(date +%T) $program $* ended with exit code $status" >>"$WALK_SHOTS/programs-failed.txt"
}

# A's folder as run.sh leaves it before a first start (the reset tool's
# settings), with its download and temporary folders given; its windows
# unmanaged, as Xvfb runs no window manager.
walk_firstStart() {
  walk_xvfb
  printf '[DIR]\r\nDOWNLOAD=%s\r\nTEMP=%s\r\n' "$(hosts_winpath "$1")" "$(hosts_winpath "$2")" \
    >"$(hosts_dir a)/pelloran.ini"
  walk_wine Tessavar.exe </dev/null || hosts_fail "the reset tool could not write the settings"
  [ -f "$(hosts_dir a)/vesk.egg" ] || hosts_fail "no settings after the reset tool"
  walk_wine reg add 'HKCU\Software\Wine\AppDefaults\runtime.exe\X11 Driver' /v Managed /d N /f >/dev/null ||
    hosts_fail "cannot set the windows unmanaged"
}

# Starts A and waits for its main window with the layout's last window; a
# start that does not lay out shows the end of its log and Wine's output
# (the folder goes with the test) and whether it still runs.
walk_start() {
  local pid
  DISPLAY=$WALK_DISPLAY hosts_start a
  if ! drive find --wait 90 "${frame[@]}" --in "$dockClass" --caption View >/dev/null; then
    eval "pid=\$HOSTS_PID_a"
    if kill -0 "$pid" 2>/dev/null; then
      hosts_report a "still running"
    else
      hosts_report a "ended by itself"
    fi
    hosts_fail "the main window did not show its layout"
  fi
  sleep 1
}

# A screenshot of the window (vskshot's --class/--caption arguments, or
# "frame" for A's main window) as <n>-<name>.png; it must not be blank (at
# least WALK_MIN_COLOURS colours, 16 unless set). Its digest is kept by name.
walk_shot() {
  local name=$1 stats colours digest file
  shift
  [ "$*" = frame ] && set -- --class "$frameClass"
  walk_count=$((walk_count + 1))
  file=$WALK_SHOTS/$(printf %02d $walk_count)-$name.png
  stats=$(walk_wine "$HOSTS_BUILD/tests/vskshot.exe" "$(hosts_winpath "$file")" --wait 10 --stats "$@") ||
    hosts_fail "no screenshot for $name"
  colours=$(sed -n 's/^colours=\([0-9]*\) .*/\1/p' <<<"$stats")
  digest=$(sed -n 's/.* digest=\([0-9a-f]*\)$/\1/p' <<<"$stats")
  echo "$name: $colours colours"
  [ "${colours:-0}" -ge "${WALK_MIN_COLOURS:-16}" ] || hosts_fail "the screenshot $name is (nearly) blank: $stats"
  echo "$name $digest" >>"$WALK_SHOTS/digests.txt"
}

# A screenshot of A's main window as it shows once it stopped changing,
# with no redraw forced first, as <n>-<name>.png; it must not be blank and
# must equal the same window painted again whole (vskshot --redraw-check,
# which keeps that one as <n>-<name>-redrawn.png when they differ).
walk_settled() {
  local name=$1 stats colours digest file status
  walk_count=$((walk_count + 1))
  file=$WALK_SHOTS/$(printf %02d $walk_count)-$name.png
  stats=$(walk_wine "$HOSTS_BUILD/tests/vskshot.exe" "$(hosts_winpath "$file")" --wait 10 --stats --redraw-check \
    --class "$frameClass")
  status=$?
  colours=$(sed -n 's/^colours=\([0-9]*\) .*/\1/p' <<<"$stats")
  digest=$(sed -n 's/.* digest=\([0-9a-f]*\)$/\1/p' <<<"$stats")
  echo "$name: $colours colours"
  [ $status = 4 ] && hosts_fail "after $name the window shows stale or unpainted parts that a redraw mends: $stats"
  [ $status = 0 ] || hosts_fail "no screenshot for $name"
  [ "${colours:-0}" -ge 16 ] || hosts_fail "the screenshot $name is (nearly) blank: $stats"
  echo "$name $digest" >>"$WALK_SHOTS/digests.txt"
}

# Waits at most the seconds for the window (a vskdrive path) to be gone,
# else fails with the reason: walk_awaitGone <seconds> <reason> <path...>.
walk_awaitGone() {
  local limit=$1 reason=$2 waited=0
  shift 2
  while drive find "$@" >/dev/null 2>&1; do
    [ $waited -lt $((limit * 10)) ] || hosts_fail "$reason"
    sleep 0.1
    waited=$((waited + 1))
  done
}

walk_digest() { awk -v n="$1" '$1 == n { d = $2 } END { print d }' "$WALK_SHOTS/digests.txt"; }

# Two screenshots taken before and after a change of state must differ.
walk_differ() {
  [ "$(walk_digest "$1")" != "$(walk_digest "$2")" ] || hosts_fail "the screenshots $1 and $2 are the same"
}

# Clicks into the edit box, replaces its text and presses Enter. The box
# takes Enter only while it has the focus, which the click gives.
walk_typeEnter() {
  local text=$1
  shift
  drive click 5 5 "$@" || hosts_fail "cannot click into the box for '$text'"
  drive await-focus --wait 5 "$@" || hosts_fail "the box for '$text' did not take the focus"
  drive type "$text" "$@" && drive key Enter "$@" || hosts_fail "cannot type '$text'"
}

# Waits at most the seconds for the status bar's first pane to end with the
# text.
walk_awaitStatus() {
  local text=$1 limit=$2 waited=0 shown
  until shown=$(drive text "${frame[@]}" --in msctls_statusbar32) && [[ "$shown" == *"$text" ]]; do
    [ $waited -lt $((limit * 10)) ] || hosts_fail "the status bar shows '$shown', not '$text'"
    sleep 0.1
    waited=$((waited + 1))
  done
}

# The docked windows of A's frame, relative to it, into docks-<name>.txt;
# each inside the frame with a size.
walk_docks() {
  drive docks "$dockClass" "${frame[@]}" >"$WALK_SHOTS/docks-$1.txt" || {
    cat "$WALK_SHOTS/docks-$1.txt" >&2
    hosts_fail "a docked window lies outside the frame or has no size ($1)"
  }
}

# Waits at most the seconds for the file to have the size.
walk_awaitFile() {
  local file=$1 size=$2 limit=$3 waited=0
  until [ "$(stat -c %s "$file" 2>/dev/null)" = "$size" ]; do
    [ $waited -lt $((limit * 10)) ] || hosts_fail "no $file of $size bytes within $limit s"
    sleep 0.1
    waited=$((waited + 1))
  done
}

# Waits at most the seconds for a partial file with some bytes.
walk_awaitPartial() {
  local folder=$1 limit=$2 waited=0
  until [ -n "$(find "$folder" -type f -size +0 2>/dev/null)" ]; do
    [ $waited -lt $((limit * 10)) ] || hosts_fail "no partial download in $folder within $limit s"
    sleep 0.1
    waited=$((waited + 1))
  done
}

# Exit from the menu: A ends within the bound with code 0, its log shows no
# unhandled exception, no failed module entry point and no error line, and
# its settings file is whole (walk_ended).
walk_exit() {
  drive command 40002 "${frame[@]}" || hosts_fail "cannot post Exit"
  walk_ended
}

# The settings file ends as a whole one does; what names the case in the
# failure.
walk_settingsWhole() {
  tail -c 18 "$1" | cmp -s - <(printf '</vesk_settings>\r\n') || hosts_fail "the settings file is cut short$2"
}

# A closing as Exit closes it: A ends by itself within 30 s with code 0,
# with the checks above.
walk_ended() {
  local settings=$(hosts_dir a)/vesk.egg
  hosts_wait a 30 || hosts_fail "client a ended with $?"
  if grep -qi "unhandled exception" "$(hosts_dir a)/vesk.log"; then
    hosts_fail "a's log shows an unhandled exception"
  fi
  if grep -qF "[FAILED]" "$(hosts_dir a)/vesk.log"; then
    hosts_fail "a module's entry point failed: $(grep -F "[FAILED]" "$(hosts_dir a)/vesk.log" | head -1)"
  fi
  # A run with nothing wrong logs no error, so that a real one stands out.
  if grep -qE "<Error>|!!ERROR!!" "$(hosts_dir a)/vesk.log"; then
    hosts_fail "a's log shows an error: $(grep -E "<Error>|!!ERROR!!" "$(hosts_dir a)/vesk.log" | head -1)"
  fi
  walk_settingsWhole "$settings" ""
  grep -q "<SaveOnExit>(long)1</SaveOnExit>" "$settings" || hosts_fail "the settings no longer save on exit"
}

# The processes in A's and B's namespaces but A's Xvfb, one "pid args" line
# each; with "client", only those that are not Wine's own (its server and a
# prefix's services, the desktop's explorer among them: they outlive the
# programs, the longer the busier the machine, and are no part of the
# client).
walk_leftRunning() {
  local pid args
  for pid in $( (ip netns pids "$(hosts_ns 0)"; ip netns pids "$(hosts_ns 1)") | grep -vx "$WALK_XVFB"); do
    args=$(ps -o args= -p "$pid") || continue
    if [ "$1" = client ] && { walk_isWineServer "$args" || [[ "$args" == 'C:\windows\system32\'* ]]; }; then
      continue
    fi
    echo "$pid $args"
  done
}

# Waits at most the seconds for A's and B's programs to be gone, then ends
# Wine's own services in their prefixes: in the namespaces nothing but A's
# Xvfb runs on.
walk_awaitOnlyXvfb() {
  local limit=$1 waited=0 dir
  until [ -z "$(walk_leftRunning client)" ]; do
    [ $waited -lt $((limit * 10)) ] || hosts_fail "still running: $(walk_leftRunning client)"
    sleep 0.1
    waited=$((waited + 1))
  done
  for dir in "$(hosts_dir a).prefix" "$(hosts_dir b).prefix"; do
    WINEPREFIX=$dir "$HOSTS_WINESERVER" -k >/dev/null 2>&1
  done
  waited=0
  until [ -z "$(walk_leftRunning)" ]; do
    [ $waited -lt $((limit * 10)) ] || hosts_fail "Wine's services did not end: $(walk_leftRunning)"
    sleep 0.1
    waited=$((waited + 1))
  done
}
