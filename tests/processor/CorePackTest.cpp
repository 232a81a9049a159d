/*
 * Checks that the processor works from the repository's own resources: the core pack is found, its
 * presets load and sound, and the cabinets resolve by name. The fixture fills the profile and
 * cabinet folders and then makes a new processor for each test, so no test starts from a preset
 * another one loaded. Pack tests take bank 0 from the profiles manager and load by pack and preset
 * name, while cabinet tests look names up in the cabinet manager.
 */
#include "processor/BrevantProfilerAudioProcessor.h"

#include "framework/PluginProperties.h"
#include "framework/StateIds.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace
{
using Ferrox::String;

const juce::String corePack { "Brevant Core Vol 01" };
// Used in two ways: each name has to be listed and load, and a cabinet slot passes when it holds
// either one.
const juce::StringArray generatedCabinets { "4x12 Brit 1960A - Dyn 57", "4x12 Brit 1960A - Rib 121" };

/** The product as the shared-data install leaves it: the committed core pack in the system profiles folder and
    the committed cabinets in the cabinets folder (the test main points both at a fresh temporary folder). */
class CorePackTest : public testing::Test
{
protected:
    // The copies come before the processor is made, so its construction already sees the filled
    // folders. A failed assertion here makes GoogleTest skip the test body, so the tests use
    // `processor` without a null check.
    void SetUp() override
    {
        const char* source = std::getenv("BREVANT_TEST_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        const juce::File resources = juce::File(source).getChildFile("resources");
        ASSERT_TRUE(resources.getChildFile("Traces").copyDirectoryTo(
            PluginProperties::getInstance().getTracesFolder().toJuceFile()));
        ASSERT_TRUE(
            resources.getChildFile("Cabinets").copyDirectoryTo(PluginProperties::getInstance().getCabinetsFolder()));
        made.reset(createPluginFilter());
        processor = dynamic_cast<BrevantProfilerAudioProcessor*>(made.get());
        ASSERT_NE(processor, nullptr);
    }

    // Owns the instance; `processor` is a view of the same object and must not be deleted.
    std::unique_ptr<juce::AudioProcessor> made;
    BrevantProfilerAudioProcessor* processor = nullptr;
};

TEST_F(CorePackTest, TheFirstStartFindsTheWelcomePresetItNames)
{
    auto& manager = processor->getProfilesManager();
    ASSERT_EQ(manager.indexOfPack(String(corePack)), 0) << "the core pack comes first";
    const auto* bank = manager.getPackBank(0);
    EXPECT_EQ(manager.getReference(0)->getState(), ProgramBankReference::loaded);
    EXPECT_GE(bank->getNumPrograms(), 12);
    EXPECT_EQ(bank->indexOfProgram(String("00 Welcome to Brevant")), 0);
    EXPECT_EQ(manager.loadPackIndex(0), juce::String());
    // The rows are read only after loadPackIndex(0) has run. An unequal count means a preset
    // without a row or a row without a preset.
    EXPECT_EQ(manager.getPackIndex(0).rows.size(), bank->getNumPrograms()) << "one index row per preset";

    const auto& program = processor->getProgramTemplate();
    EXPECT_EQ(program.getMetadata("ProfilePack").getString().toJuceString(), corePack);
    Ferrox::Result result(true, String("OK"));
    EXPECT_TRUE(processor->loadPackPreset(result, String(corePack), String("00 Welcome to Brevant"), true, false).ok)
        << result.message;
}

TEST_F(CorePackTest, EveryPresetLoadsAndPlaysASecondOfGuitarLikeSignal)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;
    // Layout, rate and block size are set once, before the first block; the presets then follow
    // one another on the same prepared processor.
    processor->setPlayConfigDetails(2, 2, rate, blockSize);
    processor->prepareToPlay(rate, blockSize);

    const auto* bank = processor->getProfilesManager().getPackBank(0);
    ASSERT_GE(bank->getNumPrograms(), 12);
    for (int p = 0; p < bank->getNumPrograms(); ++p)
    {
        const String name = bank->getProgram(p)->getName();
        Ferrox::Result result(true, String("OK"));
        // A failed load ends the test, since the blocks below would otherwise not be playing the
        // preset that the messages name.
        ASSERT_TRUE(processor->loadPackPreset(result, String(corePack), name, false, true).ok)
            << name << ": " << result.message;

        // A decaying 110 Hz pluck with harmonics, restarted every quarter second.
        double sumSquares = 0.0;
        // Kept apart from the level, because an infinite sample would make the sum infinite and
        // still pass the silence check. Once false it stays false for this preset.
        bool finite = true;
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> buffer(2, blockSize);
        // 48000 is not a multiple of 256, so the loop runs 188 blocks, 48128 samples per channel,
        // and the last block passes the one-second mark.
        for (int start = 0; start < (int)rate; start += blockSize)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                // The remainder restarts the time every 12000 samples, 0.25 s at this rate: sample
                // 11999 is just under 0.25 s and sample 12000 is 0 again. The envelope has by then
                // fallen to exp(-1.5), about 0.22.
                const double t = (double)((start + i) % 12000) / rate;
                const double x =
                    std::exp(-6.0 * t) * (0.3 * std::sin(2.0 * juce::MathConstants<double>::pi * 110.0 * t) +
                                          0.1 * std::sin(2.0 * juce::MathConstants<double>::pi * 330.0 * t));
                // processBlock writes its output over the input, so both channels are filled again
                // for every block.
                buffer.setSample(0, i, (float)x);
                buffer.setSample(1, i, (float)x);
            }
            processor->processBlock(buffer, midi);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                {
                    const float y = buffer.getSample(c, i);
                    finite = finite && std::isfinite(y);
                    sumSquares += (double)y * y;
                }
        }
        EXPECT_TRUE(finite) << name;
        // RMS over both channels, hence twice the rate; the limit of 1.0e-4 is -80 dB relative to
        // full scale.
        EXPECT_GT(std::sqrt(sumSquares / (2.0 * rate)), 1.0e-4) << name << " is silent";
    }
}

TEST_F(CorePackTest, TheCabinetsTheInitialProgramNamesAreListedAndLoad)
{
    auto* cabinets = const_cast<NeuralTraceCabinetManager*>(processor->getCabinetManager());
    ASSERT_NE(cabinets, nullptr);
    const auto guitar = cabinets->getGuitarCabinetNames(true);
    for (const auto& name : generatedCabinets)
    {
        EXPECT_TRUE(guitar.contains(name)) << name;
        const auto handler = cabinets->getCabinet(name);
        // Fatal, unlike the listing check above, because the handler is dereferenced next.
        ASSERT_NE(handler, nullptr) << name;
        EXPECT_TRUE(handler->isUsable()) << name;
    }
}

TEST_F(CorePackTest, AnAmpTraceOverAPackPresetLeavesInstalledCabinetsInBothSlots)
{
    Ferrox::Result result(true, String("OK"));
    ASSERT_TRUE(processor->loadPackPreset(result, String(corePack), String("00 Welcome to Brevant"), true, false).ok)
        << result.message;
    ASSERT_LT(processor->getAmpMode(), 2);

    // An amp-only trace: it plays through the two cabinet slots.
    Ferrox::Program slot(processor->getTraceManager().getTraceTemplate());
    // The amp trace is written to a JSON variant and nested in the outer program's metadata, and
    // both levels carry the type "Amp".
    slot.setMetadata(String("TraceType"), Ferrox::Variant(String("Amp")));
    Ferrox::Variant object;
    slot.writeToJSON(object);
    Ferrox::Program trace(processor->getProgramTemplate());
    trace.setName(String("Amp trace"));
    trace.setMetadata(StateIds::TracerAmpTrace, object);
    trace.setMetadata(StateIds::TraceType, Ferrox::Variant(String("Amp")));
    processor->loadTrace(trace, 4, true, true);
    ASSERT_TRUE(processor->ampTraceIncludesAmp());

    auto* cabinets = const_cast<NeuralTraceCabinetManager*>(processor->getCabinetManager());
    for (const auto* key : { &StateIds::TracerAmpInternalCabIR1, &StateIds::TracerAmpInternalCabIR2 })
    {
        // Read back from the processor's program after the load, not from `trace`, so this is what
        // the load left in the slot.
        const auto name = processor->getProgramMetadata(*key).getString().toJuceString();
        EXPECT_TRUE(generatedCabinets.contains(name)) << key->toJuceString() << ": " << name;
        EXPECT_NE(cabinets->getCabinet(name), nullptr) << name;
    }
}
} // namespace
