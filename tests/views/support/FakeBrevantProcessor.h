#pragma once

#include "framework/AudioApplication.h"
#include "framework/Program.h"
#include "processor/BrevantProcessorInterface.h"
#include "processor/BrowserSettingsState.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace Ferrox::test
{
/** A stand-in for the product's processor in view tests: the 201 host parameters with the processor's names and
    defaults, program and session metadata, settable trace slots, levels, amp mode and a real tuner element; MIDI
    learn requests are recorded instead of arming a learn. It processes nothing. Message thread only. */
class FakeBrevantProcessor : public juce_ext::AudioApplication, public BrevantProcessorInterface
{
public:
    static constexpr int numHostParameters = 201;

    struct LoadedTrace
    {
        juce::String bank, program;
        int slot;
    };

    FakeBrevantProcessor();
    ~FakeBrevantProcessor() override;

    /** The processor's name and default of a host parameter ("" and 0 outside 0..200). */
    [[nodiscard]] static const char* hostParameterName(int index);
    [[nodiscard]] static float hostParameterDefault(int index);

    /** Moves a host parameter as the host would (automation). */
    void setHostParameter(int index, float normalisedValue);
    [[nodiscard]] float hostParameter(int index) const;

    /** Puts a program into a trace slot (null empties it). */
    void setTraceSlotProgram(const juce::String& slotKey, std::unique_ptr<Program> program);

    // AudioApplication
    AudioApplicationDescriptor* getApplicationDescriptor() override;
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    void processAudio(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    void midiLearnRequested(const MidiLearnRequest& request) override;

    // BrevantProcessorInterface
    juce_ext::AudioApplication& getAudioApplication() override { return *this; }
    MidiLearnListener& getMidiLearnListener() override { return *this; }
    MidiLearnHandler* getMidiLearnHandler() override { return juce_ext::AudioApplication::getMidiLearnHandler(); }
    GuitarTuner& getGuitarTuner() override;
    BrevantProfilesManager& getProfilesManager() override { std::abort(); }
    NeuralTraceManager& getTraceManager() override { std::abort(); }
    int getAmpMode() const override { return ampMode; }
    bool isTracerAmpSelected() const override;
    bool ampTraceIncludesAmp() const override;
    const Program* getTraceSlotProgram(const juce::String& slotKey) const override;
    void loadTraceIntoSlot(const juce::String& bankName, const juce::String& programName, int slot) override;
    void setTracerPreviewSuspended(bool suspended) override { previewSuspended = suspended; }
    bool isTracerPreviewPlaying() const override { return previewPlaying; }
    int rememberViewBeforeTuner(int currentDeviceView) override;
    int getInputChannelCount() const override { return inputChannels; }
    float getSignalLevel(SignalLevel which) const override { return levels[(size_t)which]; }
    float getRawInputPeak() const override { return rawInputPeak; }
    void resetRawInputPeak() override { rawInputPeak = 0.0f; }
    ProgrammableComponent* getTremoloEngine(int index) override
    {
        return index >= 0 && index < (int)tremoloEngines.size() ? tremoloEngines[(size_t)index] : nullptr;
    }

    BrowserSettingsState& getBrowserSettings() override { return browserSettings; }
    /** Records the rate and, standing in for the processor's next block, sets it in the engines at once. */
    float tapTremoloRate(float rateHz, bool digitalModel) override;

    int ampMode = 0;
    BrowserSettingsState browserSettings;
    bool previewSuspended = false;
    bool previewPlaying = false;
    int inputChannels = 2;
    std::array<float, 4> levels {};
    float rawInputPeak = 0.0f;
    int viewBeforeTuner = 1;
    std::vector<MidiLearnRequest> learnRequests;
    std::vector<LoadedTrace> loadedTraces;
    std::vector<float> tappedTremoloRates;
    /** The engines getTremoloEngine() answers (not owned; null: none). */
    std::array<ProgrammableComponent*, 3> tremoloEngines {};

private:
    std::unique_ptr<GuitarTuner> tuner;
    std::map<juce::String, std::unique_ptr<Program>> traceSlots;
};
} // namespace Ferrox::test
