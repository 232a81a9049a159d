#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

/** What a plug-in host gives the processor in the standalone application: the processor itself, the audio
    and MIDI devices, the player that feeds it, the input mute against a feedback loop, and the device setup
    and processor state kept in the settings file.

    Construction, destruction, the settings dialog and the mute value belong to the message thread; the
    device callbacks run on the device's audio thread and touch only the silent input buffer, the player and
    a lock-free copy of the mute value.
*/
class StandalonePluginHolder : public juce::AudioIODeviceCallback,
                               private juce::Timer,
                               private juce::Value::Listener
{
public:
    /** One channel configuration of the processor: numbers of inputs and outputs. */
    struct PluginInOuts
    {
        short numIns;
        short numOuts;
    };

    /** Makes the processor; by default the deliverable's createPluginFilter. Called with the wrapper type set to
        Standalone. */
    using ProcessorFactory = std::function<juce::AudioProcessor*()>;

    /** Creates the processor, restores the device setup, the mute value and the processor state from the settings
        (which may be null), starts the audio and installs the opener of the audio settings dialog
        (AudioSettingsDialogSeam). The channel configurations are sorted by inputs, then outputs;
        the first one sets the channel counts. @messageThread */
    StandalonePluginHolder(juce::PropertySet* settingsToUse, bool takeOwnershipOfSettings,
                           const juce::String& preferredDefaultDeviceName,
                           const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions,
                           const juce::Array<PluginInOuts>& channels, bool shouldAutoOpenMidiDevices,
                           ProcessorFactory factory = {});

    /** Removes the dialog opener, stops the audio, deletes the processor and stores the device setup and mute
        value. @messageThread */
    ~StandalonePluginHolder() override;

    StandalonePluginHolder(const StandalonePluginHolder&) = delete;
    StandalonePluginHolder& operator=(const StandalonePluginHolder&) = delete;

    /** Creates the processor (replacing any earlier one), at 44.1 kHz and 512 samples, main buses only. */
    virtual void createPlugin();
    /** Detaches the processor from the player and deletes it. */
    virtual void deletePlugin();

    /** Opens the "Audio/MIDI Settings" dialog asynchronously (500 x 550, not resizable). @messageThread */
    void showAudioSettingsDialog();

    /** Detaches the processor from the player; audio callbacks then output silence. */
    void stopPlaying();
    /** Hands the processor to the player. */
    void startPlaying();

    /** Stores the processor's state as Base64 text under "filterState" (when there are settings and a
        processor). */
    void savePluginState();

    [[nodiscard]] juce::AudioProcessor* getProcessor() const noexcept { return processor.get(); }
    [[nodiscard]] juce::AudioDeviceManager& getDeviceManager() noexcept { return deviceManager; }
    [[nodiscard]] juce::PropertySet* getSettings() const noexcept { return settings.get(); }
    [[nodiscard]] const juce::Array<PluginInOuts>& getChannelConfigurations() const noexcept
    {
        return channelConfiguration;
    }
    /** True when the first configuration has both inputs and outputs. */
    [[nodiscard]] bool getProcessorHasPotentialFeedbackLoop() const noexcept
    {
        return processorHasPotentialFeedbackLoop;
    }
    /** "Mute audio input", a bool; the settings dialog's toggle refers to it. */
    [[nodiscard]] juce::Value& getMuteInputValue() noexcept { return shouldMuteInput; }
    /** Whether the last construction restored a stored "filterState": a framework processor's own answer, any
        other processor's when it took the chunk without throwing. */
    [[nodiscard]] bool wasStateRestored() const noexcept { return stateRestored; }

    // juce::AudioIODeviceCallback. @realtime (the callbacks run on the device's audio thread)
    void audioDeviceIOCallbackWithContext(const float* const* inputChannelData, int numInputChannels,
                                          float* const* outputChannelData, int numOutputChannels, int numSamples,
                                          const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart(juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;

    /** Most output channels a muted callback can feed; wider devices get silence while muted. */
    static constexpr int maxMutedOutputChannels = 64;

    class SettingsComponent;

private:
    void timerCallback() override;
    void valueChanged(juce::Value& value) override;

    void setupAudioDevices(bool enableAudioInput, const juce::String& preferredDefaultDeviceName,
                           const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions);
    void reloadAudioDeviceState(bool enableAudioInput, const juce::String& preferredDefaultDeviceName,
                                const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions);
    void reloadPluginState();
    void shutDownAudioDevices();
    [[nodiscard]] int getNumInputChannels() const;
    [[nodiscard]] int getNumOutputChannels() const;

    juce::OptionalScopedPointer<juce::PropertySet> settings;
    std::unique_ptr<juce::AudioProcessor> processor;
    juce::AudioDeviceManager deviceManager;
    juce::AudioProcessorPlayer player { false };
    juce::Array<PluginInOuts> channelConfiguration;
    bool processorHasPotentialFeedbackLoop = true;
    juce::Value shouldMuteInput;
    std::atomic<bool> muteInput { true };
    juce::AudioBuffer<float> emptyBuffer;
    bool emptyBufferIsClear = false;
    std::array<float*, maxMutedOutputChannels> chunkOutputs {};
    bool autoOpenMidiDevices;
    std::unique_ptr<juce::AudioDeviceManager::AudioDeviceSetup> options;
    ProcessorFactory processorFactory;
    bool stateRestored = false;

    JUCE_LEAK_DETECTOR(StandalonePluginHolder)
};
