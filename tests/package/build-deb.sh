#!/usr/bin/env bash
# Builds the Debian package from a configured build tree with CPack, into a fresh folder.
set -u
build=$1 out=$2
rm -rf "$out"
cpack -G DEB -B "$out" --config "$build/CPackConfig.cmake" >"$build/cpack-deb.log" 2>&1 \
  || { echo "cpack failed:"; tail -n 30 "$build/cpack-deb.log"; exit 1; }
debs=("$out"/*.deb)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || { echo "expected one package in $out: ${debs[*]}"; exit 1; }
echo "built ${debs[0]}"
