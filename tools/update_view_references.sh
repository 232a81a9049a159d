#!/bin/sh
# Rewrites the committed view reference pictures (tests/views/{devices,programs,library}/references) from the
# current build: run it on purpose after a change to the artwork or a view's look, then look at the pictures
# before committing.
set -e
build="${1:-build/test}"
cd "$(dirname "$0")/.."
cmake --build "$build" -j4 --target ferrox_views_devices_tests ferrox_views_programs_tests ferrox_views_library_tests
export BREVANT_WRITE_REFERENCES=1
"$build/tests/views/devices/ferrox_views_devices_tests" --gtest_filter='Views/ViewReferenceTest.*'
"$build/tests/views/programs/ferrox_views_programs_tests" \
    --gtest_filter='PackBrowserScreenshotTest.*:ProgramManagerComponentTest.TheNameBoxMatchesItsReferenceInBothThemes'
# The library views open their boxes over a window: they need a display.
tests/editor/with_display.sh "$build/tests/views/library/ferrox_views_library_tests" \
    --gtest_filter='LibraryScreenshotTest.*:TracesManagerStaffTest.StaffPickAUserAndHideTheTrace'
