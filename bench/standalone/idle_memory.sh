#!/usr/bin/env bash
# Resident memory of the idle Standalone application as installed: the shared data installed into a fresh home by
# `cmake --install <build> --component shared_data` (as scripts/start.sh installs it), the application started
# with its editor open, and its memory read from /proc after it has idled. Needs a display; run it through
# tests/editor/with_display.sh on a machine without one:
#   tests/editor/with_display.sh bench/standalone/idle_memory.sh [build folder] [seconds of idling]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$root/build/release}
seconds=${2:-8}
app=$(find "$build/brevant_plugin_artefacts" -path '*/Standalone/Qorvane Brevant' -type f | head -1)
[ -x "$app" ] || { echo "no Standalone application below $build" >&2; exit 2; }

home=$(mktemp -d "${TMPDIR:-/tmp}/brevant-idle-standalone.XXXXXX")
pid=
cleanup()
{
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$home"
}
trap cleanup EXIT

cmake --install "$build" --component shared_data --prefix "$home/.local/share/Qorvane/Brevant" >/dev/null
export HOME=$home BREVANT_HOME_DIR=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
    XDG_CACHE_HOME=$home/.cache
"$app" >/dev/null 2>&1 &
pid=$!
sleep "$seconds"
kill -0 "$pid" 2>/dev/null || { echo "the application ended before it was measured" >&2; exit 1; }
# VmRSS: resident now; VmHWM: the peak resident set; RssAnon: heap and other private memory; RssFile: mapped files.
grep -E '^(VmRSS|VmHWM|RssAnon|RssFile):' "/proc/$pid/status"
