#!/usr/bin/env bash
# Sets the machine up, builds the Release configuration and starts the Standalone application.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/setup.sh
cmake --preset release
cmake --build --preset release

app="build/release/brevant_plugin_artefacts/Release/Standalone/Qorvane Brevant"
if [ -x "$app" ]; then
    exec "$app"
fi
echo "start: built the libraries in build/release; the Standalone application is not part of this build yet"
