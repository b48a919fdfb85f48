#!/usr/bin/env bash
# A document whose file name holds line breaks, one of them right after a name that exists
# ("D/a") and one before what looks like a journal header line: typed into, the program killed
# with SIGKILL, started again and recovered, Save writes that file and no other.
#   crash-recovery-names.sh PROGRAM
set -u
. "$(dirname "$0")/lib.sh"
program=$1
home=$(mktemp -d)
trap 'kill -9 $app 2>/dev/null; kill $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$home"' EXIT
app=
write_settings "$home" Tools=NONE
mkdir "$home/D"
printf '<P>the file a</P>\n' >"$home/D/a"
odd=$home/D/$'a\n\nlinebreak=cr\nuntitled=9\nb.html'
printf '<P>named</P>\n' >"$odd"
start_private_desktop || exit 1
a_unchanged() { cmp -s <(printf '<P>the file a</P>\n') "$home/D/a"; }

"$program" --new-instance -- "$odd" >"$home/run1.log" 2>&1 &
app=$!
main=$(window 'b\.html') || fail "no main window"
focus "$main"
xdotool type --delay 30 'typed '
journal_with '' 'typed <P>named</P>' >/dev/null || fail "not journaled: $(ls -R "$journals" 2>&1)"
kill -9 $app; wait $app 2>/dev/null
a_unchanged || fail "D/a changed before recovery"

start_and_recover "$home/run2.log" || fail "no recovery offered"
main=$(window 'TAVRO-32.*b\.html') || fail "the recovered document is not named by its file: $(xdotool search --name TAVRO getwindowname %@ 2>&1)"
focus "$main"
xdotool key ctrl+s
for _ in $(seq 300); do cmp -s <(printf 'typed <P>named</P>\n') "$odd" && break; sleep 0.1; done
cmp -s <(printf 'typed <P>named</P>\n') "$odd" || fail "saved: $(od -c "$odd" | head -5)"
a_unchanged || fail "D/a was written: $(od -c "$home/D/a" | head -5)"
echo "crash recovery of odd names ok"
