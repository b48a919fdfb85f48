#!/usr/bin/env bash
# --check on things that are not ordinary files: each is refused at once with a line on standard
# error and exit status 2, instead of reading for ever or running out of memory.
set -u
program=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkfifo "$dir/pipe.html"
truncate -s 3G "$dir/sparse.html"   # takes no room on disk
mkdir "$dir/folder.html"
export ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
failed=0
expect() { # name, command..., then the expected message on stderr
  local name=$1 want=$2; shift 2
  local err status
  err=$(timeout 30 "$@" 2>&1 >/dev/null); status=$?
  if [[ $status -ne 2 || $err != *"$want"* ]]; then
    echo "FAIL $name: status $status, stderr: $err"; failed=1
  else
    echo "ok $name"
  fi
}
expect device "is not a regular file" "$program" --check /dev/zero
expect pipe "is not a regular file" "$program" --check "$dir/pipe.html"
expect sparse "is larger than a document can hold" "$program" --check "$dir/sparse.html"
expect folder "is a folder" "$program" --check "$dir/folder.html"
expect stdin-device "is larger than a document can hold" sh -c '"$0" --check - < /dev/zero' "$program"
((failed)) || echo "unusual files ok"
