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
expect() { # name, seconds allowed, expected message on stderr, command...
  local name=$1 limit=$2 want=$3; shift 3
  local err status
  err=$(timeout "$limit" "$@" 2>&1 >/dev/null); status=$?
  if [[ $status -ne 2 || $err != *"$want"* ]]; then
    echo "FAIL $name: status $status, stderr: $err"; failed=1
  else
    echo "ok $name"
  fi
}
expect device 30 "is not a regular file" "$program" --check /dev/zero
expect pipe 30 "is not a regular file" "$program" --check "$dir/pipe.html"
expect sparse 30 "is larger than a document can hold" "$program" --check "$dir/sparse.html"
expect folder 30 "is a folder" "$program" --check "$dir/folder.html"
# Standard input tells no size: the limit is only known to be passed once a whole document's
# worth (1 GiB) has been read. That takes about 3 s on an idle machine (2 GiB of memory at the
# peak), many times that on a loaded one.
expect stdin-device 150 "is larger than a document can hold" sh -c '"$0" --check - < /dev/zero' "$program"
((failed)) || echo "unusual files ok"
