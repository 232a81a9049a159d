#pragma once

#include "core/ConcurrentObject.h"
#include "core/FerroxResult.h"
#include "framework/ParameterBinder.h"
#include "framework/ProgrammableSpecializedAudioProcessor.h"
#include "models/cabinets/RadialIR4DCabinetProcessor.h"
#include "models/chains/BrevantTracerMetadata.h"
#include "models/chains/BrevantTracerParameters.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace Ferrox
{

class BrevantCore;
class BrevantEq;
class DunlopCryBabyGCB95;
class FerroxVolumePedal;
class NeuralTracePlayer;
class Orlune4;
class PolyphaseIIROversamplerWrapper;
class SimpleCompressor;
class SpectrumAccumulator;
template <typename T>
class AudioPlayerMono;
template <typename T>
class BrevantIRConvolver;
template <typename T>
class BrevantIRPostProcessor;
template <typename T>
class BrevantIRPostProcessorV2;
template <typename T, int NumBanks, int NumSlots>
class Talwer;

/**
    The product's amp section: everything between the processor's input stages and its post effects. Double,
    one or two channels.

    Stream order: octaver, volume pedal, wah, compressor (left/right pairs), the three neural stomp players, the
    circuit amp (two BrevantCore, left and right, inside a polyphase oversampler), the neural amp player, the
    external cabinets (the neural amp's two cabinet paths), post EQ, matching EQ and internal cabinet (the
    circuit amp's microphone-position cabinet), each pair running its left member on the left (and mono)
    channel. The two loop modes play a recording instead of the input: "LoopReference" the reference recording
    times the reference gain and nothing else; "LoopDirect" the direct recording times the direct input gain
    through the pedals, the circuit amp, the EQs and the internal cabinet, times the direct output gain. A stereo
    block in a loop mode plays the mono result on both channels.

    It is driven only through its ProgrammableComponent face: the 151 parameters of tracer::parameterTable
    (fanned out to the members through binders) and the 27 metadata keys of tracer::metadataTable, which choose
    models, traces, cabinets, recordings and the output mode.

    The circuit amp runs at rate x the oversampling factor: the smallest power of two, at most 8, that brings
    it to 176.4 kHz or more (8 below 44.1 kHz, 4 from 44.1 kHz, 2 from 88.2 kHz, 1 from 176.4 kHz), and its cores
    are rated at that rate. Every setting reaches both cores, so while both channels carry the same samples the
    oversampler runs the left core only and copies its output (its lock-step; the output is the same to the bit).

    Threads: parameters and metadata arrive on one non-audio thread at a time, while audio runs; knob values
    reach the members through their own atomics and hand-overs, the region through two ConcurrentObject cells.
    What the amp type and the section switches choose for the cores and the cabinets (which cabinets run, the
    cores' amp section and pre EQ) is worked out at the start of the next block, on the audio thread, from
    copies of the switches kept where they arrive; the players take their settings, the amp player's status
    among them, off the audio thread.
    A recording load keeps the audio thread out for its whole duration: the block entries only try the
    processing lock and play silence while a load holds it, so the audio thread never waits. Rate and
    block-size changes run while no block does. Block processing allocates nothing.
    @code
    Ferrox::BrevantTracer tracer ("Brevant Tracer", 44100.0f);
    tracer.setSampleRate (48000.0f);
    tracer.setMaximumBlockSize (512);
    tracer.setParameterValue (Ferrox::tracer::preampGainIndex, 0.7f);
    (void) tracer.setMetadata (Ferrox::tracer::Keys::preampModel, Ferrox::Variant ("MesaTripleCrown"));
    tracer.processStereo (inL, inR, outL, outR, numSamples);   // audio thread
    @endcode
*/
class BrevantTracer : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    static constexpr int numParameters = tracer::numParameters;
    static constexpr int numMetadataKeys = tracer::numMetadataKeys;
    static constexpr int numStompPlayers = 3;
    static constexpr int maximumOversamplingFactor = 8;
    static constexpr int constructionOversamplingFactor = 4;

    /** Values of "OutputMode". */
    enum OutputMode
    {
        streamOutput = 0,
        loopReferenceOutput = 1,
        loopDirectOutput = 2
    };

    /** The two recordings of the loop modes. */
    enum Recording
    {
        directRecording = 0,
        referenceRecording = 1
    };

    /** Builds every member at 44100 Hz (the players at `sampleRate`), registers the parameters and metadata,
        fills the binders and applies every default once. The processor passes "Brevant Tracer" and 44100. */
    BrevantTracer(const String& name, float sampleRate);
    ~BrevantTracer() override;

    //==============================================================================
    /** The circuit amp's factor at a host rate: ceil(4 x 44100 / rate) rounded up to a power of two, at most 8
        (the oversampler's three half-band stages); 0 for a rate that is not above 0 Hz. */
    [[nodiscard]] static int oversamplingFactorForRate(float sampleRate) noexcept;
    [[nodiscard]] int getOversamplingFactor() const noexcept;

    /** The player's tone-stack name for one of the chain's tone-stack ids ("VoxAC30" for an unknown id). */
    [[nodiscard]] static String translateTonestackModelId(const String& tracerId);

    /** Loads a recording for the loop modes (what "AudioDirect" and "AudioReference" do, without storing the
        path): both players take the length of the longer of the two recordings, the target player the file,
        both the current region, and both restart at the region's start. The audio thread plays silence while
        this runs. A file that cannot be opened changes nothing and gives "Error loading the file".
        @messageThread */
    [[nodiscard]] Result loadRecording(Recording which, const String& path);

    /** Switches path 0 or 1 of both external cabinets to a 4-D IR set, faded in at their next blocks; null
        hands over the set that Orlune4CabinetHandler holds now. @messageThread */
    void setInternalCabinet(int path, RadialIR4DCabinetProcessor::Handler irSet);

    //==============================================================================
    [[nodiscard]] int getOutputMode() const noexcept { return outputMode.load(std::memory_order_relaxed); }
    [[nodiscard]] double getReferenceGain() const noexcept { return referenceGain.load(std::memory_order_relaxed); }
    [[nodiscard]] double getDirectInputGain() const noexcept { return directInputGain.load(std::memory_order_relaxed); }
    [[nodiscard]] double getDirectOutputGain() const noexcept
    {
        return directOutputGain.load(std::memory_order_relaxed);
    }

    /** Members, for the owner and tests. Channel 0 is left (and mono), 1 right; other numbers give 0. The
        octaver is a Droptaver. */
    [[nodiscard]] ProgrammableSpecializedAudioProcessor<double>* getOctaver(int channel) const noexcept;
    [[nodiscard]] FerroxVolumePedal& getVolumePedal(int channel) const noexcept;
    [[nodiscard]] DunlopCryBabyGCB95& getWah(int channel) const noexcept;
    [[nodiscard]] SimpleCompressor& getCompressor(int channel) const noexcept;
    /** slot 0 .. 2 */
    [[nodiscard]] NeuralTracePlayer& getStompPlayer(int slot) const noexcept;
    [[nodiscard]] PolyphaseIIROversamplerWrapper& getCoreOversampler() const noexcept { return *coreOversampler; }
    [[nodiscard]] BrevantCore& getCore(int channel) const noexcept;
    [[nodiscard]] NeuralTracePlayer& getAmpPlayer() const noexcept { return *ampPlayer; }
    [[nodiscard]] BrevantIRPostProcessorV2<float>& getExternalCabinet(int channel) const noexcept;
    /** The engines of an external cabinet's path 0 or 1. */
    [[nodiscard]] Orlune4& getExternalCabinetEngine(int channel, int path) const noexcept;
    [[nodiscard]] Talwer<float, 1, 1>& getExternalCabinetFileEngine(int channel, int path) const noexcept;
    [[nodiscard]] BrevantEq& getPostEq(int channel) const noexcept;
    [[nodiscard]] BrevantIRConvolver<float>& getMatchingEq(int channel) const noexcept;
    [[nodiscard]] BrevantIRPostProcessor<float>& getInternalCabinet(int channel) const noexcept;
    [[nodiscard]] AudioPlayerMono<double>& getPlayer(Recording which) const noexcept;
    /** Binders, by the chain's own names: "octaver", "volume", "wah", "compressor", "stomp1" .. "stomp3",
        "core", "amp player", "post eq"; null for another name. */
    [[nodiscard]] const ParameterBinder* getBinder(const String& name) const noexcept;

protected:
    Result validateMetadata(const String& key, const Variant& value) override;
    void onMetadataChanged(const String& key, const Variant& value) override;
    void onParameterValueChanged(int index, float value) override;
    void onSampleRateChanged(float newRate) override;
    void onMaximumBlockSizeChanged(int newSize) override;
    void onReset() override;

    using ProgrammableSpecializedAudioProcessor<double>::renderMono;
    using ProgrammableSpecializedAudioProcessor<double>::renderStereo;
    using ProgrammableSpecializedAudioProcessor<double>::onSampleRateChanged;
    using ProgrammableSpecializedAudioProcessor<double>::onMaximumBlockSizeChanged;
    /** @realtime */
    void renderMono(const double* in, double* out, int numSamples) noexcept override;
    void renderStereo(const double* inL, const double* inR, double* outL, double* outR,
                      int numSamples) noexcept override;

private:
    struct ExternalPathEngines
    {
        Orlune4* engine = nullptr;
        Talwer<float, 1, 1>* fileEngine = nullptr;
    };

    void buildMembers(float sampleRate);
    void registerParametersAndMetadata();
    void fillBinders();
    void applyMetadata(const String& key, const Variant& value);
    void applyPreampModel(const String& value);
    void applyTonestackModel(const String& value);
    void applyMatchingEq(const Variant& value);
    void routeCabinetParameter(int index, float value);
    [[nodiscard]] bool isNeuralAmp() const;

    /** Keeps the copy of a switch the section states read. @anyThread */
    void copySectionSwitch(int index, float value) noexcept;
    /** Asks for the section states at the start of the next block. @anyThread */
    void requestSectionStates() noexcept { sectionStatesPending.store(true, std::memory_order_release); }
    /** The section states asked for, if any: updateAmpTypeStates, then updateAmpSectionStates. @realtime */
    void applyPendingSectionStates() noexcept;
    /** Circuit amp or neural amp, from "PlayerAmpType": the cores' amp section and pre EQ. @realtime */
    void updateAmpTypeStates() noexcept;
    /** The amp player's status, from "PlayerAmpType" and "AmpStatus". The player takes its settings off the
        audio thread, so this runs where they arrive. @anyThread but the audio thread */
    void updateAmpPlayerStatus();
    /** Which cabinets run: the matching EQ and internal cabinets for the circuit amp with "Cabinet Status" on;
        the external cabinets for a neural amp whose trace has no cabinet, with "CabStatus" or "Cab2Status" on.
        @realtime */
    void updateAmpSectionStates() noexcept;
    [[nodiscard]] static double loadedLengthMs(const AudioPlayerMono<double>& player) noexcept;

    /** Plays a loop mode into out (mono). @realtime */
    void renderLoop(int mode, const double* in, double* out, int numSamples) noexcept;
    void takeOverRegion() noexcept;

    template <typename Function>
    void forEachMember(Function&& function);

    class CoreTwins;
    /** Gives one setting to both cores, counted, so that the oversampler can tell a setting on its way to the
        second core from cores that differ. @anyThread but the audio thread */
    template <typename Function>
    void forBothCores(Function&& function);

    std::array<std::unique_ptr<ProgrammableSpecializedAudioProcessor<double>>, 2> octavers;
    std::array<std::unique_ptr<FerroxVolumePedal>, 2> volumePedals;
    std::array<std::unique_ptr<DunlopCryBabyGCB95>, 2> wahs;
    std::array<std::unique_ptr<SimpleCompressor>, 2> compressors;
    std::array<std::unique_ptr<NeuralTracePlayer>, numStompPlayers> stompPlayers;
    std::unique_ptr<CoreTwins> coreTwins; // outlives the oversampler, which borrows it
    std::atomic<std::uint32_t> coreWritesBegun { 0 };
    std::atomic<std::uint32_t> coreWritesFinished { 0 };
    std::unique_ptr<PolyphaseIIROversamplerWrapper> coreOversampler;
    std::array<BrevantCore*, 2> cores {}; // owned by the oversampler
    std::unique_ptr<NeuralTracePlayer> ampPlayer;
    std::array<std::unique_ptr<BrevantIRPostProcessorV2<float>>, 2> externalCabinets;
    std::array<std::array<ExternalPathEngines, 2>, 2> externalEngines {}; // [channel][path], owned by the cabinets
    std::array<std::unique_ptr<BrevantEq>, 2> postEqs;
    std::array<std::unique_ptr<BrevantIRConvolver<float>>, 2> matchingEqs;
    std::array<std::unique_ptr<BrevantIRPostProcessor<float>>, 2> internalCabinets;
    std::atomic<int> outputMode { streamOutput };
    std::unique_ptr<AudioPlayerMono<double>> directPlayer;
    std::unique_ptr<AudioPlayerMono<double>> referencePlayer;
    ConcurrentObject<float> regionStart { 0.0f };
    ConcurrentObject<float> regionEnd { 1.0f };
    std::array<std::unique_ptr<SpectrumAccumulator>, 2> spectrumAccumulators;
    std::atomic<double> referenceGain { 1.0 };
    std::atomic<double> directInputGain { 1.0 };
    std::atomic<double> directOutputGain { 1.0 };
    // What the switches read of the metadata, kept when it changes: a switch may arrive on the audio thread,
    // where reading a text would allocate.
    std::atomic<bool> neuralAmp { false };
    std::atomic<bool> ampTraceWithoutCab { false };
    // The switches the section states read, and whether the next block is to work the states out again.
    std::atomic<float> ampStatusCopy { 0.0f };
    std::atomic<float> preEqStatusCopy { 0.0f };
    std::atomic<float> cabinetStatusCopy { 0.0f };
    std::atomic<float> cabStatusCopy { 0.0f };
    std::atomic<float> cab2StatusCopy { 0.0f };
    std::atomic<bool> sectionStatesPending { false };

    ParameterBinder octaverBinder;
    ParameterBinder volumeBinder;
    ParameterBinder wahBinder;
    ParameterBinder compressorBinder;
    std::array<ParameterBinder, numStompPlayers> stompBinders;
    ParameterBinder coreBinder;
    ParameterBinder ampPlayerBinder;
    ParameterBinder postEqBinder;

    // Held by the block entries (try-lock only) and by a recording load for its whole duration.
    std::mutex processingLock;
};

} // namespace Ferrox
