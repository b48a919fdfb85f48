#!/usr/bin/env bash
# Unpacks the built package into a scratch root and looks at it as a user of the package would:
# every file in its place, dependencies worked out from the program's libraries, a manual page
# whose named files are all there, a software-centre entry that fits the desktop entry, and the
# installed program answering --version and --check.
set -u
out=$1 version=$2 fixtures=$3
deb=("$out"/*.deb); deb=${deb[0]}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root" || { echo "dpkg-deb -x failed"; exit 1; }
failed=0
fail() { echo "FAIL $*"; failed=1; }

for f in usr/bin/tavro32 usr/share/tavro32/COLOR.DAT usr/share/tavro32/tavro32.qhc usr/share/tavro32/tavro32.qch \
         usr/share/applications/tavro32.desktop usr/share/icons/hicolor/scalable/apps/tavro32.svg \
         usr/share/metainfo/io.github.tavro32.Tavro32.metainfo.xml usr/share/man/man1/tavro32.1.gz \
         usr/share/doc/tavro32/copyright usr/share/doc/tavro32/changelog.gz; do
  [[ -f $root/$f ]] || fail "missing /$f"
done
outside=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '^\./$' | grep -v '^\./usr/')
[[ -z $outside ]] || fail "files outside /usr: $outside"

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == tavro32 ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version), the program is $version"
depends=$(field Depends)
# Versioned entries for the libraries the program links come from dpkg-shlibdeps.
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6help6 libqt6printsupport6 libqt6svg6 libqt6network6; do
  [[ $depends =~ (^|, )"$lib (>= "[0-9] ]] || fail "Depends has no versioned $lib: $depends"
done
[[ $depends =~ (^|, )libqt6sql6-sqlite(,|$) ]] || fail "Depends lacks the help's database driver: $depends"
changelog=$root/changelog
zcat "$root/usr/share/doc/tavro32/changelog.gz" >"$changelog"
[[ $(dpkg-parsechangelog -l "$changelog" -S Version) == "$version" ]] || fail "changelog's latest version is not $version"

# The manual page names only files the package installs.
named=$(zcat "$root/usr/share/man/man1/tavro32.1.gz" | grep -o '^\.I /usr/[^ ]*' | cut -c4-)
[[ -n $named ]] || fail "manual page names no installed file"
for f in $named; do
  [[ -e $root$f ]] || fail "manual page names $f, not in the package"
done

# Desktop entry and metainfo together, as a software centre reads them.
tree=$(appstreamcli validate-tree --no-net "$root" 2>&1) || fail "appstreamcli validate-tree: $tree"

# The licence as Debian's tools and software centres read it: GPL 3 or later for the program.
copyright=$root/usr/share/doc/tavro32/copyright
main=$(awk '/^Files: \*$/ { on = 1 } on && /^License:/ { print; exit }' "$copyright")
[[ $main == "License: GPL-3+" ]] || fail "the program's files are under '$main'"
grep -qx 'License: GPL-3+' <(awk '/^$/ { files = 0 } /^Files:/ { files = 1 } !files' "$copyright") \
  || fail "copyright has no stand-alone GPL-3+ licence paragraph"
grep -q '"/usr/share/common-licenses/GPL-3"' "$copyright" || fail "copyright does not point to common-licenses/GPL-3"
grep -q 'License: unspecified' "$copyright" && fail "copyright still says unspecified"
grep -qx '  <project_license>GPL-3.0-or-later</project_license>' "$root/usr/share/metainfo/io.github.tavro32.Tavro32.metainfo.xml" \
  || fail "metainfo has no project_license GPL-3.0-or-later"

# The installed program, without a display.
export ASAN_OPTIONS=detect_leaks=0
run() { env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$root/usr/bin/tavro32" "$@"; }
said=$(run --version); status=$?
[[ $status == 0 && $said == "tavro32 version $version"$'\n'*$'\n'"License GPLv3+: GNU GPL version 3 or later "* ]] || fail "--version: status $status, said: $said"
said=$(run --check "$fixtures/valid.html"); status=$?
[[ $status == 0 && $said == *"valid.html: Finished Checking Document" ]] || fail "--check valid.html: status $status, said: $said"
said=$(run --check "$fixtures/broken.html"); status=$?
[[ $status == 1 && $said == *"broken.html: Missing  3 closing Bold tags!"* ]] || fail "--check broken.html: status $status, said: $said"

((failed)) || echo "package contents ok"
