#!/usr/bin/env bash
# Starts the program on a virtual X display and reads its main window's title from the X server:
# it must be the caption alone, with nothing appended by the toolkit.
#   window-title.sh PROGRAM
set -u
. "$(dirname "$0")/lib.sh"
program=$1
home=$(mktemp -d)
trap 'kill $app $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$home"' EXIT
write_settings "$home"
start_xvfb || exit 1
DISPLAY=$display QT_QPA_PLATFORM=xcb TAVRO32_HOME=$home XDG_STATE_HOME=$home/state ASAN_OPTIONS=detect_leaks=0 "$program" --new-instance >"$home/out.log" 2>&1 &
app=$!
titles=
for _ in $(seq 150); do
  titles=$(xwininfo -display "$display" -root -tree 2>/dev/null | sed -n 's/^ *0x[0-9a-f]* "\([^"]*TAVRO[^"]*\)".*/\1/p')
  [[ -n $titles ]] && break
  sleep 0.1
done
echo "titles: [${titles//$'\n'/] [}]"
[[ -n $titles ]] || { echo "no window appeared"; cat "$home/out.log"; exit 1; }
while IFS= read -r t; do
  [[ $t == " TAVRO-32  " ]] || { echo "unexpected title: [$t]"; exit 1; }
done <<<"$titles"
echo "window title ok"
