/*
 * Renders through two wrapped processors and mixes their outputs while a parameter change fades
 * in. The render overrides pass run a lambda with the matching process call; run cuts the block
 * into chunks that fit the scratch, lets the fade controller move pending changes to the standby,
 * and mixes the standby into the active output during a fade. When the controller reports the end,
 * finishCrossfade swaps the two pointers, so active and standby are roles and not fixed objects.
 * The set-up hooks forward to both processors, which keeps them interchangeable.
 */
#include "dsp/processors/SpecializedAudioProcessorCrossfader.h"

#include "dsp/processors/CrossfadeCurve.h"

namespace Ferrox
{

namespace
{
// Reaches the protected validators of another processor of the same kind.
template <typename Processor>
struct ValidatorAccess : Processor
{
    static bool validateParameter(Processor& processor, int index, float value)
    {
        // Protected access requires the member to be named through the derived struct, yet the
        // resulting pointer has the base member's type and so applies to a plain Processor. No
        // ValidatorAccess object is needed, and a virtual validator still dispatches to the
        // override of the processor passed in.
        return (processor.*&ValidatorAccess::validateParameterValue)(index, value);
    }

    static Result validateMetadataOf(Processor& processor, const String& key, const Variant& value)
    {
        return (processor.*&ValidatorAccess::validateMetadata)(key, value);
    }
};
} // namespace

// The base class is initialised before the members, so a is still intact while its name, counts
// and rate are read, and only then moved into active. Neither pointer may be null: a is
// dereferenced here, b by the hooks and by run.
template <typename T>
SpecializedAudioProcessorCrossfader<T>::SpecializedAudioProcessorCrossfader(std::unique_ptr<Processor> a,
                                                                            std::unique_ptr<Processor> b, float fadeMs,
                                                                            int curve)
    : Processor(a->getName(), a->getNumParameters(), a->getNumInputChannels(), a->getNumOutputChannels(),
                a->getSampleRate())
    , active(std::move(a))
    , standby(std::move(b))
    , fade(curve)
{
    fade.setFadeLength(CrossfadeController::samplesFor(active->getSampleRate(), double(fadeMs)));

    // The members exist by now, so any hook raised by these setters finds both processors in
    // place.
    this->setState(active->getState(), true);
    this->setProcessingState(active->getProcessingState());
    this->setChannelMode(active->getChannelMode());

    // An index without a parameter is skipped and not closed up, so the indices here stay equal to
    // those of the wrapped processor.
    for (int i = 0; i < active->getNumParameters(); ++i)
        if (const auto* parameter = active->getParameter(i))
            this->addParameter(i, parameter->name, parameter->defaultValue, active->getParameterRange(i));
    active->getDefaultProgram().getMetadataMap().forEachEntry(
        [this](const ParametricComponent::MetadataMap::Entry& entry)
        { this->addMetadata(entry.key, entry.value.defaultValue); });

    this->notifyAll();
}

template <typename T>
SpecializedAudioProcessorCrossfader<T>::~SpecializedAudioProcessorCrossfader()
{
    // Both processors are destroyed in this body, while the fade controller, the scratch and the
    // base class still exist.
    standby.reset();
    active.reset();
}

//==============================================================================
template <typename T>
void SpecializedAudioProcessorCrossfader<T>::onSampleRateChanged(float oldRate, float newRate)
{
    // The length is held in samples, so it is rescaled from the old rate to the new one to keep
    // the fade's duration.
    fade.rescaleFadeLength(oldRate, newRate);
    active->setSampleRate(newRate);
    standby->setSampleRate(newRate);
}

template <typename T>
void SpecializedAudioProcessorCrossfader<T>::onMaximumBlockSizeChanged(int newSize)
{
    active->setMaximumBlockSize(newSize);
    standby->setMaximumBlockSize(newSize);
    // Rounds up to a power of two: 1000 gives 1024, while 300 gives 512 and leaves the initial
    // 512-sample scratch alone. The scratch only grows, and a size of 0 or below gives 1.
    int capacity = 1;
    while (capacity < newSize)
        capacity *= 2;
    if (capacity > scratch.getCapacity())
        scratch.setSize(capacity);
}

template <typename T>
void SpecializedAudioProcessorCrossfader<T>::onReset()
{
    // Both processors are cleared along with the fade, so no tail from either is heard after a
    // reset.
    active->reset();
    standby->reset();
    fade.restartFade();
}

template <typename T>
void SpecializedAudioProcessorCrossfader<T>::onTempoChanged(float bpm) noexcept
{
    active->setTempo(bpm);
    standby->setTempo(bpm);
}

template <typename T>
void SpecializedAudioProcessorCrossfader<T>::onStateChanged(int newState) noexcept
{
    active->setState(newState, true);
    standby->setState(newState, true);
}

template <typename T>
void SpecializedAudioProcessorCrossfader<T>::onProcessingStateChanged(int newState) noexcept
{
    active->setProcessingState(newState);
    standby->setProcessingState(newState);
}

template <typename T>
void SpecializedAudioProcessorCrossfader<T>::onChannelModeChanged(int mode) noexcept
{
    active->setChannelMode(mode);
    standby->setChannelMode(mode);
}

//==============================================================================
template <typename T>
bool SpecializedAudioProcessorCrossfader<T>::validateParameterValue(int index, float value)
{
    // Asks whichever processor is active now; after an odd number of finished fades that is the
    // one passed in as b.
    return ValidatorAccess<Processor>::validateParameter(*active, index, value);
}

template <typename T>
Result SpecializedAudioProcessorCrossfader<T>::validateMetadata(const String& key, const Variant& value)
{
    return ValidatorAccess<Processor>::validateMetadataOf(*active, key, value);
}

template <typename T>
void SpecializedAudioProcessorCrossfader<T>::onParameterValueChanged(int index, float value)
{
    // A published change stops here, and the audio thread applies it to the standby in run. With
    // fading switched off nothing is published; then, or when publish declines the change, the
    // value goes straight to both processors and no fade starts.
    if (fade.crossfadeOnChange && fade.changes.publish(index, value))
        return;

    active->setParameterValue(index, value);
    standby->setParameterValue(index, value);
}

template <typename T>
void SpecializedAudioProcessorCrossfader<T>::onParameterDefaultValueChanged(int index, float value)
{
    active->setParameterDefaultValue(index, value);
    standby->setParameterDefaultValue(index, value);
}

template <typename T>
void SpecializedAudioProcessorCrossfader<T>::onParameterRangeChanged(int index, const ParameterRange& range)
{
    active->setParameterRange(index, range);
    standby->setParameterRange(index, range);
}

template <typename T>
void SpecializedAudioProcessorCrossfader<T>::onMetadataChanged(const String& key, const Variant& value)
{
    (void)active->setMetadata(key, value);
    (void)standby->setMetadata(key, value);
}

//==============================================================================
template <typename T>
template <typename Render>
void SpecializedAudioProcessorCrossfader<T>::run(int numSamples, T* outL, T* outR, Render&& render) noexcept
{
    // A block longer than the scratch is rendered in pieces: 1200 samples with a capacity of 512
    // become 512, 512 and 176. The capacity has to be above 0, or the loop would not advance.
    const int capacity = scratch.getCapacity();
    for (int done = 0; done < numSamples;)
    {
        const int count = std::min(numSamples - done, capacity);
        // Read before takeOver, which may start a fade; comparing the two flags singles out the
        // first chunk of a fade.
        const bool wasFading = fade.fading;
        const bool fading = fade.takeOver([this](int index) { return active->getParameterValue(index); },
                                          [this](int index, float value) { standby->setParameterValue(index, value); });
        // Copied once, before the standby renders its first chunk. Repeating it in later chunks
        // would overwrite the state the standby has built up with its new parameter values.
        if (fading && !wasFading && fade.copyStateOnFade)
            standby->copyStateFrom(*active);

        T* left = outL + done;
        // A null outR marks a mono output and stays null, since adding an offset to it would hide
        // that from the checks below.
        T* right = outR != nullptr ? outR + done : nullptr;
        if (!fading)
        {
            render(*active, done, count, left, right);
        }
        else
        {
            // The standby first, so that both see the unprocessed input when the block is processed in place.
            T* scratchL = scratch.getBuffer(0);
            T* scratchR = scratch.getBuffer(1);
            render(*standby, done, count, scratchL, right != nullptr ? scratchR : nullptr);
            render(*active, done, count, left, right);

            // Taken once before advance moves the position, so left and right follow the same
            // stretch of the curve.
            const T start = T(fade.startPosition());
            applyCrossfadeCurve(left, scratchL, count, T(fade.fadeStep), fade.curve, start);
            if (right != nullptr)
                applyCrossfadeCurve(right, scratchR, count, T(fade.fadeStep), fade.curve, start);
            // The end is tested after a whole chunk, so a 700-sample fade in 512-sample chunks
            // finishes after the second one. Any samples left in the call are then rendered by the
            // new active processor.
            if (fade.advance(count))
                finishCrossfade();
        }
        done += count;
    }
}

template <typename T>
void SpecializedAudioProcessorCrossfader<T>::finishCrossfade() noexcept
{
    // Must run before the swap: standby is still the processor just faded in, and its values are
    // carried to the outgoing one. Otherwise the retired processor would keep the old values and
    // differ at the next fade.
    fade.alignOutgoing([this](int index) { return standby->getParameterValue(index); },
                       [this](int index) { return active->getParameterValue(index); },
                       [this](int index, float value) { active->setParameterValue(index, value); });
    // Only the pointers change places, so nothing is allocated or copied on the audio thread.
    std::swap(active, standby);
    // After the swap this is the retired processor; clearing it keeps its old tail out of the next
    // fade.
    standby->reset();
    fade.endFade();
}

template <typename T>
void SpecializedAudioProcessorCrossfader<T>::renderMono(const T* in, T* out, int numSamples) noexcept
{
    // The null right output selects the mono path in run. The lambda adds the offset to the input
    // only, because run has already moved the output pointers.
    run(numSamples, out, nullptr,
        [in](Processor& p, int offset, int n, T* l, T*) noexcept { p.process(in + offset, l, n); });
}

template <typename T>
void SpecializedAudioProcessorCrossfader<T>::renderMonoToStereo(const T* in, T* outL, T* outR, int numSamples) noexcept
{
    run(numSamples, outL, outR,
        [in](Processor& p, int offset, int n, T* l, T* r) noexcept { p.processMonoToStereo(in + offset, l, r, n); });
}

template <typename T>
void SpecializedAudioProcessorCrossfader<T>::renderMonoToStereoAlternate(const T* in, T* outL, T* outR,
                                                                         int numSamples) noexcept
{
    run(numSamples, outL, outR,
        [in](Processor& p, int offset, int n, T* l, T* r) noexcept
        { p.processMonoToStereoAlternate(in + offset, l, r, n); });
}

template <typename T>
void SpecializedAudioProcessorCrossfader<T>::renderStereo(const T* inL, const T* inR, T* outL, T* outR,
                                                          int numSamples) noexcept
{
    // The inputs are captured as block starts and offset per chunk, so both processors read the
    // same stretch of input.
    run(numSamples, outL, outR,
        [inL, inR](Processor& p, int offset, int n, T* l, T* r) noexcept
        { p.processStereo(inL + offset, inR + offset, l, r, n); });
}

template <typename T>
void SpecializedAudioProcessorCrossfader<T>::renderStereoAlternate(const T* inL, const T* inR, T* outL, T* outR,
                                                                   int numSamples) noexcept
{
    run(numSamples, outL, outR,
        [inL, inR](Processor& p, int offset, int n, T* l, T* r) noexcept
        { p.processStereoAlternate(inL + offset, inR + offset, l, r, n); });
}

// The member templates are defined in this source file, so these instantiations supply the code
// that the extern declarations in the header refer to. Another sample type needs a line in both
// places.
template class SpecializedAudioProcessorCrossfader<float>;
template class SpecializedAudioProcessorCrossfader<double>;

} // namespace Ferrox
