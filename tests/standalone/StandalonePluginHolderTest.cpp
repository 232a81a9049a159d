/*
 * Exercises StandalonePluginHolder without audio hardware. A recording processor is injected
 * through the holder's factory, and a fake device supplies only the format, while the tests call
 * the audio callbacks by hand and read back what the processor saw. Holders made in one test share
 * one settings file, so destroying one and making another plays the part of quitting and
 * restarting. The last test leaves the factory empty to use the real processor's state.
 */
#include "standalone/StandalonePluginHolder.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
/** Copies its input to its output and remembers the loudest input sample and the longest block it saw. */
class PassThroughProcessor : public juce::AudioProcessor
{
public:
    PassThroughProcessor()
        : juce::AudioProcessor(BusesProperties()
                                   .withInput("Input", juce::AudioChannelSet::stereo())
                                   .withOutput("Output", juce::AudioChannelSet::stereo()))
    {
    }

    const juce::String getName() const override { return "PassThrough"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    // Input and output share the buffer, so leaving the samples untouched is what passes them
    // through.
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            inputPeak = std::max(inputPeak, buffer.getMagnitude(ch, 0, buffer.getNumSamples()));
        longestBlock = std::max(longestBlock, buffer.getNumSamples());
    }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    // A fixed, non-empty state gives savePluginState something to store. Restoring ignores the
    // bytes and only counts the call.
    void getStateInformation(juce::MemoryBlock& data) override { data.append("pass", 4); }
    void setStateInformation(const void*, int) override { ++numRestores; }

    // Both maxima cover the processor's whole life and are never reset, so a test that expects
    // silence must run its muted callback before any unmuted one.
    float inputPeak = 0.0f;
    int longestBlock = 0;
    int numRestores = 0;
};

/** A device that reports a fixed buffer size and channel counts and never runs by itself. */
class FakeDevice : public juce::AudioIODevice
{
public:
    FakeDevice(int inputs, int outputs, int bufferSize)
        : juce::AudioIODevice("Fake", "Fake")
        , numInputs(inputs)
        , numOutputs(outputs)
        , blockSize(bufferSize)
    {
    }
    juce::StringArray getOutputChannelNames() override { return {}; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { 48000.0 }; }
    // The only size on offer is the one the device was built with, so the holder sees a single
    // consistent block size wherever it asks.
    juce::Array<int> getAvailableBufferSizes() override { return { blockSize }; }
    int getDefaultBufferSize() override { return blockSize; }
    juce::String open(const juce::BigInteger&, const juce::BigInteger&, double, int) override { return {}; }
    void close() override {}
    bool isOpen() override { return true; }
    // The callback is dropped: no audio thread exists, and blocks arrive only when a test calls
    // the holder itself.
    void start(juce::AudioIODeviceCallback*) override {}
    void stop() override {}
    bool isPlaying() override { return true; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return blockSize; }
    double getCurrentSampleRate() override { return 48000.0; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return bits(numOutputs); }
    juce::BigInteger getActiveInputChannels() const override { return bits(numInputs); }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    // Marks the first n channels as active: 2 sets bits 0 and 1, and 0 gives an empty set.
    static juce::BigInteger bits(int n)
    {
        juce::BigInteger b;
        b.setRange(0, n, true);
        return b;
    }
    int numInputs, numOutputs, blockSize;
};

// Listed with the most channels first, the reverse of the sorted order, so the sorting test fails
// if the holder keeps the order it was given.
juce::Array<StandalonePluginHolder::PluginInOuts> productConfigurations()
{
    juce::Array<StandalonePluginHolder::PluginInOuts> channels;
    channels.add({ 2, 2 });
    channels.add({ 1, 2 });
    channels.add({ 1, 1 });
    return channels;
}

class StandalonePluginHolderTest : public ::testing::Test
{
protected:
    StandalonePluginHolderTest()
        : settings(juce::File(folder.child("test.settings")), juce::PropertiesFile::Options())
    {
    }

    // With false the factory stays empty and the holder makes the real processor. Successive
    // holders get the same settings, so each one finds what the earlier ones stored.
    std::unique_ptr<StandalonePluginHolder> makeHolder(bool withPassThrough = true)
    {
        StandalonePluginHolder::ProcessorFactory factory;
        if (withPassThrough)
            factory = [] { return new PassThroughProcessor(); };
        return std::make_unique<StandalonePluginHolder>(&settings, false, juce::String(), nullptr,
                                                        productConfigurations(), false, factory);
    }

    /** Runs one callback of numSamples with inputs at 1.0 through a holder started on a fake device. */
    static std::vector<float> runCallback(StandalonePluginHolder& holder, FakeDevice& device, int numSamples)
    {
        // Closes any device the holder opened by itself, so that no real audio thread calls it
        // while the test does.
        holder.getDeviceManager().closeAudioDevice();
        holder.audioDeviceAboutToStart(&device);
        std::vector<float> input(size_t(numSamples), 1.0f);
        // Filled with -1 so that a sample the holder never wrote cannot pass for silence or for
        // the input.
        std::vector<float> output(size_t(numSamples), -1.0f);
        const float* inputs[] = { input.data() };
        float* outputs[] = { output.data() };
        holder.audioDeviceIOCallbackWithContext(inputs, 1, outputs, 1, numSamples, {});
        // Pairs with audioDeviceAboutToStart, so the same holder can go through this helper again,
        // as the mute test does.
        holder.audioDeviceStopped();
        return output;
    }

    // Must stay ahead of settings, whose file path comes from it during construction.
    Ferrox::test::TemporaryFolder folder;
    juce::PropertiesFile settings;
};

TEST_F(StandalonePluginHolderTest, SortsConfigurationsByInputsThenOutputs)
{
    auto holder = makeHolder();
    const auto& channels = holder->getChannelConfigurations();
    ASSERT_EQ(channels.size(), 3);
    // The casts give both pairs the same int type, so they can be compared directly.
    EXPECT_EQ(std::pair(int(channels[0].numIns), int(channels[0].numOuts)), std::pair(1, 1));
    EXPECT_EQ(std::pair(int(channels[1].numIns), int(channels[1].numOuts)), std::pair(1, 2));
    EXPECT_EQ(std::pair(int(channels[2].numIns), int(channels[2].numOuts)), std::pair(2, 2));
    EXPECT_TRUE(holder->getProcessorHasPotentialFeedbackLoop());
    EXPECT_TRUE(bool(holder->getMuteInputValue().getValue())) << "a first run starts muted";
}

TEST_F(StandalonePluginHolderTest, MutedCallbacksFeedSilenceAndUnmutedOnesTheInput)
{
    auto holder = makeHolder();
    auto* processor = dynamic_cast<PassThroughProcessor*>(holder->getProcessor());
    ASSERT_NE(processor, nullptr);
    FakeDevice device(1, 1, 64);

    const auto muted = runCallback(*holder, device, 64);
    // The input was 1.0 throughout, so a peak of zero shows that the mute acts before the
    // processor and not just on the output.
    EXPECT_EQ(processor->inputPeak, 0.0f);
    EXPECT_TRUE(std::all_of(muted.begin(), muted.end(), [](float s) { return s == 0.0f; }));

    holder->getMuteInputValue().setValue(false);
    // A value's listeners hear of a change through the message loop.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    const auto unmuted = runCallback(*holder, device, 64);
    EXPECT_EQ(processor->inputPeak, 1.0f);
    // One sample inside the block is enough here, since the input is constant; it would be -1 if
    // the output had not been written.
    EXPECT_EQ(unmuted[10], 1.0f);
}

TEST_F(StandalonePluginHolderTest, MutedCallbackLongerThanTheStartBufferRunsInChunks)
{
    auto holder = makeHolder();
    auto* processor = dynamic_cast<PassThroughProcessor*>(holder->getProcessor());
    FakeDevice device(1, 1, 64);

    // 200 samples against a silent buffer of 64: chunks of 64, 64, 64 and 8, never a read past its end.
    const auto output = runCallback(*holder, device, 200);
    EXPECT_EQ(processor->inputPeak, 0.0f);
    // 64 is the size announced when the device started. A block of 200 here would mean that the
    // callback was passed on whole.
    EXPECT_LE(processor->longestBlock, 64);
    // Covers all 200 samples, so a skipped chunk, such as the last 8, would show up as -1.
    EXPECT_TRUE(std::all_of(output.begin(), output.end(), [](float s) { return s == 0.0f; }));
}

TEST_F(StandalonePluginHolderTest, StoresMuteAndDeviceStateAndRestoresTheMute)
{
    {
        // The inner scope destroys the holder before the settings are read, so anything it stores
        // on its way out is included.
        auto holder = makeHolder();
        holder->getMuteInputValue().setValue(false);
    }
    // The fallback is true, so a missing key fails the test instead of looking like a stored
    // false.
    EXPECT_FALSE(settings.getBoolValue("shouldMuteInput", true));
    EXPECT_TRUE(settings.containsKey("audioSetup"));
    EXPECT_FALSE(settings.containsKey("filterState")) << "the state is stored only by the quit question";

    auto holder = makeHolder();
    EXPECT_FALSE(bool(holder->getMuteInputValue().getValue()));
}

TEST_F(StandalonePluginHolderTest, SavedStateIsHandedToTheNextProcessor)
{
    // This holder is gone at the end of the statement; its state can reach the next one only
    // through the settings.
    makeHolder()->savePluginState();
    EXPECT_TRUE(settings.containsKey("filterState"));

    auto holder = makeHolder();
    EXPECT_TRUE(holder->wasStateRestored());
    // Exactly one restore: the stored state is neither skipped nor applied twice.
    EXPECT_EQ(dynamic_cast<PassThroughProcessor*>(holder->getProcessor())->numRestores, 1);
}

// The real processor: a stored chunk that is not Base64, or that does not parse, leaves the constructed state.
TEST_F(StandalonePluginHolderTest, UnusableFilterStateLeavesTheConstructedState)
{
    juce::MemoryBlock constructed;
    makeHolder(false)->getProcessor()->getStateInformation(constructed);
    // Compares parameters by value, in the processor's own order, so a chunk that was applied only
    // in part shows up as a difference.
    const auto parameterValues = [](juce::AudioProcessor& p)
    {
        std::vector<float> values;
        for (auto* parameter : p.getParameters())
            values.push_back(parameter->getValue());
        return values;
    };
    std::vector<float> constructedValues;
    {
        auto fresh = makeHolder(false);
        constructedValues = parameterValues(*fresh->getProcessor());
    }

    // The array ends in a terminating zero, which the sizeof - 1 below leaves out of the chunk.
    const char garbage[] = "not a chunk at all \xff\xfe {";
    // The last two entries are valid Base64 and so get past decoding: one holds arbitrary bytes,
    // the other the first half of a genuine state.
    for (const auto& stored : { juce::String("%%% not base64 %%%"), juce::String(),
                                juce::MemoryBlock(garbage, sizeof(garbage) - 1).toBase64Encoding(),
                                juce::MemoryBlock(constructed.getData(), constructed.getSize() / 2).toBase64Encoding() })
    {
        SCOPED_TRACE(stored.substring(0, 40).toStdString());
        settings.setValue("filterState", stored);
        // Each case needs a new holder, because the stored state is taken up while the holder is
        // being made.
        auto holder = makeHolder(false);
        EXPECT_EQ(parameterValues(*holder->getProcessor()), constructedValues);
        EXPECT_FALSE(holder->wasStateRestored()) << "the processor refused the chunk";
    }

    // The counterpart to the loop: the same state stored whole is accepted, so the refusals above
    // come from the damage and not from a holder that refuses every chunk.
    settings.setValue("filterState", constructed.toBase64Encoding());
    EXPECT_TRUE(makeHolder(false)->wasStateRestored());
}

} // namespace
