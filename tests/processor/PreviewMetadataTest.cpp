#include "processor/BrevantProfilerAudioProcessor.h"

#include "core/Base64.h"
#include "processor/ProcessorServices.h"

#include "models/NeuralTraceFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using Ferrox::String;
using Ferrox::Variant;

/** A processor whose tracing manager is a stand-in kept here, so the test drives the processor's callbacks the
    way the tracing manager does. */
class PreviewMetadataTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The factory has to be in place before the processor is constructed, since the
        // constructor is what calls it.
        ProcessorServices::setTracingManagerFactory(
            [this](const TracingManagerContext& context)
            {
                receivedTraceManager = &context.traceManager;
                receivedOnlineManager = &context.onlineManager;
                auto manager = std::make_unique<StandInTracingManager>(context.parameter, context.metadata);
                // Kept before ownership goes to the processor with the return.
                tracing = manager.get();
                return manager;
            });
        processor = std::make_unique<BrevantProfilerAudioProcessor>();
        // The factory is shared by all processors and the lambda holds this fixture's address, so
        // it is taken out before another test could build a processor with it.
        ProcessorServices::setTracingManagerFactory(nullptr);
        processor->setPlayConfigDetails(2, 2, 48000.0, 64);
        processor->prepareToPlay(48000.0, 64);
    }

    // Calls the callback the processor handed over in the context, so the value takes the same way
    // as one from a real manager.
    void forward(const char* key, const Variant& value) { tracing->metadata(String(key), value); }

    [[nodiscard]] juce::String player(const char* key) const
    {
        return processor->getSignalChain().previewPlayer.getMetadata(String(key)).toString().toJuceString();
    }

    // One silent block of 64 samples, about 1.3 ms at 48 kHz.
    void block()
    {
        juce::AudioBuffer<float> buffer(2, 64);
        buffer.clear();
        juce::MidiBuffer midi;
        processor->processBlock(buffer, midi);
    }

    static juce::String base64(const juce::String& text)
    {
        // The length is in UTF-8 bytes, not characters: "é" counts as two, and a character count
        // would cut the end off.
        const auto encoded = Ferrox::Base64::encode(text.toRawUTF8(), std::int64_t(text.getNumBytesAsUTF8()));
        return juce::String(encoded.get());
    }

    std::unique_ptr<BrevantProfilerAudioProcessor> processor;
    // Owned by the processor, so it is valid only as long as the processor lives.
    StandInTracingManager* tracing = nullptr;
    const NeuralTraceManager* receivedTraceManager = nullptr;
    const ProcessorOnlineManager* receivedOnlineManager = nullptr;
};

TEST_F(PreviewMetadataTest, FactoryReceivesTheProcessorsManagers)
{
    ASSERT_NE(tracing, nullptr);
    EXPECT_EQ(&processor->getTracingManager(), tracing);
    EXPECT_EQ(receivedTraceManager, &processor->getTraceManager());
    EXPECT_NE(receivedOnlineManager, nullptr);
}

// A key and value as the trace program sends them, and the key and text the player must then hold.
// The two keys can differ: "TraceData" arrives as "NamModelData".
struct TextRow
{
    const char* name;
    const char* key;
    const char* value;
    const char* playerKey;
    const char* expected;
};

class PreviewMetadataTableTest : public PreviewMetadataTest, public testing::WithParamInterface<TextRow>
{
};

TEST_P(PreviewMetadataTableTest, TranslatesIntoThePreviewPlayer)
{
    const auto& row = GetParam();
    forward(row.key, Variant(String(row.value)));
    EXPECT_EQ(player(row.playerKey), juce::String(row.expected));
}

// A model that is already JSON text passes unchanged; the stored form in base64 has its own test
// below. An empty model must reach the player too, as it is what removes one.
INSTANTIATE_TEST_SUITE_P(
    Rows, PreviewMetadataTableTest,
    testing::Values(
        TextRow { "JsonModelAsItIs", "TraceData", "{\"version\":\"0\"}", "NamModelData", "{\"version\":\"0\"}" },
        TextRow { "EmptyModel", "TraceData", "", "NamModelData", "" },
        TextRow { "AmpCabType", "TraceType", "Amp + Cab", "TraceType", "AmpCab" },
        TextRow { "StompAmpCabType", "TraceType", "Stomp + Amp + Cab", "TraceType", "StompAmpCab" },
        TextRow { "StompType", "TraceType", "Stomp", "TraceType", "Stomp" },
        TextRow { "Ts9StackIsOd808", "TonestackModel", "TonestackModelIbanezTS9", "TonestackModel", "MaxonOD808" },
        TextRow { "TripleCrownRenamed", "TonestackModel", "TonestackModelMesaTripleCrown", "TonestackModel",
                  "MesaBoogieTripleCrown" },
        TextRow { "LaterStacksKeepTheirId", "TonestackModel", "TonestackModelKlonCentaur", "TonestackModel",
                  "TonestackModelKlonCentaur" },
        TextRow { "GenericAmpIsJcm800", "TonestackModel", "TonestackModelGenericAmp", "TonestackModel",
                  "MarshallJCM800" },
        TextRow { "UnknownStackIsJcm800", "TonestackModel", "SomethingElse", "TonestackModel", "MarshallJCM800" },
        TextRow { "CompensationPassesOn", "CompensationSpectrum", "", "CompensationSpectrum", "" },
        TextRow { "ProcessedSpectrumPassesOn", "ProcessedTracerAudioFileSpectrum", "QUJD",
                  "ProcessedTracerAudioFileSpectrum", "QUJD" }),
    [](const testing::TestParamInfo<TextRow>& row) { return std::string(row.param.name); });

TEST_F(PreviewMetadataTest, StoredModelIsDecodedFromBase64)
{
    const auto model = juce::String::fromUTF8("{\"architecture\":\"WaveNet\",\"name\":\"Caf\xc3\xa9\"}");
    forward("TraceData", Variant(String(base64(model))));
    EXPECT_EQ(player("NamModelData"), model);
}

TEST_F(PreviewMetadataTest, MatchingTimesPassOnAsNumbers)
{
    // 0.25 and 0.75 are exact in binary, so they can be compared without a tolerance.
    forward("CabMatchingAudioFileStartTime", Variant(0.25));
    forward("CabMatchingAudioFileEndTime", Variant(0.75));
    EXPECT_DOUBLE_EQ(processor->getSignalChain().previewPlayer.getMetadata(String("CabMatchingAudioFileStartTime")).getDouble(), 0.25);
    EXPECT_DOUBLE_EQ(processor->getSignalChain().previewPlayer.getMetadata(String("CabMatchingAudioFileEndTime")).getDouble(), 0.75);
}

TEST_F(PreviewMetadataTest, OtherTypesAndKeysChangeNothing)
{
    // Gives the player a known type first, so that an ignored message shows as "Stomp" staying.
    forward("TraceType", Variant(String("Stomp")));
    forward("TraceType", Variant(String("Merged Amp")));
    // This is the player's own spelling. The trace program writes "Stomp + Amp", and only that
    // form is accepted.
    forward("TraceType", Variant(String("StompAmp")));
    EXPECT_EQ(player("TraceType"), "Stomp");

    // Player keys that the trace program does not own stay the processor's.
    const juce::String scaling = player("InputLevelScalingFactor");
    forward("InputLevelScalingFactor", Variant(4.0));
    // The model reaches this player key only when sent as "TraceData"; sent under the player's
    // name it is ignored.
    forward("NamModelData", Variant(String("{}")));
    forward("Notes", Variant(String("text")));
    EXPECT_EQ(player("InputLevelScalingFactor"), scaling);
    EXPECT_EQ(player("NamModelData"), "");
    EXPECT_NE(player("Notes"), "text");
}

TEST_F(PreviewMetadataTest, NewModelStackOrCompensationFadeThePlayer)
{
    // The preview plays a model, so the player is active and runs (and ends its fades) in every block.
    tracing->setPreviewRequested(true);
    processor->setTracerPreviewSuspended(false);
    ASSERT_TRUE(processor->isPreviewActive());
    // Runs blocks (at least one, which hands pending fades over) until the player is active again.
    const auto waitUntilActive = [this]
    {
        block();
        // 400 blocks of 64 samples are about 533 ms at 48 kHz, well beyond a fade of 150 ms, and
        // the limit keeps a player that stays muted from hanging the test.
        for (int i = 0; i < 400 && processor->getSignalChain().previewPlayer.getProcessingState() != Ferrox::AudioProcessor::Active;
             ++i)
            block();
        return processor->getSignalChain().previewPlayer.getProcessingState() == Ferrox::AudioProcessor::Active;
    };
    // Loads a first model and lets its fade end, so that the changes below meet a player that is
    // running.
    forward("TraceData", Variant(String(Ferrox::test::smallModelText(1))));
    ASSERT_TRUE(waitUntilActive());

    // The processed spectrum and the trace type are passed on without a fade, so the player stays
    // active in the next block.
    forward("ProcessedTracerAudioFileSpectrum", Variant(String("QUJD")));
    forward("TraceType", Variant(String("Amp")));
    block();
    EXPECT_EQ(processor->getSignalChain().previewPlayer.getProcessingState(), Ferrox::AudioProcessor::Active);

    const std::pair<const char*, std::string> changes[] = { { "TraceData", Ferrox::test::smallModelText(2) },
                                                            { "TonestackModel", "TonestackModelVoxAC30" },
                                                            { "CompensationSpectrum", "" } };
    for (const auto& [key, value] : changes)
    {
        // Waits out the fade of the change before. Otherwise a player still muting from that one
        // would pass the check for this one.
        ASSERT_TRUE(waitUntilActive()) << key;
        forward(key, Variant(String(value)));
        // 150 ms is well over one block of 64 samples: the player is still muted after the next block.
        block();
        EXPECT_EQ(processor->getSignalChain().previewPlayer.getProcessingState(), Ferrox::AudioProcessor::Muting) << key;
    }
}

} // namespace
