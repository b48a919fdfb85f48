#!/usr/bin/env bash
# Recovered work survives a SIGKILL right after Recover: a 10 MB document is typed into and the
# program killed; the next program recovers it and is killed at once, the moment the journal it
# recovered from is removed, and a moment later. After each kill a journal holds the whole text,
# and the last program recovers it and saves it byte for byte.
#   crash-after-recover.sh PROGRAM
set -u
. "$(dirname "$0")/lib.sh"
program=$1
home=$(mktemp -d)
trap 'kill -9 $app 2>/dev/null; kill $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$home"' EXIT
app=
write_settings "$home" Tools=NONE
big=$home/big.html
awk 'BEGIN { for (i = 0; i < 400000; i++) printf "<P>line %d of the page</P>\n", i }' >"$big"
{ printf 'typed '; cat "$big"; } >"$home/expected"
start_private_desktop || exit 1
whole_journal() { # true when some journal holds the whole typed text
  local j
  for j in "$journals"/*/*.journal; do
    [[ -e $j ]] && cmp -s <(sed '1,/^$/d' "$j") "$home/expected" && return 0
  done
  return 1
}

"$program" --new-instance "$big" >"$home/run1.log" 2>&1 &
app=$!
main=$(window 'big\.html') || fail "no main window"
focus "$main"
xdotool type --delay 30 'typed '
for _ in $(seq 600); do whole_journal && break; sleep 0.1; done
whole_journal || fail "the typed text was not journaled: $(ls -lR "$journals" 2>&1)"
kill -9 $app; wait $app 2>/dev/null

run=2
for when in removed 0.3; do
  left=("$journals"/*/*.journal)
  start_and_recover "$home/run$run.log" || fail "no recovery offered (run $run)"
  if [[ $when == removed ]]; then
    # Killed the moment a journal it recovered from is gone.
    for _ in $(seq 30000); do
      gone=
      for j in "${left[@]}"; do [[ -e $j ]] || gone=1; done
      [[ -n $gone ]] && break
      sleep 0.001
    done
    [[ -n $gone ]] || fail "the recovered journal was never removed (run $run)"
  else
    sleep "$when"
  fi
  kill -9 $app; wait $app 2>/dev/null
  whole_journal || fail "killed $when after Recover, no journal holds the text (run $run): $(ls -lR "$journals" 2>&1)"
  run=$((run + 1))
done

start_and_recover "$home/run$run.log" || fail "no recovery offered at the end"
main=$(window 'TAVRO-32.*big\.html') || fail "no recovered document"
focus "$main"
xdotool key ctrl+s
for _ in $(seq 300); do cmp -s "$home/expected" "$big" && break; sleep 0.1; done
cmp -s "$home/expected" "$big" || fail "saved: $(cmp "$home/expected" "$big")"
echo "crash after recover ok"
