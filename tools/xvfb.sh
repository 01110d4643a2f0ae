# An Xvfb of our own (for run.sh and test.sh without a display, and the GUI
# tests) that takes no display from another X server and creates, replaces
# or removes none of its files (/tmp/.X<n>-lock, /tmp/.X11-unix/X<n>).
#
# X servers of one machine meet through those shared files, and through
# abstract sockets that only their own network namespace sees. Xvfb's
# -displayfd looks at the abstract sockets alone: it takes a display whose
# server lives in another namespace and unlinks that server's socket file.
# So:
# - here (this network namespace) we pick the first display with neither
#   file and start Xvfb on it by number: it makes its own lock and socket
#   and removes them at its end, and fails when another server took the
#   number meanwhile (its lock, or its abstract socket here); then the next
#   number is tried;
# - in a namespace of a test's own it listens on its abstract socket alone
#   (-nolisten unix) and makes no file, not even its compiled keymap; only
#   programs in that namespace reach it, which is what such a test wants.
#
# And a script whose programs must reach its own X servers alone (the GUI
# tests) runs itself in namespaces that hide every other server:
#   xvfb_ownDisplaysOnly <script> [its arguments]
#
#   xvfb_start <screen WxHxD> [network namespace]
#     sets XVFB_PID and XVFB_DISPLAY (":n"); returns 1 with the reason in
#     XVFB_ERROR when no Xvfb came up
#   xvfb_stop
#     ends it; it removes what it made itself

XVFB_PID=
XVFB_DISPLAY=
XVFB_ERROR=
XVFB_READY=0

xvfb_start() {
  local screen=${1:?screen} ns=${2:-} log status
  XVFB_PID=
  XVFB_DISPLAY=
  XVFB_ERROR=
  log=$(mktemp) || {
    XVFB_ERROR="cannot make a temporary file"
    return 1
  }
  if [ -n "$ns" ]; then
    xvfb_startInNamespace "$screen" "$ns" "$log"
  else
    xvfb_startHere "$screen" "$log"
  fi
  status=$?
  rm -f "$log"
  return $status
}

xvfb_stop() {
  [ -n "$XVFB_PID" ] || return 0
  kill "$XVFB_PID" 2>/dev/null || true
  # Its signal of a reset (the last client gone) ends a wait early.
  while kill -0 "$XVFB_PID" 2>/dev/null; do
    wait "$XVFB_PID" 2>/dev/null || true
  done
  XVFB_PID=
}

# An X client (Xlib, xcb: Wine, xdotool) opens :n by the abstract socket
# of its network namespace first, then by the file /tmp/.X11-unix/Xn, then
# by TCP on localhost: once the test's own Xvfb (without files) has ended,
# its programs would reach whatever server holds that file or that port on
# this machine, a person's desktop, and type there. So the script runs
# again, before anything of its own, in a network namespace of its own
# (no abstract socket nor port of another) and a mount namespace of its
# own whose /tmp/.X11-unix is an empty folder. Everything it starts, in
# the test hosts' namespaces or not, inherits both. Exit code 77 (skipped)
# where such namespaces cannot be made.
xvfb_ownDisplaysOnly() {
  local script=${1:?script}
  shift
  # The script runs again in the same process: its id tells that apart
  # from a variable inherited by another script.
  if [ "${XVFB_OWN_DISPLAYS:-}" != "unshared $$" ]; then
    if ! unshare --mount --net --propagation private true 2>/dev/null; then
      echo "skipped: this machine cannot make namespaces that hide its displays"
      exit 77
    fi
    exec unshare --mount --net --propagation private env XVFB_OWN_DISPLAYS="unshared $$" bash "$script" "$@"
  fi
  # Made as an X server makes it, where none ran yet.
  mkdir -m 1777 /tmp/.X11-unix 2>/dev/null
  mount -t tmpfs -o mode=1777 ownDisplays /tmp/.X11-unix || {
    echo "FAILED: cannot hide the machine's X servers' sockets" >&2
    exit 1
  }
  XVFB_OWN_DISPLAYS="hidden $$"
}

# Whether this script runs with every X server but its own hidden.
xvfb_ownDisplaysHidden() { [ "${XVFB_OWN_DISPLAYS:-}" = "hidden $$" ]; }

# Whether another X server holds display n by a file that all share.
xvfb_displayTaken() {
  [ -e "/tmp/.X$1-lock" ] || [ -e "/tmp/.X11-unix/X$1" ] || [ -L "/tmp/.X11-unix/X$1" ]
}

xvfb_isReady() { [ "$XVFB_READY" = 1 ]; }

# A number taken meanwhile fails a start, and so may a keymap that another
# server of that number compiles at the same moment. Either way the next
# free number is tried, eight failed starts at most.
xvfb_startHere() {
  local screen=$1 log=$2 n failed=0
  for ((n = 0; n < 1000 && failed < 8; n++)); do
    xvfb_displayTaken "$n" && continue
    # Started with SIGUSR1 ignored, an X server signals its parent once it
    # takes clients, and again at each reset: the handler is left set, as
    # the default action would end the parent.
    XVFB_READY=0
    trap 'XVFB_READY=1' USR1
    (
      trap '' USR1
      exec Xvfb ":$n" -screen 0 "$screen" -nolisten tcp 2>"$log"
    ) &
    XVFB_PID=$!
    if xvfb_await xvfb_isReady; then
      XVFB_DISPLAY=:$n
      return 0
    fi
    failed=$((failed + 1))
    XVFB_ERROR="display :$n: $(tail -n 5 "$log" | tr -s '\n' ' ')"
  done
  XVFB_ERROR=${XVFB_ERROR:-"no free display"}
  return 1
}

# -displayfd takes the first display whose abstract socket is free in the
# namespace (in a fresh one, 0) and says so on the pipe once it takes
# clients. A loaded machine may fail the start: three tries.
xvfb_startInNamespace() {
  local screen=$1 ns=$2 log=$3 number try
  number=$(mktemp) || {
    XVFB_ERROR="cannot make a temporary file"
    return 1
  }
  for try in 1 2 3; do
    : >"$number"
    # An X server compiles its keymap into /var/lib/xkb/server-<n>.xkm,
    # which every server of that number shares: of two compiling at once
    # (at a start, or at the reset after the last client left) one fails
    # and ends. There this one gets a folder of its own.
    ip netns exec "$ns" sh -c 'mount -t tmpfs xvfbkeymaps /var/lib/xkb || exit 1; exec "$@"' xvfb \
      Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -nolisten unix 3>"$number" 2>"$log" &
    XVFB_PID=$!
    if xvfb_await test -s "$number"; then
      XVFB_DISPLAY=:$(head -1 "$number")
      rm -f "$number"
      return 0
    fi
    XVFB_ERROR="in $ns: $(tail -n 5 "$log" | tr -s '\n' ' ')"
    echo "Xvfb ended as it started (try $try): $XVFB_ERROR" >&2
  done
  rm -f "$number"
  return 1
}

# Waits at most 30 s for the condition while the Xvfb runs; one that did
# not come up in that time is ended.
xvfb_await() {
  local waited=0
  until "$@"; do
    if ! kill -0 "$XVFB_PID" 2>/dev/null; then
      wait "$XVFB_PID" 2>/dev/null
      XVFB_PID=
      return 1
    fi
    if [ $waited -ge 300 ]; then
      xvfb_stop
      return 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
}
