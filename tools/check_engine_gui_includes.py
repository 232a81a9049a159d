#!/usr/bin/env python3
"""Fails when a translation unit of the engine libraries includes a JUCE GUI header, directly or through others.

    tools/check_engine_gui_includes.py NINJA BUILD_DIR LIBRARY...

It reads the header dependencies that Ninja recorded for the libraries' objects (so the libraries must be
built), and names every object that reached juce_gui_basics, juce_gui_extra or juce_graphics with the first
such header. A library with no recorded object fails too: the check would otherwise pass on an unbuilt tree.
"""

import re
import subprocess
import sys

GUI_HEADER = re.compile(r"/(juce_gui_basics|juce_gui_extra|juce_graphics)/")


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    ninja, build_dir, libraries = sys.argv[1], sys.argv[2], sys.argv[3:]
    deps = subprocess.run([ninja, "-C", build_dir, "-t", "deps"], capture_output=True, text=True, check=True).stdout

    object_dirs = {library: f"/CMakeFiles/{library}.dir/" for library in libraries}
    seen = {library: 0 for library in libraries}
    failures = []
    library = None
    for line in deps.splitlines():
        if line and not line[0].isspace():
            target = line.split(":", 1)[0]
            library = next((name for name, folder in object_dirs.items() if folder in "/" + target), None)
            if library is not None:
                seen[library] += 1
                reported = False
        elif library is not None and not reported and GUI_HEADER.search(line):
            failures.append(f"{target} includes {line.strip()}")
            reported = True

    for failure in failures:
        print(failure, file=sys.stderr)
    unbuilt = [name for name, count in seen.items() if count == 0]
    for name in unbuilt:
        print(f"{name}: no object with recorded dependencies (build it first)", file=sys.stderr)
    if not failures and not unbuilt:
        print(f"{sum(seen.values())} translation units of {', '.join(libraries)}: no JUCE GUI header")
    return 1 if failures or unbuilt else 0


if __name__ == "__main__":
    sys.exit(main())
