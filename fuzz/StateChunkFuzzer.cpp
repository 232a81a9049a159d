// The plug-in state chunk: a rejected chunk changes nothing; a restored one has every value in [0, 1] and saves
// to a chunk that restores and saves again unchanged.
#include "FuzzSupport.h"

#include "framework/AudioApplication.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

namespace
{
using namespace Ferrox;

AudioApplicationDescriptor& descriptor()
{
    static AudioApplicationDescriptor d = []
    {
        AudioApplicationDescriptor made(1);
        made.setName("Qorvane Brevant");
        made.setCompany("Qorvane Sounds");
        made.setVersionString("1.0.0");
        return made;
    }();
    return d;
}

Program makePrototype()
{
    Program program("Default", 3, "Amp");
    program.addParameter(0, "Gain", 0.5f, ParameterRange { -24.0f, 24.0f }, "Input Gain");
    program.addParameter(1, "Bass", 0.5f, ParameterRange {});
    program.addParameter(2, "Treble", 0.5f, ParameterRange {});
    program.addMetadata("Comment", Variant(""));
    return program;
}

class Application final : public juce_ext::AudioApplication
{
public:
    Application()
        : AudioApplication(&descriptor())
    {
        registerParameters(makePrototype());
        const auto prototype = makePrototype();
        ProgramBank factory("Factory", prototype, descriptor());
        factory.addOrReplaceProgram(Program("Clean", prototype), false);
        factory.setCurrentProgramIndex(1);
        {
            juce_ext::ProgramWriteScope writer(*this);
            getProgramBankAggregator(writer).addOrReplaceProgramBank(factory, true);
        }
        applyCurrentProgram();
    }

    AudioApplicationDescriptor* getApplicationDescriptor() override { return &descriptor(); }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    void processAudio(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}

    Program current() const { return *copyCurrentProgram(); }
};

struct Snapshot
{
    String name;
    std::vector<float> values;

    explicit Snapshot(const Program& program)
        : name(program.getName())
    {
        for (int i = 0; i < program.getNumParameters(); ++i)
            values.push_back(program.getParameterValue(i));
    }

    bool operator==(const Snapshot& other) const { return name == other.name && values == other.values; }
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // JUCE's processor base needs the message manager. It lives until the process ends: a static initialiser
    // would shut JUCE down after JUCE's own statics are gone.
    static const auto* juce = new juce::ScopedJuceInitialiser_GUI();
    (void)juce;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Application app;
    const Snapshot before(app.current());

    app.setStateInformation(data, static_cast<int>(size));

    if (!app.getLastStateRestoreResult().ok)
    {
        FERROX_FUZZ_CHECK(Snapshot(app.current()) == before);
        return 0;
    }

    const Snapshot restored(app.current());

    for (const float value : restored.values)
        FERROX_FUZZ_CHECK(value >= 0.0f && value <= 1.0f);

    // Values are written with "%f", so the first save may round what the input held; from then on a chunk
    // restores to a program that saves to the very same chunk.
    juce::MemoryBlock chunk;
    app.getStateInformation(chunk);
    Application again;
    again.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    FERROX_FUZZ_CHECK(again.getLastStateRestoreResult().ok);
    for (const float value : Snapshot(again.current()).values)
        FERROX_FUZZ_CHECK(value >= 0.0f && value <= 1.0f);
    juce::MemoryBlock secondChunk;
    again.getStateInformation(secondChunk);
    FERROX_FUZZ_CHECK(secondChunk == chunk);
    return 0;
}
