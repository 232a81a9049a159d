#pragma once

#include "framework/AudioComponent.h"

namespace Ferrox
{

/** A processing element with channel counts, tempo, a requested state, a processing state with timed
    transitions, and a channel mode.

    The twelve public processing entries (mono, the two mono-to-stereo forms, the two stereo forms and the
    multichannel form, each in double and float) jump through per-object entry pointers that are chosen again
    whenever the state or the channel mode changes, so a block costs one indirect call and no test of the state.
    A concrete block overrides only the active render routines it computes; bypass, silence, muted transitions
    and tail ring-out come from here.

    States: 10 Active, 11 Bypassed, 12 Silent are requested by the owner. The processing state may also be
    13 Muting (the block runs but its output is silenced) or 14 RingingOut (the dry signal plus the block's tail
    fed from silence); both end by themselves after the transition length and enter the transition target.

    Blocks longer than the maximum block size are processed in consecutive chunks of at most that size, so
    render routines never see more samples than were prepared.
    @code
    if (block.getProcessingState() == Ferrox::AudioProcessor::Active)
    {
        block.startTransition (150.0f, Ferrox::AudioProcessor::Active, false);
        block.setProcessingState (Ferrox::AudioProcessor::Muting);   // 150 ms of muted output, then Active
    }
    @endcode
*/
class AudioProcessor : public AudioComponent
{
public:
    enum State
    {
        Active = 10,
        Bypassed = 11,
        Silent = 12,
        Muting = 13,
        RingingOut = 14
    };

    enum ChannelMode
    {
        Mono = 0,
        MonoToStereoAlternate = 1,
        MonoToStereo = 2,
        Stereo = 3,
        StereoAlternate = 4
    };

    /** Default length of a transition. */
    static constexpr float defaultTransitionMs = 250.0f;

    /** Samples of the stack scratch with which ring-out produces the tail. */
    static constexpr int ringOutChunkSize = 32;

    AudioProcessor(int numInputChannels, int numOutputChannels, float sampleRate) noexcept;
    ~AudioProcessor() override;

    /** Rescales the transition length so that its duration in milliseconds is kept (also when the rate is then
        rejected), then changes the rate as AudioComponent does. */
    void setSampleRate(float newRate) override;

    //==============================================================================
    /** Multichannel entry: routes the channels to the entry of the channel mode (Active and transitions), copies
        in[i] to out[i] (Bypassed) or zero-fills the outputs (Silent). Channel pointers that the mode needs and the
        call does not supply are never read: such a call zero-fills its outputs. @realtime */
    virtual void processChannels(double** in, double** out, int numIn, int numOut, int numSamples) noexcept;
    virtual void processChannels(float** in, float** out, int numIn, int numOut, int numSamples) noexcept;
    /** In-place processing (in == out) is allowed in every entry. @realtime */
    virtual void process(const double* in, double* out, int numSamples) noexcept;
    virtual void process(const float* in, float* out, int numSamples) noexcept;
    virtual void processMonoToStereoAlternate(const double* in, double* outL, double* outR, int numSamples) noexcept;
    virtual void processMonoToStereoAlternate(const float* in, float* outL, float* outR, int numSamples) noexcept;
    virtual void processMonoToStereo(const double* in, double* outL, double* outR, int numSamples) noexcept;
    virtual void processMonoToStereo(const float* in, float* outL, float* outR, int numSamples) noexcept;
    virtual void processStereo(const double* inL, const double* inR, double* outL, double* outR,
                               int numSamples) noexcept;
    virtual void processStereo(const float* inL, const float* inR, float* outL, float* outR, int numSamples) noexcept;
    virtual void processStereoAlternate(const double* inL, const double* inR, double* outL, double* outR,
                                        int numSamples) noexcept;
    virtual void processStereoAlternate(const float* inL, const float* inR, float* outL, float* outR,
                                        int numSamples) noexcept;

    /** Mode 0 needs one input and one output, modes 1 and 2 two outputs, modes 3 and 4 two of each. */
    [[nodiscard]] virtual bool supportsChannelMode(int mode) const noexcept;

    /** Latency in samples: the bypassed latency while the requested or the processing state is Bypassed. */
    [[nodiscard]] virtual float getLatency() const noexcept;
    [[nodiscard]] virtual float getProcessingLatency() const noexcept;
    [[nodiscard]] virtual float getBypassedLatency() const noexcept;

    //==============================================================================
    /** Requests 10, 11 or 12 (other values are refused). Without `force`, a change during a running transition
        takes effect when the transition ends. @realtime */
    void setState(int newState, bool force) noexcept;

    /** Sets the processing state 10 to 14 (other values are refused) and rebinds the entries. @realtime */
    void setProcessingState(int newState) noexcept;

    /** Stores the mode and, unless the element is bypassed or silent, binds the multichannel entries to it.
        An unknown mode binds silence. @realtime */
    void setChannelMode(int mode) noexcept;

    /** Sets the length (rounded up to whole samples at the current rate) and the state that follows the next
        Muting or RingingOut transition. A negative or non-finite length counts as 0, and a target other than
        10, 11 or 12 keeps the previous target. @realtime */
    void startTransition(float milliseconds, int targetState, bool resetCounter) noexcept;

    /** Ends a running Muting or RingingOut transition at once: the processing state becomes its target, as when
        the transition runs out. Nothing while no transition runs. @realtime */
    void finishTransition() noexcept;

    /** Beats per minute; a value that is not positive and finite is ignored. @realtime */
    void setTempo(float bpm) noexcept;

    /** An opaque, unowned context handed down by owners. */
    void setExternalContext(void* context) noexcept;

    /** Rebinds the entry pointers to the effective state and channel mode. */
    void selectProcessFunctions() noexcept;

    /** Channel indices used by the multichannel entry in the Mono and mono-input modes. */
    void setInputChannel(int channel) noexcept { inputChannel = channel; }
    void setOutputChannel(int channel) noexcept { outputChannel = channel; }

    [[nodiscard]] int getState() const noexcept { return state; }
    [[nodiscard]] int getProcessingState() const noexcept { return processingState; }
    /** The processing state unless the requested state overrides it. */
    [[nodiscard]] int getEffectiveState() const noexcept { return state == Active ? processingState : state; }
    [[nodiscard]] int getChannelMode() const noexcept { return channelMode; }
    [[nodiscard]] int getNumInputChannels() const noexcept { return numInputChannels; }
    [[nodiscard]] int getNumOutputChannels() const noexcept { return numOutputChannels; }
    [[nodiscard]] float getTempo() const noexcept { return tempo; }
    [[nodiscard]] void* getExternalContext() const noexcept { return externalContext; }
    [[nodiscard]] int getTransitionLength() const noexcept { return transitionLength; }
    [[nodiscard]] int getTransitionCounter() const noexcept { return transitionCounter; }
    [[nodiscard]] int getTransitionTarget() const noexcept { return transitionTarget; }

protected:
    virtual void onTempoChanged(float bpm) noexcept;
    virtual void onExternalContextChanged(void* context) noexcept;
    virtual void onStateChanging(int newState, bool force) noexcept;
    virtual void onStateChanged(int newState) noexcept;
    virtual void onProcessingStateChanging(int newState) noexcept;
    virtual void onProcessingStateChanged(int newState) noexcept;
    virtual void onChannelModeChanged(int mode) noexcept;

    /** Grow the scratch channel lists; nothing here. */
    virtual void ensureInputScratchChannels(int count);
    virtual void ensureOutputScratchChannels(int count);

    //==============================================================================
    /** Active routines: what a concrete block computes. renderMono and both stereo forms do nothing here; both
        mono-to-stereo forms render mono into outL and copy it to outR. numSamples never exceeds the maximum
        block size once one is set. @realtime */
    virtual void renderMono(const double* in, double* out, int numSamples) noexcept;
    virtual void renderMono(const float* in, float* out, int numSamples) noexcept;
    virtual void renderMonoToStereo(const double* in, double* outL, double* outR, int numSamples) noexcept;
    virtual void renderMonoToStereo(const float* in, float* outL, float* outR, int numSamples) noexcept;
    virtual void renderMonoToStereoAlternate(const double* in, double* outL, double* outR, int numSamples) noexcept;
    virtual void renderMonoToStereoAlternate(const float* in, float* outL, float* outR, int numSamples) noexcept;
    virtual void renderStereo(const double* inL, const double* inR, double* outL, double* outR,
                              int numSamples) noexcept;
    virtual void renderStereo(const float* inL, const float* inR, float* outL, float* outR, int numSamples) noexcept;
    virtual void renderStereoAlternate(const double* inL, const double* inR, double* outL, double* outR,
                                       int numSamples) noexcept;
    virtual void renderStereoAlternate(const float* inL, const float* inR, float* outL, float* outR,
                                       int numSamples) noexcept;

    /** Silent routines: zero-fill the outputs. */
    virtual void silenceMono(const double* in, double* out, int numSamples) noexcept;
    virtual void silenceMono(const float* in, float* out, int numSamples) noexcept;
    virtual void silenceMonoToStereoAlternate(const double* in, double* outL, double* outR, int numSamples) noexcept;
    virtual void silenceMonoToStereoAlternate(const float* in, float* outL, float* outR, int numSamples) noexcept;
    virtual void silenceMonoToStereo(const double* in, double* outL, double* outR, int numSamples) noexcept;
    virtual void silenceMonoToStereo(const float* in, float* outL, float* outR, int numSamples) noexcept;
    virtual void silenceStereo(const double* inL, const double* inR, double* outL, double* outR,
                               int numSamples) noexcept;
    virtual void silenceStereo(const float* inL, const float* inR, float* outL, float* outR, int numSamples) noexcept;
    virtual void silenceStereoAlternate(const double* inL, const double* inR, double* outL, double* outR,
                                        int numSamples) noexcept;
    virtual void silenceStereoAlternate(const float* inL, const float* inR, float* outL, float* outR,
                                        int numSamples) noexcept;

    /** Muting routines: render, zero-fill the outputs, then advance the transition. */
    virtual void muteMono(const double* in, double* out, int numSamples) noexcept;
    virtual void muteMono(const float* in, float* out, int numSamples) noexcept;
    virtual void muteMonoToStereoAlternate(const double* in, double* outL, double* outR, int numSamples) noexcept;
    virtual void muteMonoToStereoAlternate(const float* in, float* outL, float* outR, int numSamples) noexcept;
    virtual void muteMonoToStereo(const double* in, double* outL, double* outR, int numSamples) noexcept;
    virtual void muteMonoToStereo(const float* in, float* outL, float* outR, int numSamples) noexcept;
    virtual void muteStereo(const double* inL, const double* inR, double* outL, double* outR, int numSamples) noexcept;
    virtual void muteStereo(const float* inL, const float* inR, float* outL, float* outR, int numSamples) noexcept;
    virtual void muteStereoAlternate(const double* inL, const double* inR, double* outL, double* outR,
                                     int numSamples) noexcept;
    virtual void muteStereoAlternate(const float* inL, const float* inR, float* outL, float* outR,
                                     int numSamples) noexcept;

    /** Ring-out routines: the dry input plus the block's tail rendered from silence in chunks of 32 samples,
        then advance the transition. */
    virtual void ringOutMono(const double* in, double* out, int numSamples) noexcept;
    virtual void ringOutMono(const float* in, float* out, int numSamples) noexcept;
    virtual void ringOutMonoToStereoAlternate(const double* in, double* outL, double* outR, int numSamples) noexcept;
    virtual void ringOutMonoToStereoAlternate(const float* in, float* outL, float* outR, int numSamples) noexcept;
    virtual void ringOutMonoToStereo(const double* in, double* outL, double* outR, int numSamples) noexcept;
    virtual void ringOutMonoToStereo(const float* in, float* outL, float* outR, int numSamples) noexcept;
    virtual void ringOutStereo(const double* inL, const double* inR, double* outL, double* outR,
                               int numSamples) noexcept;
    virtual void ringOutStereo(const float* inL, const float* inR, float* outL, float* outR, int numSamples) noexcept;
    virtual void ringOutStereoAlternate(const double* inL, const double* inR, double* outL, double* outR,
                                        int numSamples) noexcept;
    virtual void ringOutStereoAlternate(const float* inL, const float* inR, float* outL, float* outR,
                                        int numSamples) noexcept;

    /** Bypass routines: copy the input to the outputs (a mono input to both). */
    virtual void bypassMono(const double* in, double* out, int numSamples) noexcept;
    virtual void bypassMono(const float* in, float* out, int numSamples) noexcept;
    virtual void bypassMonoToStereoAlternate(const double* in, double* outL, double* outR, int numSamples) noexcept;
    virtual void bypassMonoToStereoAlternate(const float* in, float* outL, float* outR, int numSamples) noexcept;
    virtual void bypassMonoToStereo(const double* in, double* outL, double* outR, int numSamples) noexcept;
    virtual void bypassMonoToStereo(const float* in, float* outL, float* outR, int numSamples) noexcept;
    virtual void bypassStereo(const double* inL, const double* inR, double* outL, double* outR,
                              int numSamples) noexcept;
    virtual void bypassStereo(const float* inL, const float* inR, float* outL, float* outR, int numSamples) noexcept;
    virtual void bypassStereoAlternate(const double* inL, const double* inR, double* outL, double* outR,
                                       int numSamples) noexcept;
    virtual void bypassStereoAlternate(const float* inL, const float* inR, float* outL, float* outR,
                                       int numSamples) noexcept;

    /** Counts a muted or ringing-out block and enters the transition target once the length is reached. */
    void advanceTransition(int numSamples) noexcept;

    int state = Active;
    int processingState = Active;
    int channelMode = Mono;
    int numInputChannels;
    int numOutputChannels;
    float tempo = 120.0f;
    int transitionCounter = 0;
    int transitionTarget = Active;
    int transitionLength;
    float transitionSampleRate;
    int inputChannel = 0;
    int outputChannel = 0;
    void* externalContext = nullptr;

private:
    template <typename S>
    using ChannelsEntry = void (AudioProcessor::*)(S**, S**, int, int, int) noexcept;
    template <typename S>
    using MonoEntry = void (AudioProcessor::*)(const S*, S*, int) noexcept;
    template <typename S>
    using SplitEntry = void (AudioProcessor::*)(const S*, S*, S*, int) noexcept;
    template <typename S>
    using StereoEntry = void (AudioProcessor::*)(const S*, const S*, S*, S*, int) noexcept;

    template <typename S>
    struct EntryTable
    {
        ChannelsEntry<S> channels = nullptr;
        MonoEntry<S> mono = nullptr;
        SplitEntry<S> monoToStereoAlternate = nullptr;
        SplitEntry<S> monoToStereo = nullptr;
        StereoEntry<S> stereo = nullptr;
        StereoEntry<S> stereoAlternate = nullptr;
    };

    enum class Group
    {
        render,
        silence,
        mute,
        ringOut,
        bypass
    };

    template <typename S>
    EntryTable<S>& entries() noexcept;
    template <typename S>
    void bindBlockEntries(Group group) noexcept;
    template <typename S>
    void bindChannelEntry(ChannelsEntry<S> entry) noexcept;
    void bindChannelModeAdapters() noexcept;

    template <typename S>
    void runMono(MonoEntry<S> EntryTable<S>::*slot, const S* in, S* out, int numSamples) noexcept;
    template <typename S>
    void runSplit(SplitEntry<S> EntryTable<S>::*slot, const S* in, S* outL, S* outR, int numSamples) noexcept;
    template <typename S>
    void runStereo(StereoEntry<S> EntryTable<S>::*slot, const S* inL, const S* inR, S* outL, S* outR,
                   int numSamples) noexcept;
    [[nodiscard]] int chunkSizeFor(int numSamples) const noexcept;

    template <typename S>
    void adaptMono(S** in, S** out, int numIn, int numOut, int numSamples) noexcept;
    template <typename S>
    void adaptMonoToStereoAlternate(S** in, S** out, int numIn, int numOut, int numSamples) noexcept;
    template <typename S>
    void adaptMonoToStereo(S** in, S** out, int numIn, int numOut, int numSamples) noexcept;
    template <typename S>
    void adaptStereo(S** in, S** out, int numIn, int numOut, int numSamples) noexcept;
    template <typename S>
    void adaptStereoAlternate(S** in, S** out, int numIn, int numOut, int numSamples) noexcept;
    template <typename S>
    void copyChannels(S** in, S** out, int numIn, int numOut, int numSamples) noexcept;
    template <typename S>
    void zeroChannels(S** in, S** out, int numIn, int numOut, int numSamples) noexcept;

    template <typename S>
    void ringOutMonoImpl(MonoEntry<S> render, const S* in, S* out, int numSamples) noexcept;
    template <typename S>
    void ringOutSplitImpl(SplitEntry<S> render, const S* in, S* outL, S* outR, int numSamples) noexcept;
    template <typename S>
    void ringOutStereoImpl(StereoEntry<S> render, const S* inL, const S* inR, S* outL, S* outR,
                           int numSamples) noexcept;

    EntryTable<double> doubleEntries;
    EntryTable<float> floatEntries;
};

} // namespace Ferrox
