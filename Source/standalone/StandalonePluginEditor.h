#pragma once

#include "standalone/StandalonePluginHolder.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>
#include <optional>

/** The standalone application's one window: a native-title-bar document window that owns the plug-in holder and
    shows the processor's editor, with a 30-pixel bar above it while the audio input is muted. The window's size
    follows its content. @messageThread */
class StandalonePluginEditor : public juce::DocumentWindow,
                               private juce::Button::Listener
{
public:
    /** A stored "windowX" / "windowY" of this value counts as no stored position. */
    static constexpr int noStoredPosition = -100;

    StandalonePluginEditor(const juce::String& title, juce::Colour backgroundColour, juce::PropertySet* settingsToUse,
                           bool takeOwnershipOfSettings, const juce::String& preferredDefaultDeviceName = {},
                           const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions = nullptr,
                           const juce::Array<StandalonePluginHolder::PluginInOuts>& constrainToConfiguration = {},
                           bool autoOpenMidiDevices = false, StandalonePluginHolder::ProcessorFactory factory = {});

    /** Stores the window position, stops the audio, deletes the editor and then the holder. */
    ~StandalonePluginEditor() override;

    void resized() override;
    /** Asks the running application to quit (it asks whether to save first). */
    void closeButtonPressed() override;

    [[nodiscard]] virtual StandalonePluginHolder* getPluginHolder() { return pluginHolder.get(); }

    /** Where a window stored at `stored` opens, given the displays' user areas: moved at its size wholly into the area
        that holds most of it (its top-left corner in that area when it is larger), or nothing when it lies
        on no display, so that the caller centres it. */
    [[nodiscard]] static std::optional<juce::Rectangle<int>>
    placeOnDisplays(juce::Rectangle<int> stored, const juce::Array<juce::Rectangle<int>>& userAreas);

    /** The window's content: the notification bar and the processor's editor. */
    class MainContentComponent;
    [[nodiscard]] MainContentComponent* getMainContent() const;

private:
    void buttonClicked(juce::Button* button) override;
    /** After the content changed size: the window, frame included, moved as placeOnDisplays() gives. */
    void keepOnDisplays();

    juce::TextButton optionsButton { "Audio I/O" };
    std::unique_ptr<StandalonePluginHolder> pluginHolder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StandalonePluginEditor)
};

//==============================================================================
class StandalonePluginEditor::MainContentComponent : public juce::Component,
                                                     private juce::Value::Listener,
                                                     private juce::Button::Listener,
                                                     private juce::ComponentListener
{
public:
    /** Height of the bar shown above the editor while the input is muted. */
    static constexpr int notificationHeight = 30;

    explicit MainContentComponent(StandalonePluginEditor& filterWindow);
    ~MainContentComponent() override;

    void resized() override;

    [[nodiscard]] juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }
    [[nodiscard]] bool isNotificationShown() const noexcept { return shouldShowNotification; }
    /** The bar's label text. */
    [[nodiscard]] juce::String getNotificationText() const;

private:
    class NotificationArea;

    void inputMutedChanged(bool newInputMutedValue);
    void valueChanged(juce::Value& value) override;
    void buttonClicked(juce::Button* button) override;
    void componentMovedOrResized(juce::Component& component, bool wasMoved, bool wasResized) override;
    void updateContentSize();

    StandalonePluginEditor& owner;
    std::unique_ptr<NotificationArea> notification;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    bool shouldShowNotification = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainContentComponent)
};
