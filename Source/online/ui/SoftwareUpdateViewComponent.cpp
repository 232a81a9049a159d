/*
 * Shows the outcome of a version check in a modal card and opens the matching installer download.
 * Becoming visible clicks the check button, which leaves only the spinner on view and asks the
 * shared checker to refresh. handleAsyncUpdate then stores the checker's state, and refreshDisplay
 * builds the summary page for it or, after a click on the link, the changelog. While the view is
 * showing, a dimmer lies over the outermost editor around it.
 */
#include "online/ui/SoftwareUpdateViewComponent.h"

#include "editor/BrevantLookAndFeel.h"
#include "editor/BrowserLauncher.h"
#include "editor/DialogLookAndFeel.h"
#include "editor/EditorHost.h"
#include "framework/PluginProperties.h"
#include "online/ui/OnlineUiSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace Ferrox
{

namespace
{
juce::Font styledFont(float height, bool bold)
{
    return juce::Font(juce::FontOptions(height, bold ? juce::Font::bold : juce::Font::plain));
}

void setUpLabel(juce::Label& label, const juce::String& name, const juce::String& text, float height, bool bold,
                juce::Justification justification)
{
    label.setName(name);
    label.setText(text, juce::dontSendNotification);
    label.setFont(styledFont(height, bold));
    label.setJustificationType(justification);
}

void setUpNotes(juce::TextEditor& editor, const juce::String& name, float height)
{
    editor.setName(name);
    editor.setReadOnly(true);
    editor.setMultiLine(true, true);
    editor.setPopupMenuEnabled(false);
    editor.setCaretVisible(false);
    editor.setFont(styledFont(height, false));
    // With highlight, outlines and caret invisible, the read-only editor looks like plain text
    // even when it is clicked or selected.
    editor.setColour(juce::TextEditor::highlightColourId, juce::Colours::transparentBlack);
    editor.setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
}

juce::String productName()
{
    return PluginProperties::getInstance().getProductFolderName();
}

/** Height of the text as the editor lays it out, at most the editor's height. */
int measureTextHeight(juce::TextEditor& editor)
{
    // Empty text counts as 0, so the card shrinks to its base height. Longer text is capped: with
    // the 120-pixel summary, 60 stays 60 and 400 becomes 120.
    if (editor.getText().isEmpty())
        return 0;
    return juce::jmin(editor.getHeight(), editor.getTextHeight());
}
} // namespace

SoftwareUpdateViewComponent::BackgroundDimmer::BackgroundDimmer()
{
    setName("BackgroundDimmer");
    // The dimmer takes the clicks itself, so they do not reach the editor beneath it.
    setInterceptsMouseClicks(true, false);
}

void SoftwareUpdateViewComponent::BackgroundDimmer::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0x80000000));
}

SoftwareUpdateViewComponent::SoftwareUpdateViewComponent()
    : spinner(spinnerProgress)
    , checker(online::PluginVersionChecker::getInstance())
{
    setName("SoftwareUpdateViewComponent");
    // The title spans the full width, overlaps both corner buttons and is added after them.
    // Always-on-top keeps the buttons in front, so the title does not take their clicks.
    closeButton.setAlwaysOnTop(true);
    backButton.setName("backButton");
    backButton.setAlwaysOnTop(true);
    setUpLabel(title, "title", {}, 28.0f, true, juce::Justification::centred);
    setUpLabel(message, "message", {}, 16.0f, false, juce::Justification::centredTop);
    setUpLabel(notesHeading, "notesHeading", "What's new:", 20.0f, true, juce::Justification::centred);
    setUpNotes(summary, "summary", 16.0f);
    summary.setJustification(juce::Justification::centredTop);
    summary.setLineSpacing(1.5f);
    summary.setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    updateButton.setName("updateButton");
    checkButton.setName("checkButton");
    notesLink.setName("notesLink");
    notesLink.setButtonText("View the full changelog");
    notesLink.setFont(styledFont(14.0f, false).withStyle(juce::Font::underlined), false);
    notesLink.setColour(juce::HyperlinkButton::textColourId, getDialogTextColour());
    setUpNotes(fullNotes, "fullNotes", 14.0f);
    spinner.setName("spinner");
    spinner.setTextToDisplay("Checking...");
    spinner.setColour(juce::ProgressBar::foregroundColourId, BrevantLookAndFeel::getInstance().getAccentColour(true));
    // The installed version is filled in before any check; the latest one stays empty until
    // refreshDisplay runs.
    const auto texts = checker->getTexts();
    setUpLabel(installedCaption, "installedCaption", "Installed version:", 15.0f, false,
               juce::Justification::centredRight);
    setUpLabel(latestCaption, "latestCaption", "Latest version:", 15.0f, false, juce::Justification::centredRight);
    setUpLabel(installedValue, "installedValue", texts.installedVersion, 15.0f, false,
               juce::Justification::centredLeft);
    setUpLabel(latestValue, "latestValue", {}, 15.0f, false, juce::Justification::centredLeft);
    for (auto* label : { &installedCaption, &latestCaption, &installedValue, &latestValue })
        label->setColour(juce::Label::textColourId, getDialogOutlineColour());

    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &closeButton, &backButton, &title, &message, &notesHeading, &summary, &updateButton, &checkButton,
             &notesLink, &fullNotes, &installedCaption, &latestCaption, &installedValue, &latestValue })
        addAndMakeVisible(c);
    // Added hidden, because only startCheck shows it.
    addChildComponent(spinner);

    closeButton.onClick = [this]
    {
        // Hiding the view afterwards reaches visibilityChanged, which takes the dimmer away.
        exitModalState(0);
        setVisible(false);
    };
    backButton.onClick = [this]
    {
        displayMode = DisplayMode::summary;
        refreshDisplay();
    };
    notesLink.onClick = [this]
    {
        displayMode = DisplayMode::fullNotes;
        refreshDisplay();
    };
    checkButton.onClick = [this] { startCheck(); };
    updateButton.onClick = [this] { openInstallerDownload(); };

    setSize(viewWidth, 360);
    // Registered last, so the checker cannot call a view that is only half set up.
    checker->addListener(this);
}

SoftwareUpdateViewComponent::~SoftwareUpdateViewComponent()
{
    // Unregister before cancelling: in the other order a callback could still queue an update
    // after the cancel.
    checker->removeListener(this);
    cancelPendingUpdate();
    // The dimmer is a child of the host editor, not of this view, so it has to be detached from
    // there.
    if (auto* parent = dimmer.getParentComponent())
        parent->removeChildComponent(&dimmer);
}

void SoftwareUpdateViewComponent::showModal()
{
    // Starts the check through visibilityChanged, which JUCE calls only when the visibility really
    // changes. The modal state is entered without taking the keyboard focus.
    setVisible(true);
    enterModalState(false);
}

void SoftwareUpdateViewComponent::setAllChildrenVisible(bool visible)
{
    for (auto* child : getChildren())
        child->setVisible(visible);
}

void SoftwareUpdateViewComponent::startCheck()
{
    // This hides the spinner and the close button too, so the spinner must be shown after it. The
    // close button returns with the answer.
    setAllChildrenVisible(false);
    spinner.setVisible(true);
    checker->asyncRefresh();
}

void SoftwareUpdateViewComponent::handleAsyncUpdate()
{
    // Kept in a member so that going back from the changelog shows the same answer without a new
    // check.
    updateState = checker->getUpdateState();
    // Brings back the close button and the title, which refreshDisplay never shows itself. It
    // hides again whatever the state does not need.
    setAllChildrenVisible(true);
    spinner.setVisible(false);
    displayMode = DisplayMode::summary;
    refreshDisplay();
}

void SoftwareUpdateViewComponent::visibilityChanged()
{
    // triggerClick posts the click, so startCheck runs later from the message loop and not inside
    // this callback.
    if (isVisible())
        checkButton.triggerClick();
    updateDimmer();
}

void SoftwareUpdateViewComponent::updateDimmer()
{
    // The outermost plug-in editor, or the outermost editor host where the view is not inside a plug-in editor.
    juce::Component* host = nullptr;
    // The walk goes on after a match, so the last one wins: for parents panel, editor host,
    // plug-in editor and window, the plug-in editor is taken.
    for (auto* c = getParentComponent(); c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::AudioProcessorEditor*>(c) != nullptr || dynamic_cast<EditorHostInterface*>(c) != nullptr)
            host = c;

    if (isShowing() && host != nullptr)
    {
        // Adding the dimmer also removes it from an earlier host, so it has one parent at a time.
        // It is raised without taking the focus, and its bounds are set again at each update.
        host->addAndMakeVisible(dimmer);
        dimmer.toFront(false);
        dimmer.setBounds(host->getLocalBounds());
    }
    else if (auto* parent = dimmer.getParentComponent())
    {
        parent->removeChildComponent(&dimmer);
    }
}

void SoftwareUpdateViewComponent::paint(juce::Graphics& g)
{
    const auto background = findColour(juce::ResizableWindow::backgroundColourId);
    g.setColour(background);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 8.0f);
    // Derived at each paint so that it follows the current background. JUCE reports a colour
    // change only when the value differs, so this does not cause endless repainting.
    fullNotes.setColour(juce::TextEditor::backgroundColourId, background.darker(0.4f));
}

void SoftwareUpdateViewComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    closeButton.setBounds(w - 40, 16, 24, 24);
    backButton.setBounds(16, 16, 24, 24);
    title.setBounds(0, 8, w, 40);
    message.setBounds((w - (w - 50)) / 2, 56, w - 50, 100);
    notesHeading.setBounds(0, 48, w, 40);
    summary.setBounds((w - (w - 100)) / 2, 80, w - 100, 120);
    // Only the sizes are fixed here; refreshDisplay sets the centres of both buttons, which depend
    // on the state and on the new height.
    updateButton.setSize(180, 40);
    checkButton.setSize(180, 40);
    notesLink.setSize(w - 50, 24);
    notesLink.setCentrePosition(w / 2, h - 85);
    // Leaves 32 pixels at the sides and the bottom: a height of 360 gives 268, ending at 328.
    fullNotes.setBounds(32, 60, w - 64, h - 92);
    spinner.setSize(64, 64);
    spinner.setCentrePosition(w / 2, h / 2);
    installedCaption.setBounds(w / 2 - 240, h - 60, 240, 24);
    latestCaption.setBounds(w / 2 - 240, h - 40, 240, 24);
    installedValue.setBounds(w / 2, h - 60, 240, 24);
    latestValue.setBounds(w / 2, h - 40, 240, 24);
}

void SoftwareUpdateViewComponent::resizeAndCentre(int height)
{
    setSize(viewWidth, height);
    // setSize lays the children out only when the size changes; this call covers a state that
    // needs the height the view already has.
    resized();
    if (auto* parent = getParentComponent())
        setCentrePosition(parent->getLocalBounds().getCentre());
}

void SoftwareUpdateViewComponent::refreshDisplay()
{
    const auto texts = checker->getTexts();
    // The changelog page keeps the current size and returns early; the title and the close button
    // stay in view.
    if (displayMode == DisplayMode::fullNotes)
    {
        title.setText("Changelog", juce::dontSendNotification);
        backButton.setVisible(true);
        fullNotes.setVisible(true);
        fullNotes.setText(texts.changelogContent, false);
        for (juce::Component* c : std::initializer_list<juce::Component*> {
                 &message, &notesHeading, &summary, &updateButton, &checkButton, &notesLink, &installedCaption,
                 &latestCaption, &installedValue, &latestValue })
            c->setVisible(false);
        return;
    }
    // An answer that arrives after closing builds no summary. Showing the view again starts a new
    // check anyway.
    if (!isVisible())
        return;

    // Everything that depends on the state is hidden first, so each case below lists only what it
    // shows and nothing is left over from the previous state.
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &backButton, &fullNotes, &message, &notesHeading, &summary, &updateButton, &checkButton, &notesLink })
        c->setVisible(false);
    for (auto* label : { &installedCaption, &latestCaption, &installedValue, &latestValue })
        label->setVisible(true);
    installedValue.setText(texts.installedVersion, juce::dontSendNotification);
    // Without an answer the checker's text is not shown as the latest version.
    latestValue.setText(updateState == online::PluginVersionChecker::noAnswer ? juce::String("-") : texts.latestVersion,
                        juce::dontSendNotification);

    const auto product = productName();
    switch (updateState)
    {
        case online::PluginVersionChecker::upToDate:
            // Each case resizes first, because the button centres are computed from the new
            // height: 252 puts this one at 116, so it covers 96 to 136, above the link centred at
            // 167.
            resizeAndCentre(252);
            title.setText("No new updates available", juce::dontSendNotification);
            message.setText("You already have the latest version of " + product + " installed.",
                            juce::dontSendNotification);
            message.setVisible(true);
            checkButton.setCentrePosition(getWidth() / 2, getHeight() - 136);
            checkButton.setVisible(true);
            notesLink.setVisible(true);
            break;
        case online::PluginVersionChecker::updateAvailable:
        {
            // The text must be set before it is measured, as its height sets the card's. A height
            // of 60 gives a card of 316 and a button centre of 180; the button starts at 160, 20
            // below the text's end at 140. The width stays the same, so resizing does not wrap the
            // text anew.
            summary.setText(texts.lastUpdateSummary, false);
            const int textHeight = measureTextHeight(summary);
            resizeAndCentre(256 + textHeight);
            title.setText("A new " + product + " is available", juce::dontSendNotification);
            notesHeading.setVisible(true);
            summary.setVisible(true);
            updateButton.setButtonText("Update for free");
            updateButton.setCentrePosition(getWidth() / 2, getHeight() - 136);
            updateButton.setVisible(true);
            notesLink.setVisible(true);
            break;
        }
        case online::PluginVersionChecker::newerThanRelease:
            resizeAndCentre(270);
            title.setText("Beta Version", juce::dontSendNotification);
            message.setText("You have a beta version of " + product +
                                " installed.\nClick on \"Downgrade\" to get the latest release version.",
                            juce::dontSendNotification);
            message.setVisible(true);
            // Same button and handler as for an update: either way the checker's latest version is
            // downloaded.
            updateButton.setButtonText("Downgrade");
            updateButton.setCentrePosition(juce::roundToInt(0.3 * getWidth()), getHeight() - 136);
            updateButton.setVisible(true);
            checkButton.setCentrePosition(juce::roundToInt(0.7 * getWidth()), getHeight() - 136);
            checkButton.setVisible(true);
            notesLink.setVisible(true);
            break;
        // Takes noAnswer and any state not named above. The changelog link stays hidden, so the
        // button can sit lower: 234 - 100 puts its centre at 134.
        default:
            resizeAndCentre(234);
            title.setText("Connection Error", juce::dontSendNotification);
            message.setText("There is an error connecting to the update server.\nPlease check your internet "
                            "connection and try again.",
                            juce::dontSendNotification);
            message.setVisible(true);
            checkButton.setCentrePosition(getWidth() / 2, getHeight() - 100);
            checkButton.setVisible(true);
            break;
    }
    repaint();
}

// Decided at compile time. Any system other than Windows and macOS gets the product page from
// makeInstallerAddress.
SoftwareUpdateViewComponent::System SoftwareUpdateViewComponent::getCurrentSystem() noexcept
{
#if JUCE_WINDOWS
    return System::windows;
#elif JUCE_MAC
    return System::macOS;
#else
    return System::other;
#endif
}

juce::String SoftwareUpdateViewComponent::makeInstallerAddress(System system, const juce::String& latestVersion,
                                                               const juce::String& windowsHost,
                                                               const juce::String& macHost,
                                                               const juce::String& productPage)
{
    // The version comes from the server: anything that could reshape the address opens the product page.
    const bool plainVersion =
        latestVersion.isNotEmpty() &&
        latestVersion.containsOnly("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ. ");
    // On Windows "2.1 beta 3" ends in "_v2.1_beta_3.exe". A version with a slash, or an empty one,
    // fails the check above and gives the product page; emptiness is tested separately because
    // containsOnly accepts an empty string.
    const auto version = latestVersion.replace(" ", "_");
    juce::String address;
    if (system == System::windows && plainVersion)
        address = windowsHost + "/Brevant_PC_Installer_v" + version + ".exe";
    else if (system == System::macOS && plainVersion)
        address = macHost + "/Brevant_Universal_Mac_Installer_v" + version + ".pkg";
    else
        address = productPage;
    // The version has no spaces left by now, so this affects only the host or the product page.
    return address.replace(" ", "+");
}

// Reads the version again at the click, so the address follows the checker's current texts and not
// the label on screen.
void SoftwareUpdateViewComponent::openInstallerDownload()
{
    (void)BrowserLauncher::open(makeInstallerAddress(
        getCurrentSystem(), checker->getTexts().latestVersion, OnlineUiSettings::getWindowsInstallerAddress(),
        OnlineUiSettings::getMacInstallerAddress(), OnlineUiSettings::getProductPageAddress()));
}

} // namespace Ferrox
