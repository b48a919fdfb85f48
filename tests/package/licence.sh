#!/usr/bin/env bash
# The licence text in the source tree is the GPL 3 word for word as Debian ships it.
set -u
source=$1
cmp "$source/COPYING" /usr/share/common-licenses/GPL-3 || { echo "FAIL COPYING differs from Debian's GPL-3"; exit 1; }
echo "licence ok"
