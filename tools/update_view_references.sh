#!/bin/sh
# Rewrites the committed view reference pictures (tests/views/devices/references) from the current build:
# run it on purpose after a change to the artwork or a view's look, then look at the pictures before committing.
set -e
build="${1:-build/test}"
cd "$(dirname "$0")/.."
cmake --build "$build" -j4 --target ferrox_views_devices_tests
BREVANT_WRITE_REFERENCES=1 "$build/tests/views/devices/ferrox_views_devices_tests" --gtest_filter='Views/ViewReferenceTest.*'
