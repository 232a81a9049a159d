#!/usr/bin/env python3
"""Resident memory of the Standalone application around the Tracer's runs, as a user makes them: the application
as installed (the shared data in a fresh home, as idle_memory.sh installs it), driven through its window with the
X server's own pointer and key events (XTest). A processed recording is made from the installed TracerTone.wav
(a soft clipper), imported on the Setup page and traced in the Default mode on the CPU. VmRSS and its private part
RssAnon are read from /proc before the first run, after a cancelled run, after a second cancelled run and, with
--finish, after a run left to end on its own (at least 50 epochs of the 190 s tone: 16-17 minutes on eight cores
shared with other builds), after its Proceed (the match against the recordings), on the Save page, and after its Save
(named, with the first instrument and gain type, into a new folder), which resets the Tracer. Memory the system
swapped out still counts: each figure adds VmSwap to VmRSS and to RssAnon.

A cancel lets the epoch in progress complete, so each cancelled run lasts an epoch. The application allows one
instance on the machine (a lock in /var/tmp), so nothing else may run it meanwhile. Needs a display; on a machine
without one:
    tests/editor/with_display.sh bench/standalone/trace_memory.py [--build build/release] [--app PATH] [--finish]
        [--keep-free-heap]
--app measures another build of the application (an older commit's, say) with the shared data of --build;
--keep-free-heap preloads a malloc_trim that does nothing, so that the heap keeps what a run freed (the figures
without the release at the end of each run).
The pointer positions are the editor's at its starting (Medium) size; --shots DIR keeps a screenshot of every step
(ImageMagick's import) to check them."""

import argparse
import ctypes
import ctypes.util
import glob
import math
import os
import re
import shutil
import subprocess
import sys
import time
import wave

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


class Display:
    """Pointer and key events through XTest, and the application's window by its process id."""

    def __init__(self):
        self.x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
        self.xtst = ctypes.cdll.LoadLibrary(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            sys.exit("no X display (run through tests/editor/with_display.sh)")

    def click(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.display, -1, int(x), int(y), 0)
        self.x11.XFlush(self.display)
        time.sleep(0.15)
        self.xtst.XTestFakeButtonEvent(self.display, 1, 1, 0)
        self.xtst.XTestFakeButtonEvent(self.display, 1, 0, 40)
        self.x11.XFlush(self.display)
        time.sleep(0.4)

    def key(self, name, shift=False):
        code = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name.encode()))
        shift_code = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(b"Shift_L"))
        if shift:
            self.xtst.XTestFakeKeyEvent(self.display, shift_code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.display, code, 0, 10)
        if shift:
            self.xtst.XTestFakeKeyEvent(self.display, shift_code, 0, 0)
        self.x11.XFlush(self.display)
        time.sleep(0.03)

    def type(self, text):
        names = {"/": "slash", ".": "period", "-": "minus", "_": "underscore", " ": "space"}
        for ch in text:
            self.key(names.get(ch, ch), shift=ch == "_" or ch.isupper())


def window_origin(title):
    """The position (x, y) and size (width, height) on the screen of the top-level window named `title`; None
    until it is mapped."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], stdout=subprocess.PIPE, text=True).stdout
    for line in tree.splitlines():
        match = re.search(r'0x[0-9a-f]+ "' + re.escape(title) +
                          r'":.*?(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)', line)
        if match and int(match.group(1)) > 200:
            return int(match.group(3)), int(match.group(4)), int(match.group(1)), int(match.group(2))
    return None


def resident_mb(pid):
    """VmRSS (all resident memory) and RssAnon (its private part: heap, stacks) in MB, each with what the system
    swapped out (VmSwap, private memory), so that a machine short of memory gives the same figures."""
    figures = {}
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            name, _, value = line.partition(":")
            if name in ("VmRSS", "RssAnon", "VmSwap"):
                figures[name] = int(value.split()[0]) / 1024.0
    swapped = figures.get("VmSwap", 0.0)
    return figures.get("VmRSS", 0.0) + swapped, figures.get("RssAnon", 0.0) + swapped


def build_trim_stub(folder):
    """A shared library whose malloc_trim does nothing, for LD_PRELOAD."""
    source = os.path.join(folder, "no_trim.c")
    library = os.path.join(folder, "libno_trim.so")
    with open(source, "w") as out:
        out.write("#include <stddef.h>\nint malloc_trim(size_t pad) { (void)pad; return 0; }\n")
    subprocess.run(["cc", "-shared", "-fPIC", "-O2", "-o", library, source], check=True)
    return library


def write_processed(tone, processed):
    """The tone through a soft clipper (about 6 dB of headroom), as 24-bit mono PCM at the tone's rate."""
    with wave.open(tone, "rb") as source:
        rate, width, frames = source.getframerate(), source.getsampwidth(), source.readframes(source.getnframes())
    assert width == 3 and source.getnchannels() == 1
    out = bytearray(len(frames))
    scale = 8388608.0
    for i in range(0, len(frames), 3):
        value = int.from_bytes(frames[i:i + 3], "little", signed=True) / scale
        shaped = int(round(0.5 * math.tanh(2.0 * value) * scale))
        out[i:i + 3] = max(-8388608, min(8388607, shaped)).to_bytes(3, "little", signed=True)
    with wave.open(processed, "wb") as sink:
        sink.setnchannels(1)
        sink.setsampwidth(3)
        sink.setframerate(rate)
        sink.writeframes(bytes(out))


# Points of the window (its top-left corner is 0, 0) at the editor's starting size.
CAPTURE_MY_GEAR = (88, 260)
PROCEED = (784, 683)
AMP_TYPE = (692, 299)
IMPORT = (692, 541)
CHOOSER_FILE_FIELD = (617, 592)
BACKEND_BOX = (692, 434)
BACKEND_CPU = (601, 457)
START_OR_CANCEL = (692, 554)
WARNING_OK = (559, 483)
# The Save page's fields; its Save button is where Proceed is.
SAVE_TRACE_NAME = (541, 258)
SAVE_NEW_FOLDER_NAME = (902, 258)
SAVE_INSTRUMENT = (541, 322)
SAVE_GAIN_TYPE = (844, 322)


class Standalone:
    """The application in a home of its own, its window and the load of its threads."""

    def __init__(self, app, home, shots, preload=None):
        env = dict(os.environ, HOME=home, BREVANT_HOME_DIR=home, XDG_CONFIG_HOME=home + "/.config",
                   XDG_DATA_HOME=home + "/.local/share", XDG_CACHE_HOME=home + "/.cache")
        if preload:
            env["LD_PRELOAD"] = preload
        self.process = subprocess.Popen([app], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.display = Display()
        self.shots = shots
        self.step = 0
        deadline = time.time() + 60
        self.origin = None
        while self.origin is None and time.time() < deadline and self.process.poll() is None:
            time.sleep(0.5)
            self.origin = window_origin("Qorvane Brevant")
        if self.origin is None:
            ended = self.process.poll() is not None
            self.close()
            # The application allows one instance on the machine: a second one quits at once.
            raise RuntimeError("the application ended before its window showed (is it running already?)" if ended
                               else "the application's window did not show")
        self.wait_until_idle()

    def click(self, point, settle=1.0):
        self.display.click(self.origin[0] + point[0], self.origin[1] + point[1])
        time.sleep(settle)
        self.shot()

    def shot(self):
        if self.shots:
            self.step += 1
            subprocess.run(["import", "-window", "root", os.path.join(self.shots, "%02d.png" % self.step)])

    def cpu_ticks(self):
        with open("/proc/%d/stat" % self.process.pid) as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])

    def load(self, seconds=1.0):
        """The share of one core the process used over `seconds`."""
        before = self.cpu_ticks()
        time.sleep(seconds)
        return (self.cpu_ticks() - before) / (os.sysconf("SC_CLK_TCK") * seconds)

    def wait_until_idle(self, timeout=3600):
        """Waits until three seconds in a row use under a fifth of a core: the run (and its release) is over."""
        deadline = time.time() + timeout
        quiet = 0
        while quiet < 3:
            if time.time() > deadline:
                raise RuntimeError("the application stayed busy")
            quiet = quiet + 1 if self.load() < 0.2 else 0

    def wait_until_busy(self, timeout=60):
        deadline = time.time() + timeout
        while self.load() < 1.0:
            if time.time() > deadline:
                raise RuntimeError("the run did not start")

    def resident(self):
        return resident_mb(self.process.pid)

    def close(self):
        self.process.kill()
        self.process.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    parser.add_argument("--app", help="the application to measure (default: the build's Standalone)")
    parser.add_argument("--finish", action="store_true", help="also measure after a run left to end on its own")
    parser.add_argument("--cancel-after", type=float, default=10.0, help="seconds of training before a cancel")
    parser.add_argument("--keep-free-heap", action="store_true",
                        help="preload a malloc_trim that does nothing (the heap keeps what each run freed)")
    parser.add_argument("--shots", help="a folder for a screenshot of every step")
    args = parser.parse_args()

    apps = [args.app] if args.app else glob.glob(
        os.path.join(args.build, "brevant_plugin_artefacts", "*", "Standalone", "Qorvane Brevant"))
    if not apps or not os.access(apps[0], os.X_OK):
        sys.exit("no Standalone application below " + args.build)
    subprocess.run(["cmake", "--build", args.build, "--target", "brevant_shared_data"], check=True,
                   stdout=subprocess.DEVNULL)
    # Typed into the chooser: a path of lower-case letters, digits and '-' only.
    work = "/tmp/brevant-trace-memory-%d" % os.getpid()
    os.makedirs(work)
    home = os.path.join(work, "home")
    subprocess.run(["cmake", "--install", args.build, "--component", "shared_data", "--prefix",
                    os.path.join(home, ".local", "share", "Qorvane", "Brevant")], check=True, stdout=subprocess.DEVNULL)
    processed = os.path.join(work, "processed.wav")
    write_processed(os.path.join(home, ".local", "share", "Qorvane", "Brevant", "Audio", "TracerTone.wav"), processed)
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)

    figures = []
    app = None
    try:
        app = Standalone(apps[0], home, args.shots, build_trim_stub(work) if args.keep_free_heap else None)
        app.click(CAPTURE_MY_GEAR)
        app.click(PROCEED)
        app.click(AMP_TYPE)
        app.click(PROCEED)
        app.click(IMPORT)
        app.click(CHOOSER_FILE_FIELD)
        app.display.type(processed)
        # The first Return opens the file's folder, the second opens the file.
        app.display.key("Return")
        time.sleep(1.0)
        app.display.key("Return")
        app.wait_until_idle()
        app.shot()
        app.click(PROCEED)
        app.click(BACKEND_BOX)
        app.click(BACKEND_CPU)
        app.wait_until_idle()
        figures.append(("before the first trace", app.resident()))

        def run(cancel):
            app.click(START_OR_CANCEL)
            # A start over an earlier run asks first.
            app.click(WARNING_OK)
            app.wait_until_busy()
            if cancel:
                time.sleep(args.cancel_after)
                app.click(START_OR_CANCEL)
                app.click(WARNING_OK)
            app.wait_until_idle()
            app.shot()
            return app.resident()

        figures.append(("after a cancelled run", run(True)))
        figures.append(("after a second cancelled run", run(True)))
        if args.finish:
            figures.append(("after a finished run", run(False)))
            app.click(PROCEED)
            app.wait_until_idle()
            figures.append(("after its Proceed (match)", app.resident()))
            app.click(PROCEED)
            app.wait_until_idle()
            figures.append(("on the Save page", app.resident()))
            app.click(SAVE_TRACE_NAME)
            app.display.type("memory-trace")
            app.click(SAVE_NEW_FOLDER_NAME)
            app.display.type("memory-folder")
            for box in (SAVE_INSTRUMENT, SAVE_GAIN_TYPE):
                app.click(box)
                app.display.key("Down")
                time.sleep(0.5)
                app.display.key("Return")
                time.sleep(1.0)
            app.click(PROCEED)
            app.wait_until_idle()
            figures.append(("after its Save and reset", app.resident()))
    finally:
        if app:
            app.close()
        shutil.rmtree(work, ignore_errors=True)
    for name, (resident, private) in figures:
        print("%-30s VmRSS %7.1f MB  RssAnon %7.1f MB" % (name, resident, private))


if __name__ == "__main__":
    main()
