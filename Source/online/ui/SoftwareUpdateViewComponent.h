#pragma once

#include "editor/CloseButtonX.h"
#include "online/update/PluginVersionChecker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Ferrox
{

/** The modal panel of the update checker: checks again each time it opens, shows a spinner meanwhile, then one
    of four results (up to date, update available with its notes, beta installed, connection error) with the
    matching button and both versions, or the full release notes. Its update button opens the installer download
    in the browser; nothing is downloaded by the product. While shown, a dimmer darkens the editor behind it.
    @messageThread */
class SoftwareUpdateViewComponent : public juce::Component, public juce::AsyncUpdater
{
public:
    /** Darkens its whole area (black at 50 %). */
    class BackgroundDimmer : public juce::Component
    {
    public:
        BackgroundDimmer();
        void paint(juce::Graphics& g) override;
    };

    enum class DisplayMode
    {
        summary,
        fullNotes
    };

    /** Systems with an installer of their own. */
    enum class System
    {
        windows,
        macOS,
        other
    };

    static constexpr int viewWidth = 530;

    SoftwareUpdateViewComponent();
    ~SoftwareUpdateViewComponent() override;

    /** Makes the view visible and modal (which starts a check). */
    void showModal();

    void handleAsyncUpdate() override;
    void visibilityChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    /** Shows the current result in the current display mode (summary mode does nothing while hidden). */
    void refreshDisplay();
    /** Opens the installer of the latest release (or the product page) in the browser. */
    void openInstallerDownload();

    /** The installer address for a latest-version text on a system; the product page on other systems and for a
        version text with anything but letters, digits, dots and spaces. Spaces left become "+". @anyThread */
    [[nodiscard]] static juce::String makeInstallerAddress(System system, const juce::String& latestVersion,
                                                           const juce::String& windowsHost, const juce::String& macHost,
                                                           const juce::String& productPage);
    [[nodiscard]] static System getCurrentSystem() noexcept;

    [[nodiscard]] int getUpdateState() const noexcept { return updateState; }
    [[nodiscard]] DisplayMode getDisplayMode() const noexcept { return displayMode; }
    [[nodiscard]] BackgroundDimmer& getDimmer() noexcept { return dimmer; }

    // Children, named for tests and accessibility.
    CloseButtonX closeButton { "Close Pop-up", false };
    juce::TextButton backButton { "<" };
    juce::Label title;
    juce::Label message;
    juce::Label notesHeading;
    juce::TextEditor summary;
    juce::TextButton updateButton;
    juce::TextButton checkButton { "Check For Updates" };
    juce::HyperlinkButton notesLink;
    juce::TextEditor fullNotes;
    juce::ProgressBar spinner;
    juce::Label installedCaption;
    juce::Label latestCaption;
    juce::Label installedValue;
    juce::Label latestValue;

private:
    void startCheck();
    void setAllChildrenVisible(bool visible);
    void resizeAndCentre(int height);
    void updateDimmer();

    DisplayMode displayMode = DisplayMode::summary;
    std::shared_ptr<online::PluginVersionChecker> checker;
    int updateState = 0;
    BackgroundDimmer dimmer;
    // Out of range, so JUCE draws its endless animation; only ever read.
    static inline double spinnerProgress = 100.0;
};

} // namespace Ferrox
