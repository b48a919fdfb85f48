#!/usr/bin/env bash
# Types one letter a second for eight seconds, kills the program with SIGKILL at once and starts
# it again: every letter typed more than five seconds before the kill comes back.
#   crash-steady-typing.sh PROGRAM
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
letters=abcdefgh
declare -a typed_at
for ((i = 0; i < ${#letters}; i++)); do
  xdotool key "${letters:i:1}"
  typed_at[i]=$(date +%s%N)
  sleep 1
done
kill -9 $app; wait $app 2>/dev/null
killed_at=$(date +%s%N)
# Letters typed at least 5 s (and a little for the program to have seen the key) before the kill.
due=0
for t in "${typed_at[@]}"; do (( killed_at - t >= 5600000000 )) && ((due++)); done
(( due >= 2 )) || fail "the keys came too slowly to tell: only $due typed 5 s before the kill"
journal=$(grep -l 'page\.html' "$journals"/*/*.journal 2>/dev/null | head -1)
[[ -n $journal ]] || fail "nothing journaled after ${#letters} s of typing: $(ls -R "$journals" 2>&1)"
text=$(sed '1,/^$/d' "$journal")
[[ $text == "${letters:0:due}"* ]] || fail "the journal holds '$text', not the first $due letters"

start_and_recover "$home/run2.log" || fail "no recovery offered"
main=$(window 'TAVRO-32.*page\.html') || fail "no main window with the recovered document"
focus "$main"
xdotool key ctrl+s
expected=$(printf '%s\n' "$text")
for _ in $(seq 300); do [[ $(cat "$home/page.html") == "$expected" ]] && break; sleep 0.1; done
[[ $(cat "$home/page.html") == "$expected" ]] || fail "saved: $(od -c "$home/page.html" | head -3)"
echo "crash after steady typing ok ($due of ${#letters} letters were due, the journal held '${text%%<*}')"
