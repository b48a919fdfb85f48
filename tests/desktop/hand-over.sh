#!/usr/bin/env bash
# A second start with a file hands it to the program already running, whose window then shows
# that file; --new-instance starts a separate program instead.
#   hand-over.sh PROGRAM
set -u
. "$(dirname "$0")/lib.sh"
program=$1
home=$(mktemp -d)
export XDG_RUNTIME_DIR=$home/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
trap 'kill $first $separate $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$home"' EXIT
first= separate=
write_settings "$home"
printf '<P>handed over</P>\n' >"$home/page.html"
start_xvfb || exit 1
export DISPLAY=$display QT_QPA_PLATFORM=xcb TAVRO32_HOME=$home ASAN_OPTIONS=detect_leaks=0
"$program" >"$home/first.log" 2>&1 &
first=$!
for _ in $(seq 150); do [[ -S $XDG_RUNTIME_DIR/tavro32.socket ]] && break; sleep 0.1; done
[[ -S $XDG_RUNTIME_DIR/tavro32.socket ]] || { echo "the first program does not listen"; cat "$home/first.log"; exit 1; }

timeout 20 "$program" "$home/page.html" >"$home/second.log" 2>&1
status=$?
[[ $status -eq 0 ]] || { echo "second start: status $status"; cat "$home/second.log"; exit 1; }
titles=
for _ in $(seq 100); do
  titles=$(xwininfo -display "$display" -root -tree 2>/dev/null | grep -o '"[^"]*TAVRO[^"]*"')
  [[ $titles == *"$home/page.html"* ]] && break
  sleep 0.1
done
[[ $titles == *"$home/page.html"* ]] || { echo "the running program did not open the file: $titles"; exit 1; }
kill -0 $first || { echo "the first program ended"; exit 1; }

"$program" --new-instance "$home/page.html" >"$home/separate.log" 2>&1 &
separate=$!
sleep 3
kill -0 $separate 2>/dev/null || { echo "--new-instance did not keep running"; cat "$home/separate.log"; exit 1; }
echo "hand-over ok"
