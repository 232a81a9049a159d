#pragma once

#include "dsp/fft/ConvolverHandOver.h"
#include "framework/ProgrammableSpecializedAudioProcessor.h"

#include <atomic>
#include <memory>
#include <vector>

namespace Ferrox
{

/** A cabinet engine followed by a short fixed colouring IR, mixed with the engine's own output:
    out = mix x coloured + (1 - mix) x engine output.

    The engine is a microphone-position cabinet whose parameters 1 and 2 are the microphone's X and Y
    (normalised); the product builds it on the built-in microphone set. Blocks of any length are processed in
    chunks of the scratch, which holds 512 samples until the maximum block size is known.

    The colouring IR is a 138-sample response measured at 44100 Hz; at other rates it is resampled to
    ceilf(rate x 138 / 44100) samples and scaled by 44100 / rate, so its level stays the same. Rebuilds run
    off the audio thread and are handed over lock-free at the start of the next block. */
template <typename T>
class BrevantIRPostProcessor : public SpecializedAudioProcessor<T>
{
public:
    static constexpr int colouringLength = 138;
    static constexpr float colouringSampleRate = 44100.0f;

    using Engine = ProgrammableSpecializedAudioProcessor<float>;

    /** Takes ownership of the engine (a float processor with one input and output). */
    BrevantIRPostProcessor(std::unique_ptr<Engine> engine, float sampleRate);
    ~BrevantIRPostProcessor() override;

    /** Share of the coloured signal, 0 .. 1; may be set from another thread than the one processing. @anyThread */
    void setMix(float newMix) noexcept { mix.store(newMix, std::memory_order_relaxed); }
    [[nodiscard]] float getMix() const noexcept { return mix.load(std::memory_order_relaxed); }

    /** Moves the engine's microphone: parameter 1 to x, then 2 to y (normalised). @messageThread */
    void setMicrophoneXY(float x, float y);

    [[nodiscard]] Engine& getEngine() noexcept { return *engine; }

    /** The colouring IR as measured, and as played at the current rate. */
    [[nodiscard]] static const T* getMeasuredColouring() noexcept;
    [[nodiscard]] const std::vector<T>& getPlayedColouring() const noexcept { return playedColouring; }

protected:
    using SpecializedAudioProcessor<T>::renderMono;
    void renderMono(const T* in, T* out, int numSamples) noexcept override;

    void onSampleRateChanged(float newRate) override;
    void onMaximumBlockSizeChanged(int newSize) override;
    void onReset() override;

private:
    void rebuildColouring(float rate);

    ConvolverHandOver<T> convolvers;
    std::unique_ptr<Engine> engine;
    std::vector<T> scratch = std::vector<T>(512);
    std::vector<T> playedColouring;
    std::atomic<float> mix { 1.0f };
};

extern template class BrevantIRPostProcessor<float>;

} // namespace Ferrox
