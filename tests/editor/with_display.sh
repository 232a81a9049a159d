#!/bin/sh
# Runs a test executable with an X display: the session's own when there is one, else a private Xvfb.
# Alert and progress windows are top-level windows, which JUCE can only create with a display.
if [ -n "${DISPLAY:-}" ]; then
    exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
