#!/usr/bin/env bash
# A second start with a file hands it to the program already running, whose window then shows
# that file, and the file is opened once: while the running program still shows its disclaimer
# the second start waits and the file opens when it is accepted; when the running program is too
# busy to answer, the second start opens the file itself, says why, and leaves the running program
# its socket; a socket folder that others may use is not used. --new-instance starts a separate
# program.
#   hand-over.sh PROGRAM
set -u
. "$(dirname "$0")/lib.sh"
program=$1
home=$(mktemp -d)
# Journals of its own: work another program left behind would bring up the recovery offer first.
export XDG_RUNTIME_DIR=$home/run XDG_STATE_HOME=$home/state XDG_CACHE_HOME=$home/cache
mkdir -m 700 "$XDG_RUNTIME_DIR"
pids=
trap 'kill -CONT $pids 2>/dev/null; kill $pids $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$home"' EXIT
fail() { echo "FAIL: $*"; for f in "$home"/*.log; do echo "== $f"; tail -n 20 "$f"; done; exit 1; }
start() { # start LOG ARGS...: the program in the background; its process in $started
  local log=$1; shift
  "$program" "$@" >"$home/$log.log" 2>&1 &
  started=$!
  pids="$pids $started"
}
# Every wait below is for a state, up to 30 s: on a loaded machine each step may take seconds.
window_of() { # window_of PID NAME: waits for a mapped window of that program whose title matches NAME
  for _ in $(seq 300); do
    xdotool search --all --onlyvisible --pid "$1" --name "$2" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}
title_of() { # the titles of a program's mapped windows that name TAVRO
  local id
  for id in $(xdotool search --all --onlyvisible --pid "$1" --name TAVRO 2>/dev/null); do
    xdotool getwindowname "$id" 2>/dev/null
  done
}
focus() { # gives window $1 the keyboard (no window manager runs here to do it)
  for _ in $(seq 30); do
    timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null && [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]] && return 0
    sleep 0.2
  done
  fail "window $1 does not take the focus"
}
ends() { # ends PID: waits for the program to end; its exit status in $status ("running" if it did not)
  status=running
  for _ in $(seq 300); do
    kill -0 "$1" 2>/dev/null || { wait "$1"; status=$?; return 0; }
    sleep 0.1
  done
}

write_settings "$home"
for page in page other busy; do printf '<P>%s</P>\n' "$page" >"$home/$page.html"; done
start_xvfb || exit 1
export DISPLAY=$display QT_QPA_PLATFORM=xcb TAVRO32_HOME=$home ASAN_OPTIONS=detect_leaks=0
start first
first=$started
for _ in $(seq 150); do [[ -S $XDG_RUNTIME_DIR/tavro32/tavro32.socket ]] && break; sleep 0.1; done
[[ -S $XDG_RUNTIME_DIR/tavro32/tavro32.socket ]] || fail "the first program does not listen"
window_of "$first" TAVRO || fail "the first program shows no window"

# Ready: the file is handed over and shown there.
timeout 30 "$program" "$home/page.html" >"$home/second.log" 2>&1
status=$?
[[ $status -eq 0 ]] || fail "second start: status $status"
window_of "$first" "$home/page.html" || fail "the running program did not open the file: $(title_of "$first")"

# Busy (stopped here, as a long load holds it): the later start opens the file itself and says
# why; the running program, once it goes on, does not open it too and keeps its socket.
kill -STOP "$first"
start busy "$home/busy.html"
busy=$started
window_of "$busy" "$home/busy.html" || fail "a start the running program did not answer did not open its file"
window_of "$busy" '^TAVRO$' || fail "a start that opened its file itself did not say why"
kill -CONT "$first"
timeout 30 "$program" >"$home/forward.log" 2>&1 || fail "the running program did not come forward"
[[ $(title_of "$first") == *"$home/page.html"* ]] || fail "the running program opened the file as well: $(title_of "$first")"
timeout 30 "$program" "$home/other.html" >"$home/other.log" 2>&1 || fail "a later start did not hand over"
window_of "$first" "$home/other.html" || fail "the running program lost its socket: $(title_of "$first")"
kill "$first" "$busy"
wait "$first" "$busy" 2>/dev/null

# The disclaimer is up: the later start waits, and the file opens once it is accepted.
fresh=$home/fresh
mkdir "$fresh"
write_settings "$fresh"
sed -i '/^accepted=/d' "$fresh/Tavro32.ini"
TAVRO32_HOME=$fresh start fresh
agreeing=$started
window_of "$agreeing" '^welcome$' || fail "no disclaimer"
TAVRO32_HOME=$fresh start late "$home/page.html"
late=$started
sleep 3
kill -0 "$late" 2>/dev/null || { ends "$late"; fail "the later start ended while the disclaimer was up (status $status)"; }
focus "$(xdotool search --all --onlyvisible --pid "$agreeing" --name '^welcome$' | head -1)"
xdotool key alt+a
ends "$late"
[[ $status == 0 ]] || fail "the later start: status $status after the disclaimer was accepted"
window_of "$agreeing" "$home/page.html" || fail "the accepted program did not open the file: $(title_of "$agreeing")"
kill "$agreeing"

# Without a runtime folder the socket's folder is in the temporary folder; one that others may
# use (made first by another account) is not used: the start opens its file itself and says why.
shared=$home/shared-tmp
mkdir -m 1777 "$shared"
mkdir -m 777 "$shared/tavro32-$(id -u)"
env -u XDG_RUNTIME_DIR TMPDIR=$shared "$program" "$home/other.html" >"$home/refused.log" 2>&1 &
refused=$!
pids="$pids $refused"
window_of "$refused" "$home/other.html" || fail "a start that may not use the folder did not open its file"
window_of "$refused" '^TAVRO$' || fail "a start that may not use the folder did not say why"
[[ -z $(ls -A "$shared/tavro32-$(id -u)") ]] || fail "something was put in the refused folder: $(ls -A "$shared/tavro32-$(id -u)")"
kill "$refused"

start separate --new-instance "$home/page.html"
separate=$started
sleep 3
kill -0 "$separate" 2>/dev/null || fail "--new-instance did not keep running"
echo "hand-over ok"
