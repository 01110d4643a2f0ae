#!/usr/bin/env bash
# Windows ending the session while the client runs: the whole staged client
# after the reset tool, on an Xvfb of its own in a network namespace with
# nothing but loopback.
# - An option ticked and confirmed (General, minimize to tray) and the
#   layout changed (the statistics window hidden, the frame resized); an
#   end that was cancelled (WM_QUERYENDSESSION, then WM_ENDSESSION with
#   FALSE) is agreed to, writes nothing, and the client runs on.
# - The end as the system tells it: both messages, and the process ended
#   the moment WM_ENDSESSION returns. The settings file holds both changes,
#   the log says the session ended, and the next start comes up with them.
# - The whole client, left in the tray, ended by Wine's own session end
#   (wineboot --end-session --shutdown on the test's prefix, which sends
#   both messages and then ends the process): the settings file holds the
#   change made since, and the log shows the modules stopped.
# - Ends told during the start, the process ended after: the moment the
#   frame exists (hidden), and while the probe module holds the GUI thread
#   once a layout window is made. Every window's dock area is saved as the
#   start loaded it, and the next start lays out as before.
# - The Restart Manager's close (both messages with ENDSESSION_CLOSEAPP,
#   nothing ended): the client closes as at Exit, by itself, with 0, the
#   change made before saved.
# Screenshots and A's log are kept in <build folder>/tests/sessionEnd/.
#   sessionEndTest.sh <build folder> <wine program>
# Exit code 77 (skipped) where network namespaces cannot be made or Xvfb is
# missing.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../../gnutella/tests/testHosts/testHosts.sh"
command -v Xvfb >/dev/null || {
  echo "skipped: Xvfb is not installed"
  exit $HOSTS_SKIP
}
. "$here/../../../../tools/xvfb.sh"
xvfb_ownDisplaysOnly "$0" "$@"
hosts_begin "$@"
WALK_SHOTS=$HOSTS_BUILD/tests/sessionEnd
. "$here/../walkThrough/walkSteps.sh"
walk_begin

hosts_client a 0 full
mkdir -p "$(hosts_dir a)/Downloads" "$(hosts_dir a)/Partial"
walk_firstStart "$(hosts_dir a)/Downloads" "$(hosts_dir a)/Partial"
settings=$(hosts_dir a)/vesk.egg
log=$(hosts_dir a)/vesk.log
options=(--in "#32770" --caption Options)

# The frame's outer size, "width height".
frameSize() {
  local left top right bottom
  IFS=, read -r left top right bottom <<<"$(drive rect "${frame[@]}")" || return 1
  echo "$((right - left)) $((bottom - top))"
}

# Waits at most 60 s for A to be gone, however it ended.
awaitEnded() {
  local pid waited=0
  eval "pid=\$HOSTS_PID_a"
  while kill -0 "$pid" 2>/dev/null; do
    [ $waited -lt 600 ] || { hosts_report a; hosts_fail "$1"; }
    sleep 0.1
    waited=$((waited + 1))
  done
  wait "$pid" 2>/dev/null
}

# The session's end ends every program, Wine's own too (the desktop's
# among them): gone before the next start, as at a new log on. A start
# while the desktop of a program just ended was going away could not make
# its frame (error 1400).
endWinePrograms() {
  WINEPREFIX="$(hosts_dir a).prefix" "$HOSTS_WINESERVER" -k >/dev/null 2>&1
  WINEPREFIX="$(hosts_dir a).prefix" "$HOSTS_WINESERVER" -w >/dev/null 2>&1
}

expectLogged() {
  grep -qF -- "$1" "$log" || { hosts_report a; hosts_fail "the log does not say '$1'"; }
}

step "first start: an option ticked, the statistics window hidden, the frame resized"
walk_start
drive command 40003 "${frame[@]}" || hosts_fail "cannot post Options"
drive click 5 5 --wait 30 "${options[@]}" --in Button --id 468 || hosts_fail "cannot tick minimizing to the tray"
drive command 1 "${options[@]}" || hosts_fail "cannot post OK"
walk_awaitGone 30 "OK left the options shown" "${options[@]}"
drive command 40037 "${frame[@]}" || hosts_fail "cannot hide the statistics window"
drive resize 900 650 "${frame[@]}" || hosts_fail "cannot resize the frame"
sleep 1
walk_docks changed
grep -q "^Statistics|" "$WALK_SHOTS/docks-changed.txt" && hosts_fail "the statistics window still shows"
walk_shot changed frame
grep -q "<MinimizeToTray>(long)0</MinimizeToTray>" "$settings" || hosts_fail "the first settings already minimize to the tray"

step "a cancelled end writes nothing and the client runs on"
cp "$settings" "$HOSTS_ROOT/before.egg"
agreed=$(drive end-session cancel "${frame[@]}") || hosts_fail "the cancelled end was refused or not answered"
[ "$agreed" = 1 ] || hosts_fail "WM_QUERYENDSESSION was answered $agreed"
cmp -s "$settings" "$HOSTS_ROOT/before.egg" || hosts_fail "a cancelled end wrote the settings"
grep -q "the session ends" "$log" && hosts_fail "a cancelled end was logged as an end"
drive find "${frame[@]}" >/dev/null || hosts_fail "the client went after a cancelled end"
[ "$(frameSize)" = "900 650" ] || hosts_fail "the frame changed after a cancelled end: $(frameSize)"

step "the end as the system tells it: saved before the process is ended"
agreed=$(drive end-session end "${frame[@]}") || hosts_fail "the end was refused or not answered"
[ "$agreed" = 1 ] || hosts_fail "WM_QUERYENDSESSION was answered $agreed"
awaitEnded "the client ran on after its process was ended"
endWinePrograms
cp "$log" "$WALK_SHOTS/a-vesk-ended.log"
expectLogged "UI: the session ends: the settings are saved"
expectLogged "GNUTELLA: the session ends: "
grep -q "<MinimizeToTray>(long)1</MinimizeToTray>" "$settings" || hosts_fail "the ticked option was not saved"
tail -c 18 "$settings" | cmp -s - <(printf '</vesk_settings>\r\n') || hosts_fail "the settings file is cut short"

step "the next start comes up with both changes"
walk_start
walk_docks restarted
cmp "$WALK_SHOTS/docks-changed.txt" "$WALK_SHOTS/docks-restarted.txt" ||
  hosts_fail "the next start did not bring the layout back"
[ "$(frameSize)" = "900 650" ] || hosts_fail "the next start's frame is $(frameSize), not 900 650"
walk_shot restarted frame

step "Wine's own session end: the change made since is saved and the modules stopped"
drive command 40037 "${frame[@]}" || hosts_fail "cannot show the statistics window"
sleep 1
walk_docks shown-again
grep -q "^Statistics|" "$WALK_SHOTS/docks-shown-again.txt" || hosts_fail "the statistics window did not show"
# Left in the tray, as most leave it when they shut the machine down.
drive minimize "${frame[@]}" || hosts_fail "cannot minimize"
walk_awaitGone 30 "the minimized frame did not go to the tray" "${frame[@]}"
walk_wine wineboot --end-session --shutdown </dev/null >/dev/null 2>&1
awaitEnded "wineboot --end-session --shutdown left the client running"
endWinePrograms
cp "$log" "$WALK_SHOTS/a-vesk-wineboot.log"
# Each start begins a new log.
expectLogged "UI: the session ends: the settings are saved"
expectLogged "GNUTELLA: the session ends: "
walk_start
walk_docks after-wineboot
cmp "$WALK_SHOTS/docks-shown-again.txt" "$WALK_SHOTS/docks-after-wineboot.txt" ||
  hosts_fail "the layout of Wine's session end did not come back"

step "Exit"
walk_exit

# Each "<Prefix>DockArea>value" of a settings file, sorted.
dockAreas() { grep -o '<[A-Za-z]*\.DockArea>[^<]*' "$1" | sort; }

# Whether A's process has ended.
aEnded() {
  local pid
  eval "pid=\$HOSTS_PID_a"
  ! kill -0 "$pid" 2>/dev/null
}

# The probe module and its files gone from A: the next start is not held.
dropProbe() {
  local dir
  dir=$(hosts_dir a)
  rm -f "$dir/uiprobe.hold" "$dir/uiprobe.holding" "$dir/plugins/uiProbe.vkm"
}

# A start with the settings the early ends start from, held by the probe
# module once the layout window of the caption is made (none: not held).
startEarly() {
  local caption=$1 dir
  dir=$(hosts_dir a)
  cp "$HOSTS_ROOT/loaded.egg" "$settings"
  dropProbe
  if [ -n "$caption" ]; then
    cp "$HOSTS_BUILD/fixtures/uiProbe.vkm" "$dir/plugins/" || hosts_fail "no probe module"
    printf '%s\r\n' "$caption" >"$dir/uiprobe.hold"
  fi
  DISPLAY=$WALK_DISPLAY hosts_start a
}

# Tells the end as the system does at the moment of the start: once the
# probe holds it, or (without a caption) the moment the frame exists; prints
# the first answer. Fails when the start never got there.
tellEarlyEnd() {
  local caption=$1 holding waited=0
  holding=$(hosts_dir a)/uiprobe.holding
  if [ -n "$caption" ]; then
    until [ -s "$holding" ]; do
      [ $waited -lt 900 ] && ! aEnded || return 1
      sleep 0.1
      waited=$((waited + 1))
    done
    echo "held with: $(tr -d '\r' <"$holding")" >&2
  fi
  drive end-session end --wait 90 "${frame[@]}" --hidden
}

# An end told during the start, at a moment of the layout's making, the
# process ended as the system ends it: the settings keep every window's dock
# area as the start loaded it. With a caption the probe module holds the
# GUI thread once that layout window is made (answering only what other
# programs send it) until the process is ended; without one the end is told
# the moment the frame exists, shown or not. A start that ended by itself
# before that (seen once on a loaded machine, its log not kept) has its
# whole log shown and is tried once more, Wine's programs ended first.
earlyEnd() {
  local name=$1 caption=$2 agreed try
  for try in 1 2; do
    startEarly "$caption"
    agreed=$(tellEarlyEnd "$caption") && break
    cp "$log" "$WALK_SHOTS/early-$name-unended.log"
    echo "the start ($name) was not there to be ended; its whole log:" >&2
    tr -d '\r' <"$log" | sed 's/^/  /' >&2
    if aEnded && [ $try = 1 ]; then
      endWinePrograms
      continue
    fi
    hosts_report a
    hosts_fail "the end during the start ($name) could not be told: no hold, no frame or no answer"
  done
  [ "$agreed" = 1 ] || hosts_fail "WM_QUERYENDSESSION was answered $agreed ($name)"
  awaitEnded "the client ran on after its process was ended ($name)"
  endWinePrograms
  cp "$settings" "$WALK_SHOTS/early-$name.egg"
  cp "$log" "$WALK_SHOTS/early-$name.log"
  walk_settingsWhole "$settings" " ($name)"
  dockAreas "$settings" | diff "$HOSTS_ROOT/loaded-docks.txt" - >&2 ||
    hosts_fail "an end during the start ($name) changed the saved dock areas"
  dropProbe
}

step "ends during the start keep the layout as it was loaded"
cp "$settings" "$HOSTS_ROOT/loaded.egg"
dockAreas "$settings" >"$HOSTS_ROOT/loaded-docks.txt"
grep -q '(long)[1-4]$' "$HOSTS_ROOT/loaded-docks.txt" || hosts_fail "the settings to start from dock nothing"
earlyEnd frame-made ""
earlyEnd connect-made Connect
earlyEnd hosts-made Hosts
earlyEnd all-made View

step "the next start after an end during the start lays out as before"
walk_start
walk_docks after-early-ends
cmp "$WALK_SHOTS/docks-after-wineboot.txt" "$WALK_SHOTS/docks-after-early-ends.txt" ||
  hosts_fail "the start after an end during the start does not lay out as before"
walk_shot after-early-ends frame

step "the Restart Manager's close: the client closes as at Exit, the change saved"
drive command 40037 "${frame[@]}" || hosts_fail "cannot hide the statistics window"
walk_awaitGone 30 "the statistics window did not hide" "${frame[@]}" --in "$dockClass" --caption Statistics
agreed=$(drive end-session closeapp "${frame[@]}") || hosts_fail "the Restart Manager's close was refused or not answered"
[ "$agreed" = 1 ] || hosts_fail "WM_QUERYENDSESSION was answered $agreed"
walk_ended
expectLogged "UI: the session ends for this program alone: the client closes as at Exit"
grep -q "<StatWnd.Visible>(long)0</StatWnd.Visible>" "$settings" || hosts_fail "the statistics window's hiding was not saved"
walk_start
walk_docks after-close-app
grep -q "^Statistics|" "$WALK_SHOTS/docks-after-close-app.txt" && hosts_fail "the statistics window shows again after the close"
walk_exit
