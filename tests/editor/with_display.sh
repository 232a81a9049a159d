#!/bin/sh
# Runs a test executable with an X display: the session's own when there is one, else a private Xvfb.
# Alert and progress windows are top-level windows, which JUCE can only create with a display.
if [ -n "${DISPLAY:-}" ]; then
    exec "$@"
fi
# BREVANT_TEST_SCREEN sets the private server's screen (WIDTHxHEIGHTxDEPTH).
# CTest runs tests in parallel: start the search for a free server number at one picked from the process id, so
# that concurrent runs rarely race for the same number.
exec xvfb-run -a -n $(( ($$ % 4000) + 200 )) -s "-screen 0 ${BREVANT_TEST_SCREEN:-1280x1024x24} -nolisten tcp" "$@"
