#!/usr/bin/env bash
# Types into a named and an untitled document, kills the program with SIGKILL, starts it again
# and recovers: the typed text comes back byte for byte.
#   crash-recovery.sh PROGRAM
set -u
. "$(dirname "$0")/lib.sh"
program=$1
home=$(mktemp -d)
trap 'kill -9 $app 2>/dev/null; kill $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$home"' EXIT
app=
write_settings "$home" Tools=NONE
printf '<P>named</P>\n' >"$home/page.html"
start_xvfb 250 299 || exit 1
export DISPLAY=$display QT_QPA_PLATFORM=xcb TAVRO32_HOME=$home ASAN_OPTIONS=detect_leaks=0
export XDG_STATE_HOME=$home/state XDG_RUNTIME_DIR=$home/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
journals=$XDG_STATE_HOME/tavro32/recovery
fail() { echo "FAIL: $*"; tail -n 20 "$home"/run*.log 2>/dev/null; exit 1; }
window() { # waits for a window whose name matches $1 and gives its id
  local id
  for _ in $(seq 100); do id=$(xdotool search --name "$1" 2>/dev/null | head -1); [[ -n $id ]] && { echo "$id"; return 0; }; sleep 0.1; done
  return 1
}

"$program" --new-instance "$home/page.html" >"$home/run1.log" 2>&1 &
app=$!
main=$(window 'page\.html') || fail "no main window"
xdotool windowfocus --sync "$main" 2>/dev/null; sleep 0.5
xdotool type --delay 30 'typed '
sleep 0.3
# A second document, untitled, from a typed-in text: File > New (the skeleton), then more text.
# No window manager runs here: each window that should take the keys is given the focus.
xdotool key ctrl+n
new=$(window 'New HTML Document') || fail "no New HTML Document dialog"
xdotool windowfocus --sync "$new"; sleep 0.3; xdotool key Return
colours=$(window 'Choose Document Colors') && { xdotool windowfocus --sync "$colours"; sleep 0.3; xdotool key Escape; }
sleep 0.5
main=$(window 'Untitled') || fail "no untitled document"
xdotool windowfocus --sync "$main"; sleep 0.3
xdotool type --delay 30 'UNTITLED WORK'
# The journal is written a few seconds after typing stops.
for _ in $(seq 100); do (( $(ls "$journals"/*/*.journal 2>/dev/null | wc -l) >= 2 )) && break; sleep 0.1; done
sleep 1
(( $(ls "$journals"/*/*.journal 2>/dev/null | wc -l) >= 2 )) || fail "no journals: $(ls -R "$journals" 2>&1)"
grep -l 'UNTITLED WORK' "$journals"/*/*.journal >/dev/null || fail "the untitled document was not journaled"
untitled_before=$(grep -l 'UNTITLED WORK' "$journals"/*/*.journal | head -1)
sed '1,/^$/d' "$untitled_before" >"$home/untitled.expected"
kill -9 $app; wait $app 2>/dev/null
cmp -s <(printf '<P>named</P>\n') "$home/page.html" || fail "the file changed before recovery"

"$program" --new-instance >"$home/run2.log" 2>&1 &
app=$!
dialog=$(window 'Recover Documents') || fail "no recovery offered"
xdotool windowfocus --sync "$dialog" 2>/dev/null; sleep 0.5
xdotool key Return   # OK: every document is recovered
main=$(window 'TAVRO-32') || fail "no main window after recovery"
sleep 1
# The untitled document was journaled again by the new program with the same text.
again=$(grep -l 'UNTITLED WORK' "$journals"/*/*.journal 2>/dev/null | grep -v "$(dirname "$untitled_before")" | head -1)
[[ -n $again ]] || fail "the untitled document did not come back"
cmp -s <(sed '1,/^$/d' "$again") "$home/untitled.expected" || fail "the untitled text differs"
# Save the named one: its file now holds what was typed, byte for byte.
xdotool windowfocus --sync "$main" 2>/dev/null; sleep 0.3
# The untitled one came last and is active: the Window menu's first entry is the named one.
xdotool key alt+w; sleep 0.5; xdotool key 1; sleep 0.5
title=$(xdotool getwindowname "$main" 2>/dev/null)
[[ $title == *page.html* ]] || fail "could not switch to the named document: $title"
xdotool key ctrl+s; sleep 1
cmp -s <(printf 'typed <P>named</P>\n') "$home/page.html" || fail "saved: $(od -c "$home/page.html" | head -3)"
echo "crash recovery ok"
