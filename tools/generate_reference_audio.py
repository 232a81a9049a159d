#!/usr/bin/env python3
"""Writes the Tracer's two reference recordings, Audio/TracerTone.wav and Audio/WhiteNoise.wav.

Given: the file names and where they live, what they are for (TracerTone.wav is played through the user's gear
and recorded back, and is paired sample for sample with that recording for training and cabinet matching;
WhiteNoise.wav is the tone-matching signal), and what the trainer reads of them: 48 kHz, channel 0, at least
3 minutes of training audio followed by 9 seconds of validation audio, and an onset found after a quiet lead of
6530 samples. Generated here: the content. Both files are deterministic mono 24-bit PCM at 48 kHz.

TracerTone.wav, 190 s:
  0.5 s silence, a 1 ms click that marks the onset, 0.5 s silence;
  logarithmic sine sweeps 40 Hz .. 12 kHz at -30, -20, -12 and -6 dBFS;
  band-limited noise in 3 dB steps from -36 to -6 dBFS;
  sine bursts across the guitar range at three levels;
  plucked-string playing (single notes, power chords, open chords, palm-muted runs) at changing dynamics,
  which also fills the last 9 s (the validation part).
WhiteNoise.wav, 10 s: Gaussian white noise at -18 dBFS RMS, clipped at -1 dBFS, faded in and out over 10 ms.

    python3 tools/generate_reference_audio.py --out-dir DIR
"""

import argparse
import os
import wave

import numpy as np
from scipy import signal

RATE = 48000
TONE_SECONDS = 190.0
NOISE_SECONDS = 10.0
PEAK_LIMIT = 10.0 ** (-1.0 / 20.0)


def db(value):
    return 10.0 ** (value / 20.0)


def fade(x, seconds=0.01):
    n = min(len(x) // 2, int(seconds * RATE))
    if n > 0:
        ramp = 0.5 - 0.5 * np.cos(np.linspace(0.0, np.pi, n))
        x[:n] *= ramp
        x[-n:] *= ramp[::-1]
    return x


def silence(seconds):
    return np.zeros(int(seconds * RATE))


def click():
    x = silence(0.001)
    x[: len(x) // 2] = db(-6.0)
    return x


def sweep(seconds, level_db, low=40.0, high=12000.0):
    t = np.arange(int(seconds * RATE)) / RATE
    k = np.log(high / low)
    phase = 2.0 * np.pi * low * seconds / k * (np.exp(t / seconds * k) - 1.0)
    return fade(db(level_db) * np.sin(phase))


def noise_steps(rng, step_seconds=1.5):
    sos = signal.butter(4, [70.0, 8000.0], btype="bandpass", fs=RATE, output="sos")
    parts = []
    for level in np.arange(-36.0, -5.0, 3.0):
        x = signal.sosfilt(sos, rng.standard_normal(int(step_seconds * RATE)))
        x *= db(level) / max(np.max(np.abs(x)), 1e-12)
        parts += [fade(x), silence(0.25)]
    return np.concatenate(parts)


def sine_bursts():
    parts = []
    for level in (-24.0, -12.0, -6.0):
        for frequency in (82.4, 110.0, 196.0, 329.6, 659.3, 1318.5, 2637.0):
            t = np.arange(int(0.6 * RATE)) / RATE
            parts += [fade(db(level) * np.sin(2.0 * np.pi * frequency * t)), silence(0.2)]
    return np.concatenate(parts)


class Strings:
    """Plucked-string notes: additive partials with frequency-dependent decay, cached per MIDI note."""

    def __init__(self, rng, seconds=2.5):
        self.rng = rng
        self.length = int(seconds * RATE)
        self.cache = {}

    def note(self, midi):
        if midi not in self.cache:
            f0 = 440.0 * 2.0 ** ((midi - 69) / 12.0)
            t = np.arange(self.length) / RATE
            x = np.zeros(self.length)
            pluck = 0.18  # pluck position along the string, as a fraction of its length
            for k in range(1, int(9000.0 / f0) + 1):
                amplitude = abs(np.sin(np.pi * k * pluck)) / k
                decay = 1.2 + 0.9 * k * f0 / 1000.0 + 0.002 * f0
                x += amplitude * np.exp(-decay * t) * np.sin(2.0 * np.pi * k * f0 * t + self.rng.uniform(0, 2 * np.pi))
            x[: int(0.002 * RATE)] *= np.linspace(0.0, 1.0, int(0.002 * RATE))
            self.cache[midi] = x / np.max(np.abs(x))
        return self.cache[midi]

    def play(self, out, start, midis, seconds, level_db, strum=0.012, muted=False):
        length = min(int(seconds * RATE), self.length)
        for i, midi in enumerate(midis):
            begin = start + int(i * strum * RATE)
            if begin >= len(out):
                break
            x = self.note(midi)[:length].copy()
            if muted:
                x *= np.exp(-np.arange(length) / (0.06 * RATE))
            end = min(begin + length, len(out))
            out[begin:end] += fade(x, 0.005)[: end - begin] * db(level_db) / np.sqrt(len(midis))


def playing(rng, seconds):
    out = np.zeros(int(seconds * RATE))
    strings = Strings(rng)
    open_chords = [[40, 47, 52, 56, 59, 64], [45, 52, 57, 61, 64], [43, 47, 50, 55, 59, 67], [50, 57, 62, 66],
                   [40, 47, 52, 55, 59, 64], [45, 52, 57, 60, 64]]
    roots = [40, 42, 43, 45, 47, 48, 50, 52]
    scale = [0, 3, 5, 7, 10, 12, 15, 17, 19, 22, 24]
    position = 0
    beat = 60.0 / 120.0
    while position < len(out):
        figure = rng.integers(4)
        level = rng.uniform(-18.0, -6.0)
        if figure == 0:  # a single-note phrase
            root = rng.choice(roots) + 12
            for _ in range(8):
                strings.play(out, position, [root + rng.choice(scale)], beat, level + rng.uniform(-4, 0))
                position += int(beat / 2 * RATE)
        elif figure == 1:  # power chords
            for _ in range(4):
                root = int(rng.choice(roots))
                strings.play(out, position, [root, root + 7, root + 12], beat * 2, level, strum=0.004)
                position += int(beat * RATE)
        elif figure == 2:  # open chords, strummed and left ringing
            strings.play(out, position, open_chords[rng.integers(len(open_chords))], beat * 4, level, strum=0.015)
            position += int(beat * 4 * RATE)
        else:  # palm-muted eighths
            root = int(rng.choice(roots))
            for _ in range(8):
                strings.play(out, position, [root, root + 7], beat / 2, level - 3.0, strum=0.003, muted=True)
                position += int(beat / 2 * RATE)
    return fade(out)


def tracer_tone():
    rng = np.random.default_rng(20261227)
    head = [silence(0.5), click(), silence(0.5)]
    head += [x for level in (-30.0, -20.0, -12.0, -6.0) for x in (sweep(5.0, level), silence(0.5))]
    head += [noise_steps(rng), sine_bursts()]
    head = np.concatenate(head)
    tone = np.concatenate([head, playing(rng, TONE_SECONDS - len(head) / RATE)])
    return np.clip(tone, -PEAK_LIMIT, PEAK_LIMIT)


def white_noise():
    rng = np.random.default_rng(48000)
    x = rng.standard_normal(int(NOISE_SECONDS * RATE)) * db(-18.0)
    return fade(np.clip(x, -PEAK_LIMIT, PEAK_LIMIT))


def write_wav(path, samples):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    ints = np.clip(np.round(samples * 8388608.0), -8388608, 8388607).astype("<i4")
    frames = ints.view(np.uint8).reshape(-1, 4)[:, :3].tobytes()
    with wave.open(path, "wb") as file:
        file.setnchannels(1)
        file.setsampwidth(3)
        file.setframerate(RATE)
        file.writeframes(frames)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out-dir", required=True)
    args = parser.parse_args()
    write_wav(os.path.join(args.out_dir, "Audio", "TracerTone.wav"), tracer_tone())
    write_wav(os.path.join(args.out_dir, "Audio", "WhiteNoise.wav"), white_noise())


if __name__ == "__main__":
    main()
