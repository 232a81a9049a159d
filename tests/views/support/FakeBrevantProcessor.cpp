/*
 * Gives view tests a processor whose parameters, program metadata and factory bank are real
 * framework objects, built from one constant table, while requests made by a view are only written
 * to public lists. The constructor registers the parameters, installs a bank and applies its
 * program; after that the queries read live metadata, the trace slot map or the engine pointers a
 * test has set. A test therefore arranges state first, lets the view act, and then reads the lists
 * or the parameters back.
 */
#include "FakeBrevantProcessor.h"
#include "support/SetUpBanks.h"

#include "dsp/dynamics/GuitarTuner.h"
#include "framework/AudioApplicationDescriptor.h"
#include "framework/ProgramBank.h"

namespace Ferrox::test
{
namespace
{
// One row of the table below. The name points to a string literal, so hostParameterName() can hand
// the pointer out without a copy.
struct HostParameter
{
    const char* name;
    float defaultValue;
};

/** The processor's 201 host parameters in index order: name and normalised default. */
constexpr HostParameter hostParameters[] = {
    { "UNUSED", 0.5f },
    { "Tuner Status", 0.5f },
    { "Noise Gate Threshold", 0.0f },
    { "Stomps Status", 0.0f },
    { "PreEq Status", 1.0f },
    { "Preamp Status", 1.0f },
    { "Tonestack Status", 1.0f },
    { "Poweramp Status", 1.0f },
    { "Cab Status", 1.0f },
    { "PostEq Status", 0.0f },
    { "Effects Status", 0.0f },
    { "Comp Status", 0.0f },
    { "Comp Threshold", 0.5f },
    { "Comp Ratio", 0.5f },
    { "Comp Attack", 0.5f },
    { "Comp Release", 0.5f },
    { "Comp MakeupGain", 0.5f },
    { "Od1 Status", 0.0f },
    { "Od1 Gain", 0.0f },
    { "Od1 Tone", 0.5f },
    { "Od1 Level", 0.5f },
    { "Od2 Status", 0.0f },
    { "Od2 Gain", 0.0f },
    { "Od2 Tone", 0.5f },
    { "Od2 Level", 0.5f },
    { "Od3 Status", 0.0f },
    { "Od3 Gain", 0.0f },
    { "Od3 Bass", 0.5f },
    { "Od3 Treble", 0.5f },
    { "Od3 Level", 0.5f },
    { "Preamp Gain", 0.5f },
    { "Preamp Bass", 0.5f },
    { "Preamp Mids", 0.5f },
    { "Preamp Treble", 0.5f },
    { "Preamp Volume", 0.5f },
    { "Poweramp Resonance", 0.5f },
    { "Poweramp Presence", 0.5f },
    { "Poweramp Bias", 0.5f },
    { "Poweramp Sag", 0.0f },
    { "Poweramp Level", 0.5f },
    { "AmpStatus", 1.0f },
    { "Cab Mic X Position", 0.5f },
    { "Cab Mic Y Position", 0.5f },
    { "Cab Mic Z Position", 0.0f },
    { "Cab Mic Angle", 0.0f },
    { "Cab Resonance", 0.0f },
    { "Cab HPF Freq", 0.0f },
    { "Cab LPF Freq", 1.0f },
    { "CabLevel", 0.5f },
    { "CabPhase", 0.0f },
    { "CabStatus", 1.0f },
    { "Cab2MicXPosition", 0.5f },
    { "Cab2MicYPosition", 0.5f },
    { "Cab2MicZPosition", 0.0f },
    { "Cab2MicAngle", 0.0f },
    { "Cab2Resonance", 0.0f },
    { "Cab2HPFFrequency", 0.0f },
    { "Cab2LPFFrequency", 1.0f },
    { "Cab2Level", 0.5f },
    { "Cab2Phase", 0.0f },
    { "Cab2Status", 1.0f },
    { "CabsBalance", 0.5f },
    { "Post Eq Hp Freq", 0.0f },
    { "Post Eq Ls Freq", 0.5f },
    { "Post Eq Ls Gain", 0.5f },
    { "Post Eq P1 Freq", 0.5f },
    { "Post Eq P1 Gain", 0.5f },
    { "Post Eq P1 Q", 0.5f },
    { "Post Eq P2 Freq", 0.5f },
    { "Post Eq P2 Gain", 0.5f },
    { "Post Eq P2 Q", 0.5f },
    { "Post Eq Hs Freq", 0.5f },
    { "Post Eq Hs Gain", 0.5f },
    { "Post Eq Lp Freq", 1.0f },
    { "Post Eq Level", 0.5f },
    { "Delay Status", 0.0f },
    { "Delay Delay Time", 0.5f },
    { "Delay Delay Tempo", 0.5f },
    { "Delay BPM Sync", 1.0f },
    { "Delay Feedback", 0.5f },
    { "Delay Mix", 0.5f },
    { "Delay HPF", 0.0f },
    { "Delay LPF", 1.0f },
    { "Delay Mod Rate", 0.5f },
    { "Delay Mod Depth", 0.0f },
    { "Delay Position", 1.0f },
    { "Reverb Status", 0.0f },
    { "Reverb Wet Level", 0.5f },
    { "Reverb Dry Level", 1.0f },
    { "Reverb Pre Delay", 0.0f },
    { "Reverb Time", 0.5f },
    { "Reverb HPF", 0.0f },
    { "Reverb LPF", 1.0f },
    { "Reverb Mod Rate", 0.5f },
    { "Reverb Mod Depth", 0.0f },
    { "Reverb Position", 1.0f },
    { "Chorus Status", 0.0f },
    { "Chorus Rate", 0.5f },
    { "Chorus Depth", 0.0f },
    { "Chorus Level", 0.5f },
    { "Flanger Status", 0.0f },
    { "Flanger Rate", 0.5f },
    { "Flanger Depth", 0.0f },
    { "Flanger Feedback", 0.0f },
    { "Flanger Delay", 0.5f },
    { "Flanger Level", 0.5f },
    { "Phaser Status", 0.0f },
    { "Phaser Rate", 0.5f },
    { "Phaser Depth", 0.0f },
    { "Phaser Level", 0.5f },
    { "Tremolo Status", 0.0f },
    { "Tremolo Rate", 0.5f },
    { "Tremolo Depth", 0.0f },
    { "Output Level", 0.5f },
    { "Boost1 Status", 0.0f },
    { "Boost1 Level", 0.5f },
    { "Boost2 Status", 0.0f },
    { "Boost2 Band1 Level", 0.5f },
    { "Boost2 Band2 Level", 0.5f },
    { "Boost2 Band3 Level", 0.5f },
    { "Boost2 Band4 Level", 0.5f },
    { "Boost2 Band5 Level", 0.5f },
    { "Boost2 Band6 Level", 0.5f },
    { "Od4 Status", 0.0f },
    { "Od4 Gain", 0.0f },
    { "Od4 Bright", 0.5f },
    { "Od4 Attack", 0.0f },
    { "Od4 Level", 0.5f },
    { "Dist1 Status", 0.0f },
    { "Dist1 Gain", 0.5f },
    { "Dist1 Low", 0.5f },
    { "Dist1 High", 0.5f },
    { "Dist1 Level", 0.5f },
    { "Rirodiviz Status", 0.0f },
    { "Rirodiviz Wet Level", 0.5f },
    { "Rirodiviz Dry Level", 1.0f },
    { "Rirodiviz Pre Delay", 0.0f },
    { "Rirodiviz Time", 1.0f },
    { "Rirodiviz HPF", 0.0f },
    { "Rirodiviz LPF", 1.0f },
    { "Rirodiviz Mod Rate", 0.5f },
    { "Rirodiviz Mod Depth", 0.0f },
    { "Rirodiviz Shimmer Level", 0.5f },
    { "Rirodiviz Shimmer Delay", 0.5f },
    { "Rirodiviz Shimmer Mode", 0.0f },
    { "Volume Pedal Status", 0.0f },
    { "Volume Pedal Level", 1.0f },
    { "Wha1 Status", 0.0f },
    { "Wha1 Level", 0.5f },
    { "Wha1 AutoBypass", 0.0f },
    { "Effects Tail Spillover", 0.0f },
    { "Octaver Status", 0.0f },
    { "Octaver Shift", 1.0f },
    { "Octaver Semitone Mode", 1.0f },
    { "Octaver Dry Level", 0.0f },
    { "Octaver Wet Level", 1.0f },
    { "Doubler Status", 0.0f },
    { "Doubler Tightness", 0.5f },
    { "Doubler Spread", 0.5f },
    { "Doubler Balance", 0.5f },
    { "Doubler Focus", 0.5f },
    { "Doubler Stability", 0.5f },
    { "Tracer Stomp 1 Status", 0.0f },
    { "Tracer Stomp 1 Gain", 0.5f },
    { "Tracer Stomp 1 Volume", 0.5f },
    { "NeuralTracerStomp1Tone1", 0.5f },
    { "NeuralTracerStomp1Tone2", 0.5f },
    { "NeuralTracerStomp1Tone3", 0.5f },
    { "Tracer Stomp 2 Status", 0.0f },
    { "Tracer Stomp 2 Gain", 0.5f },
    { "Tracer Stomp 2 Volume", 0.5f },
    { "NeuralTracerStomp2Tone1", 0.5f },
    { "NeuralTracerStomp2Tone2", 0.5f },
    { "NeuralTracerStomp2Tone3", 0.5f },
    { "Tracer Stomp 3 Status", 0.0f },
    { "Tracer Stomp 3 Gain", 0.5f },
    { "Tracer Stomp 3 Volume", 0.5f },
    { "NeuralTracerStomp3Tone1", 0.5f },
    { "NeuralTracerStomp3Tone2", 0.5f },
    { "NeuralTracerStomp3Tone3", 0.5f },
    { "ChorusAssignable1", 0.5f },
    { "ChorusAssignable2", 0.5f },
    { "ChorusAssignable3", 0.5f },
    { "DelayAssignable1", 0.5f },
    { "DelayAssignable2", 0.5f },
    { "DelayAssignable3", 0.5f },
    { "TremoloTempo", 0.5f },
    { "TremoloPhase", 0.5f },
    { "TremoloBpmSync", 0.0f },
    { "TremoloAssignable1", 0.5f },
    { "TremoloAssignable2", 0.5f },
    { "TremoloAssignable3", 0.5f },
    { "FuzzStatus", 0.0f },
    { "FuzzLoudness", 0.5f },
    { "FuzzSustain", 0.5f },
    { "FuzzFilter", 0.5f },
    { "FuzzScoop", 0.5f },
    { "FuzzCrunch", 0.5f },
    { "FuzzClip", 0.0f },
    { "FuzzVoice", 0.0f },
    { "FuzzImpedance", 0.2f },
};
// A row's position is its parameter index, so a row added or dropped would shift the ones after
// it. This stops the build when the count differs from 201; two swapped rows would still compile.
static_assert(std::size(hostParameters) == FakeBrevantProcessor::numHostParameters);

// Returns the same object on each call, so the base class, the factory bank and
// getApplicationDescriptor() all refer to one descriptor. Being a function-local static, it is
// built on first use, which is early enough for the base class initialiser in the constructor.
AudioApplicationDescriptor& descriptor()
{
    // The lambda runs once, so the name, company and version are set before a caller can see the
    // object.
    static AudioApplicationDescriptor d = []
    {
        AudioApplicationDescriptor made(1);
        made.setName("Qorvane Brevant");
        made.setCompany("Qorvane Sounds");
        made.setVersionString("2.7.4");
        return made;
    }();
    return d;
}

// Builds a new program on each call. The constructor needs two: one describes the parameters to
// register, the other becomes the factory bank's program.
Program makePrototype()
{
    Program program("Default", FakeBrevantProcessor::numHostParameters, "Brevant");
    // The same i picks the table row and the program's parameter index, which keeps both in step
    // with the host's order.
    for (int i = 0; i < FakeBrevantProcessor::numHostParameters; ++i)
        program.addParameter(i, hostParameters[i].name, hostParameters[i].defaultValue, ParameterRange {});
    for (const char* key : { "AmpType", "ProfileReference", "TracerAmpTrace", "TracerStomp1Trace", "TracerStomp2Trace",
                             "TracerStomp3Trace", "Routing", "ProfilePack" })
        program.addMetadata(key, Variant(""));
    // The loop above added this key empty; here it gets its value. It differs from "TracerAmp", so
    // isTracerAmpSelected() answers false for a program left as built here.
    program.setMetadata("AmpType", Variant("BrevantAmp"));
    // The cabinet slots and the tempo, with the processor's defaults.
    for (const char* key : { "TracerAmpCabIRMode1", "TracerAmpCabIRMode2" })
        program.addMetadata(key, Variant("TracerAmpCabIRModeInternal"));
    for (const char* key : { "TracerAmpInternalCabIR1", "TracerAmpInternalCabIR2", "TracerAmpExternalCabIR1",
                             "TracerAmpExternalCabIR2" })
        program.addMetadata(key, Variant(""));
    // Stored as a number, unlike the string entries around it, so a reader has to ask for it as a
    // double.
    program.addMetadata("TempoBpm", Variant(120.0));
    // The effect models and the reverb algorithm, with the processor's defaults.
    program.addMetadata("DelayModel", Variant("DelayModelDigital"));
    program.addMetadata("ChorusModel", Variant("ChorusModelDigital"));
    program.addMetadata("TremoloModel", Variant("TremoloModelDigital"));
    program.addMetadata("ReverbAlgorithm", Variant("LongPlate"));
    return program;
}
} // namespace

// The steps build on one another: the parameters are registered first, then a bank holding a
// program for them is added, and the current program is applied last, so that a new instance
// starts from the table's defaults.
FakeBrevantProcessor::FakeBrevantProcessor()
    : AudioApplication(&descriptor())
    , tuner(std::make_unique<GuitarTuner>("Tuner", 48000.0f))
{
    registerParameters(makePrototype());
    Ferrox::testing::setUpBanks(*this)->addOrReplaceProgramBank(ProgramBank("Factory", makePrototype(), descriptor()),
                                                                true);
    applyCurrentProgram();
}

// Defaulted here and not in the header, because deleting the tuner through its unique_ptr needs
// the complete GuitarTuner type, which this source file includes.
FakeBrevantProcessor::~FakeBrevantProcessor() = default;

AudioApplicationDescriptor* FakeBrevantProcessor::getApplicationDescriptor()
{
    return &descriptor();
}

// Checks the index first, so -1 and 201 give an empty string and 200 gives the last row's name.
// The result is never null and stays valid for the whole run.
const char* FakeBrevantProcessor::hostParameterName(int index)
{
    return index >= 0 && index < numHostParameters ? hostParameters[index].name : "";
}

// The fallback of 0 is also a genuine default of many rows, so a caller cannot tell a bad index
// from the value alone.
float FakeBrevantProcessor::hostParameterDefault(int index)
{
    return index >= 0 && index < numHostParameters ? hostParameters[index].defaultValue : 0.0f;
}

// Requests gather in call order and nothing here clears them; a test that checks a second action
// should clear the list or look at its end.
void FakeBrevantProcessor::midiLearnRequested(const MidiLearnRequest& request)
{
    learnRequests.push_back(request);
}

// The constructor makes the tuner and nothing replaces it, so the reference holds for the
// processor's lifetime.
GuitarTuner& FakeBrevantProcessor::getGuitarTuner()
{
    return *tuner;
}

// Reads the program metadata on each call, so a change of "AmpType" shows at once without a cached
// flag to refresh.
bool FakeBrevantProcessor::isTracerAmpSelected() const
{
    // getProgramMetadata() is called on a non-const object here, while the interface wants a const
    // query; the cast bridges the two and the value is only read.
    auto& self = const_cast<FakeBrevantProcessor&>(*this);
    const auto& type = self.getProgramMetadata("AmpType");
    // isString() comes first, so the string is fetched only when there is one; an entry of another
    // type counts as not selected.
    return type.isString() && type.getStringReference() == String("TracerAmp");
}

// Needs both the tracer amp selected and a fitting trace in its slot. With "AmpType" at
// "TracerAmp", a slot program whose "TraceType" is "Stomp + Amp" gives true, while "Stomp" or an
// empty slot gives false. With another amp type the slot is not looked at.
bool FakeBrevantProcessor::ampTraceIncludesAmp() const
{
    if (!isTracerAmpSelected())
        return false;
    const auto* trace = getTraceSlotProgram("TracerAmpTrace");
    if (trace == nullptr)
        return false;
    const auto& type = trace->getMetadata("TraceType");
    return type.isString() &&
           (type.getStringReference() == String("Amp") || type.getStringReference() == String("Stomp + Amp"));
}

// Recognises three keys by name and maps any other to "TracerStomp3Trace", so an unknown key reads
// the third stomp's slot. The returned pointer stays owned by the map.
const Program* FakeBrevantProcessor::getTraceSlotProgram(const juce::String& slotKey) const
{
    const auto key = slotKey == "TracerAmpTrace" || slotKey == "TracerStomp1Trace" || slotKey == "TracerStomp2Trace"
                         ? slotKey
                         : juce::String("TracerStomp3Trace");
    // Uses find(), since operator[] would insert an entry and is not available on a const map. A
    // slot never set and a slot set to null both answer null.
    const auto found = traceSlots.find(key);
    return found != traceSlots.end() ? found->second.get() : nullptr;
}

// Takes ownership and destroys the slot's previous program, so a pointer got earlier from
// getTraceSlotProgram() for this slot must not be used afterwards. The key is stored as given,
// without the fallback used for reading.
void FakeBrevantProcessor::setTraceSlotProgram(const juce::String& slotKey, std::unique_ptr<Program> program)
{
    traceSlots[slotKey] = std::move(program);
}

// Only notes the request; the slot map stays as it was. A test that wants the view to see the
// loaded trace must also call setTraceSlotProgram().
void FakeBrevantProcessor::loadTraceIntoSlot(const juce::String& bankName, const juce::String& programName, int slot)
{
    loadedTraces.push_back({ bankName, programName, slot });
}

// Sets the rate in Hz on each engine present, then returns that rate as the normalised value of
// the engine that is playing, so a view can place its knob. The list of tapped rates grows even
// when no engine is set.
float FakeBrevantProcessor::tapTremoloRate(float rateHz, bool digitalModel)
{
    tappedTremoloRates.push_back(rateHz);
    // Engines 0 and 1 take the rate at the classic index and engine 2 at the multimode index; null
    // entries are skipped.
    for (int engine = 0; engine < 3; ++engine)
        if (auto* e = tremoloEngines[(size_t)engine])
            (void)e->setParameterValueInUnits(engine == 2 ? multimodeTremoloRateIndex : classicTremoloRateIndex,
                                              rateHz);
    // Engine 0 answers for the digital model and engine 2 for the others; engine 1 is set but
    // never asked. Without the engine in question the result is -1, which lies outside the
    // normalised range and so cannot be mistaken for a rate.
    const auto* playing = tremoloEngines[digitalModel ? 0 : 2];
    if (playing == nullptr)
        return -1.0f;
    return playing->getParameterRange(digitalModel ? classicTremoloRateIndex : multimodeTremoloRateIndex)
        .toNormalised(rateHz, true);
}

// Stores every view except 5 and returns the stored one. Starting from 1, a call with 3 returns 3,
// and a following call with 5 still returns 3, so the way back survives repeated calls while view
// 5 is showing.
int FakeBrevantProcessor::rememberViewBeforeTuner(int currentDeviceView)
{
    if (currentDeviceView != 5)
        viewBeforeTuner = currentDeviceView;
    return viewBeforeTuner;
}

// Goes through the notifying setter, so attached listeners hear the change as they would with
// automation. The index must be one of the registered parameters, 0 to 200, and the value
// normalised; unlike the static lookups, nothing is checked here.
void FakeBrevantProcessor::setHostParameter(int index, float value)
{
    getParameters()[index]->setValueNotifyingHost(value);
}

float FakeBrevantProcessor::hostParameter(int index) const
{
    return getParameters()[index]->getValue();
}
} // namespace Ferrox::test
