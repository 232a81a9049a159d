#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (fuzz/) from the fixtures of the tests.

Every string literal of the listed test sources (ordinary, adjacent pieces joined, and raw strings) and every
fromHex("...") fixture becomes one seed file, DIR/<fuzzer>/<sha1 of the bytes>, when it suits the reader: the
JSON readers take texts that begin with "{" or "[", the state chunk takes them with the NUL a saved chunk ends
with. The readers of archives, audio files and pictures, whose tests build their fixtures at run time, also get
real files made here (made_seeds). Nothing here is committed: CI and the README run this before fuzzing.

usage: make_fuzz_seeds.py --out-dir DIR
"""

import argparse
import base64
import hashlib
import io
import json
import math
import pathlib
import re
import struct
import zipfile
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent


def json_like(data: bytes) -> bool:
    stripped = data.lstrip(b" \t\r\n")
    return stripped[:1] in (b"{", b"[")


def any_bytes(data: bytes) -> bool:
    return len(data) > 0


def audio_like(data: bytes) -> bool:
    return data[:4] in (b"RIFF", b"FORM")


# fuzzer name -> (test sources, filter, transform)
READERS = {
    "json": (["tests/core/JSONTest.cpp", "tests/core/VariantTest.cpp"], json_like, None),
    "base64": (["tests/core/Base64Test.cpp", "tests/core/TextUtilitiesTest.cpp"], any_bytes, None),
    "csv": (["tests/core/CSVReaderTest.cpp"], any_bytes, None),
    "zip": (["tests/core/ZipFileTest.cpp"], any_bytes, None),
    "aes": (["tests/core/AESTest.cpp"], any_bytes, None),
    "audio_file": (["tests/core/AudioFileTest.cpp"], audio_like, None),
    "program": (["tests/framework/ProgramTest.cpp", "tests/framework/ProgramBankTest.cpp",
                 "tests/framework/ProgramFilesTest.cpp"], json_like, None),
    "midi_bindings": (["tests/framework/MidiLearnHandlerTest.cpp"], json_like, None),
    "settings": (["tests/framework/PluginGlobalSettingsTest.cpp"], any_bytes, None),
    "legacy_bank": (["tests/framework/ProgramFilesTest.cpp", "tests/framework/ProgramBankTest.cpp"], json_like, None),
    "neural_model": (["tests/core/NeuralTraceModelTest.cpp", "tests/processor/PreviewMetadataTest.cpp"], json_like,
                     None),
    "state_chunk": (["tests/framework/AudioApplicationTest.cpp", "tests/framework/ProgramTest.cpp"], json_like,
                    lambda data: data if data.endswith(b"\0") else data + b"\0"),
    "image": (["tests/framework/CheckedImageDecoderTest.cpp", "tests/framework/SvgSubsetReaderTest.cpp",
               "tests/framework/ProgramBankReferenceTest.cpp"], any_bytes, None),
    "client_reply": (["tests/online/MarivoClientTest.cpp", "tests/online/MarivoRecordsTest.cpp"], any_bytes, None),
    "session_file": (["tests/online/AutoLoginManagerTest.cpp"], any_bytes, None),
    "pack_info": (["tests/content/PackFilesTest.cpp", "tests/content/BrevantProfilesManagerTest.cpp"], any_bytes,
                  None),
    "resource_archive": ([], any_bytes, None),
    "cabinet_config": (["tests/content/NeuralTraceCabinetManagerTest.cpp"], json_like, None),
    "cabinet_archive": ([], any_bytes, None),
    "pack_install": ([], any_bytes, None),
    "trainer_audio": ([], any_bytes, None),
}

# The largest seed the bounded runs read whole (scripts/fuzz.sh gives most targets -max_len=8192).
MAX_SEED = 8192


def png(width, height):
    """A real RGBA PNG of the given size (a gradient)."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    rows = b"".join(b"\0" + bytes((x * 40 + y * 7) & 0xFF for x in range(width) for _ in range(4))
                    for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def wav(samples, rate, bits=16, channels=1, float_format=False):
    """A canonical WAV file of the given samples (floats in [-1, 1])."""
    if float_format:
        body = b"".join(struct.pack("<f", v) for v in samples for _ in range(channels))
        bits = 32
    else:
        scale = (1 << (bits - 1)) - 1
        width = bits // 8
        body = b"".join(int(v * scale).to_bytes(width, "little", signed=bits > 8) if bits > 8
                        else bytes([int(v * 127) + 128]) for v in samples for _ in range(channels))
    block = channels * bits // 8
    fmt = struct.pack("<HHIIHH", 3 if float_format else 1, channels, rate, rate * block, block, bits)
    return b"RIFF" + struct.pack("<I", 36 + len(body)) + b"WAVEfmt " + struct.pack("<I", 16) + fmt + b"data" + \
        struct.pack("<I", len(body)) + body


def aiff(samples, rate):
    """A 16-bit mono AIFF file; the rate as an 80-bit extended float."""
    exponent = rate.bit_length() - 1
    rate_bytes = struct.pack(">HQ", 16383 + exponent, rate << (63 - exponent))
    body = b"".join(struct.pack(">h", int(v * 32767)) for v in samples)
    comm = struct.pack(">hIh", 1, len(samples), 16) + rate_bytes
    ssnd = struct.pack(">II", 0, 0) + body
    form = b"AIFF" + b"COMM" + struct.pack(">I", len(comm)) + comm + b"SSND" + struct.pack(">I", len(ssnd)) + ssnd
    return b"FORM" + struct.pack(">I", len(form)) + form


def zip_archive(entries, method=zipfile.ZIP_DEFLATED):
    """A zip archive of (name, bytes) entries; a fixed time keeps the same seeds from run to run."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", method) as archive:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=(2026, 1, 1, 0, 0, 0))
            info.compress_type = method
            info.external_attr = (0o40755 << 16) | 0x10 if name.endswith("/") else 0o644 << 16
            archive.writestr(info, data)
    return out.getvalue()


def pluck(length, rate, onset):
    return [0.0] * onset + [0.6 * math.exp(-i / rate * 3) * math.sin(2 * math.pi * 220 * i / rate)
                            for i in range(length - onset)]


def model_weight_count(arrays, pre_ir=0, post_ir=0):
    """The number of weights the model loader expects for these layer arrays (input, head, channels, kernel,
    dilations, head bias), as the loader's architecture check counts them."""
    count = pre_ir + post_ir + 1
    for inputs, head, channels, kernel, dilations, head_bias in arrays:
        per_layer = channels * channels * kernel + channels + channels + channels * channels + channels
        count += channels * inputs + len(dilations) * per_layer + head * channels + (head if head_bias else 0)
    return count


def model_file(arrays, pre_ir=0, post_ir=0, rate_key="samplerate", rate=48000, version="0.5.1"):
    """A WaveNet model file as the test builds them, weights written short so the file stays below MAX_SEED."""
    layers = [{"input_size": i, "condition_size": 1, "head_size": h, "channels": c, "kernel_size": k,
               "dilations": d, "activation": "Tanh", "gated": False, "head_bias": b}
              for i, h, c, k, d, b in arrays]
    config = {"layers": layers, "head_scale": 0.02}
    if pre_ir:
        config["pre_ir_size"] = pre_ir
    if post_ir:
        config["post_ir_size"] = post_ir
    count = model_weight_count(arrays, pre_ir, post_ir)
    weights = [round(math.sin(i * 0.7) * 0.4, 2) for i in range(count)]
    model = {"version": version, "architecture": "WaveNet", "config": config, "weights": weights}
    if rate_key:
        model[rate_key] = rate
    return json.dumps(model, separators=(",", ":")).encode()


def model_seeds():
    # The test's two-array network (6 then 4 channels), a one-array network, impulse responses before and after,
    # the trainer's own rate key, and files the loader refuses (a mismatch, an old version).
    small = [(1, 4, 6, 3, [1, 2, 4, 8, 16], False), (6, 1, 4, 3, [1, 2, 4], True)]
    tiny = [(1, 1, 2, 2, [1, 2], True)]
    yield model_file(small)
    yield model_file(tiny)
    yield model_file(tiny, pre_ir=8, post_ir=16)
    yield model_file(tiny, rate_key="sample_rate", rate=44100)
    yield model_file(tiny, rate_key=None)
    yield model_file([(1, 1, 3, 3, [1, 3, 9, 27], False)], version="0.5.4")
    yield model_file(tiny, version="0.4.0")
    broken = json.loads(model_file(tiny))
    broken["weights"] = broken["weights"][:-1]
    yield json.dumps(broken).encode()
    # Weights within single precision whose products overflow the network.
    overflowing = json.loads(model_file(tiny))
    overflowing["weights"] = [3e38] * len(overflowing["weights"])
    yield json.dumps(overflowing).encode()


def cabinet_config(nc=2, na=2, nd=2, nr=2, ns=16, sr=48000.0):
    return json.dumps({"IRs": {"nc": nc, "na": na, "nd": nd, "nr": nr, "ns": ns, "sr": sr}, "Load": {},
                       "Render": {"sdd": True, "zmin": 0.02, "zmax": 0.3, "rgl": 1.5, "zgl": 3.0, "wgl": 0.0,
                                  "ggv": 0.0}}, indent=2).encode()


def ir_name(a, b, c, d):
    """An impulse-response entry name: characters 3-4 c, 7 the variant letter, 8-9 a, 12-13 d."""
    return f"Pxx{c:02d}xx{'R' if b == 0 else 'X'}{a:02d}xx{d:02d}.wav"


def cabinet(config, length=16, filter_wav=True, places=None, method=zipfile.ZIP_DEFLATED):
    """A cabinet archive: its configuration, a filter and one short response per place (a, b, c, d)."""
    tone = [math.exp(-i / 3) * (1 if i % 2 == 0 else -0.5) for i in range(length)]
    entries = [("Config.json", config)]
    if filter_wav:
        entries.append(("Filter.wav", wav(tone, 48000)))
    for a, b, c, d in places or []:
        entries.append((ir_name(a, b, c, d), wav(tone, 48000)))
    return zip_archive(entries, method)


def full_grid(nc, na, nd, nr):
    return [(0, 0, c, d) for c in range(nd) for d in range(nr)] + \
        [(a, b, c, d) for a in range(1, nc) for b in range(na) for c in range(nd) for d in range(nr)]


def real_cabinet_configs():
    """The configurations of the shipped cabinets."""
    for path in sorted((ROOT / "resources" / "Cabinets").glob("*.bvc")):
        with zipfile.ZipFile(path) as archive:
            yield archive.read("Config.json")


def real_resources(limit):
    """Small entries of the shipped resource archive, as (name, bytes)."""
    path = ROOT / "resources" / "Brevant.rsc"
    if not path.exists():
        return []
    with zipfile.ZipFile(path) as archive:
        return [(info.filename, archive.read(info)) for info in archive.infolist()
                if not info.is_dir() and info.file_size <= limit]


def real_pack_files():
    """The shipped pack's text files (the picture is left out: it alone is larger than a seed)."""
    folder = ROOT / "resources" / "Traces"
    return [(path.name, path.read_bytes()) for path in sorted(folder.glob("*"))
            if path.suffix in (".bvt", ".bvi", ".bvidx")]


def compensated_state(rate, model=None):
    """A saved state whose amp trace carries a four-sample compensation response at `rate` Hz (and the model file
    `model`, Base64, when given): the trace is the embedded form (zlib, then Base64, of the trace's program), the
    response Base64 of little-endian floats."""
    response = base64.b64encode(struct.pack("<5f", rate, 0.5, 0.25, 0.0, 0.0)).decode()
    metadata = {"TraceType": "Amp", "CompensationSpectrum": response}
    if model is not None:
        metadata["TraceData"] = base64.b64encode(model).decode()
    trace = json.dumps({"Name": "Compensated", "Parameters": [], "Metadata": metadata})
    embedded = base64.b64encode(zlib.compress(trace.encode(), 9)).decode()
    state = json.dumps({"Name": "Default", "Parameters": [], "Metadata": {"TracerAmpTrace": embedded}})
    return response.encode(), state.encode() + b"\0"


def made_seeds():
    """Seeds no test literal holds: real archives, audio files, pictures, models, cabinets and trainer pairs."""
    tone = pluck(400, 8000, 20)
    audio = [wav(tone, 8000), wav(tone, 44100, 24, 2), wav(tone, 48000, 8), wav(tone, 22050, 32),
             wav(tone, 96000, float_format=True), aiff(tone, 44100), wav(tone, 48000, 16, 2),
             wav(tone[:50], 384000, float_format=True, channels=2), wav([], 48000)]
    picture = png(6, 4)
    yield "zip", zip_archive([("a.txt", b"hello"), ("folder/", b""), ("folder/b.json", b'{"x": [1, 2]}')])
    yield "zip", zip_archive([("stored.bin", bytes(range(256)))], zipfile.ZIP_STORED)
    yield "zip", zip_archive([("only.bvt", b'{"Name": "P", "Programs": []}')])
    for data in audio:
        yield "audio_file", data
    yield "image", picture
    yield "image", png(1, 1)
    resources = real_resources(3000)
    for _, data in resources:
        if data[:4] in (b"\x89PNG", b"\xff\xd8\xff\xe0", b"\xff\xd8\xff\xe1", b"GIF8") or data.startswith(b"<svg"):
            yield "image", data
    yield "resource_archive", zip_archive([("Tile.png", picture), ("Icon.svg",
                                           b'<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>')])
    yield "resource_archive", zip_archive([("Tile.png", png(3, 3))], zipfile.ZIP_STORED)
    # Archives of a few real resources each, as the shipped archive holds them.
    small = [entry for entry in resources if len(entry[1]) <= 1200]
    for start in range(0, min(len(small), 24), 3):
        archive = zip_archive(small[start:start + 3])
        if len(archive) <= MAX_SEED:
            yield "resource_archive", archive

    for data in model_seeds():
        yield "neural_model", data

    # Compensation responses at a rate far out of range and at the rate matching writes, as a state restore and
    # the Base64 reader see them.
    for rate in (1e-6, 44100.0):
        response, state = compensated_state(rate)
        yield "base64", response
        yield "state_chunk", state
    # Traces whose model plays (a state restore takes it) and whose model the loader refuses (the restore does not).
    models = list(model_seeds())
    for model in (models[1], models[-1]):
        yield "state_chunk", compensated_state(44100.0, model)[1]

    for config in real_cabinet_configs():
        yield "cabinet_config", config
    for grid in ((2, 2, 2, 2), (2, 1, 2, 2), (1, 1, 1, 1), (3, 2, 2, 2)):
        yield "cabinet_config", cabinet_config(*grid)
        yield "cabinet_archive", cabinet(cabinet_config(*grid), places=full_grid(*grid))
    # Stored entries, whose configuration and samples the mutations reach directly.
    yield "cabinet_archive", cabinet(cabinet_config(), places=full_grid(2, 2, 2, 2), method=zipfile.ZIP_STORED)
    yield "cabinet_archive", cabinet(cabinet_config(2, 1, 2, 2, ns=4), length=4, places=full_grid(2, 1, 2, 2),
                                     method=zipfile.ZIP_STORED)
    yield "cabinet_archive", cabinet(cabinet_config(ns=8), length=12, filter_wav=False, places=[(1, 1, 1, 1)])
    yield "cabinet_archive", cabinet(cabinet_config(), places=[(2, 0, 0, 0)])
    for config in real_cabinet_configs():
        yield "cabinet_archive", cabinet(config.replace(b'"ns": 1024', b'"ns": 16'), places=full_grid(2, 2, 2, 2))

    # The install target's first byte picks a rename that fails (0: none); the rest is the archive.
    pack = real_pack_files()
    for fail in (0, 1, 3):
        yield "pack_install", bytes([fail]) + zip_archive(pack)
    yield "pack_install", bytes([0]) + zip_archive([("P.bvt", b"{}"), ("P.bvi", b"P;;artist"), ("Extra/", b""),
                                                    ("Extra/notes.txt", b"kept")])
    yield "pack_install", bytes([0]) + zip_archive([("P.bvt", b"{}"), ("Linked/escape.bvt", b"{}")])
    yield "pack_install", bytes([0]) + zip_archive([("P.bvt", b"{}"), ("Victim.bvi", b"replaced")])
    yield "pack_install", bytes([0]) + zip_archive([("P.bvt", b"{}"), ("Sub/inside.txt", b"x")])
    yield "pack_install", bytes([2]) + zip_archive([("Q.bvt", b"{}"), ("Q.bvidx", b"a;b"), ("Q.bvi", b"Q")])
    yield "pack_install", bytes([0]) + zip_archive([("broken.bvt", b"not json")])

    # Objects past the size at which the reader indexes member names, with names repeated early and late; a
    # program whose parameter entries repeat its names; a state whose session keys the application does not
    # declare (their saved order must survive a restore).
    members = ", ".join(f'"m{i}" : {i}' for i in range(40))
    yield "json", ("{ " + members + ', "m0" : "again", "m39" : true, "" : 1, "" : 2, "m0" : "last" }').encode()
    entries = ", ".join(f'{{ "{name}" : 0.{i % 10} }}' for i, name in
                        enumerate(["Gain", "Bass", "Treble", "Gain", "Unknown"] * 12))
    yield "program", ('{ "Name" : "Repeated", "Parameters" : [ ' + entries + " ] }").encode()
    session = ", ".join(f'"Key {39 - i}" : {i}' for i in range(40))
    yield "state_chunk", ('{ "Name" : "Clean", "Parameters" : [], "Session Metadata" : { ' + session +
                          " } }").encode() + b"\0"

    # Pack archives refused for one entry: a file where a folder goes, a folder where a file goes, and a damaged
    # entry (a stored one with a byte of its data flipped).
    yield "pack_install", bytes([0]) + zip_archive([("P.bvt", b"{}"), ("dirlink", b"a file"),
                                                    ("dirlink/inner.txt", b"x")])
    yield "pack_install", bytes([0]) + zip_archive([("P.bvt", b"{}"), ("Extra/", b""), ("Extra", b"a file")])
    damaged = bytearray(zip_archive([("P.bvt", b"{}"), ("P.bvi", b"Jane;;amp\r\n;;2024;;101")], zipfile.ZIP_STORED))
    at = bytes(damaged).find(b"Jane;;amp")
    damaged[at + 5] ^= 0x20
    yield "pack_install", bytes([0]) + bytes(damaged)

    # The trainer target splits its input in two halves: reference, then recording.
    long_tone = pluck(8000 * 12, 8000, 200)
    pair = wav(long_tone, 8000, bits=8)
    yield "trainer_audio", pair + pair
    yield "trainer_audio", audio[0] + audio[1]
    yield "trainer_audio", wav(tone, 1) + wav(tone, 8000)
    # The target cuts at half its input, so each pair has two files of one length: a recording with a NaN or an
    # infinity after a good reference, and pairs without channels or cut inside their samples.
    spoilt = wav(long_tone, 8000, float_format=True)
    bad_at = 44 + 4 * 5000
    for bad in (math.nan, math.inf):
        yield "trainer_audio", spoilt + spoilt[:bad_at] + struct.pack("<f", bad) + spoilt[bad_at + 4:]
    no_channels = pair[:22] + b"\0\0" + pair[24:]
    yield "trainer_audio", no_channels + no_channels
    yield "trainer_audio", pair[:len(pair) // 2] + pair[:len(pair) // 2]

SIMPLE_ESCAPES = {"n": 10, "t": 9, "r": 13, "a": 7, "b": 8, "f": 12, "v": 11, "\\": 92, '"': 34, "'": 39, "?": 63}

LITERAL = re.compile(r'R"([^()\\ ]{0,16})\((.*?)\)\1"|"((?:[^"\\\n]|\\.)*)"', re.S)
HEX_FIXTURE = re.compile(r'fromHex\(\s*((?:"[0-9a-fA-F ]*"\s*)+)\)')


def decode_escapes(body: str) -> bytes:
    out = bytearray()
    i = 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out += c.encode("utf-8")
            i += 1
            continue
        e = body[i + 1]
        i += 2
        if e in SIMPLE_ESCAPES:
            out.append(SIMPLE_ESCAPES[e])
        elif e == "x":
            j = i
            while j < len(body) and body[j] in "0123456789abcdefABCDEF":
                j += 1
            out.append(int(body[i:j], 16) & 0xFF)
            i = j
        elif e in "01234567":
            j = i - 1
            while j < min(len(body), i + 2) and body[j] in "01234567":
                j += 1
            out.append(int(body[i - 1:j], 8) & 0xFF)
            i = j
        elif e in "uU":
            n = 4 if e == "u" else 8
            out += chr(int(body[i:i + n], 16)).encode("utf-8", "surrogatepass")
            i += n
        else:
            out += e.encode("utf-8")
    return bytes(out)


def literals(source: str):
    """Yields the bytes of each literal; adjacent ordinary pieces ("a" "b") are joined as the compiler does."""
    pending = None
    last_end = None
    for match in LITERAL.finditer(source):
        between = source[last_end:match.start()] if last_end is not None else None
        if match.group(2) is not None:
            data = match.group(2).encode("utf-8")
            joinable = False
        else:
            data = decode_escapes(match.group(3))
            joinable = True
        if pending is not None and joinable and between is not None and between.strip() == "":
            pending += data
        else:
            if pending is not None:
                yield pending
            pending = data if joinable else None
            if not joinable:
                yield data
        last_end = match.end()
    if pending is not None:
        yield pending


def hex_fixtures(source: str):
    for match in HEX_FIXTURE.finditer(source):
        digits = "".join(re.findall(r'"([^"]*)"', match.group(1)))
        yield bytes.fromhex(digits.replace(" ", ""))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out-dir", required=True, type=pathlib.Path)
    args = parser.parse_args()

    for name, (sources, accepts, transform) in READERS.items():
        folder = args.out_dir / name
        folder.mkdir(parents=True, exist_ok=True)
        count = 0
        for relative in sources:
            path = ROOT / relative
            if not path.exists():
                continue
            text = path.read_text(encoding="utf-8", errors="surrogateescape")
            for data in list(literals(text)) + list(hex_fixtures(text)):
                if transform is not None:
                    data = transform(data)
                if not accepts(data):
                    continue
                target = folder / hashlib.sha1(data).hexdigest()
                if not target.exists():
                    target.write_bytes(data)
                    count += 1
        for target_name, data in made_seeds():
            if target_name != name:
                continue
            target = folder / hashlib.sha1(data).hexdigest()
            if not target.exists():
                target.write_bytes(data)
                count += 1
        print(f"{name}: {count} seeds in {folder}")


if __name__ == "__main__":
    main()
