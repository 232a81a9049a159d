#pragma once

#include <juce_core/juce_core.h>

namespace Ferrox::test
{

/** A mono 16-bit PCM WAV of `numFrames` frames at 48 kHz: a unit impulse followed by silence, the smallest
    impulse response that plays. */
inline juce::MemoryBlock makeImpulseWav(int numFrames)
{
    juce::MemoryOutputStream out;
    const auto dataBytes = (juce::uint32)numFrames * 2;
    out.write("RIFF", 4);
    out.writeInt((int)(36 + dataBytes));
    out.write("WAVEfmt ", 8);
    out.writeInt(16);
    out.writeShort(1); // PCM
    out.writeShort(1);
    out.writeInt(48000);
    out.writeInt(48000 * 2);
    out.writeShort(2);
    out.writeShort(16);
    out.write("data", 4);
    out.writeInt((int)dataBytes);
    for (int i = 0; i < numFrames; ++i)
        out.writeShort(i == 0 ? (short)32767 : (short)0);
    return out.getMemoryBlock();
}

/** Writes makeImpulseWav(numFrames) to `file`; true when it was written whole. */
inline bool writeImpulseWav(const juce::File& file, int numFrames = 64)
{
    const auto bytes = makeImpulseWav(numFrames);
    return file.replaceWithData(bytes.getData(), bytes.getSize());
}

} // namespace Ferrox::test
