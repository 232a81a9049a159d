#!/bin/sh
# Proposes new view reference pictures, never replacing one unreviewed.
#
#   tools/update_view_references.sh [build-dir]        paints every referenced view; each picture that differs from
#                                                       its reference (or has none) is written beside it as
#                                                       NAME.new.png, and the list of them is printed
#   tools/update_view_references.sh --accept FILE...   after looking at them: each NAME.new.png given replaces
#                                                       NAME.png
#
# The references live in tests/views/{devices,programs,library}/references and tests/editor/references.
set -e
cd "$(dirname "$0")/.."
folders="tests/views/devices/references tests/views/programs/references tests/views/library/references
tests/editor/references"

if [ "${1:-}" = "--accept" ]; then
    shift
    [ $# -gt 0 ] || { echo "name the reviewed NAME.new.png files to accept" >&2; exit 2; }
    for proposed in "$@"; do
        case "$proposed" in
            *.new.png) ;;
            *) echo "not a proposed picture: $proposed" >&2; exit 2 ;;
        esac
        [ -f "$proposed" ] || { echo "no such file: $proposed" >&2; exit 2; }
        mv "$proposed" "${proposed%.new.png}.png"
        echo "accepted ${proposed%.new.png}.png"
    done
    exit 0
fi

build="${1:-build/test}"
cmake --build "$build" -j4 --target ferrox_views_devices_tests ferrox_views_programs_tests ferrox_views_library_tests \
    ferrox_editor_host_tests
# Proposals of an earlier run are stale once the views are painted again.
for folder in $folders; do
    rm -f "$folder"/*.new.png
done

export BREVANT_WRITE_REFERENCES=1
"$build/tests/views/devices/ferrox_views_devices_tests" --gtest_filter='Views/ViewReference*.*'
"$build/tests/views/programs/ferrox_views_programs_tests" \
    --gtest_filter='PackBrowserScreenshotTest.*:ProgramManagerComponentTest.TheNameBoxMatchesItsReferenceInBothThemes'
# The library views open their boxes over a window, and the editor is a window: they need a display.
tests/editor/with_display.sh "$build/tests/views/library/ferrox_views_library_tests" \
    --gtest_filter='LibraryScreenshotTest.*:TracesManagerStaffTest.StaffPickAUserAndHideTheTrace'
BREVANT_TEST_SOURCE_DIR="$PWD" tests/editor/with_display.sh "$build/tests/editor/shell/ferrox_editor_host_tests" \
    --gtest_filter='HostedEditorPictureTest.*'

proposed=$(for folder in $folders; do ls "$folder"/*.new.png 2>/dev/null || true; done)
if [ -z "$proposed" ]; then
    echo "every picture matches its reference"
    exit 0
fi
echo
echo "pictures that differ from their references (look at each, then accept with --accept):"
echo "$proposed"
