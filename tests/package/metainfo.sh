#!/usr/bin/env bash
# The software-centre entry: valid for appstreamcli, opening the MIME types and in the categories
# of the desktop entry, and with release notes for this version.
set -u
metainfo=$1 desktop=$2 version=$3
failed=0
fail() { echo "FAIL $*"; failed=1; }
said=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $said"
echo "$said"
# Both lists as sorted lines.
desktopList() { grep "^$1=" "$desktop" | cut -d= -f2- | tr ';' '\n' | sed '/^$/d' | sort; }
xmlList() { grep -o "<$1>[^<]*</$1>" "$metainfo" | sed -E "s#</?$1>##g" | sort; }
[[ $(xmlList mediatype) == "$(desktopList MimeType)" ]] || fail "media types differ from the desktop entry's MimeType"
[[ $(xmlList category) == "$(desktopList Categories)" ]] || fail "categories differ from the desktop entry's"
[[ -n $(xmlList mediatype) ]] || fail "no media types"
latest=$(grep -o '<release [^>]*>' "$metainfo" | head -n 1 | grep -o 'version="[^"]*"' | cut -d'"' -f2)
[[ $latest == "$version" ]] || fail "latest release is '$latest', the program is $version"
grep -q '<screenshot type="default">' "$metainfo" || fail "no default screenshot"
# Screenshots are served from the repository: each one named must be in it.
source=$(cd "$(dirname "$metainfo")/.." && pwd)
for image in $(grep -o '<image[^>]*>[^<]*</image>' "$metainfo" | sed -E 's#<[^>]*>##g'); do
  [[ $image == */main/* && -f $source/${image#*/main/} ]] || fail "screenshot $image is not in the repository"
done
grep -q '<content_rating type="oars-1.1"' "$metainfo" || fail "no content rating"
((failed)) || echo "metainfo ok"
