/*
 * Lets a processor that computes in T accept blocks of the other sample type. Each public entry
 * bundles its channel pointers and passes a lambda to convertThrough(), which converts a chunk
 * into T buffers, runs the lambda on them and converts the result back. The lambda forwards to the
 * AudioProcessor method of the same name with T pointers. The scratch buffers belong to the
 * object, so two converted calls on one object must not overlap.
 */
#include "framework/SpecializedAudioProcessor.h"

#include "core/SampleConversion.h"

#include <algorithm>

namespace Ferrox
{

template <typename T>
SpecializedAudioProcessor<T>::SpecializedAudioProcessor(int numInputs, int numOutputs, float rate)
    : BaseSpecializedAudioProcessor<T>(numInputs, numOutputs, rate)
{
}

template <typename T>
SpecializedAudioProcessor<T>::~SpecializedAudioProcessor() = default;

// The channel counts are template arguments so that the stack buffers have a fixed size. With
// numSamples at zero or below the loop never runs: render is not called and the outputs stay
// untouched.
template <typename T>
template <int numIns, int numOuts, typename Render>
void SpecializedAudioProcessor<T>::convertThrough(const OtherType* const (&ins)[numIns],
                                                  OtherType* const (&outs)[numOuts], int numSamples,
                                                  Render&& render) noexcept
{
    // Neither these arrays nor the scratch are cleared here, so render must write every sample of
    // each output it is given; otherwise stale data is converted out.
    alignas(16) T stackIn[numIns][stackChunkSize];
    alignas(16) T stackOut[numOuts][stackChunkSize];
    T* scratchIn[numIns];
    T* scratchOut[numOuts];

    // The choice holds for the whole call: if either scratch list is too short, inputs and outputs
    // both use the stack. The capacity test also keeps chunk above zero, without which pos would
    // never advance.
    const bool useScratch = this->getScratchCapacity() > 0 && this->getNumInputScratchChannels() >= numIns &&
                            this->getNumOutputScratchChannels() >= numOuts;
    const int chunk = useScratch ? this->getScratchCapacity() : stackChunkSize;
    for (int c = 0; c < numIns; ++c)
        scratchIn[c] = useScratch ? this->getInputScratch(c) : stackIn[c];
    for (int c = 0; c < numOuts; ++c)
        scratchOut[c] = useScratch ? this->getOutputScratch(c) : stackOut[c];

    // With 150 samples and the stack's 64, render runs three times, with lengths 64, 64 and 22.
    // Anything it does per call therefore happens once per chunk, not once per block.
    for (int pos = 0; pos < numSamples; pos += chunk)
    {
        const int length = std::min(chunk, numSamples - pos);
        // Read the whole input chunk before writing any output: callers may process in place.
        for (int c = 0; c < numIns; ++c)
            convertSamples(scratchIn[c], ins[c] + pos, length);
        render(scratchIn, scratchOut, length);
        // Results land at the same offset the input was read from, so an in-place call never
        // overwrites input that a later chunk still needs.
        for (int c = 0; c < numOuts; ++c)
            convertSamples(outs[c] + pos, scratchOut[c], length);
    }
}

template <typename T>
void SpecializedAudioProcessor<T>::process(const OtherType* in, OtherType* out, int numSamples) noexcept
{
    // The lambda's pointers are of type T, which selects the T overload and not this one, so the
    // call does not come back here.
    convertThrough<1, 1>({ in }, { out }, numSamples,
                         [this](T* const* i, T* const* o, int n) { AudioProcessor::process(i[0], o[0], n); });
}

template <typename T>
void SpecializedAudioProcessor<T>::processMonoToStereoAlternate(const OtherType* in, OtherType* outL, OtherType* outR,
                                                                int numSamples) noexcept
{
    convertThrough<1, 2>({ in }, { outL, outR }, numSamples,
                         [this](T* const* i, T* const* o, int n)
                         { AudioProcessor::processMonoToStereoAlternate(i[0], o[0], o[1], n); });
}

template <typename T>
void SpecializedAudioProcessor<T>::processMonoToStereo(const OtherType* in, OtherType* outL, OtherType* outR,
                                                       int numSamples) noexcept
{
    convertThrough<1, 2>({ in }, { outL, outR }, numSamples,
                         [this](T* const* i, T* const* o, int n)
                         { AudioProcessor::processMonoToStereo(i[0], o[0], o[1], n); });
}

template <typename T>
void SpecializedAudioProcessor<T>::processStereo(const OtherType* inL, const OtherType* inR, OtherType* outL,
                                                 OtherType* outR, int numSamples) noexcept
{
    // Both inputs are converted before either output is written, so outL may even be the buffer
    // passed as inR.
    convertThrough<2, 2>({ inL, inR }, { outL, outR }, numSamples,
                         [this](T* const* i, T* const* o, int n)
                         { AudioProcessor::processStereo(i[0], i[1], o[0], o[1], n); });
}

template <typename T>
void SpecializedAudioProcessor<T>::processStereoAlternate(const OtherType* inL, const OtherType* inR, OtherType* outL,
                                                          OtherType* outR, int numSamples) noexcept
{
    convertThrough<2, 2>({ inL, inR }, { outL, outR }, numSamples,
                         [this](T* const* i, T* const* o, int n)
                         { AudioProcessor::processStereoAlternate(i[0], i[1], o[0], o[1], n); });
}

// For float the converted entries take double, and for double they take float.
template class SpecializedAudioProcessor<float>;
template class SpecializedAudioProcessor<double>;

} // namespace Ferrox
