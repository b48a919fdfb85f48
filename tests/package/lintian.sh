#!/usr/bin/env bash
# lintian on the built package: no error and no warning. Everything it says, down to the
# informational tags, is shown in the test's output.
set -u
out=$1
deb=("$out"/*.deb)
lintian --display-info --fail-on error,warning "${deb[0]}"; status=$?
((status == 0)) && echo "lintian ok"
