#!/usr/bin/env bash
# Sets the machine up, builds the Release configuration of both deliverables (the Standalone application and
# the VST3 plug-in) and starts the Standalone application.
# Tests and benchmarks are left out of that build unless asked for:
#   scripts/start.sh [--tests] [--benchmarks]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

tests=OFF
benchmarks=OFF
for arg in "$@"; do
    case "$arg" in
        --tests) tests=ON ;;
        --benchmarks) benchmarks=ON ;;
        *) echo "usage: scripts/start.sh [--tests] [--benchmarks]" >&2; exit 2 ;;
    esac
done

bash scripts/setup.sh
cmake --preset release -DBREVANT_BUILD_TESTS="$tests" -DBREVANT_BUILD_BENCHMARKS="$benchmarks"

# Both deliverables link to the audio processor library; without it only the libraries build. Tests and
# benchmarks, when asked for, are part of "all".
targets=(all)
if cmake --build build/release --target help | grep -q '^ferrox_processor:'; then
    targets=(brevant_plugin_Standalone brevant_plugin_VST3)
    [ "$tests" = OFF ] && [ "$benchmarks" = OFF ] || targets+=(all)
fi
cmake --build build/release --target "${targets[@]}"

app="build/release/brevant_plugin_artefacts/Release/Standalone/Qorvane Brevant"
if [ -x "$app" ]; then
    exec "$app"
fi
echo "start: built the libraries in build/release; the Standalone application is not part of this build yet"
