#pragma once

#include "framework/BaseSpecializedAudioProcessor.h"

#include <type_traits>

namespace Ferrox
{

/** A processor that computes natively in T and serves the entries of the other sample type by converting
    through its scratch buffers.

    A call in the other type is converted chunk by chunk (at most the scratch capacity per chunk), so a block of
    any length is safe. Before the scratch exists, or when the call needs more channels than the scratch lists
    hold, a small stack buffer carries the conversion instead; nothing is allocated on the way.
*/
template <typename T>
class SpecializedAudioProcessor : public BaseSpecializedAudioProcessor<T>
{
public:
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);

    /** The sample type that is served by conversion. */
    using OtherType = std::conditional_t<std::is_same_v<T, float>, double, float>;

    SpecializedAudioProcessor(int numInputChannels, int numOutputChannels, float sampleRate);
    ~SpecializedAudioProcessor() override;

    using AudioProcessor::process;
    using AudioProcessor::processMonoToStereo;
    using AudioProcessor::processMonoToStereoAlternate;
    using AudioProcessor::processStereo;
    using AudioProcessor::processStereoAlternate;

    /** Other-type entries: convert, process in T, convert back. @realtime */
    void process(const OtherType* in, OtherType* out, int numSamples) noexcept override;
    void processMonoToStereoAlternate(const OtherType* in, OtherType* outL, OtherType* outR,
                                      int numSamples) noexcept override;
    void processMonoToStereo(const OtherType* in, OtherType* outL, OtherType* outR, int numSamples) noexcept override;
    void processStereo(const OtherType* inL, const OtherType* inR, OtherType* outL, OtherType* outR,
                       int numSamples) noexcept override;
    void processStereoAlternate(const OtherType* inL, const OtherType* inR, OtherType* outL, OtherType* outR,
                                int numSamples) noexcept override;

    /** Chunk length of the stack conversion used when the scratch cannot serve a call. */
    static constexpr int stackChunkSize = 64;

private:
    template <int numIns, int numOuts, typename Render>
    void convertThrough(const OtherType* const (&ins)[numIns], OtherType* const (&outs)[numOuts], int numSamples,
                        Render&& render) noexcept;
};

extern template class SpecializedAudioProcessor<float>;
extern template class SpecializedAudioProcessor<double>;

} // namespace Ferrox
