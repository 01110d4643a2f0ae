#!/usr/bin/env bash
# The client at a small screen and from the keyboard alone: the whole staged
# client after the reset tool, on an 800x600 Xvfb of its own in a network
# namespace with nothing but loopback, driven by real keys typed on that
# display (xdotool), as a person at the keyboard would.
# - The frame lies within the screen.
# - Letters typed the moment the frame shows, with no click and no Tab
#   first, land in the search box, and Enter there runs an offline search
#   that the title names; after Alt+F and Escape the typed letters still
#   land in the box.
# - Tab from the search box reaches the host window's address box within
#   one round; Shift+Tab from the result list goes back to the search box;
#   a focused tab strip looks as it does repainted whole.
# - After an offline search, Ctrl+F6 leaves the search's name in the title;
#   Ctrl+F6 and Ctrl+F4 close the result window and nothing else: the
#   player's hidden window and the audio toolbar stay.
# - Ctrl+F4 from the search box, from the result list (the last window) and
#   from the player's Video Window shown over the result window: the focus
#   goes where keys are taken (the box it was in, the search box, the
#   result list shown next) and letters typed then land there.
# - One F1 shows one "Missing Help file" box, and Enter leaves none; the
#   letters typed then land in the search box that had the focus.
# - With minimizing to the tray turned on (Ctrl+O, the General page's box
#   clicked, OK), the frame minimized and its tray icon clicked (Wine's own
#   small tray window, as the display has no tray), the frame is back with
#   the caret in the search box, and a search typed then runs.
# - With minimizing on start turned on and the tray icon off, the next start
#   is minimized; restored as from the taskbar, the frame has the caret in
#   the search box, and a search typed then runs.
# Screenshots and A's log are kept in <build folder>/tests/keyboard/.
#   keyboardTest.sh <build folder> <wine program>
# Exit code 77 (skipped) where network namespaces cannot be made or Xvfb or
# xdotool is missing.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../../gnutella/tests/testHosts/testHosts.sh"
for tool in Xvfb xdotool; do
  command -v $tool >/dev/null || {
    echo "skipped: $tool is not installed"
    exit $HOSTS_SKIP
  }
done
. "$here/../../../../tools/xvfb.sh"
xvfb_ownDisplaysOnly "$0" "$@"
hosts_begin "$@"
WALK_SHOTS=$HOSTS_BUILD/tests/keyboard
WALK_SCREEN=800x600
. "$here/../walkThrough/walkSteps.sh"
walk_begin

hosts_client a 0 full
mkdir -p "$(hosts_dir a)/Downloads" "$(hosts_dir a)/Partial"
walk_firstStart "$(hosts_dir a)/Downloads" "$(hosts_dir a)/Partial"

# Keys as a person types them, on A's display.
keys() {
  walk_x xdotool key --clearmodifiers "$@" || hosts_fail "cannot press $*"
}
typed() {
  walk_x xdotool type "$1" || hosts_fail "cannot type $1"
}

# A click of the real pointer in the middle of a screen rectangle
# "left,top,right,bottom" (vskdrive rect); the pointer is parked in the
# screen's corner after it, away from what may light up under it.
clickAt() {
  local left top right bottom
  IFS=, read -r left top right bottom <<<"$1"
  walk_x xdotool mousemove $(((left + right) / 2)) \
    $(((top + bottom) / 2)) mousedown 1 mouseup 1 mousemove $((${WALK_SCREEN%x*} - 1)) $((${WALK_SCREEN#*x} - 1)) ||
    hosts_fail "cannot click at $1"
}

# Where the keyboard focus is: the focused window and those it lies in.
focus() { drive focus "${frame[@]}"; }

# Presses the key and waits at most 30 s for the focus to move.
moveFocus() {
  local before=$(focus) waited=0
  keys "$1"
  until [ "$(focus)" != "$before" ]; do
    [ $waited -lt 300 ] || hosts_fail "$1 moved the focus nowhere from: $before"
    sleep 0.1
    waited=$((waited + 1))
  done
}

focusedIn() { drive await-focus "$@" >/dev/null 2>&1; }

# Waits at most 30 s for the search box to show the text. The box takes
# keys in their order: once a letter typed after other keys shows, those
# keys were handled.
awaitSearchText() {
  local waited=0 shown
  until shown=$(drive text "${searchBox[@]}") && [ "$shown" = "$1" ]; do
    [ $waited -lt 300 ] || hosts_fail "the search box shows '$shown', not '$1'"
    sleep 0.1
    waited=$((waited + 1))
  done
}

awaitCaption() {
  local waited=0 shown
  until shown=$(drive caption "${frame[@]}") && [[ "$shown" == *"$1"* ]]; do
    [ $waited -lt 300 ] || hosts_fail "the title is '$shown', without '$1'"
    sleep 0.1
    waited=$((waited + 1))
  done
}

# The MDI client's children, hidden ones too.
children() { drive children "${frame[@]}" --in MDIClient; }

helpBox=(--in "#32770" --caption "Missing Help file")
resultList=("${frame[@]}" --in MDIClient --in "Pelloran:Dravik32:ClientChild:1" --in SysListView32)

step "first start on an 800x600 screen: a search typed at once"
# Typed the moment the frame is found, as a script or a quick person does:
# the window system gives the frame the keyboard a moment later, and a
# splash that held it then lost the keys.
DISPLAY=$WALK_DISPLAY hosts_start a
drive find --wait 90 "${frame[@]}" >/dev/null || hosts_fail "the main window did not show"
typed kiwi
keys Return
awaitCaption kiwi
drive find --wait 90 "${frame[@]}" --in "$dockClass" --caption View >/dev/null ||
  hosts_fail "the main window did not show its layout"
focusedIn "${searchBox[@]}" || hosts_fail "after the search the focus is in: $(focus)"
drive await-caret --wait 30 "${searchBox[@]}" >/dev/null || hosts_fail "the search box shows no caret"
walk_shot first-start frame
place=$(drive rect "${frame[@]}") || hosts_fail "no frame"
IFS=, read -r left top right bottom <<<"$place"
[ "$left" -ge 0 ] && [ "$top" -ge 0 ] && [ "$right" -le 800 ] && [ "$bottom" -le 600 ] ||
  hosts_fail "the frame lies at $place, beyond the 800x600 screen"
walk_docks first

step "Alt+F, Escape, then typed letters"
keys alt+f
keys Escape
# The search leaves its text selected: End, so that a letter is added.
keys End
typed x
awaitSearchText kiwix
keys BackSpace
awaitSearchText kiwi

step "Tab from the search box reaches the address box within one round"
start=$(focus)
for press in $(seq 30); do
  moveFocus Tab
  if focusedIn "${addressBox[@]}"; then
    break
  fi
  if [ "$(focus | head -2 | tr '\n' ' ')" = "Static|1| Pelloran:Dravik32:DockContainer:1|0|Hosts " ]; then
    # The host window's tab strip, with its focus mark.
    walk_settled host-strip-focused
  fi
  [ "$(focus)" != "$start" ] || hosts_fail "a whole round of Tab passed the address box"
done
focusedIn "${addressBox[@]}" || hosts_fail "Tab did not reach the address box: $(focus)"

step "Shift+Tab from the result list goes back to the search box"
for press in $(seq 30); do
  focusedIn "${searchBox[@]}" && break
  moveFocus Tab
done
moveFocus Tab
focusedIn "${resultList[@]}" || hosts_fail "Tab from the search box went to: $(focus)"
moveFocus shift+Tab
focusedIn "${searchBox[@]}" || hosts_fail "Shift+Tab from the result list went to: $(focus)"

step "Ctrl+F6 after the offline search"
children | grep -q "^Pelloran:Dravik32:ClientChild:1|[0-9]*|Video Window|hidden$" ||
  hosts_fail "no hidden Video Window: $(children)"
# The search leaves its text selected: End, so that a letter is added.
keys ctrl+F6 End
typed x
awaitSearchText kiwix
awaitCaption kiwi
walk_shot after-next frame

step "Ctrl+F6 and Ctrl+F4 close the result window alone"
keys ctrl+F6 ctrl+F4
waited=0
while children | grep -q "|kiwi|"; do
  [ $waited -lt 300 ] || hosts_fail "Ctrl+F4 left the result window: $(children)"
  sleep 0.1
  waited=$((waited + 1))
done
children | grep -q "^Pelloran:Dravik32:ClientChild:1|[0-9]*|Video Window|hidden$" ||
  hosts_fail "the player's hidden window went: $(children)"
drive find "${frame[@]}" --in "$dockClass" --caption "Audio Player" --in ToolbarWindow32 >/dev/null ||
  hosts_fail "the audio player's toolbar went"
walk_shot after-close frame

step "Ctrl+F4 leaves the keys typed next where the focus went"
audioButtons=("${frame[@]}" --in "$dockClass" --caption "Audio Player" --in ToolbarWindow32)
video=("${frame[@]}" --in MDIClient --in "Pelloran:Dravik32:ClientChild:1" --caption "Video Window")
# A new offline search from the search box, its result window active.
searchFor() {
  for press in $(seq 30); do
    focusedIn "${searchBox[@]}" && break
    moveFocus Tab
  done
  focusedIn "${searchBox[@]}" || hosts_fail "Tab never reached the search box: $(focus)"
  keys Home shift+End
  typed "$1"
  keys Return
  awaitCaption "$1"
}
# The row's closing: the search, where the focus is when Ctrl+F4 is
# pressed, and where the letters typed next must land.
for closing in "fig box box" "lime list box" "pear video list"; do
  set -- $closing
  echo "-- Ctrl+F4 from the $2 after a search for $1"
  searchFor "$1"
  case $2 in
    list)
      clickAt "$(drive rect "${resultList[@]}")"
      drive await-focus --wait 30 "${resultList[@]}" >/dev/null || hosts_fail "a click left the focus in: $(focus)"
      ;;
    video)
      # The player's window shown over the result window, as its toolbar's
      # button shows it; closed, it is only hidden.
      drive command 40017 "${audioButtons[@]}" || hosts_fail "cannot show the Video Window"
      drive await-focus --wait 30 "${video[@]}" --in "*" >/dev/null || hosts_fail "the Video Window has no focus: $(focus)"
      ;;
  esac
  keys ctrl+F4
  case $3 in
    box)
      drive await-focus --wait 30 "${searchBox[@]}" >/dev/null || hosts_fail "after Ctrl+F4 the focus is in: $(focus)"
      children | grep -q "|$1|" && hosts_fail "Ctrl+F4 left the result window: $(children)"
      keys End
      typed q
      awaitSearchText "${1}q"
      ;;
    list)
      drive await-focus --wait 30 "${resultList[@]}" >/dev/null || hosts_fail "after Ctrl+F4 the focus is in: $(focus)"
      children | grep -q "|Video Window|hidden$" || hosts_fail "the Video Window was not hidden: $(children)"
      typed q
      # The list takes the letter (to find a row by it): the box keeps its text.
      [ "$(drive text "${searchBox[@]}")" = "$1" ] || hosts_fail "a letter typed into the list reached the search box"
      focusedIn "${resultList[@]}" || hosts_fail "a letter typed into the list moved the focus to: $(focus)"
      keys ctrl+F4
      drive await-focus --wait 30 "${searchBox[@]}" >/dev/null || hosts_fail "after Ctrl+F4 the focus is in: $(focus)"
      ;;
  esac
done

step "one F1 from the search box, one box; Enter leaves none and keys go back to the box"
for press in $(seq 30); do
  focusedIn "${searchBox[@]}" && break
  moveFocus Tab
done
focusedIn "${searchBox[@]}" || hosts_fail "Tab never reached the search box: $(focus)"
before=$(drive text "${searchBox[@]}") || hosts_fail "the search box does not answer"
keys F1
drive find --wait 30 "${helpBox[@]}" >/dev/null || hosts_fail "F1 showed no Missing Help file box"
walk_shot help-box
keys Return
walk_awaitGone 30 "a Missing Help file box is left after Enter" "${helpBox[@]}"
keys End
typed z
awaitSearchText "${before}z"

step "to the tray and back by its icon, then a search typed"
options=(--in "#32770" --caption Options)
keys ctrl+o
box=$(drive rect --wait 30 "${options[@]}" --in Button --id 468) || hosts_fail "Ctrl+O showed no General page"
clickAt "$box"
ok=$(drive rect "${options[@]}" --in Button --id 1) || hosts_fail "the options have no OK button"
clickAt "$ok"
walk_awaitGone 30 "OK left the options shown" "${options[@]}"
drive await-focus --wait 30 "${searchBox[@]}" >/dev/null || hosts_fail "after the options the focus is in: $(focus)"
drive minimize "${frame[@]}" || hosts_fail "cannot minimize"
# Minimized to the tray, the frame is hidden.
walk_awaitGone 30 "the minimized frame did not go to the tray" "${frame[@]}"
tray=(--in __winex11_standalone_tray --caption "Wine System Tray")
drive raise --wait 10 "${tray[@]}" || hosts_fail "no icon in the notification area"
icon=$(drive rect "${tray[@]}" --in __winex11_tray_icon) || hosts_fail "no tray icon"
clickAt "$icon"
drive find --wait 30 "${frame[@]}" >/dev/null || hosts_fail "the tray icon's click did not bring the frame back"
drive await-focus --wait 30 "${searchBox[@]}" >/dev/null || hosts_fail "back from the tray the focus is in: $(focus)"
drive await-caret --wait 30 "${searchBox[@]}" >/dev/null || hosts_fail "back from the tray the search box shows no caret"
walk_shot back-from-tray frame
keys Home shift+End
typed plum
keys Return
awaitCaption plum

step "started minimized without a tray icon, restored as from the taskbar, then a search typed"
# The layout leaves the focus in the result window, which takes no keys:
# the first restore must give it to the search box.
keys ctrl+o
for id in 467 480; do
  box=$(drive rect --wait 30 "${options[@]}" --in Button --id $id) || hosts_fail "the General page has no box $id"
  clickAt "$box"
done
ok=$(drive rect "${options[@]}" --in Button --id 1) || hosts_fail "the options have no OK button"
clickAt "$ok"
walk_awaitGone 30 "OK left the options shown" "${options[@]}"
walk_exit
grep -q "<MinimizeOnStart>(long)1</MinimizeOnStart>" "$(hosts_dir a)/vesk.egg" ||
  hosts_fail "minimizing on start was not saved"
grep -q "<ShowInTray>(long)0</ShowInTray>" "$(hosts_dir a)/vesk.egg" || hosts_fail "the tray icon was not turned off"
walk_start
drive restore "${frame[@]}" || hosts_fail "cannot restore the frame"
drive await-focus --wait 30 "${searchBox[@]}" >/dev/null || hosts_fail "after the restore the focus is in: $(focus)"
drive await-caret --wait 30 "${searchBox[@]}" >/dev/null || hosts_fail "after the restore the search box shows no caret"
keys Home shift+End
typed zebra
keys Return
awaitCaption zebra

step "Exit"
walk_exit
