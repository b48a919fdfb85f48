# Shared by the desktop tests: sourced, not run.

# write_settings DIR [LINE...]: a settings file that skips the disclaimer, the splash and the
# hints and places the main window; each LINE is added to its [Window Options].
write_settings() {
  local dir=$1; shift
  {
    printf '[Agreement]\naccepted=version 2.53\n[Window Options]\n'
    printf 'Windowstate=Normal\nWindow Top= 1500\nWindow Left= 1500\nWindow Height= 6000\nWindow Width= 9000\n'
    local line; for line in "$@"; do printf '%s\n' "$line"; done
    printf '[Startup]\nShowscreen=nope\n[Help]\nShowhints=1\n'
  } >"$dir/Tavro32.ini"
}

# start_xvfb: a virtual display on a number the X server picks itself among the free ones (a
# number chosen here could be taken by another server before ours starts); sets `display` and
# `xvfb` (its process) once the server answers.
start_xvfb() {
  local out n=
  out=$(mktemp)
  # -noreset: by default the server starts over each time its last client leaves (a program
  # killed, an xdotool call ended), and a program that connects meanwhile is refused and ends.
  Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$out" >/dev/null 2>&1 &
  xvfb=$!
  # The number is written once the server takes connections.
  for _ in $(seq 600); do
    read -r n <"$out"
    [[ -n $n ]] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$out"
  if [[ -n $n ]]; then
    display=:$n
    for _ in $(seq 300); do xwininfo -display "$display" -root >/dev/null 2>&1 && return 0; sleep 0.1; done
  fi
  kill "$xvfb" 2>/dev/null
  echo "no virtual display could be started"
  return 1
}

# fail MESSAGE: says why and shows the end of the program's logs ($home/run*.log).
# start_private_desktop: a virtual display (start_xvfb) for the program, with its settings in
# $home and its journals and runtime folder there too, never the user's; sets `journals`.
start_private_desktop() {
  start_xvfb || return 1
  export DISPLAY=$display QT_QPA_PLATFORM=xcb TAVRO32_HOME=$home ASAN_OPTIONS=detect_leaks=0
  export XDG_STATE_HOME=$home/state XDG_RUNTIME_DIR=$home/run
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  journals=$XDG_STATE_HOME/tavro32/recovery
}

fail() { echo "FAIL: $*"; tail -n 20 "$home"/run*.log 2>/dev/null; exit 1; }

# On a loaded machine each step may take seconds: every wait is for a state, up to 30 s, never a
# fixed pause that assumes the program kept up.

# window REGEX: waits for a mapped window whose name matches and gives its id.
window() {
  local id
  # A window has its name before it is mapped, and an unmapped window cannot take the focus.
  for _ in $(seq 300); do id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1); [[ -n $id ]] && { echo "$id"; return 0; }; sleep 0.1; done
  return 1
}

# focus ID: gives the window the keyboard (no window manager runs here to do it).
focus() {
  for _ in $(seq 30); do
    timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null && [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]] && return 0
    sleep 0.2
  done
  fail "window $1 does not take the focus"
}

# journal_with FOLDER TEXT: waits for a journal in $journals/FOLDER (any folder when empty)
# holding TEXT and names it.
journal_with() {
  local found
  for _ in $(seq 300); do
    found=$(grep -lF -- "$2" "$journals"/${1:-*}/*.journal 2>/dev/null | head -1)
    [[ -n $found ]] && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}

# start_and_recover LOG: starts $program (its output to LOG; its process in `app`) and answers
# its recovery question with OK, so that every document is recovered; fails when none is asked.
start_and_recover() {
  "$program" --new-instance >"$1" 2>&1 &
  app=$!
  local dialog
  dialog=$(window 'Recover Documents') || return 1
  focus "$dialog"
  xdotool key Return
}
