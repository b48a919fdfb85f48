#!/usr/bin/env bash
# The manual page as `make install` and the package install it: no warning from man (the check
# lintian makes), every option and environment variable of --help described, the --check exit
# statuses listed, and the files named where this installation put them.
set -u
build=$1 program=$2
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
failed=0
fail() { echo "FAIL $*"; failed=1; }
export ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
help=$("$program" --help) || fail "--help failed"

for prefix in /usr /opt/tavro; do
  DESTDIR=$dest cmake --install "$build" --component manual --prefix "$prefix" >/dev/null || { fail "install to $prefix"; continue; }
  page=$dest$prefix/share/man/man1/tavro32.1.gz
  [[ -f $page ]] || { fail "no $page"; continue; }
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "man warns: $warnings"
  text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$page" 2>/dev/null | col -b)
  section() { awk -v s="$1" '/^[A-Z]/ { on = ($0 == s) } on' <<<"$text"; }
  # An entry is a line of its own at the indentation of a tagged paragraph.
  options=$(grep -oE '^  (-[a-z], )?--[a-z-]*' <<<"$help" | sed 's/^  //')
  [[ -n $options ]] || fail "no options in --help"
  while IFS= read -r o; do
    grep -qE -- "^ {7}$o( |$)" <<<"$(section OPTIONS)" || fail "option '$o' not described"
  done <<<"$options"
  for v in $(grep -oE '\$[A-Z0-9_]+' <<<"$help" | tr -d '$' | sort -u); do
    grep -qE "^ {7}$v$" <<<"$(section ENVIRONMENT)" || fail "environment variable $v not described"
  done
  for s in 0 1 2; do
    grep -qE "^ {7}$s " <<<"$(section 'EXIT STATUS')" || fail "exit status $s not described"
  done
  licence=$(section COPYRIGHT | tr -s '[:space:]' ' ')
  [[ $licence == *"GNU General Public License as published by the Free Software Foundation, either version 3 of the License, or (at your option) any later version."* ]] \
    || fail "COPYRIGHT does not give the GPL 3 or later: $licence"
  grep -qE "^ {7}$prefix/share/tavro32/COLOR.DAT$" <<<"$(section FILES)" || fail "FILES does not name $prefix/share/tavro32"
done
((failed)) || echo "manual page ok"
