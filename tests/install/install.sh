#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR as `make install` does, validates the desktop
# entry and starts the installed program.
set -u
build=$1
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR=$dest cmake --install "$build" --prefix /usr >/dev/null || { echo "install failed"; exit 1; }
failed=0
for f in usr/bin/tavro32 usr/share/tavro32/COLOR.DAT usr/share/tavro32/tavro32.qhc usr/share/tavro32/tavro32.qch \
         usr/share/applications/tavro32.desktop usr/share/icons/hicolor/scalable/apps/tavro32.svg \
         usr/share/metainfo/io.github.tavro32.Tavro32.metainfo.xml usr/share/man/man1/tavro32.1.gz \
         usr/share/doc/tavro32/copyright usr/share/doc/tavro32/changelog.gz; do
  [[ -e $dest/$f ]] || { echo "missing $f"; failed=1; }
done
out=$(desktop-file-validate "$dest/usr/share/applications/tavro32.desktop" 2>&1) || { echo "desktop entry: $out"; failed=1; }
[[ -z $out ]] || { echo "desktop entry: $out"; failed=1; }
grep -q '^MimeType=.*text/html;.*application/xhtml+xml;' "$dest/usr/share/applications/tavro32.desktop" || { echo "MimeType"; failed=1; }
version=$(ASAN_OPTIONS=detect_leaks=0 "$dest/usr/bin/tavro32" --version) || failed=1
[[ $version == "tavro32 version 2.53"$'\n'*$'\n'"License GPLv3+: GNU GPL version 3 or later "* ]] || { echo "installed program says: $version"; failed=1; }
((failed)) || echo "install ok"
