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
import hashlib
import io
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
    "neural_model": (["tests/core/NeuralTraceModelTest.cpp"], json_like, None),
    "state_chunk": (["tests/framework/AudioApplicationTest.cpp", "tests/framework/ProgramTest.cpp"], json_like,
                    lambda data: data if data.endswith(b"\0") else data + b"\0"),
    "image": (["tests/framework/CheckedImageDecoderTest.cpp", "tests/framework/ProgramBankReferenceTest.cpp"],
              any_bytes, None),
    "client_reply": (["tests/online/MarivoClientTest.cpp", "tests/online/MarivoRecordsTest.cpp"], any_bytes, None),
    "session_file": (["tests/online/AutoLoginManagerTest.cpp"], any_bytes, None),
    "pack_info": (["tests/content/PackFilesTest.cpp", "tests/content/BrevantProfilesManagerTest.cpp"], any_bytes,
                  None),
    "resource_archive": ([], any_bytes, None),
}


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
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", method) as archive:
        for name, data in entries:
            archive.writestr(name, data)
    return out.getvalue()


def pluck(length, rate, onset):
    return [0.0] * onset + [0.6 * math.exp(-i / rate * 3) * math.sin(2 * math.pi * 220 * i / rate)
                            for i in range(length - onset)]


def made_seeds():
    """Seeds no test literal holds: real archives, audio files, pictures and trainer pairs."""
    tone = pluck(400, 8000, 20)
    audio = [wav(tone, 8000), wav(tone, 44100, 24, 2), wav(tone, 48000, 8), wav(tone, 22050, 32),
             wav(tone, 96000, float_format=True), aiff(tone, 44100)]
    picture = png(6, 4)
    yield "zip", zip_archive([("a.txt", b"hello"), ("folder/", b""), ("folder/b.json", b'{"x": [1, 2]}')])
    yield "zip", zip_archive([("stored.bin", bytes(range(256)))], zipfile.ZIP_STORED)
    yield "zip", zip_archive([("only.bvt", b'{"Name": "P", "Programs": []}')])
    for data in audio:
        yield "audio_file", data
    yield "image", picture
    yield "image", png(1, 1)
    yield "resource_archive", zip_archive([("Tile.png", picture), ("Icon.svg",
                                           b'<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>')])
    yield "resource_archive", zip_archive([("Tile.png", png(3, 3))], zipfile.ZIP_STORED)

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
