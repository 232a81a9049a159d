/*
 * Runs a processor on the machine's audio and MIDI devices without a plug-in host. The device
 * manager calls this object, which passes each block to the player, and the player runs the
 * processor; while the input is muted, silent buffers take the place of the device's input. The
 * mute lives twice: as a Value for the message thread and its views, and as an atomic copy for the
 * audio callback. Construction creates the processor, opens the devices, restores the saved state
 * and only then hands the processor to the player.
 */
#include "standalone/StandalonePluginHolder.h"

#include "framework/AudioApplication.h"
#include "views/programs/AudioSettingsDialogSeam.h"

#include <algorithm>
#include <limits>

// Each JUCE plug-in defines this function to return a new processor; it serves when the caller
// passes no factory.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

//==============================================================================
/** The content of the "Audio/MIDI Settings" dialog: the device selector and, when the processor could feed its
    output back into its input, the "Mute audio input" toggle. */
class StandalonePluginHolder::SettingsComponent : public juce::Component
{
public:
    SettingsComponent(StandalonePluginHolder& holderToUse, juce::AudioDeviceManager& deviceManagerToUse,
                      int minInputChannels, int maxInputChannels, int minOutputChannels, int maxOutputChannels)
        : holder(holderToUse)
        , deviceSelector(deviceManagerToUse, minInputChannels, maxInputChannels, minOutputChannels,
                         maxOutputChannels, holderToUse.getProcessor()->acceptsMidi(),
                         holderToUse.getProcessor()->producesMidi(), false, false)
        , shouldMuteLabel("Feedback Loop:", "Feedback Loop:")
        , shouldMuteButton("Mute audio input")
    {
        setOpaque(true);
        shouldMuteButton.setClickingTogglesState(true);
        // Shares the holder's value rather than copying it, so a click reaches the holder's
        // valueChanged(), and a change made elsewhere shows on the toggle.
        shouldMuteButton.getToggleStateValue().referTo(holder.getMuteInputValue());
        addAndMakeVisible(deviceSelector);

        if (holder.getProcessorHasPotentialFeedbackLoop())
        {
            addAndMakeVisible(shouldMuteButton);
            addAndMakeVisible(shouldMuteLabel);
            // An attached label follows its button on the left, which is why resized() sets no
            // bounds for it.
            shouldMuteLabel.attachToComponent(&shouldMuteButton, true);
        }
    }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
    }

    void resized() override
    {
        auto r = getLocalBounds();
        const auto itemHeight = deviceSelector.getItemHeight();

        // The toggle takes one and a half item heights from the top. With items of 24 pixels it
        // lies from y 12 to 36 and the selector starts at 36.
        if (holder.getProcessorHasPotentialFeedbackLoop())
        {
            auto top = r.removeFromTop(itemHeight);
            juce::ignoreUnused(top);
            shouldMuteButton.setBounds(int(0.35 * getWidth()), itemHeight / 2, int(0.6 * getWidth()), itemHeight);
            r.removeFromTop(itemHeight / 2);
        }

        deviceSelector.setBounds(r);
    }

private:
    StandalonePluginHolder& holder;
    juce::AudioDeviceSelectorComponent deviceSelector;
    juce::Label shouldMuteLabel;
    juce::ToggleButton shouldMuteButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SettingsComponent)
};

//==============================================================================
StandalonePluginHolder::StandalonePluginHolder(juce::PropertySet* settingsToUse, bool takeOwnershipOfSettings,
                                               const juce::String& preferredDefaultDeviceName,
                                               const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions,
                                               const juce::Array<PluginInOuts>& channels,
                                               bool shouldAutoOpenMidiDevices, ProcessorFactory factory)
    : settings(settingsToUse, takeOwnershipOfSettings)
    , channelConfiguration(channels)
    , autoOpenMidiDevices(shouldAutoOpenMidiDevices)
    , processorFactory(factory ? std::move(factory) : ProcessorFactory([] { return createPluginFilter(); }))
{
    // Muted until reloadAudioDeviceState() reads a stored choice; without settings it stays that
    // way.
    shouldMuteInput.setValue(true);
    shouldMuteInput.addListener(this);

    // The channel getters and the settings dialog read the first entry, so the order decides which
    // configuration counts: { 2, 2 }, { 1, 2 }, { 1, 1 } becomes { 1, 1 }, { 1, 2 }, { 2, 2 }, and
    // one input and one output are used.
    std::sort(channelConfiguration.begin(), channelConfiguration.end(),
              [](const PluginInOuts& a, const PluginInOuts& b)
              { return a.numIns != b.numIns ? a.numIns < b.numIns : a.numOuts < b.numOuts; });

    // Comes before the devices are opened, because without a channel configuration the channel
    // counts are the processor's.
    createPlugin();

    if (preferredSetupOptions != nullptr)
        options = std::make_unique<juce::AudioDeviceManager::AudioDeviceSetup>(*preferredSetupOptions);

    // The processor always wants its input: the mute, not a closed input, guards against feedback.
    setupAudioDevices(true, preferredDefaultDeviceName, options.get());
    // The player holds no processor until startPlaying(), so the state is restored before any
    // block can reach the processor, even though the device may already be running.
    reloadPluginState();
    startPlaying();

    if (autoOpenMidiDevices)
        startTimer(500);

    // The sidebar's "Audio & MIDI" reaches this holder's dialog while it lives.
    AudioSettingsDialogSeam::setOpener(
        [this]
        {
            showAudioSettingsDialog();
            return processor != nullptr;
        });
}

StandalonePluginHolder::~StandalonePluginHolder()
{
    // The opener captured this, so it is withdrawn before anything it uses goes away.
    AudioSettingsDialogSeam::setOpener({});
    stopTimer();
    // Taking the processor out of the player first lets it be deleted while the device callback is
    // still registered; the callback is removed in the next step.
    deletePlugin();
    shutDownAudioDevices();
    shouldMuteInput.removeListener(this);
}

//==============================================================================
void StandalonePluginHolder::createPlugin()
{
    // The processor reads its wrapper type while it is constructed (the views offer the Standalone's own controls).
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Standalone;
    // The type applies to processors constructed from here on, so it is set just before the
    // factory runs and put back right after it.
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Standalone);
    std::unique_ptr<juce::AudioProcessor> created(processorFactory());
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Undefined;

    // The player must let go of a previous processor before the assignment below deletes it.
    stopPlaying();
    processor = std::move(created);
    jassert(processor != nullptr);

    // Leaves the main input and output, the two buses whose channels are counted here.
    processor->disableNonMainBuses();
    // Provisional values; the player prepares the processor with the device's own rate and block
    // size.
    processor->setRateAndBufferSizeDetails(44100.0, 512);

    // Needs the new processor in place, since the counts may come from it. An instrument with no
    // input has no loop, and so gets neither the mute toggle nor the bar.
    processorHasPotentialFeedbackLoop = getNumInputChannels() > 0 && getNumOutputChannels() > 0;
}

void StandalonePluginHolder::deletePlugin()
{
    // The player must drop its pointer before the processor is deleted.
    stopPlaying();
    processor = nullptr;
}

int StandalonePluginHolder::getNumInputChannels() const
{
    // A given configuration wins over the processor's own main bus.
    if (!channelConfiguration.isEmpty())
        return channelConfiguration.getReference(0).numIns;
    if (processor == nullptr)
        return 0;
    return processor->getMainBusNumInputChannels();
}

int StandalonePluginHolder::getNumOutputChannels() const
{
    if (!channelConfiguration.isEmpty())
        return channelConfiguration.getReference(0).numOuts;
    if (processor == nullptr)
        return 0;
    return processor->getMainBusNumOutputChannels();
}

void StandalonePluginHolder::startPlaying()
{
    // If the device is already running, the player prepares the processor during this call.
    player.setProcessor(processor.get());
}

void StandalonePluginHolder::stopPlaying()
{
    player.setProcessor(nullptr);
}

//==============================================================================
void StandalonePluginHolder::setupAudioDevices(bool enableAudioInput, const juce::String& preferredDefaultDeviceName,
                                               const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions)
{
    // Both callbacks are registered before the devices open. The empty identifier subscribes the
    // player to every enabled MIDI input.
    deviceManager.addAudioCallback(this);
    deviceManager.addMidiInputDeviceCallback({}, &player);
    reloadAudioDeviceState(enableAudioInput, preferredDefaultDeviceName, preferredSetupOptions);
}

void StandalonePluginHolder::reloadAudioDeviceState(
    bool enableAudioInput, const juce::String& preferredDefaultDeviceName,
    const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions)
{
    std::unique_ptr<juce::XmlElement> savedState;

    if (settings != nullptr)
    {
        // Null when nothing is stored; the device manager then chooses by the preferred setup or
        // the default device.
        savedState = settings->getXmlValue("audioSetup");
        shouldMuteInput.setValue(settings->getBoolValue("shouldMuteInput", true));
        // Value listeners are called later, on the message loop, so the atomic is also written
        // directly here; otherwise the device opened below could start with the old mute setting.
        muteInput.store(bool(shouldMuteInput.getValue()), std::memory_order_relaxed);
    }

    // The device manager falls back to the default device; its error text is not shown.
    const auto error = deviceManager.initialise(enableAudioInput ? getNumInputChannels() : 0, getNumOutputChannels(),
                                                savedState.get(), true, preferredDefaultDeviceName,
                                                preferredSetupOptions);
    juce::ignoreUnused(error);
}

void StandalonePluginHolder::reloadPluginState()
{
    // Stays false as well when there is nothing to restore or the stored text does not decode.
    stateRestored = false;
    if (settings == nullptr || processor == nullptr)
        return;

    juce::MemoryBlock data;
    if (!data.fromBase64Encoding(settings->getValue("filterState")) || data.getSize() == 0)
        return;

    // A chunk the processor cannot take must not leave it half restored: put the constructed state back.
    juce::MemoryBlock constructedState;
    // Taken before the stored chunk is applied, since afterwards the constructed state could no
    // longer be read.
    processor->getStateInformation(constructedState);
    try
    {
        processor->setStateInformation(data.getData(), int(data.getSize()));
        // The framework's processor says how the restore ended; a refused chunk left its state as it was.
        const auto* application = dynamic_cast<const Ferrox::juce_ext::AudioApplication*>(processor.get());
        // A processor of another type reports no result, so for it a restore that does not throw
        // counts as done.
        stateRestored = application == nullptr || application->getLastStateRestoreResult().ok;
    }
    catch (const std::exception& e)
    {
        DBG("filterState was not restored: " << e.what());
        // The assignment above was not reached, so stateRestored is still false.
        processor->setStateInformation(constructedState.getData(), int(constructedState.getSize()));
    }
}

// The destructor stores the device setup and the mute choice, but not this state.
void StandalonePluginHolder::savePluginState()
{
    if (settings == nullptr || processor == nullptr)
        return;

    juce::MemoryBlock data;
    processor->getStateInformation(data);
    // This is the MemoryBlock's own text format, which starts with the size, and
    // fromBase64Encoding() in reloadPluginState() is its counterpart; a standard Base64 text would
    // not load.
    settings->setValue("filterState", data.toBase64Encoding());
}

void StandalonePluginHolder::shutDownAudioDevices()
{
    if (settings != nullptr)
    {
        // Null when the user has made no explicit device choice; the entry is then stored empty
        // and the next start picks the default device again.
        auto xml = deviceManager.createStateXml();
        settings->setValue("audioSetup", xml.get());
        settings->setValue("shouldMuteInput", bool(shouldMuteInput.getValue()));
    }

    deviceManager.removeMidiInputDeviceCallback({}, &player);
    deviceManager.removeAudioCallback(this);
}

//==============================================================================
void StandalonePluginHolder::showAudioSettingsDialog()
{
    if (processor == nullptr)
        return;

    // The minimum starts at the largest int so that the first real count replaces it.
    int minNumInputs = std::numeric_limits<int>::max(), maxNumInputs = 0;
    int minNumOutputs = std::numeric_limits<int>::max(), maxNumOutputs = 0;

    // The selector's range spans the configuration and the main bus: a configuration with 1 input
    // and a stereo input bus offer 1 to 2 inputs.
    if (!channelConfiguration.isEmpty())
    {
        const auto& first = channelConfiguration.getReference(0);
        minNumInputs = first.numIns;
        minNumOutputs = first.numOuts;
        maxNumInputs = std::max(0, int(first.numIns));
        maxNumOutputs = std::max(0, int(first.numOuts));
    }

    if (auto* bus = processor->getBus(true, 0))
    {
        const auto n = bus->getDefaultLayout().size();
        minNumInputs = std::min(minNumInputs, n);
        maxNumInputs = std::max(maxNumInputs, n);
    }

    if (auto* bus = processor->getBus(false, 0))
    {
        const auto n = bus->getDefaultLayout().size();
        minNumOutputs = std::min(minNumOutputs, n);
        maxNumOutputs = std::max(maxNumOutputs, n);
    }

    // Where neither source gave a count, the minimum is still the largest int and the maximum 0;
    // this brings the minimum down to 0.
    minNumInputs = std::min(minNumInputs, maxNumInputs);
    minNumOutputs = std::min(minNumOutputs, maxNumOutputs);

    auto content = std::make_unique<SettingsComponent>(*this, deviceManager, minNumInputs, maxNumInputs,
                                                       minNumOutputs, maxNumOutputs);
    content->setSize(500, 550);

    juce::DialogWindow::LaunchOptions o;
    // Read before release() on the next line empties the pointer. From then on the dialog owns the
    // content.
    o.dialogBackgroundColour = content->getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId);
    o.content.setOwned(content.release());
    o.dialogTitle = "Audio/MIDI Settings";
    o.escapeKeyTriggersCloseButton = true;
    o.useNativeTitleBar = true;
    o.resizable = false;
    o.useBottomRightCornerResizer = false;
    o.componentToCentreAround = nullptr;
    // Returns at once; the dialog stays open while the audio goes on.
    o.launchAsync();
}

//==============================================================================
void StandalonePluginHolder::valueChanged(juce::Value& value)
{
    // Carries the mute over to the audio thread. Relaxed order is enough because the flag guards
    // no other data.
    muteInput.store(bool(value.getValue()), std::memory_order_relaxed);
}

void StandalonePluginHolder::timerCallback()
{
    // Only with auto-open: enable every MIDI input that appeared since the last look.
    for (const auto& input : juce::MidiInput::getAvailableDevices())
        if (!deviceManager.isMidiInputDeviceEnabled(input.identifier))
            deviceManager.setMidiInputDeviceEnabled(input.identifier, true);
}

void StandalonePluginHolder::audioDeviceIOCallbackWithContext(const float* const* inputChannelData,
                                                              int numInputChannels, float* const* outputChannelData,
                                                              int numOutputChannels, int numSamples,
                                                              const juce::AudioIODeviceCallbackContext& context)
{
    // Read once per block, so a change of the mute takes effect from the next block and does not
    // split one.
    if (!muteInput.load(std::memory_order_relaxed))
    {
        player.audioDeviceIOCallbackWithContext(inputChannelData, numInputChannels, outputChannelData,
                                                numOutputChannels, numSamples, context);
        return;
    }

    // Cleared once and then remembered by the flag, so muted blocks do not clear it again.
    if (!emptyBufferIsClear)
    {
        emptyBuffer.clear();
        emptyBufferIsClear = true;
    }

    // The device may pass more inputs than the buffer has channels; the smaller count keeps the
    // player inside the pointer array.
    const auto mutedInputs = std::min(numInputChannels, emptyBuffer.getNumChannels());
    const auto chunkLength = emptyBuffer.getNumSamples();

    if (numSamples <= chunkLength || mutedInputs == 0)
    {
        // No input to replace beyond the silent buffer's length: the player fills what it lacks with silence.
        player.audioDeviceIOCallbackWithContext(mutedInputs > 0 ? emptyBuffer.getArrayOfReadPointers() : nullptr,
                                                mutedInputs, outputChannelData, numOutputChannels, numSamples,
                                                context);
        return;
    }

    // The device delivers more than the buffer it announced at start: feed the player in chunks of the silent
    // buffer's length rather than read past it.
    if (numOutputChannels > maxMutedOutputChannels)
    {
        // chunkOutputs is not used for more than maxMutedOutputChannels outputs, so such a block
        // becomes silence and the processor does not run for it. Null pointers stand for outputs
        // without a buffer.
        for (int ch = 0; ch < numOutputChannels; ++ch)
            if (outputChannelData[ch] != nullptr)
                juce::FloatVectorOperations::clear(outputChannelData[ch], numSamples);
        return;
    }

    // With a buffer of 512 samples, a block of 1200 goes through as 512, 512 and 176.
    for (int start = 0; start < numSamples; start += chunkLength)
    {
        const auto length = std::min(chunkLength, numSamples - start);
        // Each chunk writes on from where the last one ended; a null output stays null instead of
        // gaining an offset.
        for (int ch = 0; ch < numOutputChannels; ++ch)
            chunkOutputs[size_t(ch)] = outputChannelData[ch] != nullptr ? outputChannelData[ch] + start : nullptr;

        player.audioDeviceIOCallbackWithContext(emptyBuffer.getArrayOfReadPointers(), mutedInputs,
                                                chunkOutputs.data(), numOutputChannels, length, context);
    }
}

void StandalonePluginHolder::audioDeviceAboutToStart(juce::AudioIODevice* device)
{
    // Sized here so that the audio callback allocates nothing: one silent channel per active
    // input, each one device block long. setSize() does not zero the samples by itself, hence the
    // clear().
    emptyBuffer.setSize(device->getActiveInputChannels().countNumberOfSetBits(), device->getCurrentBufferSizeSamples());
    emptyBuffer.clear();
    emptyBufferIsClear = true;

    // Comes last, so the silent buffer is ready before the player prepares the processor.
    player.audioDeviceAboutToStart(device);
}

void StandalonePluginHolder::audioDeviceStopped()
{
    // The player stops first, then the silent buffer it may have been reading is released.
    player.audioDeviceStopped();
    emptyBuffer.setSize(0, 0);
    // The cleared buffer is gone, so the flag must not vouch for the next one.
    emptyBufferIsClear = false;
}
