#pragma once

#include "dsp/resampling/PolyphaseIIR2XResampler.h"
#include "framework/SpecializedAudioProcessor.h"

#include <memory>
#include <vector>

namespace Ferrox
{

/**
    Runs inner processors at 2, 4 or 8 times the sample rate: each block is upsampled through a cascade of
    2x polyphase IIR half-band stages (one per prototype, the first working nearest the base rate), the
    inner processors process the oversampled block, and the same cascade brings it back down.

    The first inner processor handles the first (or only) channel, the second one the second channel; a
    channel without a processor passes through the stages unchanged.

    The factor is a power of two from 1 to 2^(number of stages); setOversamplingFactor() refuses any other.
    factorForSampleRate() gives the factor that keeps the inner processors at about 176.4 kHz: 8 at 22.05 and
    24 kHz (and below), 8 at 32 kHz, 4 at 44.1 and 48 kHz, 4 at 64 kHz, 2 at 88.2 and 96 kHz, 1 at 176.4 and
    192 kHz.

    Construction, addProcessor(), setOversamplingFactor() and the rate and block-size changes allocate or
    re-rate and run outside block processing (@messageThread); processing is @realtime.

    Twin processors (setTwinProcessors()) run in lock-step while both stand in the same state: a stereo block
    whose two channels carry the same samples (bitwise) and whose processors are twins runs the first channel
    only and copies its output to the second. The first other stereo block, a mono block, or a rate, factor,
    block-size or reset call first hands the first channel's whole state (its processor's and its stages') to
    the second, so that both then go on exactly as they would have by themselves. The pair steps in again at a
    reset that leaves both in the same state: when neither a mono block nor a block with differing processors
    came since they were last alike, and the second processor can skip blocks again. A setting that has reached
    one processor and not yet the other (TwinProcessors::Likeness::changing) keeps the pair in step.

    @code
    PolyphaseIIROversamplerWrapper oversampler({ { 0.01, 0, 8 }, { 0.025, 0, 4 }, { 0.05, 0, 2 } }, 44100.0f);
    std::unique_ptr<AudioProcessor> core = std::make_unique<AmpCore>(44100.0f);
    oversampler.addProcessor(core);
    (void) oversampler.setOversamplingFactor(4);
    oversampler.setMaximumBlockSize(512);
    oversampler.process(in, out, 512);
    @endcode
*/
class PolyphaseIIROversamplerWrapper : public SpecializedAudioProcessor<double>
{
public:
    /** What the owner of two processors of one kind tells the wrapper about them. */
    class TwinProcessors
    {
    public:
        virtual ~TwinProcessors() = default;
        enum class Likeness
        {
            alike,    // right, given left's samples, would compute what left computes from left's state
            changing, // a setting is on its way to both and has reached only one: alike once it lands
            different
        };

        /** Before a stereo block: how the two processors' settings compare. While a setting is changing the
            pair stays in step, as if it had reached both at once. @realtime */
        [[nodiscard]] virtual Likeness compare(AudioProcessor& left, AudioProcessor& right) noexcept = 0;
        /** Whether right can skip the next block and make it up by followSkippedBlock(). @realtime */
        [[nodiscard]] virtual bool canSkipBlock(AudioProcessor& right) noexcept = 0;
        /** After left ran a block in lock-step that right skipped. @realtime */
        virtual void followSkippedBlock(AudioProcessor& left, AudioProcessor& right) noexcept = 0;
    };

    /** Builds one 2x stage per prototype, stage 0 first. The factor starts at the maximum. */
    PolyphaseIIROversamplerWrapper(const std::vector<PolyphaseIIRPrototype>& prototypes, float sampleRate);
    ~PolyphaseIIROversamplerWrapper() override;

    /** Takes ownership of an inner processor (leaving the caller's pointer empty) after giving it the
        oversampled rate and, once the wrapper knows one, the oversampled maximum block size. */
    void addProcessor(std::unique_ptr<AudioProcessor>& processor);

    /**
        Selects the factor. The same factor changes nothing; a new one re-rates every inner processor (rate
        and maximum block size times the factor) and resets every stage. A factor that is not a power of two
        from 1 to the maximum is refused and changes nothing.
    */
    [[nodiscard]] Result setOversamplingFactor(int factor);

    /** The power-of-two factor that runs the inner processors at 176.4 kHz or more where the stages allow
        it: ceil(44100 / rate x 4) rounded up to a power of two, limited to maximumFactor. 0 for a rate that
        is not above 0 Hz, which setOversamplingFactor() refuses. */
    [[nodiscard]] static int factorForSampleRate(float sampleRate, int maximumFactor) noexcept;

    [[nodiscard]] int getOversamplingFactor() const noexcept { return currentFactor; }
    [[nodiscard]] int getMaximumFactor() const noexcept { return maximumFactor; }
    [[nodiscard]] int getNumStages() const noexcept { return numStages; }
    [[nodiscard]] int getNumProcessors() const noexcept { return static_cast<int>(processors.size()); }
    [[nodiscard]] AudioProcessor* getProcessor(int index) const noexcept;
    [[nodiscard]] PolyphaseIIR2XUpsampler& getUpsampler(int stage) const noexcept { return *upsamplers[stage]; }
    [[nodiscard]] PolyphaseIIR2XDownsampler& getDownsampler(int stage) const noexcept { return *downsamplers[stage]; }

    /** Borrows the twins' description (null: both processors always run) for the first two processors, which
        the owner vouches stand in the same state now; the pair starts in lock-step. */
    void setTwinProcessors(TwinProcessors* twins) noexcept;
    /** True while the second channel is not computed but copied. */
    [[nodiscard]] bool isInLockStep() const noexcept { return inLockStep; }

    /** Stage latencies of the active stages in samples of the outer rate, plus the first inner
        processor's latency divided by the factor. */
    [[nodiscard]] float getProcessingLatency() const noexcept override;

protected:
    void renderMono(const double* in, double* out, int numSamples) noexcept override;
    void renderStereo(const double* inL, const double* inR, double* outL, double* outR,
                      int numSamples) noexcept override;

    void onSampleRateChanged(float newRate) override;
    void onMaximumBlockSizeChanged(int newSize) override;
    void onReset() override;
    void onTempoChanged(float bpm) noexcept override;

private:
    struct StageBuffers
    {
        AlignedBuffer<double> up[2];
        AlignedBuffer<double> down[2];
    };

    void processStage(int stage, int factor, const double* const* in, double* const* out, int numChannels,
                      int numSamples) noexcept;
    void processInner(const double* const* in, double* const* out, int numChannels, int numSamples) noexcept;
    void resetStages() noexcept;
    /** The second channel takes over the first one's stage and processor state; the lock-step ends. */
    void leaveLockStep() noexcept;

    int maximumFactor;
    int numStages;
    int currentFactor;
    std::vector<std::unique_ptr<PolyphaseIIR2XUpsampler>> upsamplers;
    std::vector<std::unique_ptr<PolyphaseIIR2XDownsampler>> downsamplers;
    std::vector<StageBuffers> buffers;
    int bufferCapacity = 0;
    std::vector<std::unique_ptr<AudioProcessor>> processors;
    TwinProcessors* twinProcessors = nullptr;
    bool inLockStep = false;
    bool sameHistory = false; // both channels ran the same blocks with twin processors since they were alike
};

} // namespace Ferrox
