/*
 * Takes stored programs through the lookup of their pack preset and through the upgrade from older
 * versions. The fixture writes a small pack to a temporary folder and registers it with the
 * processor's profiles manager. Its tests then write metadata straight into the current program,
 * which has no effect until applyCurrentProgram reads it, and check the amp mode, the host values
 * and the metadata read back through the processor. The upgrade tests give a program an old bank
 * version and run it through validateProgram or the static upgradeProgram. The table tests at the
 * top need no processor.
 */
#include "processor/BrevantProfilerAudioProcessor.h"
#include "support/SetUpBanks.h"

#include "content/PackFixtures.h"
#include "framework/PluginProperties.h"
#include "framework/StateIds.h"
#include "processor/TraceSlotTables.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>

namespace
{
using Ferrox::String;
using Ferrox::Variant;
namespace P = ProgramParameters;
namespace T = TraceSlotTables;

using Ferrox::test::addLoadedPack;

//==============================================================================
TEST(ProfileReferenceTest, NonAsciiNamesRoundTrip)
{
    // The bytes are UTF-8 for "Klänge – Böhm" and, below, "Crème 日本". A hex escape swallows every
    // hex digit after it, so the letter that follows one here must not be a to f or a digit.
    const auto pack = juce::String::fromUTF8("Kl\xc3\xa4nge \xe2\x80\x93 B\xc3\xb6hm");
    const auto preset = juce::String::fromUTF8("Cr\xc3\xa8me \xe6\x97\xa5\xe6\x9c\xac");
    const auto reference = T::encodeProfileReference(pack, preset);
    // The bar divides the two sides, and base64 has no such character, so names of any content
    // leave the division clear.
    EXPECT_EQ(reference.indexOfChar('|'), reference.lastIndexOfChar('|'));
    const auto names = T::decodeProfileReference(reference);
    EXPECT_EQ(names.packName, pack);
    EXPECT_EQ(names.presetName, preset);
    // "A" is the byte 0x41 and "B" is 0x42, which base64 writes as "QQ==" and "Qg==". Stored
    // programs hold this form, so a change to it would lose their presets.
    EXPECT_EQ(T::encodeProfileReference("A", "B"), juce::String("QQ==|Qg=="));
}

// A refused text comes back empty, not partly decoded. That holds even for "QQ", which carries the
// whole byte of "A" and lacks only its padding.
TEST(ProfileReferenceTest, MalformedSidesDecodeToEmptyWithoutReadingPastThem)
{
    // Padding anywhere, short groups and foreign characters: the bounded decoder refuses them.
    for (const char* text : { "=", "==", "=QQ=", "Q=Q=", "QQ=A", "Q", "QQ", "QQQ", "QQ===", "Q\xc3\xa9==", "!!!!" })
        EXPECT_TRUE(T::decodeBase64Text(juce::String::fromUTF8(text)).isEmpty()) << text;
    // Without a bar the whole text is the pack side and the preset stays empty.
    const auto noBar = T::decodeProfileReference("QQ==");
    EXPECT_EQ(noBar.packName, juce::String("A"));
    EXPECT_TRUE(noBar.presetName.isEmpty());
    // With a second bar the preset is neither "B" nor "C" but empty: the reference is not cut down
    // to its first two sides.
    EXPECT_EQ(T::decodeProfileReference("QQ==|Qg==|Qw==").presetName, juce::String());
}

// The old name matches in any case but only as a whole. "SLDANO SL1000" begins with it and must
// stay as it is, so a prefix comparison would break the last check.
TEST(ProfileReferenceTest, TheRenamedPackIsFoundUnderItsNewName)
{
    EXPECT_EQ(T::currentPackName("SLDANO SL100"), juce::String("SLDN S100"));
    EXPECT_EQ(T::currentPackName("sldano sl100"), juce::String("SLDN S100"));
    EXPECT_EQ(T::currentPackName("SLDANO SL1000"), juce::String("SLDANO SL1000"));
}

// One trace id with its two translations, which differ: the signal chain's ids carry a longer
// prefix, and the preview player mostly uses the bare model name.
struct TonestackRow
{
    const char* traceId;
    const char* chain;
    const char* preview;
};

class TonestackTables : public testing::TestWithParam<TonestackRow>
{
};

TEST_P(TonestackTables, TranslateForTheChainAndThePreview)
{
    EXPECT_EQ(T::translateTonestackModel(GetParam().traceId), juce::String(GetParam().chain));
    EXPECT_EQ(T::translatePreviewTonestackModel(GetParam().traceId), juce::String(GetParam().preview));
}

// The rows cover the fallbacks as well as the plain renames. The TS9 and the generic stomp share
// the OD808 model, and an unknown or empty id becomes the JCM800. "AmpegSVT" without its prefix
// counts as unknown. The Fender Twin and Tech21 rows keep their full id for the preview.
INSTANTIATE_TEST_SUITE_P(
    Rows, TonestackTables,
    testing::Values(
        TonestackRow { "TonestackModelAmpegSVT", "NeuralTracerTonestackModelAmpegSVT", "AmpegSVT" },
        TonestackRow { "TonestackModelJCM800", "NeuralTracerTonestackModelJCM800", "MarshallJCM800" },
        TonestackRow { "TonestackModelMesaTripleCrown", "NeuralTracerTonestackModelMesaTripleCrown",
                       "MesaBoogieTripleCrown" },
        TonestackRow { "TonestackModelXoticBBPreamp", "NeuralTracerTonestackModelXoticBBPreamp", "XoticBBPreamp" },
        TonestackRow { "TonestackModelFenderTwin", "NeuralTracerTonestackModelFenderTwin", "TonestackModelFenderTwin" },
        TonestackRow { "TonestackModelTech21BassDriverDI", "NeuralTracerTonestackModelTech21BassDriverDI",
                       "TonestackModelTech21BassDriverDI" },
        TonestackRow { "TonestackModelIbanezTS9", "NeuralTracerTonestackModelMaxonOD808", "MaxonOD808" },
        TonestackRow { "TonestackModelGenericStomp", "NeuralTracerTonestackModelMaxonOD808", "MaxonOD808" },
        TonestackRow { "TonestackModelGenericAmp", "NeuralTracerTonestackModelJCM800", "MarshallJCM800" },
        TonestackRow { "AmpegSVT", "NeuralTracerTonestackModelJCM800", "MarshallJCM800" },
        TonestackRow { "", "NeuralTracerTonestackModelJCM800", "MarshallJCM800" }));

// The player's spelling drops the " + " between the parts. A type outside the five gives an empty
// text, which lets a caller tell that there is nothing to pass on.
TEST(TraceTypeTest, PlayerTypesCoverTheFiveTraceTypesOnly)
{
    EXPECT_EQ(T::playerTraceType("Amp"), juce::String("Amp"));
    EXPECT_EQ(T::playerTraceType("Amp + Cab"), juce::String("AmpCab"));
    EXPECT_EQ(T::playerTraceType("Stomp"), juce::String("Stomp"));
    EXPECT_EQ(T::playerTraceType("Stomp + Amp"), juce::String("StompAmp"));
    EXPECT_EQ(T::playerTraceType("Stomp + Amp + Cab"), juce::String("StompAmpCab"));
    EXPECT_TRUE(T::playerTraceType("Merged Amp").isEmpty());
}

//==============================================================================
/** A processor whose profiles manager knows the pack "SLDN S100" with the presets Alpha, Beta and Gamma. */
class PackPresetsTest : public testing::Test
{
protected:
    // The processor comes first because the pack is added to the manager it owns.
    void SetUp() override
    {
        processor = std::make_unique<BrevantProfilerAudioProcessor>();
        const auto file = Ferrox::test::writePack(juce::File(folder.child("packs")), packName,
                                                  Ferrox::test::packBankJson(packName, { "Alpha", "Beta", "Gamma" }));
        addLoadedPack(processor->getProfilesManager(), file);
    }

    // Looks the program up anew on each call, so it follows whatever program is current then.
    // Writes through the reference go past the processor and change neither its amp mode nor its
    // host values by themselves.
    Ferrox::Program& current()
    {
        return *Ferrox::testing::setUpBanks(*processor)->getCurrentProgramBank()->getCurrentProgram();
    }

    // Only stores the two entries; the test must call applyCurrentProgram before they count.
    void setReference(const juce::String& ampType, const juce::String& reference)
    {
        current().setMetadata(StateIds::AmpType, Variant(String(ampType)));
        current().setMetadata(StateIds::ProfileReference, Variant(String(reference)));
    }

    [[nodiscard]] juce::String meta(const String& key)
    {
        return processor->getProgramMetadata(key).getString().toJuceString();
    }

    const juce::String packName { "SLDN S100" };
    // Declared before the processor and so destroyed after it: the folder with the pack files
    // outlives the processor that loaded from them.
    Ferrox::test::TemporaryFolder folder;
    std::unique_ptr<BrevantProfilerAudioProcessor> processor;
};

// Both names are stored in another case than the pack uses, and the pack under its old name. The
// metadata must end up with the pack's own spelling, "SLDN S100" and "Beta", not with the text of
// the reference.
TEST_F(PackPresetsTest, AReferenceToTheOldPackNameLoadsFromTheRenamedPack)
{
    setReference("BrevantAmp", T::encodeProfileReference("Sldano SL100", "beta"));
    processor->applyCurrentProgram();
    EXPECT_EQ(meta(StateIds::ProfilePack), packName);
    EXPECT_EQ(meta(StateIds::ProfileName), juce::String("Beta"));
    EXPECT_EQ(processor->getAmpMode(), 0);
}

// No pack "Gone" is registered, so the preset lookup fails. The program's parameter 80 must still
// reach the host value, and the mode still follows the amp type and the reference.
TEST_F(PackPresetsTest, AMissingPackStillAppliesTheProgramsOwnValues)
{
    current().setValue(80, 0.3f);
    setReference("TracerAmp", T::encodeProfileReference("Gone", "Alpha"));
    processor->applyCurrentProgram();
    EXPECT_EQ(processor->getAmpMode(), 1);
    EXPECT_FLOAT_EQ(processor->getHostValue(80), 0.3f);
}

// One change of amp type and reference, with the mode it starts from and the mode it must lead to.
struct AmpModeRow
{
    const char* ampType;
    bool withReference;
    // Has to be 0, 1 or 3, the modes the test can bring about: "BrevantAmp" with a reference gives
    // 0, "TracerAmp" with one gives 1 and "TracerAmp" without one gives 3.
    int before;
    int after;
};

class AmpModeTable : public PackPresetsTest, public testing::WithParamInterface<AmpModeRow>
{
};

// The starting mode is set up first because some combinations leave the mode alone, so the result
// can depend on it.
TEST_P(AmpModeTable, FollowsTheAmpTypeAndTheReference)
{
    const auto row = GetParam();
    // The references name a removed pack, so that no preset's own "AmpType" takes over (a loaded preset sets the
    // mode from its amp type).
    setReference(row.before == 0 ? "BrevantAmp" : "TracerAmp",
                 row.before == 3 ? juce::String() : T::encodeProfileReference("Gone", "Alpha"));
    processor->applyCurrentProgram();
    // Stops the row here if the start was not reached; otherwise a row that expects no change
    // would prove nothing.
    ASSERT_EQ(processor->getAmpMode(), row.before);

    setReference(row.ampType, row.withReference ? T::encodeProfileReference("Gone", "Gamma") : juce::String());
    processor->applyCurrentProgram();
    EXPECT_EQ(processor->getAmpMode(), row.after);
}

// "BrevantAmp" without a reference and the unknown type "Other" keep the mode they find. For the
// row with 1 and 1, "TracerAmp" with a reference first gives 1, then "BrevantAmp" with an empty
// reference leaves it at 1.
INSTANTIATE_TEST_SUITE_P(Rows, AmpModeTable,
                         testing::Values(AmpModeRow { "BrevantAmp", true, 3, 0 },
                                         AmpModeRow { "TracerAmp", false, 0, 3 },
                                         AmpModeRow { "TracerAmp", true, 3, 1 },
                                         AmpModeRow { "BrevantAmp", false, 3, 3 },
                                         AmpModeRow { "BrevantAmp", false, 1, 1 }, AmpModeRow { "Other", true, 0, 0 },
                                         AmpModeRow { "Other", false, 3, 3 }));

TEST_F(PackPresetsTest, OnlyLaterApplicationsReleaseTheSectionLocks)
{
    // The constructor's own application does not count: the first one after it (a restored state) keeps them.
    (void)processor->setSessionMetadata(StateIds::SectionLockStomps, Variant(true));
    processor->applyCurrentProgram();
    EXPECT_TRUE(processor->getSessionMetadata(StateIds::SectionLockStomps).getBool());
    // Nothing is changed between the two calls, so the number of applications alone decides that
    // the lock goes.
    processor->applyCurrentProgram();
    EXPECT_FALSE(processor->getSessionMetadata(StateIds::SectionLockStomps).getBool());
}

// The same result object goes through all the calls, so these checks also cover what an earlier
// failure leaves in it.
TEST_F(PackPresetsTest, LookupsReportTheirFailures)
{
    Ferrox::Result result = Ferrox::Result::success();
    EXPECT_EQ(processor->loadPackPreset(result, String("Nope"), String("Alpha"), false, true).message,
              String("Pack not found"));
    EXPECT_EQ(processor->loadPackPreset(result, String(packName), String("Delta"), false, true).message,
              String("Preset not found in selected Pack"));
    // An empty preset name is a failed lookup and does not stand for the first preset.
    EXPECT_EQ(processor->loadPackPreset(result, String(packName), String(""), false, true).message,
              String("Preset not found in selected Pack"));
    // The failures before this call must not stick in the shared result. The name is found in any
    // case and stored as the pack spells it.
    EXPECT_TRUE(processor->loadPackPreset(result, String(packName), String("alpha"), false, true).ok);
    EXPECT_EQ(meta(StateIds::ProfileName), juce::String("Alpha"));

    // The pack is taken from the program's metadata. "Beta" exists in the registered pack, so only
    // the pack name can make this fail.
    current().setMetadata(StateIds::ProfilePack, Variant(String("Elsewhere")));
    EXPECT_EQ(processor->loadPresetOfCurrentPack(result, String("Beta"), false).message,
              String("Current Pack: Elsewhere is missing"));
}

TEST_F(PackPresetsTest, NextAndPreviousWrapAroundThePack)
{
    Ferrox::Result result = Ferrox::Result::success();
    // Returns the name from the metadata, so a step counts only if the program now names the new
    // preset, not merely because the call reported success.
    const auto step = [&](bool next)
    {
        EXPECT_TRUE(processor->loadAdjacentPackPreset(result, next, false).ok) << result.message.toStdString();
        return meta(StateIds::ProfileName);
    };
    ASSERT_TRUE(processor->loadPackPreset(result, String(packName), String("Gamma"), false, true).ok);
    EXPECT_EQ(step(true), juce::String("Alpha"));
    EXPECT_EQ(step(false), juce::String("Gamma"));
    EXPECT_EQ(step(false), juce::String("Beta"));

    // A name the pack does not hold steps to its first (next) or last (previous) preset.
    current().setMetadata(StateIds::ProfileName, Variant(String("Unknown")));
    EXPECT_EQ(step(true), juce::String("Alpha"));
    // The step before stored "Alpha", so the unknown name has to be set again. Without this line
    // the step back would start from "Alpha", wrap to "Gamma" as well and pass without testing the
    // unknown name.
    current().setMetadata(StateIds::ProfileName, Variant(String("Unknown")));
    EXPECT_EQ(step(false), juce::String("Gamma"));
}

TEST_F(PackPresetsTest, AvailabilityIgnoresPresetCaseButNotPackNames)
{
    EXPECT_TRUE(processor->isPresetAvailable(packName.toStdString(), "bEtA"));
    EXPECT_FALSE(processor->isPresetAvailable(packName.toStdString(), "Delta"));
    // A preset counts only within the pack asked for: "Beta" exists, but not under "Nope".
    EXPECT_FALSE(processor->isPresetAvailable("Nope", "Beta"));
    EXPECT_TRUE(processor->isPackAvailable(packName.toStdString()));
    EXPECT_FALSE(processor->isPackAvailable("Nope"));
}

TEST_F(PackPresetsTest, OnlineSelectionTurnsTypographicApostrophesIntoAscii)
{
    const auto file = Ferrox::test::writePack(juce::File(folder.child("more")), "Quotes",
                                              Ferrox::test::packBankJson("Quotes", { "Rock'n'Roll" }));
    addLoadedPack(processor->getProfilesManager(), file);
    // The escapes are the UTF-8 bytes of the right single quotation mark, while the pack spells
    // the name with plain apostrophes.
    processor->selectPackPreset("Quotes", "Rock\xe2\x80\x99n\xe2\x80\x99Roll", false);
    EXPECT_EQ(meta(StateIds::ProfileName), juce::String("Rock'n'Roll"));
    // A preset that is not found leaves the selected one in place.
    processor->selectPackPreset("Quotes", "Missing", false);
    EXPECT_EQ(meta(StateIds::ProfileName), juce::String("Rock'n'Roll"));
}

//==============================================================================
TEST(ProgramUpgradeTest, Version1000ConvertsBothLevelsAndTheChorusRate)
{
    BrevantProfilerAudioProcessor processor;
    Ferrox::Program program(processor.getProgramTemplate());
    program.setBank(String("User"), 1000);
    program.setValue(0, 0.5f);
    program.setValue(P::outputLevel, 1.0f);
    program.setValue(P::chorusRate, 0.5f);
    // Set so that the check for false below shows that the upgrade clears the flag.
    program.setModified(true);
    (void)processor.validateProgram(program);
    // 0.5 is a fixed point of the conversion: 20 * log10(2 * 0.5) is 0 dB, and (0 + 24) / 48 is
    // 0.5 again. Whether this step runs shows only in the threshold table, which starts from 0.25.
    EXPECT_NEAR(program.getParameterValue(0), 0.5f, 1e-6f);
    EXPECT_NEAR(program.getParameterValue(P::outputLevel), (20.0f * std::log10(2.0f) + 24.0f) / 48.0f, 1e-5f);
    EXPECT_NEAR(program.getParameterValue(P::outputLevel), 0.6254f, 1e-4f);
    // Both chorus values in these tests fit 9x / (1 + 8x): here 4.5 / 5 is 0.9.
    EXPECT_NEAR(program.getParameterValue(P::chorusRate), 0.9f, 1e-6f);
    EXPECT_EQ(program.getVersion(), PluginProperties::getInstance().getVersionNumber());
    // The default moves with the value, so a return to the default does not bring back a number in
    // the old scale.
    EXPECT_FLOAT_EQ(program.getParameterDefaultValue(P::outputLevel), program.getParameterValue(P::outputLevel));
    EXPECT_FALSE(program.isModified());

    // Upgraded once: a second check leaves it alone.
    (void)processor.validateProgram(program);
    // A second conversion would show here: 0.6254 would become (20 * log10(1.2508) + 24) / 48,
    // about 0.54.
    EXPECT_NEAR(program.getParameterValue(P::outputLevel), 0.6254f, 1e-4f);
}

// A stored version and which of the three conversions it still needs.
struct UpgradeRow
{
    int version;
    bool gain;
    bool chorus;
    bool output;
};

class ProgramUpgradeThresholds : public testing::TestWithParam<UpgradeRow>
{
};

TEST_P(ProgramUpgradeThresholds, EachStepHasItsOwnVersion)
{
    const auto row = GetParam();
    Ferrox::Program program(String("P"), 201, String(""));
    program.setBank(String("User"), row.version);
    // 0.25 is moved by each conversion, so a skipped step can be told from one that ran: a level
    // becomes about 0.375 and the chorus rate 0.75.
    program.setValue(0, 0.25f);
    program.setValue(P::chorusRate, 0.25f);
    program.setValue(P::outputLevel, 0.25f);
    BrevantProfilerAudioProcessor::upgradeProgram(program, 20704);
    const float level = BrevantProfilerAudioProcessor::levelFromLinearGain(0.25f);
    EXPECT_FLOAT_EQ(program.getParameterValue(0), row.gain ? level : 0.25f);
    // The 3 is 1 + 8 * 0.25, so it holds for this input only.
    EXPECT_FLOAT_EQ(program.getParameterValue(P::chorusRate), row.chorus ? 9.0f * 0.25f / 3.0f : 0.25f);
    EXPECT_FLOAT_EQ(program.getParameterValue(P::outputLevel), row.output ? level : 0.25f);
    EXPECT_EQ(program.getVersion(), 20704);
}

// The pairs stand on both sides of each limit: the gain converts below 1100, the chorus rate below
// 1400 and the output level below 1620. A program already at the target version is left alone.
INSTANTIATE_TEST_SUITE_P(
    Versions, ProgramUpgradeThresholds,
    testing::Values(UpgradeRow { 1099, true, true, true }, UpgradeRow { 1100, false, true, true },
                    UpgradeRow { 1399, false, true, true }, UpgradeRow { 1400, false, false, true },
                    UpgradeRow { 1500, false, false, true }, UpgradeRow { 1619, false, false, true },
                    UpgradeRow { 1620, false, false, false }, UpgradeRow { 20704, false, false, false }));

// The scale runs from -24 to +24 dB around twice the gain. A gain of 100 is about +46 dB and
// clamps to 1; 0.001 is about -54 dB and clamps to 0, as does zero, whose logarithm is minus
// infinity.
TEST(ProgramUpgradeTest, LinearGainEndsClampAndZeroIsSilence)
{
    EXPECT_FLOAT_EQ(BrevantProfilerAudioProcessor::levelFromLinearGain(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(BrevantProfilerAudioProcessor::levelFromLinearGain(100.0f), 1.0f);
    EXPECT_FLOAT_EQ(BrevantProfilerAudioProcessor::levelFromLinearGain(0.001f), 0.0f);
}

TEST(ProcessorHooksTest, ProfileReferenceNeedsExactlyOneBarUnlessAUserTracePlays)
{
    BrevantProfilerAudioProcessor processor;
    const auto valid = [&](const Variant& value)
    { return processor.validateProgramMetadata(StateIds::ProfileReference, value).ok; };
    EXPECT_TRUE(valid(Variant(String("QQ==|Qg=="))));
    EXPECT_TRUE(valid(Variant(String("|"))));
    EXPECT_FALSE(valid(Variant(String("QQ=="))));
    EXPECT_FALSE(valid(Variant(String("a|b|c"))));
    EXPECT_FALSE(valid(Variant(3)));
    EXPECT_EQ(processor.validateProgramMetadata(StateIds::ProfileReference, Variant(3)).message,
              String("ProfileReference is not valid"));
    // Only the reference has this rule; another key takes a number.
    EXPECT_TRUE(processor.validateProgramMetadata(StateIds::ProfileName, Variant(3)).ok);

    // Written straight into the program, so the validation under test plays no part in reaching
    // mode 3. The mode changes only when the program is applied, and after that even a number
    // passes as a reference.
    Ferrox::testing::setUpBanks(processor)->getCurrentProgramBank()->getCurrentProgram()->setMetadata(
        StateIds::AmpType, Variant(StateIds::TracerAmp));
    Ferrox::testing::setUpBanks(processor)->getCurrentProgramBank()->getCurrentProgram()->setMetadata(
        StateIds::ProfileReference, Variant(String("")));
    processor.applyCurrentProgram();
    ASSERT_EQ(processor.getAmpMode(), 3);
    EXPECT_TRUE(valid(Variant(3)));
}

TEST(ProcessorHooksTest, CompatibleParameterMapNamesAll201Parameters)
{
    BrevantProfilerAudioProcessor processor;
    auto* extensions = processor.getVST3ClientExtensions();
    ASSERT_NE(extensions, nullptr);
    // The same object comes back on each call, so the processor keeps it and the caller must not
    // delete it.
    EXPECT_EQ(processor.getVST3ClientExtensions(), extensions);
    EXPECT_TRUE(extensions->getCompatibleClasses().empty());
    EXPECT_TRUE(extensions->getPluginHasMainInput());
    const auto ids = extensions->getCompatibleParameterIds({});
    ASSERT_EQ(ids.size(), size_t(201));
    // The map is sorted and its keys are unique, so 201 entries from 0 to 200 leave no gap.
    EXPECT_EQ(ids.begin()->first, 0u);
    EXPECT_EQ(ids.rbegin()->first, 200u);
    EXPECT_EQ(ids.at(113), processor.getProgramTemplate().getParameterName(113).toJuceString());
}
} // namespace
