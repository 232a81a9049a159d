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
# A warning in our own targets stops this build as it stops CI's (the preset's BREVANT_WARNINGS_AS_ERRORS).
cmake --preset release -DBREVANT_BUILD_TESTS="$tests" -DBREVANT_BUILD_BENCHMARKS="$benchmarks"

# Tests and benchmarks, when asked for, are part of "all".
targets=(brevant_plugin_Standalone brevant_plugin_VST3 brevant_shared_data)
[ "$tests" = OFF ] && [ "$benchmarks" = OFF ] || targets+=(all)
cmake --build build/release --target "${targets[@]}"

# The shared data (theme images, the Tracer's reference recordings, the core pack in the system profiles folder
# "Traces", the internal cabinets, the user manual) goes where the product reads it: the all-users data folder,
# which here is the per-user data root, redirected as the product redirects it.
data_root=${BREVANT_COMMON_DATA_DIR:-}
[ -n "$data_root" ] || data_root=${BREVANT_HOME_DIR:+$BREVANT_HOME_DIR/.local/share}
[ -n "$data_root" ] || data_root=${XDG_DATA_HOME:-$HOME/.local/share}
cmake --install build/release --component shared_data --prefix "$data_root/Qorvane/Brevant"

exec "build/release/brevant_plugin_artefacts/Release/Standalone/Qorvane Brevant"
