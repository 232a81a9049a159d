#pragma once

// Settings and renders of the processor a host makes (createPluginFilter()), shared by the host-behaviour tests.
#include "processor/BrevantProfilerAudioProcessor.h"

#include "framework/StateIds.h"

#include "models/NeuralTraceFixtures.h"

#include <cmath>
#include <vector>

namespace Ferrox::test
{

/** Sets a host parameter as a host's control would. */
inline void setHost(BrevantProfilerAudioProcessor& processor, int index, float value)
{
    processor.getHostParameter(index)->setValueNotifyingHost(value);
}

/** Every switch of the host's (a parameter whose ends read "Off" and "On") at On. */
inline void everySwitchOn(BrevantProfilerAudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
        if (parameter->getText(0.0f, 16) == "Off" && parameter->getText(1.0f, 16) == "On")
            parameter->setValueNotifyingHost(1.0f);
}

/** The amp slot playing a small neural trace, with a short compensation response (a trace without one is
    silent). */
inline void neuralTraceAmp(BrevantProfilerAudioProcessor& processor)
{
    const auto model = smallModelText(7);
    const float compensation[] = { 44100.0f, 0.5f, 0.25f, 0.0f, 0.0f };
    Program trace(processor.getTraceManager().getTraceTemplate());
    trace.setName(String("Small"));
    trace.setMetadata(String("TraceType"), Variant(String("Amp")));
    trace.setMetadata(String("TraceData"), Variant(String(juce::Base64::toBase64(model.data(), model.size()))));
    trace.setMetadata(String("CompensationSpectrum"),
                      Variant(String(juce::Base64::toBase64(compensation, sizeof(compensation)))));
    (void)processor.setProgramMetadataUndoable(StateIds::AmpType, Variant(StateIds::TracerAmp));
    (void)processor.setProgramMetadataUndoable(StateIds::TracerAmpTrace,
                                               Variant(BrevantProfilerAudioProcessor::encodeEmbeddedProgram(trace)));
    setHost(processor, ProgramParameters::ampStatus, 1.0f);
}

/** `numBlocks` blocks of noise from `seed` with a 220 Hz tone under it, both channels of every block in turn. */
inline std::vector<float> renderNoiseAndTone(juce::AudioProcessor& processor, int numBlocks, int seed, double rate,
                                             int blockSize)
{
    std::vector<float> out;
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random(seed);
    for (int block = 0; block < numBlocks; ++block)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample(c, i,
                                 0.2f * (random.nextFloat() - 0.5f) +
                                     0.3f * std::sin(2.0f * juce::MathConstants<float>::pi * 220.0f *
                                                     float(block * blockSize + i) / float(rate)));
        processor.processBlock(buffer, midi);
        for (int c = 0; c < 2; ++c)
            out.insert(out.end(), buffer.getReadPointer(c), buffer.getReadPointer(c) + blockSize);
    }
    return out;
}

} // namespace Ferrox::test
