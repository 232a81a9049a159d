/*
 * A pass-through chain: its render methods copy input to output and read neither parameters,
 * metadata nor the stored cabinets.
 */
#include "processor/TracerChain.h"

#include <algorithm>

TracerChain::TracerChain(const Ferrox::String& name, float sampleRate)
    : ProgrammableSpecializedAudioProcessor<double>(name, numParameters, 2, 2, sampleRate)
{
    // Gives each key an entry holding an empty text from construction on.
    for (const char* key : { "PreampModel", "TonestackModel", "PowerampModel", "PowerampTubes", "MatchingEq",
                             "PlayerAmpType", "NeuralTracerAmpCabIRMode1", "NeuralTracerAmpCabIRMode2",
                             "NeuralTracerAmpExternalCabIR1", "NeuralTracerAmpExternalCabIR2",
                             "NeuralTracerInputLevelScalingFactor" })
        addMetadata(Ferrox::String(key), Ferrox::Variant(Ferrox::String("")));
}

TracerChain::~TracerChain() = default;

void TracerChain::setInternalCabinet(int slot, Cabinet cabinet)
{
    // A slot other than 0 maps to the second cabinet, so an index of 3 stays inside the array.
    cabinets[slot == 0 ? 0 : 1] = std::move(cabinet);
}

void TracerChain::renderMono(const double* in, double* out, int numSamples) noexcept
{
    // For in-place calls there is nothing to copy, and std::copy forbids a destination inside its
    // source range.
    if (in != out)
        std::copy(in, in + numSamples, out);
}

void TracerChain::renderStereo(const double* inL, const double* inR, double* outL, double* outR,
                               int numSamples) noexcept
{
    renderMono(inL, outL, numSamples);
    renderMono(inR, outR, numSamples);
}

std::unique_ptr<TracerChain> makeTracerChain(float sampleRate)
{
    return std::make_unique<TracerChain>(Ferrox::String("Brevant Tracer"), sampleRate);
}
