/*
 * Shows the processor's editor in a window whose size follows the editor, and keeps that window on
 * a display. The window creates the holder first, then the content, which fetches the editor from
 * the holder's processor. Editor resizes and mute changes both end in updateContentSize(), which
 * resizes the content; editor resizes also trigger keepOnDisplays(). Destruction runs the other
 * way round: the editor must go before the processor it belongs to.
 */
#include "standalone/StandalonePluginEditor.h"

#include "editor/BrevantLookAndFeel.h"

#include <algorithm>

namespace
{
// User areas leave out the taskbar and menu bar, so a window placed inside one is not covered by
// them.
juce::Array<juce::Rectangle<int>> displayUserAreas()
{
    juce::Array<juce::Rectangle<int>> userAreas;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        userAreas.add(display.userArea);
    return userAreas;
}
} // namespace

//==============================================================================
/** The bar that tells the user the input is muted, with a button to the settings dialog. */
class StandalonePluginEditor::MainContentComponent::NotificationArea : public juce::Component
{
public:
    // The listener is the content component that owns this bar, so it outlives the button.
    explicit NotificationArea(juce::Button::Listener* settingsButtonListener)
        : notification("notification", "Audio input is muted to avoid feedback loop")
        , settingsButton("Settings...")
    {
        setOpaque(true);
        notification.setColour(juce::Label::textColourId, BrevantLookAndFeel::getInstance().getTextColour(true));
        settingsButton.addListener(settingsButtonListener);
        addAndMakeVisible(notification);
        addAndMakeVisible(settingsButton);
    }

    void paint(juce::Graphics& g) override
    {
        const auto highlight = BrevantLookAndFeel::getInstance().getHighlightColour(true);
        auto r = getLocalBounds();
        g.setColour(highlight.darker(0.4f));
        // Cutting the one-pixel bottom line off r first keeps the second fill from painting over
        // it.
        g.fillRect(r.removeFromBottom(1));
        g.setColour(highlight);
        g.fillRect(r);
    }

    void resized() override
    {
        auto r = getLocalBounds().reduced(5);
        settingsButton.setBounds(r.removeFromRight(70));
        notification.setBounds(r);
    }

    [[nodiscard]] juce::String getText() const { return notification.getText(); }

private:
    juce::Label notification;
    juce::TextButton settingsButton;
};

//==============================================================================
StandalonePluginEditor::MainContentComponent::MainContentComponent(StandalonePluginEditor& filterWindow)
    : owner(filterWindow)
    , notification(std::make_unique<NotificationArea>(static_cast<juce::Button::Listener*>(this)))
{
    auto* holder = owner.getPluginHolder();
    // The caller owns the returned editor. It is null for a processor without one, hence the
    // checks on editor throughout this class.
    editor.reset(holder->getProcessor()->createEditorIfNeeded());

    if (editor != nullptr)
    {
        editor->addComponentListener(this);
        updateContentSize();
        addAndMakeVisible(editor.get());
    }

    // Added hidden; inputMutedChanged() below decides whether it shows.
    addChildComponent(notification.get());

    // Without a possible feedback loop the mute value is not followed, so the bar stays hidden
    // even while that value is true.
    if (holder->getProcessorHasPotentialFeedbackLoop())
    {
        holder->getMuteInputValue().addListener(this);
        shouldShowNotification = bool(holder->getMuteInputValue().getValue());
    }

    // Adding a listener does not report the present value, so the first layout is started by hand.
    inputMutedChanged(shouldShowNotification);
}

StandalonePluginEditor::MainContentComponent::~MainContentComponent()
{
    // Removing a listener that was not added does nothing, so the feedback-loop case needs no
    // check here.
    if (auto* holder = owner.getPluginHolder())
        holder->getMuteInputValue().removeListener(this);

    if (editor != nullptr)
    {
        // Order matters: stop listening, let the processor forget its active editor, then delete
        // the editor.
        editor->removeComponentListener(this);
        if (auto* processor = owner.getPluginHolder()->getProcessor())
            processor->editorBeingDeleted(editor.get());
        editor = nullptr;
    }
}

juce::String StandalonePluginEditor::MainContentComponent::getNotificationText() const
{
    return notification->getText();
}

void StandalonePluginEditor::MainContentComponent::resized()
{
    // With the bar shown, a 1000 x 600 editor gives a content of 1000 x 630; the bar takes the top
    // 30 and the editor gets its own 600 back, so this layout does not resize it again.
    auto r = getLocalBounds();

    if (shouldShowNotification)
        notification->setBounds(r.removeFromTop(notificationHeight));

    if (editor != nullptr)
        editor->setBounds(r);
}

void StandalonePluginEditor::MainContentComponent::inputMutedChanged(bool newInputMutedValue)
{
    // The flag comes first because updateContentSize() and resized() both read it. resized() is
    // called explicitly since setSize() skips it when the size is unchanged, and without an editor
    // no size is set at all.
    shouldShowNotification = newInputMutedValue;
    notification->setVisible(shouldShowNotification);
    updateContentSize();
    resized();
}

void StandalonePluginEditor::MainContentComponent::updateContentSize()
{
    if (editor == nullptr)
        return;
    setSize(editor->getWidth(), editor->getHeight() + (shouldShowNotification ? notificationHeight : 0));
}

void StandalonePluginEditor::MainContentComponent::valueChanged(juce::Value& value)
{
    inputMutedChanged(bool(value.getValue()));
}

void StandalonePluginEditor::MainContentComponent::buttonClicked(juce::Button*)
{
    owner.getPluginHolder()->showAudioSettingsDialog();
}

void StandalonePluginEditor::MainContentComponent::componentMovedOrResized(juce::Component&, bool, bool wasResized)
{
    // The editor also moves when the bar appears or goes, which changes no size and needs no
    // answer.
    if (!wasResized)
        return;
    updateContentSize();
    // A larger plug-in size grows the window right and down from where it stands, past the screen's edge.
    owner.keepOnDisplays();
}

//==============================================================================
StandalonePluginEditor::StandalonePluginEditor(const juce::String& title, juce::Colour backgroundColour,
                                               juce::PropertySet* settingsToUse, bool takeOwnershipOfSettings,
                                               const juce::String& preferredDefaultDeviceName,
                                               const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions,
                                               const juce::Array<StandalonePluginHolder::PluginInOuts>& constrainToConfiguration,
                                               bool autoOpenMidiDevices, StandalonePluginHolder::ProcessorFactory factory)
    : juce::DocumentWindow(title, backgroundColour,
                           juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton)
{
    setTitleBarButtonsRequired(juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false);
    // The Component version is named because the button sits on the window itself, beside the
    // content component, where ResizableWindow expects children to go into the content.
    Component::addAndMakeVisible(optionsButton);
    optionsButton.addListener(this);
    optionsButton.setTriggeredOnMouseDown(true);
    setUsingNativeTitleBar(true);

    // Must exist before the content, whose constructor takes the editor and the mute value from
    // it.
    pluginHolder = std::make_unique<StandalonePluginHolder>(settingsToUse, takeOwnershipOfSettings,
                                                            preferredDefaultDeviceName, preferredSetupOptions,
                                                            constrainToConfiguration, autoOpenMidiDevices,
                                                            std::move(factory));

    // The true makes the window fit the content, so getWidth() and getHeight() below already
    // include the editor and the bar.
    setContentOwned(new MainContentComponent(*this), true);

    const auto* settings = pluginHolder->getSettings();
    // A missing setting reads as noStoredPosition too, so a first start is centred.
    const auto x = settings != nullptr ? settings->getIntValue("windowX", noStoredPosition) : noStoredPosition;
    const auto y = settings != nullptr ? settings->getIntValue("windowY", noStoredPosition) : noStoredPosition;

    // A position stored on a display that has since gone (or edited by hand) must not leave the window out of
    // sight: the window's own constrainer would keep only a corner of it on screen.
    std::optional<juce::Rectangle<int>> placed;
    if (x != noStoredPosition && y != noStoredPosition)
        placed = placeOnDisplays({ x, y, getWidth(), getHeight() }, displayUserAreas());

    if (placed)
        setBounds(*placed);
    else
        centreWithSize(getWidth(), getHeight());
}

std::optional<juce::Rectangle<int>>
StandalonePluginEditor::placeOnDisplays(juce::Rectangle<int> stored, const juce::Array<juce::Rectangle<int>>& userAreas)
{
    std::optional<juce::Rectangle<int>> best;
    // Starting at 0 with a strict comparison, an area that does not overlap the window cannot win,
    // and of two equal overlaps the first stays.
    long long bestOverlap = 0;

    for (const auto& area : userAreas)
    {
        const auto overlap = area.getIntersection(stored);
        // Widened before multiplying so that a large area cannot overflow an int.
        const auto size = (long long)overlap.getWidth() * overlap.getHeight();
        if (size > bestOverlap)
        {
            bestOverlap = size;
            best = area;
        }
    }

    if (!best)
        return std::nullopt;

    // The size follows the content and stays; a window larger than the area keeps its top-left corner (and the
    // title bar) in it.
    const auto limit = [](int position, int size, int start, int end)
    { return juce::jlimit(start, std::max(start, end - size), position); };
    // On an area from 0 to 1920, a window 800 wide stored at x 1500 moves to 1920 - 800 = 1120.
    // One 2000 wide would get the limit -80, which max() raises to 0, so it starts at the left
    // edge.
    return stored.withPosition(limit(stored.getX(), stored.getWidth(), best->getX(), best->getRight()),
                               limit(stored.getY(), stored.getHeight(), best->getY(), best->getBottom()));
}

void StandalonePluginEditor::keepOnDisplays()
{
    if (!isOnDesktop())
        return;
    const auto bounds = getBounds();
    // Stays zero on all sides when there is no peer or it reports no frame size.
    juce::BorderSize<int> frame;
    if (const auto* peer = getPeer())
        if (const auto size = peer->getFrameSizeIfPresent())
            frame = *size;
    // The placement is worked out for the framed bounds and then turned back into the window's own
    // position: with a frame of 8 left and 31 top, a placement at 0, 0 puts the window at 8, 31. A
    // window that overlaps no display is left where it is.
    if (const auto placed = placeOnDisplays(frame.addedTo(bounds), displayUserAreas()))
        setTopLeftPosition(placed->getX() + frame.getLeft(), placed->getY() + frame.getTop());
}

StandalonePluginEditor::~StandalonePluginEditor()
{
    if (auto* settings = pluginHolder->getSettings())
    {
        settings->setValue("windowX", getX());
        settings->setValue("windowY", getY());
    }

    // The audio stops before the editor goes, and the content goes before the holder because its
    // destructor still asks the holder for the mute value and the processor.
    pluginHolder->stopPlaying();
    clearContentComponent();
    pluginHolder = nullptr;
}

StandalonePluginEditor::MainContentComponent* StandalonePluginEditor::getMainContent() const
{
    // Null once the content has been cleared.
    return dynamic_cast<MainContentComponent*>(getContentComponent());
}

void StandalonePluginEditor::resized()
{
    juce::DocumentWindow::resized();
    optionsButton.setBounds(8, 6, 60, getTitleBarHeight() - 8);
}

void StandalonePluginEditor::closeButtonPressed()
{
    // Without a running application object the button does nothing.
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

void StandalonePluginEditor::buttonClicked(juce::Button*)
{
    pluginHolder->showAudioSettingsDialog();
}
