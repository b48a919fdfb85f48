#!/usr/bin/env bash
# Starts the program with a named pipe, and then with a link to /dev/zero, where its settings
# file should be: each time its window comes up, the message names the file, and the pipe or
# link is still there afterwards. (Reading the pipe used to wait for ever; reading the device,
# to run out of memory.)
#   special-settings.sh PROGRAM
set -u
. "$(dirname "$0")/lib.sh"
program=$1
home=$(mktemp -d)
trap 'kill -9 $app 2>/dev/null; kill $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$home"' EXIT
app=
start_xvfb || exit 1
export DISPLAY=$display QT_QPA_PLATFORM=xcb TAVRO32_HOME=$home ASAN_OPTIONS=detect_leaks=0
export XDG_RUNTIME_DIR=$home/run XDG_STATE_HOME=$home/state # journals of its own
mkdir -m 700 "$XDG_RUNTIME_DIR"
fail() { echo "FAIL: $*"; tail -n 20 "$home"/*.log 2>/dev/null; exit 1; }
window() { # waits up to 30 s for a mapped window whose name matches $1
  for _ in $(seq 300); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 && return 0
    kill -0 "$app" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
for kind in pipe device; do
  rm -f "$home/Tavro32.ini"
  if [[ $kind == pipe ]]; then mkfifo "$home/Tavro32.ini"; else ln -s /dev/zero "$home/Tavro32.ini"; fi
  "$program" --new-instance >"$home/$kind.log" 2>&1 &
  app=$!
  # The disclaimer, since whether it was accepted cannot be read, and the message naming the file.
  window '^welcome$' || fail "$kind: no window came up"
  window '^TAVRO$' || fail "$kind: no message about the settings file"
  kill -0 "$app" 2>/dev/null || fail "$kind: the program ended"
  kill -9 "$app"; wait "$app" 2>/dev/null; app=
  if [[ $kind == pipe ]]; then [[ -p $home/Tavro32.ini ]]; else [[ -L $home/Tavro32.ini ]]; fi ||
    fail "$kind: the settings file was replaced"
  echo "ok $kind"
done
echo "special settings ok"
