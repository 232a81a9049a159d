#!/usr/bin/env bash
# Fails when a deliverable holds a path of the machine that built it (the source folder, or a source named from
# the build folder as "../../Source/..."), which an installed product must never depend on or reveal.
#   tools/check_no_build_paths.sh <source folder> <binary>...
set -euo pipefail
source_dir=$1
shift
status=0
for binary in "$@"; do
    if found=$(strings -a "$binary" | grep -F -e "$source_dir/" -e "../Source/" | head -5) && [ -n "$found" ]; then
        echo "FAIL: $binary names the build machine's folders:" >&2
        echo "$found" >&2
        status=1
    else
        echo "PASS: $binary"
    fi
done
exit $status
