/*
 * Runs a guitar signal through pedals, neural trace players, a pair of oversampled circuit cores,
 * cabinets and equalisers, or loops a recording instead. Parameters and metadata arrive by index
 * or key, and binder tables translate them into each member's own numbers and names. Settings for
 * the cores go to both channels under a pair of write counters, and section on/off states are
 * worked out by the audio thread at the start of a block. A mutex keeps recording loads apart from
 * rendering: a block that cannot take it outputs silence.
 */
#include "models/chains/BrevantTracer.h"

#include "core/AudioFile.h"
#include "dsp/cabinet/BrevantIRConvolver.h"
#include "dsp/cabinet/BrevantIRPostProcessor.h"
#include "dsp/cabinet/BrevantIRPostProcessorV2.h"
#include "dsp/fft/SpectrumAccumulator.h"
#include "dsp/fft/WindowFunctions.h"
#include "dsp/resampling/AudioPlayerMono.h"
#include "dsp/resampling/PolyphaseIIROversamplerWrapper.h"
#include "framework/MetadataKeys.h"
#include "models/cabinets/CabinetPostProcessors.h"
#include "models/cabinets/Orlune.h"
#include "models/cabinets/Orlune4.h"
#include "models/cabinets/Orlune4CabinetHandler.h"
#include "models/cabinets/Talwer.h"
#include "models/chains/BrevantCore.h"
#include "models/chains/BrevantEq.h"
#include "models/chains/BrevantTracerOctaver.h"
#include "models/neural/NeuralTracePlayer.h"
#include "models/pedals/CircuitFuzzPedal.h"
#include "models/pedals/EffectPedals.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace Ferrox
{

namespace
{
using namespace tracer;

// The oversampler's three half-band stages, the steepest nearest the host rate.
const std::vector<PolyphaseIIRPrototype> corePrototypes { { 0.01, 0.0, 8 }, { 0.025, 0.0, 4 }, { 0.05, 0.0, 2 } };

// A switch counts as on from exactly 0.5 upwards.
constexpr float onThreshold = 0.5f;

// Members' own parameter numbers that the chain addresses directly.
constexpr int coreAmplifierStatus = 6;
constexpr int corePreEqStatus = 2;
constexpr int playerStatus = NeuralTracePlayer::statusParameter;
constexpr int playerGateThreshold = NeuralTracePlayer::gateThresholdParameter;
constexpr int orluneZ = Orlune::zParameter;
constexpr int orluneResonance = Orlune::resonanceParameter;
constexpr int orluneHighPass = Orlune::highPassParameter;
constexpr int orluneLowPass = Orlune::lowPassParameter;

// The view refers to characters held elsewhere, so it must not outlive the string it came from.
// This is why applyMetadata() keeps its text in a local variable for as long as it compares the
// view.
std::string_view viewOf(const String& text) noexcept
{
    const char* utf8 = text.toUTF8();
    return utf8 != nullptr ? std::string_view(utf8) : std::string_view();
}

// A value that is not a string, such as a number, reads as empty text instead of being converted.
String textOf(const Variant& value)
{
    return value.isString() ? value.getStringReference() : String("");
}

// In-place processing passes the same pointer twice and needs no copy; memmove also allows buffers
// that overlap in part.
void copyIfApart(const double* in, double* out, int numSamples) noexcept
{
    if (in != out)
        std::memmove(out, in, static_cast<std::size_t>(numSamples) * sizeof(double));
}

void scale(double* samples, int numSamples, double gain) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        samples[i] *= gain;
}

// The players' own key names. Each stomp slot and the amp player have differently named keys
// outside, and fillBinders() maps them onto this one shared set.
const String nameBindingModelData("NamModelData");
const String nameBindingTraceType(MetadataKeys::traceType);
const String nameBindingTonestack(MetadataKeys::tonestackModel);
const String nameBindingCompensation("CompensationSpectrum");
const String irPathKey("IRPath0");
} // namespace

//==============================================================================
// The cores are driven alike (every setting goes to both, through forBothCores), so they run as one while both
// channels carry the same samples. A block that starts while a setting has reached one core only sees them
// differ; the write counters tell that apart from cores that really differ.
class BrevantTracer::CoreTwins final : public PolyphaseIIROversamplerWrapper::TwinProcessors
{
public:
    explicit CoreTwins(const BrevantTracer& ownerToWatch) noexcept
        : owner(ownerToWatch)
    {
    }

    // Tells whether the right core can be skipped. An equal pair is reported at once; a difference
    // needs the counters, because forBothCores() sets one core after the other and a block may
    // start between the two.
    Likeness compare(AudioProcessor& left, AudioProcessor& right) noexcept override
    {
        // Read before the comparison, while the begun count is read after it. If both are equal,
        // no write overlapped the comparison and the cores really differ. With 4 finished and 5
        // begun, a write was under way or started meanwhile, so the answer is "changing".
        const auto finished = owner.coreWritesFinished.load(std::memory_order_acquire);
        if (static_cast<BrevantCore&>(right).isTwinOf(static_cast<BrevantCore&>(left)))
            return Likeness::alike;

        // A setting read half-way was written after its write began: the fence makes that count visible.
        std::atomic_thread_fence(std::memory_order_acquire);
        return owner.coreWritesBegun.load(std::memory_order_relaxed) != finished ? Likeness::changing
                                                                                 : Likeness::different;
    }

    bool canSkipBlock(AudioProcessor& right) noexcept override
    {
        return static_cast<BrevantCore&>(right).canFollowSkippedBlock();
    }

    void followSkippedBlock(AudioProcessor&, AudioProcessor& right) noexcept override
    {
        static_cast<BrevantCore&>(right).followSkippedBlock();
    }

private:
    // The chain owns this object through coreTwins, so the reference stays valid for the object's
    // life.
    const BrevantTracer& owner;
};

template <typename Function>
void BrevantTracer::forBothCores(Function&& function)
{
    // Counts the write as begun before either core is touched. The release fence keeps the core
    // writes from becoming visible ahead of this count, which CoreTwins::compare() relies on. A
    // setting applied to the cores without this function would look like a true difference while
    // it is half done.
    coreWritesBegun.fetch_add(1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    for (auto* core : cores)
        function(*core);
    // The release makes both cores' new settings visible to a reader that sees this count. Between
    // writes the two counters are equal.
    coreWritesFinished.fetch_add(1, std::memory_order_release);
}

//==============================================================================
BrevantTracer::BrevantTracer(const String& name, float sampleRate)
    : ProgrammableSpecializedAudioProcessor<double>(name, numParameters, 2, 2, sampleRate)
{
    // The order of these steps is fixed. notifyAll() sends the defaults through the binders into
    // the members, so members, parameters and binders must exist by then; the last call settles
    // the section states that those notifications asked for.
    buildMembers(sampleRate);
    registerParametersAndMetadata();
    fillBinders();
    notifyAll();
    applyPendingSectionStates(); // no block runs yet
}

BrevantTracer::~BrevantTracer() = default;

void BrevantTracer::buildMembers(float rate)
{
    for (auto& octaver : octavers)
    {
        octaver = makeTracerOctaver(rate);
        // makeTracerOctaver() may give nothing, and the chain then runs without an octaver. Code
        // that uses the octavers has to test for null, as the render methods and forEachMember()
        // do.
        if (octaver != nullptr)
        {
            (void)octaver->setMetadata(String("Algorithm"), Variant("VuvavEzev LQ / LL"));
            // Called after the algorithm is set, so that choice becomes part of the stored
            // defaults.
            octaver->storeCurrentAsDefaults();
        }
    }

    volumePedals[0] = std::make_unique<FerroxVolumePedal>("Volume Left", rate);
    volumePedals[1] = std::make_unique<FerroxVolumePedal>("Volume Right", rate);
    wahs[0] = std::make_unique<DunlopCryBabyGCB95>("Wah Cry Baby Left", rate);
    wahs[1] = std::make_unique<DunlopCryBabyGCB95>("Wah Cry Baby Right", rate);
    compressors[0] = std::make_unique<SimpleCompressor>("Compressor Left", rate);
    compressors[1] = std::make_unique<SimpleCompressor>("Compressor Right", rate);

    // One player serves both channels of a slot, unlike the pedals above, which exist once per
    // channel. The names count from 1: slot 0 is "Neural Tracer Stomp 1 Player".
    for (int k = 0; k < numStompPlayers; ++k)
    {
        auto& player = stompPlayers[static_cast<std::size_t>(k)];
        player = std::make_unique<NeuralTracePlayer>(
            String("Neural Tracer Stomp ") + String(k + 1, "%i") + String(" Player"), rate);
        (void)player->setMetadata(nameBindingTraceType, Variant("Stomp"));
    }

    // The factor is chosen before the cores join, so each core is built (and warmed up) once, at the rate it
    // runs at.
    coreOversampler = std::make_unique<PolyphaseIIROversamplerWrapper>(corePrototypes, rate);
    // A result below 1 is raised to 1 here, since the cores need a usable rate from the start.
    // With a factor of 4, for instance, a host rate of 48000 would build the cores and fuzzes for
    // 192000.
    const int factor = std::max(1, oversamplingFactorForRate(rate));
    (void)coreOversampler->setOversamplingFactor(factor);
    // The two channels' fuzzes run as a pair: one model while both see the same samples.
    auto fuzzes = CircuitFuzzPedal::makeChannelPair(rate * static_cast<float>(factor));
    for (std::size_t ch = 0; ch < cores.size(); ++ch)
    {
        auto& core = cores[ch];
        auto built = std::make_unique<BrevantCore>(rate * static_cast<float>(factor), std::move(fuzzes[ch]));
        // cores[] keeps a plain pointer, while ownership goes to the oversampler below. The
        // pointer is therefore taken before the move, and it is valid for as long as the
        // oversampler holds the core.
        core = built.get();
        std::unique_ptr<AudioProcessor> owned = std::move(built);
        coreOversampler->addProcessor(owned);
    }
    // Built alike at one rate, they stand in the same state.
    coreTwins = std::make_unique<CoreTwins>(*this);
    // The oversampler gets a plain pointer; coreTwins keeps the ownership.
    coreOversampler->setTwinProcessors(coreTwins.get());

    ampPlayer = std::make_unique<NeuralTracePlayer>("Neural Tracer Amp Player", rate);

    for (std::size_t ch = 0; ch < 2; ++ch)
    {
        // Each channel has two cabinet paths, and each path has two engines: one fed from an
        // impulse response handler and one that loads a file. setSlotUsesAlternative() chooses
        // between them per path.
        std::array<BrevantIRPostProcessorV2<float>::SlotEngines, 2> paths;
        for (std::size_t p = 0; p < 2; ++p)
        {
            auto engine = std::make_unique<Orlune4>(Orlune4CabinetHandler::getInstance().getCurrentHandler(), rate);
            engine->setParameterRange(Orlune4::levelParameter, ParameterRange { -36.0f, 0.0f });
            auto fileEngine = std::make_unique<Talwer<float, 1, 1>>("External IR Processor", rate);
            // The plain pointers are noted before the engines move into the cabinet. Parameters,
            // file paths and handlers are later sent straight to the engines through them.
            externalEngines[ch][p] = { engine.get(), fileEngine.get() };
            paths[p] = { std::move(engine), std::move(fileEngine) };
        }
        externalCabinets[ch] =
            std::make_unique<BrevantIRPostProcessorV2<float>>(std::move(paths[0]), std::move(paths[1]), rate);
    }

    postEqs[0] = std::make_unique<BrevantEq>("Brevant Eq", rate);
    postEqs[1] = std::make_unique<BrevantEq>("Brevant Eq", rate);
    for (auto& matchingEq : matchingEqs)
        matchingEq = std::make_unique<BrevantIRConvolver<float>>(rate, false);
    for (auto& cabinet : internalCabinets)
        cabinet = makeBrevantIRPostProcessor(rate);

    directPlayer = std::make_unique<AudioPlayerMono<double>>(rate, true);
    referencePlayer = std::make_unique<AudioPlayerMono<double>>(rate, true);
    for (auto& accumulator : spectrumAccumulators)
        accumulator = std::make_unique<SpectrumAccumulator>(4096, 1024, hammingWindow);
}

void BrevantTracer::registerParametersAndMetadata()
{
    for (const auto& row : parameterTable)
        addParameter(row.index, String(row.name), row.defaultValue, row.range());

    // A metadata row carries its default either as text or as a number; a null text pointer
    // selects the number.
    for (const auto& row : metadataTable)
        addMetadata(String(row.key),
                    row.defaultText != nullptr ? Variant(String(row.defaultText)) : Variant(row.defaultNumber));
}

void BrevantTracer::fillBinders()
{
    // Five consecutive chain parameters become the octaver's parameters 0 to 4.
    for (int i = 0; i < 5; ++i)
        octaverBinder.bind(octaverStatusIndex + i, i);
    // These six indexes are the same in the chain and in the core. They are the core's switches:
    // stomps, pre EQ, three without effect, and the amp section.
    for (int i = 1; i <= 6; ++i)
        coreBinder.bind(i, i);
    volumeBinder.bind(15, 0);
    volumeBinder.bind(16, 1);
    for (int i = 0; i < 3; ++i)
        wahBinder.bind(wahStatusIndex + i, i);
    for (int i = 0; i < 6; ++i)
        compressorBinder.bind(compressorStatusIndex + i, i);

    const std::array<int, numStompPlayers> stompBases { stomp1StatusIndex, stomp2StatusIndex, stomp3StatusIndex };
    const std::array<std::array<const char*, 3>, numStompPlayers> stompKeys { {
        { Keys::stomp1ModelData, Keys::stomp1TonestackModel, Keys::stomp1CompensationSpectrum },
        { Keys::stomp2ModelData, Keys::stomp2TonestackModel, Keys::stomp2CompensationSpectrum },
        { Keys::stomp3ModelData, Keys::stomp3TonestackModel, Keys::stomp3CompensationSpectrum },
    } };
    // The three slots have the same layout: a base index plus the offset from stompPlayerBindings.
    // The string bindings turn the slot's own metadata keys into the common player keys.
    for (std::size_t k = 0; k < stompBinders.size(); ++k)
    {
        for (const auto& binding : stompPlayerBindings)
            stompBinders[k].bind(stompBases[k] + binding.source, binding.target);
        stompBinders[k].bind(String(stompKeys[k][0]), nameBindingModelData);
        stompBinders[k].bind(String(stompKeys[k][1]), nameBindingTonestack);
        stompBinders[k].bind(String(stompKeys[k][2]), nameBindingCompensation);
    }

    // A constant shift of 37 maps 44 .. 68 onto the core's stomp knobs 7 .. 31. The fuzz rows that
    // follow use a table of explicit pairs instead of the shift.
    for (int i = 44; i <= 68; ++i)
        coreBinder.bind(i, i - 37);
    for (const auto& binding : fuzzBindings)
        coreBinder.bind(binding.source, binding.target);
    // The same shift carries on after the fuzz: 78 .. 84 reach the stomp knobs 41 .. 47, 85 .. 97
    // the pre EQ at 48 .. 60, 98 the preamp gain at 61, and 109 the dry level at 72.
    for (int i = 78; i <= 109; ++i)
        coreBinder.bind(i, i - 37);

    // Some of these sources are also bound to the cores or belong to the first cabinet. Such a
    // parameter is sent to the amp player as well as to its other target.
    for (const auto& binding : ampPlayerBindings)
        ampPlayerBinder.bind(binding.source, binding.target);
    ampPlayerBinder.bind(String(Keys::ampModelData), nameBindingModelData);
    ampPlayerBinder.bind(String(Keys::ampTraceType), nameBindingTraceType);
    ampPlayerBinder.bind(String(Keys::ampTonestackModel), nameBindingTonestack);
    ampPlayerBinder.bind(String(Keys::ampCompensationSpectrum), nameBindingCompensation);

    postEqBinder.bind(postEqStatusIndex, 0);
    // Post EQ parameters 1 .. 13 follow one another in the chain too, so target 13, the level,
    // sits at postEqFirstIndex + 12.
    for (int i = 0; i < 13; ++i)
        postEqBinder.bind(postEqFirstIndex + i, 1 + i);
}

//==============================================================================
int BrevantTracer::oversamplingFactorForRate(float rate) noexcept
{
    // The callers handle a result below 1 themselves: construction falls back to 1, and a rate
    // change keeps the factor already set.
    return PolyphaseIIROversamplerWrapper::factorForSampleRate(rate, maximumOversamplingFactor);
}

int BrevantTracer::getOversamplingFactor() const noexcept
{
    return coreOversampler->getOversamplingFactor();
}

String BrevantTracer::translateTonestackModelId(const String& tracerId)
{
    // An id that is not in the table gives the fallback stack, so the player is handed a known
    // model name even for unknown input.
    const int row =
        indexIn(tonestackTranslationTable, viewOf(tracerId), [](const TonestackTranslation& t) { return t.tracerId; });
    return String(row >= 0 ? tonestackTranslationTable[static_cast<std::size_t>(row)].playerId
                           : fallbackPlayerTonestack);
}

//==============================================================================
ProgrammableSpecializedAudioProcessor<double>* BrevantTracer::getOctaver(int channel) const noexcept
{
    // Channel 1 is the right one and every other number gives the left, as in the accessors below.
    // The result is null when no octaver was built.
    return octavers[channel == 1 ? 1u : 0u].get();
}

FerroxVolumePedal& BrevantTracer::getVolumePedal(int channel) const noexcept
{
    return *volumePedals[channel == 1 ? 1u : 0u];
}

DunlopCryBabyGCB95& BrevantTracer::getWah(int channel) const noexcept
{
    return *wahs[channel == 1 ? 1u : 0u];
}

SimpleCompressor& BrevantTracer::getCompressor(int channel) const noexcept
{
    return *compressors[channel == 1 ? 1u : 0u];
}

NeuralTracePlayer& BrevantTracer::getStompPlayer(int slot) const noexcept
{
    // A slot outside the valid range gives the first player.
    return *stompPlayers[static_cast<std::size_t>(slot >= 0 && slot < numStompPlayers ? slot : 0)];
}

BrevantCore& BrevantTracer::getCore(int channel) const noexcept
{
    // The core belongs to the oversampler. A setting changed through this reference bypasses
    // forBothCores(), so it reaches one core and is not counted.
    return *cores[channel == 1 ? 1u : 0u];
}

BrevantIRPostProcessorV2<float>& BrevantTracer::getExternalCabinet(int channel) const noexcept
{
    return *externalCabinets[channel == 1 ? 1u : 0u];
}

Orlune4& BrevantTracer::getExternalCabinetEngine(int channel, int path) const noexcept
{
    return *externalEngines[channel == 1 ? 1u : 0u][path == 1 ? 1u : 0u].engine;
}

Talwer<float, 1, 1>& BrevantTracer::getExternalCabinetFileEngine(int channel, int path) const noexcept
{
    return *externalEngines[channel == 1 ? 1u : 0u][path == 1 ? 1u : 0u].fileEngine;
}

BrevantEq& BrevantTracer::getPostEq(int channel) const noexcept
{
    return *postEqs[channel == 1 ? 1u : 0u];
}

BrevantIRConvolver<float>& BrevantTracer::getMatchingEq(int channel) const noexcept
{
    return *matchingEqs[channel == 1 ? 1u : 0u];
}

BrevantIRPostProcessor<float>& BrevantTracer::getInternalCabinet(int channel) const noexcept
{
    return *internalCabinets[channel == 1 ? 1u : 0u];
}

AudioPlayerMono<double>& BrevantTracer::getPlayer(Recording which) const noexcept
{
    return which == referenceRecording ? *referencePlayer : *directPlayer;
}

const ParameterBinder* BrevantTracer::getBinder(const String& binderName) const noexcept
{
    // Names must match exactly, including the space in "amp player" and "post eq"; an unknown name
    // gives null.
    const auto name = viewOf(binderName);
    if (name == "octaver")
        return &octaverBinder;
    if (name == "volume")
        return &volumeBinder;
    if (name == "wah")
        return &wahBinder;
    if (name == "compressor")
        return &compressorBinder;
    if (name == "stomp1")
        return &stompBinders[0];
    if (name == "stomp2")
        return &stompBinders[1];
    if (name == "stomp3")
        return &stompBinders[2];
    if (name == "core")
        return &coreBinder;
    if (name == "amp player")
        return &ampPlayerBinder;
    if (name == "post eq")
        return &postEqBinder;
    return nullptr;
}

//==============================================================================
template <typename Function>
void BrevantTracer::forEachMember(Function&& function)
{
    // Visits the members that take part in rate, block-size and reset changes. The cores are not
    // visited themselves: they belong to the oversampler, which is.
    for (auto& octaver : octavers)
        if (octaver != nullptr)
            function(static_cast<AudioComponent&>(*octaver));
    for (auto& pedal : volumePedals)
        function(static_cast<AudioComponent&>(*pedal));
    for (auto& wah : wahs)
        function(static_cast<AudioComponent&>(*wah));
    for (auto& compressor : compressors)
        function(static_cast<AudioComponent&>(*compressor));
    for (auto& player : stompPlayers)
        function(static_cast<AudioComponent&>(*player));
    function(static_cast<AudioComponent&>(*coreOversampler));
    function(static_cast<AudioComponent&>(*ampPlayer));
    for (auto& cabinet : externalCabinets)
        function(static_cast<AudioComponent&>(*cabinet));
    for (auto& eq : postEqs)
        function(static_cast<AudioComponent&>(*eq));
    for (auto& eq : matchingEqs)
        function(static_cast<AudioComponent&>(*eq));
    for (auto& cabinet : internalCabinets)
        function(static_cast<AudioComponent&>(*cabinet));
    function(static_cast<AudioComponent&>(*directPlayer));
    function(static_cast<AudioComponent&>(*referencePlayer));
}

void BrevantTracer::onSampleRateChanged(float newRate)
{
    // The factor first, then the rate: the cores end at newRate x factor, the rate they really run at.
    const int factor = oversamplingFactorForRate(newRate);
    // Without a usable factor the old one stays, and the new rate is still passed on to the
    // members.
    if (factor > 0)
        (void)coreOversampler->setOversamplingFactor(factor);
    forEachMember([newRate](AudioComponent& member) { member.setSampleRate(newRate); });
}

void BrevantTracer::onMaximumBlockSizeChanged(int newSize)
{
    forEachMember([newSize](AudioComponent& member) { member.setMaximumBlockSize(newSize); });
}

void BrevantTracer::onReset()
{
    // A reset may come from the audio thread (after a non-finite block) while a recording load holds the lock:
    // the players are then left to the load, which restarts them itself.
    const std::unique_lock<std::mutex> lock(processingLock, std::try_to_lock);
    forEachMember(
        [this, &lock](AudioComponent& member)
        {
            // The two recording players are recognised by address. They are the members that a
            // load changes under the lock; everything else is reset whether or not the lock was
            // obtained.
            const bool player = &member == directPlayer.get() || &member == referencePlayer.get();
            if (!player || lock.owns_lock())
                member.reset();
        });
}

//==============================================================================
void BrevantTracer::onParameterValueChanged(int index, float value)
{
    // Must come first: updateAmpPlayerStatus(), called further down, reads the copy and not the
    // value handed in here.
    copySectionSwitch(index, value);
    // Sends one value to the left and right member of a pair. A negative target means the binder
    // does not know the index, and an octaver that was not built is skipped.
    const auto toBoth = [index, value](const ParameterBinder& binder, auto& pair)
    {
        const int target = binder.getTargetIndex(index);
        if (target >= 0)
            for (auto& member : pair)
                if (member != nullptr)
                    member->setParameterValue(target, value);
    };
    const auto toCores = [this, index, value]
    {
        // The target is looked up once, outside the counted write, which keeps the span short in
        // which the cores differ.
        const int target = coreBinder.getTargetIndex(index);
        if (target >= 0)
            forBothCores([target, value](BrevantCore& core) { core.setParameterValue(target, value); });
    };

    // The master switch for the stomps works in two ways: the separate pedals and stomp players
    // change their state here, while the cores get it as their own parameter 1 and switch their
    // built-in stomps themselves.
    if (index == stompsStatusIndex)
    {
        const int state = value >= onThreshold ? Active : Bypassed;
        const auto setState = [state](auto& pair)
        {
            for (auto& member : pair)
                if (member != nullptr)
                    member->setState(state, true);
        };
        setState(octavers);
        setState(volumePedals);
        setState(wahs);
        setState(compressors);
        setState(stompPlayers);
        toCores();
        return;
    }

    // With the neural amp selected the value is just kept in preEqStatusCopy.
    // updateAmpTypeStates() hands it to the cores once the circuit amp is back.
    if (index == preEqStatusIndex)
    {
        // The neural amp keeps the cores' pre EQ off (updateAmpTypeStates).
        if (!isNeuralAmp())
            toCores();
        return;
    }

    // Amp-section switches and the knobs from the first built-in stomp up to 109, the last index
    // bound to the cores. The amp player receives those that its binder knows too, whichever amp
    // is selected, so its knobs are current when the amp type changes.
    if ((index >= preampStatusIndex && index <= amplifierStatusIndex) || (index >= od1StatusIndex && index <= 109))
    {
        toCores();
        if (const int target = ampPlayerBinder.getTargetIndex(index); target >= 0)
            ampPlayer->setParameterValue(target, value);
        return;
    }

    // The states are not switched on this thread: the request is served by
    // applyPendingSectionStates() at the start of the next block.
    if (index == cabinetStatusIndex)
    {
        requestSectionStates();
        return;
    }

    if (index == postEqStatusIndex || (index >= postEqFirstIndex && index < regionStartIndex))
    {
        toBoth(postEqBinder, postEqs);
        return;
    }

    // This range test and the ones below rely on the order of the index constants: octaver,
    // volume, wah, compressor, stomp slots, built-in stomps. Each block of parameters ends where
    // the next one begins.
    if (index >= octaverStatusIndex && index < volumePedalStatusIndex)
    {
        toBoth(octaverBinder, octavers);
        return;
    }
    if (index >= volumePedalStatusIndex && index < wahStatusIndex)
    {
        toBoth(volumeBinder, volumePedals);
        return;
    }
    if (index >= wahStatusIndex && index < compressorStatusIndex)
    {
        toBoth(wahBinder, wahs);
        return;
    }
    if (index >= compressorStatusIndex && index < stomp1StatusIndex)
    {
        toBoth(compressorBinder, compressors);
        return;
    }
    if (index >= stomp1StatusIndex && index < od1StatusIndex)
    {
        // Each slot takes six consecutive indexes: an offset of 5 is slot 0 and an offset of 6 is
        // slot 1. The three slots must fill exactly 18 indexes up to od1StatusIndex, or the
        // division would leave the array.
        const auto slot = static_cast<std::size_t>((index - stomp1StatusIndex) / 6);
        if (const int target = stompBinders[slot].getTargetIndex(index); target >= 0)
            stompPlayers[slot]->setParameterValue(target, value);
        return;
    }

    if (index == ampStatusIndex)
    {
        // The switch is combined with the amp type, so the amp player stays off while the circuit
        // amp is selected.
        updateAmpPlayerStatus();
        return;
    }

    if (index >= cabMicXIndex && index <= cabsBalanceIndex)
    {
        routeCabinetParameter(index, value);
        return;
    }

    switch (index)
    {
        case regionStartIndex:
            // The region is handed over through a cell and not set on the players here, because
            // the audio thread may be reading them. takeOverRegion() or the next load picks it up.
            regionStart.getWritable() = value;
            regionStart.publish();
            return;
        case regionEndIndex:
            regionEnd.getWritable() = value;
            regionEnd.publish();
            return;
        case referenceLevelIndex:
            // The floor of -1000 dB keeps very low levels audible in principle: -120 dB gives a
            // gain of 0.000001, where JUCE's default floor of -100 dB would give 0.
            referenceGain.store(
                juce::Decibels::decibelsToGain(static_cast<double>(getParameterValueInUnits(index)), -1000.0),
                std::memory_order_relaxed);
            return;
        case directInputLevelIndex:
            // Linear, unlike the two decibel levels around it: 0.5 is unity gain and 1 doubles the
            // signal.
            directInputGain.store(2.0 * static_cast<double>(value), std::memory_order_relaxed);
            return;
        case directOutputLevelIndex:
            directOutputGain.store(
                juce::Decibels::decibelsToGain(static_cast<double>(getParameterValueInUnits(index)), -1000.0),
                std::memory_order_relaxed);
            return;
        case noiseGateThresholdIndex:
            // One threshold serves the amp player and the stomp players.
            ampPlayer->setParameterValue(playerGateThreshold, value);
            for (auto& player : stompPlayers)
                player->setParameterValue(playerGateThreshold, value);
            return;
        default:
            return; // 0 and the placeholder 9
    }
}

void BrevantTracer::routeCabinetParameter(int index, float value)
{
    // Both cabinets list their parameters in the same order, so an index minus its cabinet's first
    // index gives a common number. The second cabinet's X and the first cabinet's X both become 0.
    const bool secondPath = index >= cab2MicXIndex && index <= cab2StatusIndex;
    const auto path = static_cast<std::size_t>(secondPath ? 1 : 0);
    const int relative = index - (secondPath ? cab2MicXIndex : cabMicXIndex); // 0 X .. 9 Status

    // Handled before the common number is used, since the balance belongs to neither cabinet. It
    // sets the mix between the two paths.
    if (index == cabsBalanceIndex)
    {
        for (auto& cabinet : externalCabinets)
            cabinet->setMix(value);
        return;
    }

    // The circuit amp's cabinet and the amp player follow the first cabinet only.
    if (!secondPath)
    {
        for (auto& cabinet : internalCabinets)
        {
            switch (index)
            {
                case cabMicXIndex:
                case cabMicYIndex:
                    // X and Y are read from the parameter store, so moving one of them sends it
                    // along with the current value of the other.
                    cabinet->setMicrophoneXY(getParameterValue(cabMicXIndex), getParameterValue(cabMicYIndex));
                    break;
                case cabMicZIndex:
                    cabinet->getEngine().setParameterValue(orluneZ, value);
                    break;
                case cabMicAngleIndex:
                    // The internal cabinet has no angle setting here; the microphone angle drives
                    // its mix instead.
                    cabinet->setMix(value);
                    break;
                case cabResonanceIndex:
                    cabinet->getEngine().setParameterValue(orluneResonance, value);
                    break;
                case cabHighPassIndex:
                    cabinet->getEngine().setParameterValue(orluneHighPass, value);
                    break;
                case cabLowPassIndex:
                    cabinet->getEngine().setParameterValue(orluneLowPass, value);
                    break;
                default:
                    break;
            }
        }
        // Outside the loop over the channels, because a single amp player serves both.
        if (const int target = ampPlayerBinder.getTargetIndex(index); target >= 0)
            ampPlayer->setParameterValue(target, value);
    }

    // The position travels as a pair; only the thread that moves the microphones reads it.
    const bool position = relative == 0 || relative == 1;
    // For a parameter other than X or Y these values are not used, and 0 is a mere filler.
    const float x = position ? getParameterValue(secondPath ? cab2MicXIndex : cabMicXIndex) : 0.0f;
    const float y = position ? getParameterValue(secondPath ? cab2MicYIndex : cabMicYIndex) : 0.0f;
    for (std::size_t ch = 0; ch < 2; ++ch)
    {
        auto& engine = *externalEngines[ch][path].engine;
        auto& fileEngine = *externalEngines[ch][path].fileEngine;
        // The position, distance and angle cases go to the handler-fed engine alone. Resonance,
        // filters, level and phase go to both engines of the path, so the engine that is not
        // selected already has the current settings when setSlotUsesAlternative() switches to it.
        switch (relative)
        {
            case 0: // X, sent with the stored Y
            case 1: // Y, sent with the stored X
                engine.setParameterValue(Orlune4::xParameter, x);
                engine.setParameterValue(Orlune4::yParameter, y);
                break;
            case 2:
                engine.setParameterValue(Orlune4::zParameter, value);
                break;
            case 3:
                engine.setParameterValue(Orlune4::wParameter, value);
                break;
            case 4:
                engine.setParameterValue(Orlune4::resonanceParameter, value);
                fileEngine.setParameterValue(Talwer<float, 1, 1>::resonanceParameter, value);
                break;
            case 5:
                engine.setParameterValue(Orlune4::highPassParameter, value);
                fileEngine.setParameterValue(Talwer<float, 1, 1>::highPassParameter, value);
                break;
            case 6:
                engine.setParameterValue(Orlune4::lowPassParameter, value);
                fileEngine.setParameterValue(Talwer<float, 1, 1>::lowPassParameter, value);
                break;
            case 7:
                engine.setParameterValue(Orlune4::levelParameter, value);
                fileEngine.setParameterValue(Talwer<float, 1, 1>::inputLevelParameter, value);
                break;
            case 8:
                engine.setParameterValue(Orlune4::phaseParameter, value);
                fileEngine.setParameterValue(Talwer<float, 1, 1>::phaseParameter, value);
                break;
            case 9:
                // Switches one path of the cabinet on or off; the cabinet as a whole is switched
                // by updateAmpSectionStates().
                externalCabinets[ch]->setSlotEnabled(static_cast<int>(path), value >= onThreshold);
                break;
            default:
                break;
        }
    }

    // The external cabinets run when at least one path is on, so a changed path switch may change
    // the state of the whole section.
    if (relative == 9)
        requestSectionStates();
}

//==============================================================================
bool BrevantTracer::isNeuralAmp() const
{
    // Written by applyMetadata() and read by the audio thread as well, hence an atomic and not a
    // look at the metadata.
    return neuralAmp.load(std::memory_order_relaxed);
}

// Keeps atomic copies of the five switches that decide the section states, so the audio thread can
// work those states out without reading the parameter store. Other indexes are ignored.
void BrevantTracer::copySectionSwitch(int index, float value) noexcept
{
    switch (index)
    {
        case ampStatusIndex:
            ampStatusCopy.store(value, std::memory_order_relaxed);
            return;
        case preEqStatusIndex:
            preEqStatusCopy.store(value, std::memory_order_relaxed);
            return;
        case cabinetStatusIndex:
            cabinetStatusCopy.store(value, std::memory_order_relaxed);
            return;
        case cabStatusIndex:
            cabStatusCopy.store(value, std::memory_order_relaxed);
            return;
        case cab2StatusIndex:
            cab2StatusCopy.store(value, std::memory_order_relaxed);
            return;
        default:
            return;
    }
}

void BrevantTracer::applyPendingSectionStates() noexcept
{
    // The flag is cleared before the states are worked out. A request that arrives during the
    // updates sets it again and is served by the next block; clearing it afterwards could swallow
    // that request. When nothing was asked, a block pays for one exchange.
    if (!sectionStatesPending.exchange(false, std::memory_order_acq_rel))
        return;
    updateAmpTypeStates();
    updateAmpSectionStates();
}

void BrevantTracer::updateAmpTypeStates() noexcept
{
    const bool neural = isNeuralAmp();
    // With the neural amp, the cores get amp section 0 and pre EQ 0, so what they still do is run
    // their stomps ahead of the amp player. With the circuit amp, the section is 1 and the pre EQ
    // returns to the stored switch.
    const float preEqStatus = neural ? 0.0f : preEqStatusCopy.load(std::memory_order_relaxed);
    forBothCores(
        [neural, preEqStatus](BrevantCore& core)
        {
            core.setParameterValue(coreAmplifierStatus, neural ? 0.0f : 1.0f);
            core.setParameterValue(corePreEqStatus, preEqStatus);
        });
}

void BrevantTracer::updateAmpPlayerStatus()
{
    // Depends on the amp type and the amp switch, so it must be called after either one changes,
    // with the new value already stored.
    const bool on = isNeuralAmp() && ampStatusCopy.load(std::memory_order_relaxed) >= onThreshold;
    ampPlayer->setParameterValue(playerStatus, on ? 1.0f : 0.0f);
}

void BrevantTracer::updateAmpSectionStates() noexcept
{
    const bool cabinetOn = cabinetStatusCopy.load(std::memory_order_relaxed) >= onThreshold;
    const bool anyCab = cabStatusCopy.load(std::memory_order_relaxed) >= onThreshold ||
                        cab2StatusCopy.load(std::memory_order_relaxed) >= onThreshold;
    const bool neural = isNeuralAmp();
    const bool traceWithoutCab = ampTraceWithoutCab.load(std::memory_order_relaxed);

    // The matching EQ and the internal cabinet belong to the circuit amp and share one state.
    // Selecting the neural amp bypasses both, whatever the cabinet switch says.
    const int circuitCabinets = !neural && cabinetOn ? Active : Bypassed;
    for (auto& eq : matchingEqs)
        eq->setProcessingState(circuitCabinets);
    for (auto& cabinet : internalCabinets)
        cabinet->setProcessingState(circuitCabinets);

    // External cabinets are for neural traces captured without a cabinet. A neural amp with trace
    // type "Amp" and the second path on makes them active; a trace type other than "Amp" or
    // "StompAmp" bypasses them even with both paths on. The general cabinet switch has no
    // influence here.
    const int external = neural && traceWithoutCab && anyCab ? Active : Bypassed;
    for (auto& cabinet : externalCabinets)
        cabinet->setProcessingState(external);
}

// Replaces the impulse response set for one path on both channels. It acts on the engines of
// externalCabinets, not on internalCabinets. Paths other than 0 and 1 are ignored, and a null set
// selects the handler's current one.
void BrevantTracer::setInternalCabinet(int path, RadialIR4DCabinetProcessor::Handler irSet)
{
    if (path != 0 && path != 1)
        return;
    if (irSet == nullptr)
        irSet = Orlune4CabinetHandler::getInstance().getCurrentHandler();
    for (auto& channel : externalEngines)
        channel[static_cast<std::size_t>(path)].engine->setIRHandler(irSet);
}

//==============================================================================
Result BrevantTracer::validateMetadata(const String& key, const Variant& value)
{
    // The two recording keys are the ones checked: the file is opened as a trial and closed with
    // the reader. Other keys are accepted here, and applyMetadata() ignores the names it cannot
    // find in its tables.
    const auto name = viewOf(key);
    if (name == Keys::audioReference || name == Keys::audioDirect)
    {
        AudioFile reader;
        if (reader.open(textOf(value).toUTF8(), 0, 0, true) < 0)
            return Result::failure(String("Error loading the file"));
    }
    return Result::success();
}

void BrevantTracer::onMetadataChanged(const String& key, const Variant& value)
{
    applyMetadata(key, value);
}

void BrevantTracer::applyMetadata(const String& key, const Variant& value)
{
    // Finds the member that a key belongs to. The fixed keys are tested first and the stomp slots
    // last, through their binders; a key that matches nothing has no effect.
    const auto name = viewOf(key);
    const String text = textOf(value);
    const auto textView = viewOf(text);
    const auto forward = [&value](NeuralTracePlayer& player, const String& playerKey)
    { (void)player.setMetadata(playerKey, value); };

    if (name == Keys::preampModel)
    {
        applyPreampModel(text);
    }
    else if (name == Keys::tonestackModel)
    {
        applyTonestackModel(text);
    }
    else if (name == Keys::powerampModel)
    {
        // "Default" is the single power amp name handled; another name leaves the selection as it
        // is.
        if (textView == "Default")
            forBothCores([](BrevantCore& core) { (void)core.setPowerampIndex(0); });
    }
    else if (name == Keys::powerampTubes)
    {
        // The position in the table is the tube number. An unknown name gives a negative row and
        // keeps the present tubes.
        const int tube = indexIn(powerTubeTable, textView, [](const char* t) { return t; });
        if (tube >= 0)
            forBothCores([tube](BrevantCore& core) { core.getPoweramp().setTubeType(tube); });
    }
    else if (name == Keys::outputMode)
    {
        // The position in this list is stored as the output mode and later compared with
        // streamOutput and loopReferenceOutput, so the order of the names must agree with those
        // constants.
        const std::array<const char*, 3> modes { Values::stream, Values::loopReference, Values::loopDirect };
        const int mode = indexIn(modes, textView, [](const char* t) { return t; });
        if (mode >= 0)
            outputMode.store(mode, std::memory_order_relaxed);
    }
    else if (name == Keys::audioReference || name == Keys::audioDirect)
    {
        (void)loadRecording(name == Keys::audioReference ? referenceRecording : directRecording, text);
    }
    else if (name == Keys::matchingEq)
    {
        applyMatchingEq(value);
    }
    else if (name == Keys::playerAmpType)
    {
        // Stored before the two calls below, because both depend on it. Text other than the neural
        // value selects the circuit amp.
        neuralAmp.store(textView == Values::neuralAmp, std::memory_order_relaxed);
        updateAmpPlayerStatus();
        requestSectionStates();
    }
    else if (name == Keys::ampModelData || name == Keys::ampCompensationSpectrum)
    {
        forward(*ampPlayer, ampPlayerBinder.getTargetName(key));
    }
    else if (name == Keys::ampTraceType)
    {
        // Set for an unknown trace type as well, which then counts as a trace with its own
        // cabinet. The player, in contrast, is told about known types only.
        ampTraceWithoutCab.store(textView == "Amp" || textView == "StompAmp", std::memory_order_relaxed);
        if (indexIn(traceTypeTable, textView, [](const char* t) { return t; }) >= 0)
            forward(*ampPlayer, nameBindingTraceType);
        requestSectionStates();
    }
    else if (name == Keys::ampTonestackModel)
    {
        (void)ampPlayer->setMetadata(nameBindingTonestack, Variant(translateTonestackModelId(text)));
    }
    else if (name == Keys::inputLevelScalingFactor)
    {
        // The scaling factor describes the input, so the amp player and the stomp players receive
        // the same value under the same key.
        const String playerKey("InputLevelScalingFactor");
        forward(*ampPlayer, playerKey);
        for (auto& player : stompPlayers)
            forward(*player, playerKey);
    }
    else if (name == Keys::ampExternalCabIr1 || name == Keys::ampExternalCabIr2)
    {
        const std::size_t path = name == Keys::ampExternalCabIr1 ? 0 : 1;
        // Both channels load the same file for a path.
        for (auto& channel : externalEngines)
            (void)channel[path].fileEngine->setMetadata(irPathKey, value);
    }
    else if (name == Keys::ampCabIrMode1 || name == Keys::ampCabIrMode2)
    {
        const int path = name == Keys::ampCabIrMode1 ? 0 : 1;
        // The external mode selects the file engine; other text returns the path to the engine fed
        // from the handler.
        const bool fileEngine = textView == Values::cabIrModeExternal;
        for (auto& cabinet : externalCabinets)
            cabinet->setSlotUsesAlternative(path, fileEngine);
    }
    else
    {
        for (std::size_t k = 0; k < stompBinders.size(); ++k)
        {
            // An empty name means that this slot does not know the key, and the search goes on.
            // The first slot that does know it takes the value and ends the search, as the slots'
            // keys differ.
            const String& playerKey = stompBinders[k].getTargetName(key);
            if (playerKey.isNullOrEmpty())
                continue;
            // Tone stack names differ between chain and player and are translated first; model
            // data and compensation spectrum pass through unchanged.
            if (playerKey == nameBindingTonestack)
                (void)stompPlayers[k]->setMetadata(nameBindingTonestack, Variant(translateTonestackModelId(text)));
            else
                forward(*stompPlayers[k], playerKey);
            return;
        }
    }
}

void BrevantTracer::applyPreampModel(const String& value)
{
    // The table turns the name into the core's preamp number. An unknown name leaves both cores
    // with the preamp they have.
    const int row = indexIn(preampTable, viewOf(value), [](const PreampChoice& c) { return c.name; });
    if (row < 0)
        return;
    const int preampIndex = preampTable[static_cast<std::size_t>(row)].preampIndex;
    forBothCores([preampIndex](BrevantCore& core) { (void)core.setPreampIndex(preampIndex); });
}

void BrevantTracer::applyTonestackModel(const String& value)
{
    const int row = indexIn(tonestackTable, viewOf(value), [](const TonestackChoice& c) { return c.name; });
    if (row < 0)
        return;
    const auto& choice = tonestackTable[static_cast<std::size_t>(row)];
    // Type 0 looks its variant up by stack id, with 0 for an id that is not listed; type 2 uses
    // variant 0, and other types have no variant to ask for. Type and id are set in the same
    // counted write, so the twin check does not mistake the stages in between for a lasting
    // difference.
    forBothCores(
        [&choice](BrevantCore& core)
        {
            // The stacks are redesigned by the audio thread (BrevantCore's own hand-over), never under a block.
            if (choice.stackType == 0)
                core.requestStackVariant(0, core.getFMVVariantLookup().getTargetIndex(choice.stackId, 0));
            else if (choice.stackType == 2)
                core.requestStackVariant(2, 0);
            (void)core.setStackType(choice.stackType);
            (void)core.setStackId(choice.stackId);
        });
}

void BrevantTracer::applyMatchingEq(const Variant& value)
{
    const String text = textOf(value);
    // Both channels get the same response, which comes as text inside the metadata value and not
    // as a file path.
    for (auto& eq : matchingEqs)
    {
        if (text.isNullOrEmpty())
            eq->clearImpulseResponse();
        else // a payload without a rate and one sample clears as well (the convolver's own rule)
            eq->loadImpulseResponseFromBase64(text.toUTF8(), static_cast<int>(text.getNumBytes()));
    }
}

//==============================================================================
double BrevantTracer::loadedLengthMs(const AudioPlayerMono<double>& player) noexcept
{
    // A player with nothing loaded counts as 0 ms, so it drops out of the maximum taken in
    // loadRecording(). The zero tests also guard the division below.
    const AudioFile& reader = player.getReader();
    if (!reader.isLoaded() || reader.getNumChannels() == 0 || reader.getSampleRate() == 0)
        return 0.0;
    // 96000 samples at 48000 give 2000 ms.
    return static_cast<double>(static_cast<float>(reader.getNumSamples()) * 1000.0f /
                               static_cast<float>(reader.getSampleRate()));
}

Result BrevantTracer::loadRecording(Recording which, const String& path)
{
    // Probed before the lock is taken. A file that cannot be opened fails here, with the players
    // untouched and no block silenced.
    AudioFile probe;
    if (probe.open(path.toUTF8(), 0, 0, true) != AudioFile::success || probe.getSampleRate() == 0)
        return Result::failure(String("Error loading the file"));

    // The audio thread only tries this lock: it plays silence until the players are ready again.
    const std::lock_guard<std::mutex> lock(processingLock);

    auto& target = getPlayer(which);
    const auto& partner = getPlayer(which == directRecording ? referenceRecording : directRecording);
    const double fileMs = static_cast<double>(static_cast<float>(probe.getNumSamples()) * 1000.0f /
                                              static_cast<float>(probe.getSampleRate()));
    // Both players get the longer of the two lengths, so their loops stay aligned when the output
    // switches between them. A new file of 2000 ms beside a partner of 3000 ms makes both 3000 ms.
    // The length of the recording being replaced does not count.
    const double lengthMs = std::max(fileMs, loadedLengthMs(partner));

    directPlayer->setLengthMs(lengthMs);
    referencePlayer->setLengthMs(lengthMs);
    // A failed load does not return at once: region and positions are still set on both players,
    // and the result is reported at the end.
    const Result loaded = target.loadFile(path.toUTF8());

    // The audio thread also reads these cells, in takeOverRegion(). Both readers hold
    // processingLock, so they never take a value at the same time.
    const float start = regionStart.acquire();
    const float end = regionEnd.acquire();
    for (auto* player : { directPlayer.get(), referencePlayer.get() })
    {
        // The region is stored as fractions of the loop, and the length may just have changed, so
        // both limits are worked out afresh. A loop of 144000 samples at 48000 lasts 3000 ms, and
        // an end of 0.75 lies at 2250 ms.
        const double totalMs =
            static_cast<double>(player->getLengthSamples()) * 1000.0 / static_cast<double>(player->getSampleRate());
        player->setEndMs(totalMs * static_cast<double>(end));
        player->setStartMs(totalMs * static_cast<double>(start));
    }
    // Advancing by nothing takes the new buffers and the region over, so the reset below starts each
    // player at the new region's start.
    for (auto* player : { directPlayer.get(), referencePlayer.get() })
    {
        player->advancePlayPosition(0);
        player->reset();
    }
    return loaded;
}

//==============================================================================
void BrevantTracer::takeOverRegion() noexcept
{
    const auto apply = [this](ConcurrentObject<float>& cell, bool isStart) noexcept
    {
        // In most blocks nothing was published and the players keep their limits.
        if (!cell.hasPending())
            return;
        const double fraction = static_cast<double>(cell.acquire());
        // Both players get the new limit, the silent one included, so that they go on looping over
        // the same stretch.
        for (auto* player : { directPlayer.get(), referencePlayer.get() })
        {
            const double totalMs =
                static_cast<double>(player->getLengthSamples()) * 1000.0 / static_cast<double>(player->getSampleRate());
            if (isStart)
                player->setStartMs(totalMs * fraction);
            else
                player->setEndMs(totalMs * fraction);
        }
    };
    apply(regionStart, true);
    apply(regionEnd, false);
}

void BrevantTracer::renderLoop(int mode, const double* in, double* out, int numSamples) noexcept
{
    // The loop modes replace the live input with a recording.
    juce::ignoreUnused(in);
    if (mode == loopReferenceOutput)
    {
        referencePlayer->render(out, numSamples);
        // The player that is not heard moves on by the same number of samples. Switching between
        // reference and direct recording then continues at the same place in the loop.
        directPlayer->advancePlayPosition(numSamples);
        // Called after the block was played, so a new region applies from the next block on.
        takeOverRegion();
        scale(out, numSamples, referenceGain.load(std::memory_order_relaxed));
        return;
    }

    // Other modes play the direct recording and send it through the circuit amp's path on the left
    // channel's members. The neural players and external cabinets are not part of this path,
    // whatever the amp type.
    directPlayer->render(out, numSamples);
    referencePlayer->advancePlayPosition(numSamples);
    takeOverRegion();
    scale(out, numSamples, directInputGain.load(std::memory_order_relaxed));

    // The signal already stands in out, so a chain without an octaver needs no copy here, unlike
    // in renderMono().
    if (octavers[0] != nullptr)
        octavers[0]->process(out, out, numSamples);
    volumePedals[0]->process(out, out, numSamples);
    wahs[0]->process(out, out, numSamples);
    compressors[0]->process(out, out, numSamples);
    coreOversampler->process(out, out, numSamples);
    postEqs[0]->process(out, out, numSamples);
    matchingEqs[0]->process(out, out, numSamples);
    internalCabinets[0]->process(out, out, numSamples);
    scale(out, numSamples, directOutputGain.load(std::memory_order_relaxed));
}

void BrevantTracer::renderMono(const double* in, double* out, int numSamples) noexcept
{
    // The audio thread must not wait for a recording load, so it tries the lock once and gives a
    // block of silence if a load holds it. The lock is kept to the end of the block.
    const std::unique_lock<std::mutex> lock(processingLock, std::try_to_lock);
    if (!lock.owns_lock())
    {
        std::fill(out, out + numSamples, 0.0);
        return;
    }

    // Done before the output mode is looked at, so waiting section changes reach the loop modes as
    // well.
    applyPendingSectionStates();
    const juce::ScopedNoDenormals noDenormals;
    if (const int mode = outputMode.load(std::memory_order_relaxed); mode != streamOutput)
    {
        renderLoop(mode, in, out, numSamples);
        return;
    }

    // The first stage moves the signal from in to out, and the stages after it work in place on
    // out. Without an octaver the copy has to do that, or the pedals would process whatever out
    // held before.
    if (octavers[0] != nullptr)
        octavers[0]->process(in, out, numSamples);
    else
        copyIfApart(in, out, numSamples);
    volumePedals[0]->process(out, out, numSamples);
    wahs[0]->process(out, out, numSamples);
    compressors[0]->process(out, out, numSamples);
    // The slots run one after the other, each on the result of the one before.
    for (auto& player : stompPlayers)
        player->process(out, out, numSamples);
    // Circuit and neural amp are both called in every block. Which of them acts is decided by the
    // states and parameters set for the sections, not by a branch here.
    coreOversampler->process(out, out, numSamples);
    ampPlayer->process(out, out, numSamples);
    externalCabinets[0]->process(out, out, numSamples);
    postEqs[0]->process(out, out, numSamples);
    matchingEqs[0]->process(out, out, numSamples);
    internalCabinets[0]->process(out, out, numSamples);
}

void BrevantTracer::renderStereo(const double* inL, const double* inR, double* outL, double* outR,
                                 int numSamples) noexcept
{
    const std::unique_lock<std::mutex> lock(processingLock, std::try_to_lock);
    if (!lock.owns_lock())
    {
        std::fill(outL, outL + numSamples, 0.0);
        std::fill(outR, outR + numSamples, 0.0);
        return;
    }

    applyPendingSectionStates();
    const juce::ScopedNoDenormals noDenormals;
    if (const int mode = outputMode.load(std::memory_order_relaxed); mode != streamOutput)
    {
        // The loop modes play one recording: the mono result on both channels.
        renderLoop(mode, inL, outL, numSamples);
        // The buffers of the two channels must not overlap.
        std::memcpy(outR, outL, static_cast<std::size_t>(numSamples) * sizeof(double));
        return;
    }

    const std::array<const double*, 2> ins { inL, inR };
    const std::array<double*, 2> outs { outL, outR };
    // The pedals have one instance per channel and keep separate memories, so each channel can run
    // through all of them before the other starts.
    for (std::size_t ch = 0; ch < 2; ++ch)
    {
        if (octavers[ch] != nullptr)
            octavers[ch]->process(ins[ch], outs[ch], numSamples);
        else
            copyIfApart(ins[ch], outs[ch], numSamples);
        volumePedals[ch]->process(outs[ch], outs[ch], numSamples);
        wahs[ch]->process(outs[ch], outs[ch], numSamples);
        compressors[ch]->process(outs[ch], outs[ch], numSamples);
    }
    // From here to the amp player the members take both channels in one call. The oversampler
    // needs them together, since its twin check compares the two cores before it decides whether
    // to run one or both.
    for (auto& player : stompPlayers)
        player->processStereo(outL, outR, outL, outR, numSamples);
    coreOversampler->processStereo(outL, outR, outL, outR, numSamples);
    ampPlayer->processStereo(outL, outR, outL, outR, numSamples);
    // Per channel again, in the same order as in renderMono(): external cabinet, post EQ, matching
    // EQ, internal cabinet.
    for (std::size_t ch = 0; ch < 2; ++ch)
    {
        externalCabinets[ch]->process(outs[ch], outs[ch], numSamples);
        postEqs[ch]->process(outs[ch], outs[ch], numSamples);
        matchingEqs[ch]->process(outs[ch], outs[ch], numSamples);
        internalCabinets[ch]->process(outs[ch], outs[ch], numSamples);
    }
}

} // namespace Ferrox
