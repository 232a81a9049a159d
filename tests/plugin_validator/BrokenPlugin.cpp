// A small effect that behaves, unless the environment variable BREVANT_BROKEN_PLUGIN_MODE picks one fault:
//   "state"   setStateInformation ignores the chunk
//   "nan"     every output sample is NaN
//   "alloc"   processBlock allocates
//   "absurd"  the output is a constant of 1000
//   "tail"    the tail length grows with every block
// The validator's tests load it once per mode and expect the matching check to fail.
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
class BrokenPlugin : public juce::AudioProcessor
{
public:
    BrokenPlugin()
        : juce::AudioProcessor(BusesProperties()
                                   .withInput("Input", juce::AudioChannelSet::stereo())
                                   .withOutput("Output", juce::AudioChannelSet::stereo()))
        , mode(juce::SystemStats::getEnvironmentVariable("BREVANT_BROKEN_PLUGIN_MODE", {}))
    {
        // Continuous ranges: a snapping interval would make restored values differ from the ones a host set.
        const juce::NormalisableRange<float> range(0.0f, 1.0f);
        addParameter(gain = new juce::AudioParameterFloat(juce::ParameterID("gain", 1), "Gain", range, 0.5f));
        addParameter(mix = new juce::AudioParameterFloat(juce::ParameterID("mix", 1), "Mix", range, 1.0f));
    }

    const juce::String getName() const override { return "Broken Test Plugin"; }

    bool isBusesLayoutSupported(const BusesLayout& layouts) const override
    {
        const auto in = layouts.getMainInputChannelSet();
        const auto out = layouts.getMainOutputChannelSet();
        return (in == juce::AudioChannelSet::mono() || in == juce::AudioChannelSet::stereo())
               && (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo())
               && in.size() <= out.size();
    }

    void prepareToPlay(double, int) override {}
    void releaseResources() override {}

    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        const auto g = gain->get() * 2.0f * mix->get();
        buffer.applyGain(g * 0.5f);

        if (mode == "nan")
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                juce::FloatVectorOperations::fill(buffer.getWritePointer(ch),
                                                  std::numeric_limits<float>::quiet_NaN(), buffer.getNumSamples());
        else if (mode == "absurd")
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                juce::FloatVectorOperations::fill(buffer.getWritePointer(ch), 1000.0f, buffer.getNumSamples());
        else if (mode == "alloc")
            scratch = std::make_unique<std::vector<float>>(size_t(buffer.getNumSamples()), 0.0f);
        else if (mode == "tail")
            blocks.fetch_add(1);
    }

    double getTailLengthSeconds() const override { return 0.1 + 0.001 * double(blocks.load()); }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return new juce::GenericAudioProcessorEditor(*this); }
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return "Default"; }
    void changeProgramName(int, const juce::String&) override {}

    void getStateInformation(juce::MemoryBlock& data) override
    {
        juce::XmlElement state("BrokenTestState");
        state.setAttribute("gain", double(gain->get()));
        state.setAttribute("mix", double(mix->get()));
        copyXmlToBinary(state, data);
    }

    void setStateInformation(const void* data, int size) override
    {
        if (mode == "state")
            return;
        if (const auto state = getXmlFromBinary(data, size))
        {
            *gain = float(state->getDoubleAttribute("gain", gain->get()));
            *mix = float(state->getDoubleAttribute("mix", mix->get()));
        }
    }

private:
    const juce::String mode;
    juce::AudioParameterFloat* gain = nullptr;
    juce::AudioParameterFloat* mix = nullptr;
    std::unique_ptr<std::vector<float>> scratch;
    std::atomic<int> blocks { 0 };
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new BrokenPlugin();
}
