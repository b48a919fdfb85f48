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
start_private_desktop || exit 1

"$program" --new-instance "$home/page.html" >"$home/run1.log" 2>&1 &
app=$!
main=$(window 'page\.html') || fail "no main window"
focus "$main"
xdotool type --delay 30 'typed '
# A second document, untitled, from a typed-in text: File > New (the skeleton), then more text.
xdotool key ctrl+n
new=$(window 'New HTML Document') || fail "no New HTML Document dialog"
focus "$new"; xdotool key Return
colours=$(window 'Choose Document Colors') || fail "no Choose Document Colors dialog"
focus "$colours"; xdotool key Escape
main=$(window 'Untitled') || fail "no untitled document"
focus "$main"
xdotool type --delay 30 'UNTITLED WORK'
# A journal is written a few seconds after typing stops. The new document may have been
# journaled already, with the skeleton alone, before the typing: what counts is the text.
journal_with '' 'typed <P>named</P>' >/dev/null || fail "the named document was not journaled: $(ls -R "$journals" 2>&1)"
untitled_before=$(journal_with '' 'UNTITLED WORK') || fail "the untitled document was not journaled: $(ls -R "$journals" 2>&1)"
sed '1,/^$/d' "$untitled_before" >"$home/untitled.expected"
kill -9 $app; wait $app 2>/dev/null
cmp -s <(printf '<P>named</P>\n') "$home/page.html" || fail "the file changed before recovery"

start_and_recover "$home/run2.log" || fail "no recovery offered"
# The untitled one came last and is active.
main=$(window 'TAVRO-32.*Untitled') || fail "no main window with the recovered documents"
# The untitled document was journaled again by the new program with the same text.
crashed=$(basename "$(dirname "$untitled_before")")
for _ in $(seq 300); do
  again=$(grep -lF 'UNTITLED WORK' "$journals"/*/*.journal 2>/dev/null | grep -v "/$crashed/" | head -1)
  [[ -n $again ]] && break
  sleep 0.1
done
[[ -n $again ]] || fail "the untitled document did not come back"
cmp -s <(sed '1,/^$/d' "$again") "$home/untitled.expected" || fail "the untitled text differs"
# Save the named one: its file now holds what was typed, byte for byte. The Window menu's first
# entry is the named one.
focus "$main"
# The key after alt+w goes to the menu even while it is still being drawn: the program hands
# every key to an open menu.
xdotool key alt+w; sleep 0.3; xdotool key 1
window 'TAVRO-32.*page\.html' >/dev/null ||
  fail "could not switch to the named document: $(xdotool getwindowname "$main" 2>/dev/null)"
xdotool key ctrl+s
for _ in $(seq 300); do cmp -s <(printf 'typed <P>named</P>\n') "$home/page.html" && break; sleep 0.1; done
cmp -s <(printf 'typed <P>named</P>\n') "$home/page.html" || fail "saved: $(od -c "$home/page.html" | head -3)"
echo "crash recovery ok"
