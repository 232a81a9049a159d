#!/usr/bin/env bash
# Runs a command as a user has the product: in a fresh home (HOME, BREVANT_HOME_DIR and the XDG folders point at a
# new temporary folder, the other redirections are dropped) with the shared data installed there the way
# scripts/start.sh installs it (`cmake --install <build> --component shared_data` into the product's data folder).
# The home is removed afterwards.
#   tests/with_shipped_data.sh <build folder> command [arguments...]
set -euo pipefail
build=$1
shift
home=$(mktemp -d "${TMPDIR:-/tmp}/brevant-shipped-home.XXXXXX")
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/Documents" "$home/.config" "$home/.local/share" "$home/.cache"
cmake --install "$build" --component shared_data --prefix "$home/.local/share/Qorvane/Brevant" >/dev/null
unset BREVANT_DOCUMENTS_DIR BREVANT_USER_DATA_DIR BREVANT_COMMON_DATA_DIR
export HOME=$home BREVANT_HOME_DIR=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
    XDG_CACHE_HOME=$home/.cache
"$@"
