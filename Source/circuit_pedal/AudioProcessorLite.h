#pragma once

#include <algorithm>
#include <atomic>
#include <memory>

namespace Ferrox
{

/** The lightweight processor interface of the circuit-modelled pedals: mono, mono-to-stereo and stereo blocks of
    samples, a flat table of parameterCount parameters, and an active/bypassed status.

    Each of the three processing entries jumps through a per-object function pointer that holds either the active
    routine (processBlock...) or the bypass copy (bypass...), both reached through the virtual table so that
    overrides apply. A derived class calls selectProcessFunctions() after it changed processingState. The pointers
    and processingState are atomics: a status change from the control thread never tears a block's dispatch.

    The table's entries start as index -1, no name, value and default 0.5; derived classes fill them in. The
    values are atomics too, written by the control thread and read by the audio thread.

    Threading: process...() run on the audio thread; setParameter() on the control thread; setSampleRate(),
    setMaximumBlockSize() and reset() between blocks or on the audio thread (as each derived class states).
    @code
    model.setParameter (0, 0.0f);           // "Status" below 0.5: bypassed
    model.process (in, out, numSamples);    // copies in to out
    @endcode
*/
template <typename T>
class AudioProcessorLite
{
public:
    enum State
    {
        Active = 10,
        Bypassed = 11
    };

    struct ParameterEntry
    {
        int index = -1;
        /** A static string, not owned; null until the derived class names the entry. */
        const char* name = nullptr;
        std::atomic<float> value { 0.5f };
        float defaultValue = 0.5f;
    };

    AudioProcessorLite(float newSampleRate, int numParameters)
        : sampleRate(newSampleRate)
        , parameterCount(numParameters > 0 ? numParameters : 0)
        , parameters(std::make_unique<ParameterEntry[]>(std::size_t(parameterCount)))
    {
    }

    virtual ~AudioProcessorLite() = default;

    AudioProcessorLite(const AudioProcessorLite&) = delete;
    AudioProcessorLite& operator=(const AudioProcessorLite&) = delete;

    //==============================================================================
    /** One input to one output through the selected routine; in place is fine. @realtime */
    virtual void process(const T* in, T* out, int numSamples) noexcept
    {
        processFunction.load(std::memory_order_acquire)(*this, in, out, numSamples);
    }

    /** One input to two outputs through the selected routine. @realtime */
    virtual void processMonoToStereo(const T* in, T* outL, T* outR, int numSamples) noexcept
    {
        processMonoToStereoFunction.load(std::memory_order_acquire)(*this, in, outL, outR, numSamples);
    }

    /** Two inputs to two outputs through the selected routine. @realtime */
    virtual void processStereo(const T* inL, const T* inR, T* outL, T* outR, int numSamples) noexcept
    {
        processStereoFunction.load(std::memory_order_acquire)(*this, inL, inR, outL, outR, numSamples);
    }

    /** Hooks with empty bodies here. The caller stores maximumBlockSize before setMaximumBlockSize(). */
    virtual void setSampleRate(float) {}
    virtual void setMaximumBlockSize(int) {}
    virtual void setParameter(int, float) noexcept {}
    virtual void reset() noexcept {}

    //==============================================================================
    /** The active routines. The mono one has an empty body here; the mono-to-stereo one runs it into outL and
        copies outL to outR; a mono model has no right channel of its own, so the stereo one runs the left input
        through it into outL and copies outL to outR. @realtime */
    virtual void processBlock(const T*, T*, int) noexcept {}

    virtual void processBlockMonoToStereo(const T* in, T* outL, T* outR, int numSamples) noexcept
    {
        processBlock(in, outL, numSamples);
        if (numSamples > 0)
            std::copy_n(outL, numSamples, outR);
    }

    virtual void processBlockStereo(const T* inL, const T*, T* outL, T* outR, int numSamples) noexcept
    {
        processBlockMonoToStereo(inL, outL, outR, numSamples);
    }

    /** The bypass routines: copies of the inputs (the one input into both outputs), nothing for
        numSamples <= 0. @realtime */
    virtual void bypass(const T* in, T* out, int numSamples) noexcept
    {
        if (numSamples > 0 && in != out)
            std::copy_n(in, numSamples, out);
    }

    virtual void bypassMonoToStereo(const T* in, T* outL, T* outR, int numSamples) noexcept
    {
        bypass(in, outL, numSamples);
        bypass(in, outR, numSamples);
    }

    virtual void bypassStereo(const T* inL, const T* inR, T* outL, T* outR, int numSamples) noexcept
    {
        bypass(inL, outL, numSamples);
        bypass(inR, outR, numSamples);
    }

    //==============================================================================
    [[nodiscard]] int getProcessingState() const noexcept { return processingState.load(std::memory_order_acquire); }
    /** The processing state while the requested state is Active, otherwise the requested state. */
    [[nodiscard]] int getEffectiveState() const noexcept { return state == Active ? getProcessingState() : state; }
    [[nodiscard]] bool isBypassed() const noexcept
    {
        return processFunction.load(std::memory_order_acquire) == &bypassEntry;
    }

    /** The rate given at construction; owners store a new rate here before calling setSampleRate(). */
    float sampleRate;
    int maximumBlockSize = 0;
    const int parameterCount;
    /** parameterCount entries. */
    const std::unique_ptr<ParameterEntry[]> parameters;
    /** The requested state; Active from construction on. */
    int state = Active;

protected:
    /** Routes the entries by the effective state: Active to the processBlock... routines, Bypassed to the
        bypass... copies; any other state leaves them. @anyThread (one writer) */
    void selectProcessFunctions() noexcept
    {
        const int effective = getEffectiveState();

        if (effective == Active)
        {
            processFunction.store(&activeEntry, std::memory_order_release);
            processMonoToStereoFunction.store(&activeMonoToStereoEntry, std::memory_order_release);
            processStereoFunction.store(&activeStereoEntry, std::memory_order_release);
        }
        else if (effective == Bypassed)
        {
            processFunction.store(&bypassEntry, std::memory_order_release);
            processMonoToStereoFunction.store(&bypassMonoToStereoEntry, std::memory_order_release);
            processStereoFunction.store(&bypassStereoEntry, std::memory_order_release);
        }
    }

    /** Active or Bypassed, as "Status" set it. */
    std::atomic<int> processingState { Active };

private:
    using MonoFunction = void (*)(AudioProcessorLite&, const T*, T*, int) noexcept;
    using MonoToStereoFunction = void (*)(AudioProcessorLite&, const T*, T*, T*, int) noexcept;
    using StereoFunction = void (*)(AudioProcessorLite&, const T*, const T*, T*, T*, int) noexcept;

    static void activeEntry(AudioProcessorLite& p, const T* in, T* out, int n) noexcept { p.processBlock(in, out, n); }
    static void activeMonoToStereoEntry(AudioProcessorLite& p, const T* in, T* l, T* r, int n) noexcept
    {
        p.processBlockMonoToStereo(in, l, r, n);
    }
    static void activeStereoEntry(AudioProcessorLite& p, const T* inL, const T* inR, T* l, T* r, int n) noexcept
    {
        p.processBlockStereo(inL, inR, l, r, n);
    }
    static void bypassEntry(AudioProcessorLite& p, const T* in, T* out, int n) noexcept { p.bypass(in, out, n); }
    static void bypassMonoToStereoEntry(AudioProcessorLite& p, const T* in, T* l, T* r, int n) noexcept
    {
        p.bypassMonoToStereo(in, l, r, n);
    }
    static void bypassStereoEntry(AudioProcessorLite& p, const T* inL, const T* inR, T* l, T* r, int n) noexcept
    {
        p.bypassStereo(inL, inR, l, r, n);
    }

    std::atomic<MonoFunction> processFunction { &activeEntry };
    std::atomic<MonoToStereoFunction> processMonoToStereoFunction { &activeMonoToStereoEntry };
    std::atomic<StereoFunction> processStereoFunction { &activeStereoEntry };
};

} // namespace Ferrox

namespace FerroxLib
{
/** The pedal library's twin of the interface: the same design, so the same template. */
template <typename T>
using AudioProcessorLite = Ferrox::AudioProcessorLite<T>;
} // namespace FerroxLib
