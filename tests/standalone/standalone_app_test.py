#!/usr/bin/env python3
"""Starts the Standalone application headless (an X display, no audio device) in a private home folder and
drives its quit question through BREVANT_STANDALONE_QUIT_ANSWERS; checks the window, the quit path's exit
status and what each answer leaves in the settings file."""
import json
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

app = sys.argv[1]
failures = []


def check(name, condition, detail=""):
    print(("PASS " if condition else "FAIL ") + name + ("" if condition else "  " + detail))
    if not condition:
        failures.append(name)


def documents(home):
    return os.path.join(home, "Documents")


def run(home, answers):
    report = os.path.join(home, "report.txt")
    if os.path.exists(report):
        os.remove(report)
    env = dict(os.environ, HOME=home, BREVANT_DOCUMENTS_DIR=documents(home),
               BREVANT_STANDALONE_QUIT_ANSWERS=answers, BREVANT_STANDALONE_REPORT=report,
               # The device probe leaves blocks of unloaded sound-library plug-ins that the leak checker cannot name.
               ASAN_OPTIONS="detect_leaks=0")
    proc = subprocess.run([app], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=240)
    reports = []
    if os.path.exists(report):
        for block in open(report).read().split("---\n"):
            entries = dict(line.split("=", 1) for line in block.splitlines() if "=" in line)
            if entries:
                reports.append(entries)
    return proc.returncode, reports, proc.stdout.decode(errors="replace")


def settings_path(home):
    return os.path.join(home, ".Qorvane Brevant", "Qorvane Brevant.settings")


def read_settings(home):
    path = settings_path(home)
    if not os.path.exists(path):
        return {}
    return {v.get("name"): v.get("val") for v in ET.parse(path).getroot().iter("VALUE")}


def write_position(home, x, y):
    path = settings_path(home)
    tree = ET.parse(path)
    for v in tree.getroot().iter("VALUE"):
        if v.get("name") == "windowX":
            v.set("val", str(x))
        if v.get("name") == "windowY":
            v.set("val", str(y))
    tree.write(path)


def rect(text):
    return [int(v) for v in text.split()]


def store_theme(home, theme):
    folder = os.path.join(documents(home), "Qorvane", "Brevant")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "Settings.json"), "w") as f:
        json.dump({"GUI Theme": theme}, f)


# The product look-and-feel's background colours (dark, light), as the editor paints them without theme images.
DARK_BACKGROUND = "ff161616"
LIGHT_BACKGROUND = "ffb6b6b6"


with tempfile.TemporaryDirectory() as home:
    # First start: muted input, the bar above the editor; "Cancel" keeps running, "Don't Save" quits unsaved.
    rc, reports, out = run(home, "0,2")
    check("cancel then don't save exits 0", rc == 0, out[-2000:])
    check("cancel keeps the application running", len(reports) == 2 and reports[0]["answer"] == "0", str(reports))
    first = reports[0] if reports else {}
    check("window is titled Qorvane Brevant", first.get("title") == "Qorvane Brevant", str(first))
    check("window is visible", first.get("visible") == "1")
    check("first start mutes the input", first.get("muted") == "1" and first.get("notificationShown") == "1")
    check("muted content is 30 pixels taller than the editor",
          int(first.get("contentHeight", 0)) == int(first.get("editorHeight", -100)) + 30, str(first))
    check("notification text", first.get("notificationText") == "Audio input is muted to avoid feedback loop")
    if first:
        x, y, w, h = rect(first["window"])
        dx, dy, dw, dh = rect(first["display"])
        check("first start centres the window", abs((x + w // 2) - (dx + dw // 2)) <= 1, first["window"])
    settings = read_settings(home)
    check("don't save stores no filterState", "filterState" not in settings, str(settings.keys()))
    check("shutdown stores the window position and device state",
          all(k in settings for k in ("windowX", "windowY", "audioSetup", "shouldMuteInput")), str(settings.keys()))

    # "Save" stores the state; the next start restores it.
    rc, reports, out = run(home, "1")
    check("save exits 0", rc == 0, out[-2000:])
    check("a first start restores no state", bool(reports) and reports[0].get("stateRestored") == "0")
    saved = read_settings(home).get("filterState")
    check("save stores filterState", bool(saved))

    rc, reports, out = run(home, "2")
    check("don't save after a restore exits 0", rc == 0, out[-2000:])
    check("the next start restores the saved state", bool(reports) and reports[0].get("stateRestored") == "1")
    check("don't save leaves the saved state", read_settings(home).get("filterState") == saved)

    # A stored position of -100 in either key counts as none; another position is used.
    write_position(home, -100, 200)
    rc, reports, out = run(home, "2")
    if reports:
        x, y, w, h = rect(reports[0]["window"])
        dx, dy, dw, dh = rect(reports[0]["display"])
        check("windowX of -100 centres the window", abs((x + w // 2) - (dx + dw // 2)) <= 1, reports[0]["window"])
    else:
        check("windowX of -100 centres the window", False, out[-2000:])
    # A position on no display (a monitor since unplugged) is not kept: the window opens centred, whole.
    write_position(home, 100000, 100000)
    rc, reports, out = run(home, "2")
    if reports:
        x, y, w, h = rect(reports[0]["window"])
        dx, dy, dw, dh = rect(reports[0]["display"])
        check("an off-screen position opens the window on the display",
              dx <= x and dy <= y and x + w <= dx + dw and y + h <= dy + dh, reports[0]["window"])
    else:
        check("an off-screen position opens the window on the display", False, out[-2000:])
    write_position(home, 40, 30)
    rc, reports, out = run(home, "2")
    check("a stored position is used", bool(reports) and rect(reports[0]["window"])[:2] == [40, 30],
          str(reports[0]["window"] if reports else out[-2000:]))

# A stored Light theme is the window's theme from the first frame: the product look-and-feel is the default, and
# the editor paints the light background (this needs the stored theme applied as the processor is built).
with tempfile.TemporaryDirectory() as home:
    for theme, light, background in ((1, "1", LIGHT_BACKGROUND), (0, "0", DARK_BACKGROUND)):
        store_theme(home, theme)
        rc, reports, out = run(home, "2")
        first = reports[0] if reports else {}
        name = "stored theme %d" % theme
        check(name + " exits 0", rc == 0, out[-2000:])
        check(name + ": the product look-and-feel is the default", first.get("productLookAndFeel") == "1", str(first))
        check(name + " is applied at start", first.get("lightTheme") == light, str(first))
        check(name + ": the window's background", first.get("editorBackground", "").lower() == background,
              str(first))

sys.exit(1 if failures else 0)
