#pragma once

#include "dsp/delay/FilteredPingPongDelayEffect.h"
#include "dsp/dynamics/EnvelopeDetector.h"
#include "dsp/dynamics/GuitarTuner.h"
#include "dsp/dynamics/NoiseGate.h"
#include "effects/doubler/GuitarDoubler.h"
#include "effects/multimode/MultimodeChorus.h"
#include "effects/multimode/MultimodeDelay.h"
#include "effects/multimode/MultimodeTremolo.h"
#include "effects/pitch/Transposer.h"
#include "effects/reverb/MultiReverb.h"
#include "effects/reverb/SpaceReverbV1.h"
#include "models/chains/BrevantTracer.h"
#include "models/modulation/Chorus.h"
#include "models/modulation/Flanger.h"
#include "models/modulation/Phaser.h"
#include "models/modulation/Tremolo.h"
#include "models/neural/NeuralTracePlayer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <initializer_list>
#include <mutex>

/** The processor's signal chain: the 27 audio elements, the tracer preview player and the four level meters,
    with the three paths a block takes through them (mono, mono to stereo, stereo).

    Protocol. prepareSampleRate() and prepareBlockSize() run when no block runs; reset() clears every element's
    signal state and the meters; process() runs one block and neither allocates nor locks (the preview player is
    only tried, see getPreviewLock()). Element parameters reach the elements through ChainParameterHandover on
    the audio thread, so only the audio thread touches their signal state.

    @code
    ProcessorSignalChain chain;
    chain.configure();
    chain.prepareSampleRate(48000.0f);
    chain.prepareBlockSize(512);
    if (chain.process(buffer, { n, 2, 2, ProcessorSignalChain::stereoRouting, false, 2.0f, 1.0f }))
        chain.reset(); // a channel held a non-finite sample
    chain.publishLevels();
    @endcode */
class ProcessorSignalChain
{
public:
    using PingPongDelay = Ferrox::FilteredPingPongDelayEffect<double, Ferrox::DelayLine>;

    /** The rate every element is built at, before the host's rate arrives. */
    static constexpr float chainSampleRate = 44100.0f;
    static constexpr int numElements = 27;

    /** The routing modes of a block ("Routing" metadata). */
    enum Routing
    {
        monoRouting = 0,
        monoToStereoRouting = 1,
        stereoRouting = 2
    };

    /** One block as the processor reads it at its start. */
    struct Block
    {
        int numSamples = 0;
        /** The channels written: the host's outputs, at most the buffer's channels. */
        int outputs = 0;
        /** The host's output channels (the mono-to-stereo preview copies to the right when there are two). */
        int hostOutputs = 0;
        int routing = monoRouting;
        /** The preview player replaces the chain from the pre-amp delays to the space reverb. */
        bool preview = false;
        float inputGain = 1.0f;
        float outputGain = 1.0f;
    };

    /** Where the output ceiling starts to bend (+18 dBFS) and the level it never reaches (+24 dBFS). */
    static constexpr float outputKneeLinear = 7.943282f;
    static constexpr float outputCeilingLinear = 15.848932f;

    /** Builds every element at chainSampleRate. @messageThread */
    ProcessorSignalChain();

    /** The ranges and defaults the processor plays the elements with (gates, delays, reverbs, space reverb,
        meters, input scaling of the amp chain and the preview player). @messageThread */
    void configure();

    /** Passes a new rate to every element in reset order, then to the four meters and the preview player. */
    void prepareSampleRate(float newRate);
    /** Passes the host's largest block to every element and the preview player. */
    void prepareBlockSize(int newSize);

    /** Clears the raw input peak, every element, the meters (published at once) and the preview player, and ends
        their fades and ring-outs: the chain then plays as a fresh one with the same settings. @realtime */
    void reset() noexcept;

    /** Runs one block along its routing path: the input stage (raw peak, input gain, input meters, tuner,
        transposers, gates), the chain or the preview, and the output stage (output gain, output meters,
        non-finite guard, output ceiling). A mono routing, or fewer than two outputs, runs the mono path, copied
        to the right channel when there are two outputs. Needs numSamples > 0 and one channel at least.
        @return true when a channel held a non-finite sample (zeroed): the caller resets the chain. @realtime */
    [[nodiscard]] bool process(juce::AudioBuffer<float>& buffer, const Block& block) noexcept;

    /** Stores the meters' states for the editor's thread. @realtime */
    void publishLevels() noexcept;

    /** The published meter levels: input (channel 0 left, else right) and output. @anyThread */
    [[nodiscard]] float getInputLevel(int channel) const noexcept;
    [[nodiscard]] float getOutputLevel(int channel) const noexcept;

    /** The largest raw input magnitude of the left channel since the last clear. @anyThread */
    [[nodiscard]] float getInputPeak() const noexcept { return inputPeak.load(std::memory_order_relaxed); }
    void clearInputPeak() noexcept { inputPeak.store(0.0f, std::memory_order_relaxed); }

    /** Held by the message thread while it changes the preview player's metadata (a new model switches its
        processing state); the audio thread only tries it and plays a silent block when it is taken. */
    [[nodiscard]] std::mutex& getPreviewLock() noexcept { return previewLock; }

    /** Resets the six delays together and counts it. @realtime */
    void resetDelays() noexcept;
    /** Resets the three multi reverbs (the space reverb is apart). @realtime */
    void resetReverbs() noexcept;
    /** The resets a program load asks for that do not depend on the tail spill-over: transposers, gates, amp
        chain and the modulation effects and doubler. @realtime */
    void resetAfterLoad() noexcept;
    /** Passes a tempo to the six delays and the three tremolos. @realtime */
    void setTempo(float bpm) noexcept;
    /** How many times the six delays were reset together. @anyThread */
    [[nodiscard]] int getNumDelayResets() const noexcept { return numDelayResets.load(); }
    /** How many times the three multi reverbs were reset together. @anyThread */
    [[nodiscard]] int getNumReverbResets() const noexcept { return numReverbResets.load(); }

    /** Calls function(effect, force) on every effect the effects section switches: the delays, reverbs and the
        space reverb (force false), then the modulation effects and the doubler (force true). */
    template <typename Function>
    void forEachEffect(Function&& function);

    /** The non-finite guard of one channel: when the single-precision sum of the samples is not finite, every
        sample that is not finite becomes 0 and the channel reports (true); a finite sum passes untouched, and a
        sum that overflows from finite samples reports with nothing changed. @realtime */
    [[nodiscard]] static bool guardNonFinite(float* samples, int n) noexcept;

    /** The output ceiling of one channel: samples within outputKneeLinear pass untouched, louder ones bend
        smoothly (slope 1 at the knee) towards outputCeilingLinear and stay at or below it. Every gain of the chain
        at its top can take a full-scale input far beyond that; this keeps such settings from reaching ears and
        speakers. Run after guardNonFinite, which must still see an infinity to reset the chain. @realtime */
    static void limitOutput(float* samples, int n) noexcept;

    //==============================================================================
    /** The elements, in member order (construction order; the signal order is process()'s). */
    Ferrox::GuitarTuner tuner;
    Ferrox::Transposer transposerLeft, transposerRight;
    Ferrox::NoiseGate noiseGateLeft, noiseGateRight;
    Ferrox::BrevantTracer tracer;
    PingPongDelay pingPongDelayPreLeft, pingPongDelayPreRight, pingPongDelayPost;
    Ferrox::MultimodeDelay multimodeDelayPreLeft, multimodeDelayPreRight, multimodeDelayPost;
    Ferrox::MultiReverb reverbPreLeft, reverbPreRight, reverbPost;
    Ferrox::SpaceReverbV1 spaceReverb;
    Ferrox::GuitarDoubler doubler;
    Ferrox::Chorus chorusLeft, chorusRight;
    Ferrox::MultimodeChorus multimodeChorus;
    Ferrox::Flanger flangerLeft, flangerRight;
    Ferrox::Phaser phaserLeft, phaserRight;
    Ferrox::Tremolo tremoloLeft, tremoloRight;
    Ferrox::MultimodeTremolo multimodeTremolo;
    Ferrox::NeuralTracePlayer previewPlayer;

private:
    /** The audio elements, in reset order. */
    [[nodiscard]] std::array<Ferrox::AudioProcessor*, numElements> elements() noexcept;

    bool runMonoPath(juce::AudioBuffer<float>& buffer, const Block& block, bool copyToRight) noexcept;
    bool runStereoPath(juce::AudioBuffer<float>& buffer, const Block& block) noexcept;
    bool runMonoToStereoPath(juce::AudioBuffer<float>& buffer, const Block& block) noexcept;
    /** Raw peak, input gain, input meters, then tuner, transposers and gates (right null: mono). */
    void runInputStage(float* left, float* right, int n, float inputGain) noexcept;
    /** From the post-amp chorus to the doubler, both channels. */
    void runStereoTail(float* left, float* right, int n) noexcept;
    /** Output gain, output meters (right null: the right meter follows the left), non-finite guard, ceiling.
        True when a channel reported. */
    [[nodiscard]] bool runOutputStage(float* left, float* right, int n, float outputGain) noexcept;
    /** The mono output stage, then the copy to the right channel. */
    [[nodiscard]] bool runMonoOutput(juce::AudioBuffer<float>& buffer, int n, float outputGain,
                                     bool copyToRight) noexcept;
    /** The preview player on one block (right null: mono), silent while its metadata changes. */
    void processPreview(float* left, float* right, int n) noexcept;
    void trackInputPeak(const float* left, int n) noexcept;

    Ferrox::PeakDetector<float> inputMeterLeft, inputMeterRight, outputMeterLeft, outputMeterRight;
    // The meters' states as the last block left them (input L/R, output L/R), for the editor's thread.
    std::array<std::atomic<float>, 4> publishedLevels {};
    std::atomic<float> inputPeak { 0.0f };
    std::mutex previewLock;
    std::atomic<int> numDelayResets { 0 };
    std::atomic<int> numReverbResets { 0 };

    JUCE_DECLARE_NON_COPYABLE(ProcessorSignalChain)
};

template <typename Function>
void ProcessorSignalChain::forEachEffect(Function&& function)
{
    for (Ferrox::AudioProcessor* effect : std::initializer_list<Ferrox::AudioProcessor*> {
             &pingPongDelayPreLeft, &pingPongDelayPreRight, &pingPongDelayPost, &multimodeDelayPreLeft,
             &multimodeDelayPreRight, &multimodeDelayPost, &reverbPreLeft, &reverbPreRight, &reverbPost, &spaceReverb })
        function(*effect, false);
    for (Ferrox::AudioProcessor* effect : std::initializer_list<Ferrox::AudioProcessor*> {
             &chorusLeft, &chorusRight, &multimodeChorus, &flangerLeft, &flangerRight, &phaserLeft, &phaserRight,
             &tremoloLeft, &tremoloRight, &multimodeTremolo, &doubler })
        function(*effect, true);
}
