#!/usr/bin/env python3
"""Writes the short user manual the product opens from Settings > User Manual:
resources/Manual/Qorvane Brevant User Manual.pdf (installed with the shared data into Manual/).

The PDF is written by hand with the standard library only: A4 pages of left-aligned text in the
PDF base fonts Helvetica and Helvetica-Bold (no embedded font), lines wrapped on word boundaries
with the fonts' estimated widths. The output is byte-for-byte the same on every run (no dates, no
random identifiers), so the committed copy can be checked against a fresh one.

    python3 tools/generate_user_manual.py --out-dir .
"""

import argparse
import os

OUTPUT = os.path.join("resources", "Manual", "Qorvane Brevant User Manual.pdf")

PAGE_WIDTH, PAGE_HEIGHT = 595, 842  # A4 in points
MARGIN = 56
# Average advance of a character as a fraction of the font size (Helvetica's lower-case letters and spaces).
AVERAGE_WIDTH = {"F1": 0.50, "F2": 0.55}
# Capitals and underscores (Helvetica's are 0.56 to 0.83 of the size).
WIDE_WIDTH = 0.70

# (style, text): "title", "heading" or "body"; a body line starting with "- " is a bullet.
MANUAL = [
    ("title", "Qorvane Brevant - User Manual"),
    ("body", "This short manual stands in for the full one: it names what each view does, the first steps "
             "and the folders where the product keeps its files."),
    ("heading", "First steps"),
    ("body", "- Standalone application: open Settings (the gear at the foot of the sidebar) > Audio & MIDI, "
             "choose the audio interface, its guitar input and its outputs, then play."),
    ("body", "- Plug-in: insert Qorvane Brevant on a mono or stereo guitar track of the host."),
    ("body", "- Set the input level: the button beside INPUT in the footer opens the Input Level Listener; "
             "choose the pickup type and play a few chords until the level settles."),
    ("body", "- Load a preset: open your library in the sidebar, or the pack browser, and double-click a preset "
             "of the core pack \"Brevant Core Vol 01\"."),
    ("body", "- Shape the tone in the device views, then save it: the Save button at the foot of the sidebar "
             "offers Save, Save As New Preset and Create Preset Folder."),
    ("heading", "The views"),
    ("body", "- STOMPS: the pedals before the amplifier. Clicking STOMPS again switches the section on or off."),
    ("body", "- AMP & CAB: the amplifier (a modelled amp or a trace) and its cabinet with the microphone "
             "position, internal cabinets or an impulse response of your own."),
    ("body", "- EQ: the equalizer after the amplifier. Clicking EQ again switches it on or off."),
    ("body", "- EFFECTS: delay, modulation, reverb and the other effects after the amplifier."),
    ("body", "- MIDI: the MIDI bindings of the preset and the global ones. Right-click a control and choose "
             "MIDI Learn, then move the MIDI control; Escape or Cancel stops the learn."),
    ("body", "- TUNER: the tuner in the footer, with the calibration frequency; the mini tuner shows the note "
             "in the footer's tuner button."),
    ("body", "- Footer: input level, transpose (its settings in Transpose Settings), noise gate, the view "
             "buttons, the routing (MONO, M->S, STEREO), the output level and the section locks."),
    ("body", "- Sidebar: Discover, your library, your favourites, the Tracer (capturing your own gear as a trace), "
             "the mix assistant, your profile and the software update."),
    ("body", "- Settings: Audio & MIDI (Standalone), Plugin Size (Small, Medium, Large), Appearance (Light, "
             "Dark) and this manual."),
    ("heading", "Where the files are"),
    ("body", "Folders are named below from their roots; on Linux the shared data root is the per-user data "
             "folder ($XDG_DATA_HOME, else ~/.local/share). Environment variables move the roots: "
             "BREVANT_HOME_DIR, BREVANT_DOCUMENTS_DIR, BREVANT_USER_DATA_DIR, BREVANT_COMMON_DATA_DIR and "
             "BREVANT_TEMP_DIR."),
    ("body", "- Shared data, in Qorvane/Brevant/ under the shared data root: the theme images "
             "Resources/Brevant.rsc, the internal cabinets Resources/Cabinets/*.bvc, the core pack "
             "Traces/Brevant Core Vol 01.*, the Tracer's reference recordings Audio/TracerTone.wav and "
             "Audio/WhiteNoise.wav, and this manual in Manual/."),
    ("body", "- The product's documents folder: Settings.json (the settings shared by the Standalone "
             "application and every plug-in), the user presets (one folder per bank, one .bvup file per "
             "preset) and the user traces."),
    ("body", "- The Standalone application's own settings: ~/.Qorvane Brevant/Qorvane Brevant.settings "
             "(window position, device setup, input mute)."),
]

STYLES = {
    "title": ("F2", 20, 30),
    "heading": ("F2", 14, 26),
    "body": ("F1", 10.5, 14),
}


def text_width(text, font, size):
    """Estimated advance of text: capitals and underscores are wider than the average."""
    wide = sum(1 for c in text if c.isupper() or c == "_")
    return size * (AVERAGE_WIDTH[font] * (len(text) - wide) + WIDE_WIDTH * wide)


def wrap(text, font, size, width):
    """Splits text into lines that fit width at the fonts' estimated advances."""
    words, lines, line = text.split(" "), [], ""
    for word in words:
        candidate = word if not line else line + " " + word
        if text_width(candidate, font, size) > width and line:
            lines.append(line)
            line = word
        else:
            line = candidate
    if line:
        lines.append(line)
    return lines


def escape(text):
    return text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")


def layout():
    """Returns the pages, each a list of (font, size, x, y, text)."""
    pages, page, y = [], [], PAGE_HEIGHT - MARGIN
    for style, text in MANUAL:
        font, size, leading = STYLES[style]
        indent = 0
        if style == "body" and text.startswith("- "):
            indent = 12
        if style == "heading":
            y -= 6
        lines = wrap(text[2:] if indent else text, font, size, PAGE_WIDTH - 2 * MARGIN - indent)
        for i, line in enumerate(lines):
            if y - leading < MARGIN:
                pages.append(page)
                page, y = [], PAGE_HEIGHT - MARGIN
            y -= leading
            if indent and i == 0:
                page.append((font, size, MARGIN, y, "-"))
            page.append((font, size, MARGIN + indent, y, line))
        if style == "body":
            y -= 4
    pages.append(page)
    return pages


def pdf_bytes():
    pages = layout()
    objects = []  # object bodies, numbered from 1

    def add(body):
        objects.append(body)
        return len(objects)

    catalog = add(None)
    page_tree = add(None)
    regular = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
    bold = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>")
    kids = []
    for number, lines in enumerate(pages, start=1):
        ops = []
        for font, size, x, y, text in lines:
            ops.append("BT /%s %g Tf %g %g Td (%s) Tj ET" % (font, size, x, y, escape(text)))
        ops.append("BT /F1 9 Tf %g %g Td (%d) Tj ET" % (PAGE_WIDTH / 2 - 3, MARGIN / 2, number))
        stream = "\n".join(ops).encode("latin-1")
        content = add(b"<< /Length %d >>\nstream\n" % len(stream) + stream + b"\nendstream")
        kids.append(add(("<< /Type /Page /Parent %d 0 R /MediaBox [0 0 %d %d] /Resources << /Font << /F1 %d 0 R "
                         "/F2 %d 0 R >> >> /Contents %d 0 R >>"
                         % (page_tree, PAGE_WIDTH, PAGE_HEIGHT, regular, bold, content)).encode("latin-1")))
    objects[catalog - 1] = b"<< /Type /Catalog /Pages %d 0 R >>" % page_tree
    objects[page_tree - 1] = ("<< /Type /Pages /Kids [%s] /Count %d >>"
                              % (" ".join("%d 0 R" % k for k in kids), len(kids))).encode("latin-1")
    info = add(b"<< /Title (Qorvane Brevant User Manual) /Producer (tools/generate_user_manual.py) >>")

    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root %d 0 R /Info %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
        len(objects) + 1, catalog, info, xref)
    return bytes(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out-dir", default=".", help="folder that receives resources/Manual/...")
    args = parser.parse_args()
    path = os.path.join(args.out_dir, OUTPUT)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(pdf_bytes())


if __name__ == "__main__":
    main()
