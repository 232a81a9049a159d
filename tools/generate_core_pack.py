#!/usr/bin/env python3
"""Writes the core pack "Brevant Core Vol 01" and the internal cabinets that the initial program names.

Given: the pack's name, its file set (pack, info, index and picture files), the name of its first preset
("00 Welcome to Brevant") and the two cabinet names "4x12 Brit 1960A - Dyn 57" and "4x12 Brit 1960A - Rib 121".
Generated: everything else. The presets are stand-ins written here over the circuit-modelled amps, pedals and
effects (no trace); the picture is a plain gradient; the cabinets hold responses of the synthetic microphone
set of tools/generate_cabinet_data.py (no measurement), laid out on the cabinet grid: radius 0 to 3 (the
set's centre and its three rings), two angles, two depths and, on the fourth axis, the neighbouring angle.

    python3 tools/generate_core_pack.py --out-dir DIR
"""

import argparse
import io
import json
import os
import struct
import sys
import zipfile
import zlib

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import generate_cabinet_data as cabinet_data  # noqa: E402

PACK = "Brevant Core Vol 01"
APPLICATION = "Brevant - Tracer"
PACK_FOLDER = "resources/Traces"
CABINET_FOLDER = "resources/Cabinets"
CABINETS = {"4x12 Brit 1960A - Dyn 57": 0, "4x12 Brit 1960A - Rib 121": 4}  # name: first angle of the set
CABINET_LENGTH = 1024  # the set's responses are faded to zero before this
ZIP_TIME = (2026, 1, 1, 0, 0, 0)

# (name, amplifier, gain type, gain level, stomp, parameters, metadata)
PRESETS = [
    ("00 Welcome to Brevant", "Brit Plexi", "Crunch", "Medium", "None",
     {"Preamp Gain": 0.55, "Preamp Bass": 0.5, "Preamp Mids": 0.6, "Preamp Treble": 0.55, "Preamp Volume": 0.5,
      "Reverb Status": 1.0, "Reverb Wet Level": 0.25},
     {"PreampModel": "Wizard", "TonestackModel": "JCM800", "PowerampTubes": "EL34"}),
    ("01 Clean Tweed", "Tweed Bass", "Clean", "Low", "Compressor",
     {"Preamp Gain": 0.3, "Preamp Treble": 0.6, "Comp Status": 1.0, "Comp Threshold": 0.4, "Chorus Status": 1.0,
      "Chorus Depth": 0.4},
     {"PreampModel": "FenderBassman", "TonestackModel": "FenderBassman", "PowerampTubes": "6L6"}),
    ("02 Chime Top Boost", "Class A 30", "Clean", "Low", "None",
     {"Preamp Gain": 0.4, "Preamp Treble": 0.65, "Tremolo Status": 1.0, "Tremolo Depth": 0.5},
     {"PreampModel": "VoxAC30", "TonestackModel": "VoxAC30", "PowerampTubes": "EL84"}),
    ("03 Plexi Drive", "Brit Plexi", "Crunch", "Medium", "Overdrive",
     {"Preamp Gain": 0.6, "Od1 Status": 1.0, "Od1 Gain": 0.35, "Od1 Tone": 0.55, "Od1 Level": 0.6},
     {"PreampModel": "Wizard", "TonestackModel": "JCM800", "PowerampTubes": "EL34"}),
    ("04 Low Wizard", "Brit Plexi", "Crunch", "High", "None",
     {"Preamp Gain": 0.7, "Preamp Bass": 0.6, "Delay Status": 1.0, "Delay Mix": 0.2},
     {"PreampModel": "Wizard Low", "TonestackModel": "JCM800", "PowerampTubes": "KT88"}),
    ("05 Modern Lead", "Modern High Gain", "Lead", "High", "Overdrive",
     {"Preamp Gain": 0.75, "Noise Gate Threshold": 0.3, "Od2 Status": 1.0, "Od2 Gain": 0.1, "Od2 Level": 0.7,
      "Delay Status": 1.0, "Delay Mix": 0.25, "Delay Feedback": 0.35},
     {"PreampModel": "EVH5150III", "TonestackModel": "EVH5150III", "PowerampTubes": "6L6"}),
    ("06 Rectified Rhythm", "Triple Rectified", "High Gain", "High", "None",
     {"Preamp Gain": 0.8, "Preamp Mids": 0.4, "Noise Gate Threshold": 0.35},
     {"PreampModel": "MesaTripleCrown", "TonestackModel": "MesaTripleCrown", "PowerampTubes": "6L6"}),
    ("07 German Channel 3", "German Four Channel", "High Gain", "High", "Distortion",
     {"Preamp Gain": 0.65, "Dist1 Status": 1.0, "Dist1 Gain": 0.3, "Dist1 Level": 0.5},
     {"PreampModel": "DiezelVH4", "TonestackModel": "DiezelVH4", "PowerampTubes": "KT77"}),
    ("08 Boutique Metal", "Boutique Metal", "High Gain", "High", "None",
     {"Preamp Gain": 0.7, "Preamp Treble": 0.45, "Reverb Status": 1.0, "Reverb Wet Level": 0.2},
     {"PreampModel": "BognerUberschall", "TonestackModel": "BognerUberschall", "PowerampTubes": "EL34"}),
    ("09 Swollen Fuzz", "Tweed Bass", "Fuzz", "High", "Fuzz",
     {"Preamp Gain": 0.4, "FuzzStatus": 1.0, "FuzzSustain": 0.7, "FuzzLoudness": 0.5, "FuzzFilter": 0.5},
     {"PreampModel": "FenderBassman", "TonestackModel": "FenderBassman", "PowerampTubes": "6L6"}),
    ("10 Ambient Swell", "Class A 30", "Clean", "Low", "Volume",
     {"Preamp Gain": 0.35, "Rirodiviz Status": 1.0, "Rirodiviz Wet Level": 0.5, "Rirodiviz Time": 0.7,
      "Delay Status": 1.0, "Delay Mix": 0.35, "Phaser Status": 1.0, "Phaser Depth": 0.3},
     {"PreampModel": "Calvex", "TonestackModel": "VoxAC30", "PowerampTubes": "EL84"}),
    ("11 Bass Grit", "Bass Classic", "Crunch", "Medium", "Octaver",
     {"Preamp Gain": 0.45, "Octaver Status": 1.0, "Octaver Wet Level": 0.4, "Flanger Status": 1.0,
      "Flanger Depth": 0.2},
     {"PreampModel": "AmpegSVT", "TonestackModel": "AmpegSVT", "PowerampTubes": "6L6"}),
]


def preset_json(name, amplifier, gain_type, stomp, parameters, metadata, cabinet):
    meta = {
        "AmpType": "BrevantAmp",
        "TracerAmpInternalCabIR1": "4x12 Brit 1960A - Dyn 57",
        "TracerAmpInternalCabIR2": "4x12 Brit 1960A - Rib 121",
        "TraceAmplifier": amplifier,
        "TraceCabinet": cabinet,
        "TraceMicrophone": "Dyn 57 + Rib 121",
        "TraceGainType": gain_type,
        "TraceInstrumentType": "Bass" if "Bass" in name else "Guitar",
        "TracePedals": stomp,
        "TraceNotes": "Generated stand-in preset",
    }
    meta.update(metadata)
    return {
        "Model": APPLICATION,
        "Name": name,
        "Parameters": [{key: value} for key, value in parameters.items()],
        "Metadata": meta,
    }


def pack_bank():
    programs = [preset_json(name, amp, gain, stomp, params, meta, "4x12 Brit 1960A")
                for name, amp, gain, _, stomp, params, meta in PRESETS]
    bank = {
        "Name": PACK,
        "Application": {"Name": APPLICATION},
        "Attributes": {"Read Only": True, "Version": 20704},
        "Metadata": {},
        "Programs": programs,
        "Default Program": 0,
    }
    return (json.dumps(bank, indent=2) + "\n").encode("utf-8")


def pack_info():
    fields = ["Brevant", "artist", "2026-01-01", "100", "2.7.4", "Brevant",
              "Generated core presets", "Stand-in presets over the modelled amps, pedals and effects."]
    return ";;".join(fields).encode("utf-8")


def pack_index():
    rows = []
    for name, amp, gain, level, stomp, _, _ in PRESETS:
        instrument = "Bass" if "Bass" in name else "Guitar"
        rows.append(";".join([name, PACK, amp, "4x12 Brit 1960A", "Dyn 57 + Rib 121", "Unknown", "Unknown",
                              "Generated stand-in preset", instrument, gain, level, stomp]))
    return ("\n".join(rows) + "\n").encode("utf-8")


def png(width, height, pixel):
    """An 8-bit RGB PNG of pixel(x, y) -> (r, g, b)."""
    raw = b"".join(b"\x00" + bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def pack_picture():
    size = 128
    return png(size, size, lambda x, y: (40 + x // 2, 30 + y // 4, 90 + (x + y) // 4))


def float_wav(samples, rate):
    data = np.asarray(samples, dtype="<f4").tobytes()
    fmt = struct.pack("<HHIIHH", 3, 1, int(rate), int(rate) * 4, 4, 32)
    return (b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE" + b"fmt " +
            struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data)


def microphone_set():
    """The set's responses exactly as the product decodes its built-in copy: 16-bit values times their scale."""
    responses = []
    for ir in cabinet_data.ir_set():
        scale, used, _ = cabinet_data.encode_ir(ir)
        q = np.round(ir / (float(np.max(np.abs(ir))) / 32767.0)).astype("<i2")[:used]
        response = np.zeros(CABINET_LENGTH, dtype=np.float32)
        response[: min(used, CABINET_LENGTH)] = q[:CABINET_LENGTH].astype(np.float32) * np.float32(scale)
        responses.append(response)
    return responses


def set_index(radius, angle, depth):
    """Position of a response in the set: the centre at depth 0 and 1, then 2 + 6 angle + 2 (radius - 1) + depth."""
    return depth if radius == 0 else 2 + 6 * (angle % 8) + 2 * (radius - 1) + depth


def entry_name(a, b, c, d):
    """Characters 3-4 the depth c, 7 the angle variant ("R" first, "L" second), 8-9 the radius a, 12-13 d."""
    return f"P_Z{c:02d}_A{'R' if b == 0 else 'L'}{a:02d}_W{d:02d}.wav"


def cabinet(first_angle):
    responses = microphone_set()
    config = {
        "IRs": {"nc": 4, "na": 2, "nd": 2, "nr": 2, "ns": CABINET_LENGTH, "sr": cabinet_data.RATE},
        "Load": {},
        "Render": {"sdd": True, "zmin": 0.02, "zmax": 0.3, "rgl": 1.5, "zgl": 3.0, "wgl": 0.0, "ggv": 0.0},
    }
    entries = [("Config.json", (json.dumps(config, indent=2) + "\n").encode("utf-8"))]
    for a in range(4):
        for b in range(1 if a == 0 else 2):  # radius 0 fills every angle
            for c in range(2):
                for d in range(2):
                    angle = first_angle + 2 * b + d
                    entries.append((entry_name(a, b, c, d), float_wav(responses[set_index(a, angle, c)],
                                                                     cabinet_data.RATE)))
    return zip_bytes(entries)


def zip_bytes(entries):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as archive:
        for name, data in entries:
            info = zipfile.ZipInfo(name, ZIP_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            archive.writestr(info, data, compresslevel=9)
    return out.getvalue()


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out-dir", required=True)
    args = parser.parse_args()
    pack = os.path.join(args.out_dir, PACK_FOLDER, PACK)
    write(pack + ".bvt", pack_bank())
    write(pack + ".bvi", pack_info())
    write(pack + ".bvidx", pack_index())
    write(pack + ".bvpn", pack_picture())
    for name, first_angle in CABINETS.items():
        write(os.path.join(args.out_dir, CABINET_FOLDER, name + ".bvc"), cabinet(first_angle))


if __name__ == "__main__":
    main()
