/*
 * Turns clicks and knob moves on the footer strip into view changes, host parameter changes and
 * session or program metadata, and copies that state back into the controls. buttonClicked() and
 * sliderValueChanged() do the writing; refreshAll() reads back without notification, so a change
 * made elsewhere appears at the next refresh. The current view belongs to the nearest
 * FooterNavigation ancestor, and the footer only remembers the last one it saw. Controls are built
 * without artwork: updateTheme() supplies the strips, records their frame sizes and triggers the
 * layout, so it must follow enableResizeHelper(). Both popups are members lent to a dialog window
 * and taken back when it closes.
 */
#include "views/devices/FooterComponent.h"

#include "dsp/dynamics/GuitarTuner.h"
#include "editor/BrevantFonts.h"
#include "editor/BrevantLookAndFeel.h"
#include "editor/MidiConfigurableControl.h"
#include "editor/ThemeImageSource.h"
#include "framework/AudioApplication.h"
#include "framework/MetadataKeys.h"
#include "processor/BrevantProcessorInterface.h"
#include "views/devices/CentredPlacement.h"
#include "views/devices/FooterNavigation.h"

#include <tuple>

namespace
{
using Ferrox::String;
using Ferrox::Variant;

// Indexed by view button, which is also the view number. -1 marks a view without an on/off
// parameter: it gets no MIDI learn, and clicking it again switches nothing off.
constexpr int sectionParameter[] = { 3, -1, 9, 10, -1 };
// The same 91-unit grid as columnX(): column 4 gives 454 and column 8 gives 818, so each button
// stands over its caption.
constexpr int viewButtonX[] = { 454, 545, 636, 727, 818 };
constexpr float viewButtonScale[] = { 0.35f, 0.35f, 0.4f, 0.4f, 0.4f };
constexpr int outputLevelParameter = 113;
constexpr int gateParameter = 2;
// Stored as the locked routing while no lock is active. It differs from the three routing values,
// so it cannot be taken for one.
const char* const lockedRoutingNone = "LockedRoutingNone";

// Names, tips and iconX are read with one shared index; a new icon needs an entry at the same
// place in all three.
const char* const iconNames[] = { "buttonViewInputLevelListener",
                                  "buttonViewTransposeSettings",
                                  "buttonEnableMiniTuner",
                                  "buttonLockStomps",
                                  "buttonLockEq",
                                  "buttonLockEffects",
                                  "buttonLockRouting" };
const char* const iconTips[] = { "Configure input level with input signal",
                                 "Configure transpose settings",
                                 "Enable mini tuner display",
                                 "Lock all Stomps parameters when loading pack presets or Merged Traces",
                                 "Lock all EQ parameters when loading pack presets or Merged Traces",
                                 "Lock all Effects parameters when loading pack presets or Merged Traces",
                                 "Lock Routing value when loading My Presets" };
constexpr int iconX[] = { 122, 204, 393, 473, 666, 757, 942 };
// In the order of the lock buttons counted from lockStompsButton; refreshAll() relies on that
// offset.
const char* const lockKeys[] = { Ferrox::MetadataKeys::sectionLockStomps, Ferrox::MetadataKeys::sectionLockEq,
                                 Ferrox::MetadataKeys::sectionLockEffects };
// The position in this list is the caption's column: "INPUT" at 0 lands on x 90 and "OUTPUT" at 10
// on x 1000.
const char* const sectionTexts[] = { "INPUT", "TRANSPOSE", "GATE", "TUNER",   "STOMPS", "AMP & CAB",
                                     "EQ",    "EFFECTS",   "MIDI", "ROUTING", "OUTPUT" };
const char* const routingTexts[] = { "MONO", "M->S", "STEREO" };

// A key that was not set, or that holds another type, reads as false.
bool sessionBool(Ferrox::juce_ext::AudioApplication& app, const char* key)
{
    const auto& v = app.getSessionMetadata(String(key));
    return v.isBool() && v.getBool();
}

// Accepts whole and floating-point numbers; anything else reads as 0, the bottom of a knob's
// travel.
float sessionFloat(Ferrox::juce_ext::AudioApplication& app, const char* key)
{
    const auto& v = app.getSessionMetadata(String(key));
    return v.isInt() ? (float)v.getInt() : v.isDouble() ? (float)v.getDouble() : 0.0f;
}

juce::String text(const Variant& v)
{
    return v.getString().toJuceString();
}

// Lifts quiet signals while keeping both ends fixed: 0 gives 0, 0.1 gives 0.9 / 1.8 = 0.5, and 1
// gives 1. The input is limited first, so an overload shows as a full meter.
float meterLevel(float v)
{
    const float c = juce::jlimit(0.0f, 1.0f, v);
    return 9.0f * c / (8.0f * c + 1.0f);
}

// Works on a copy because one loaded icon is used for several colours, and only black parts are
// found by the replacement.
std::unique_ptr<juce::Drawable> recoloured(const juce::Drawable& source, juce::Colour colour)
{
    auto copy = source.createCopy();
    copy->replaceColour(juce::Colours::black, colour);
    return copy;
}
} // namespace

//==============================================================================
FooterComponent::FooterComponent(BrevantProcessorInterface& processorToUse, const juce::String& componentName)
    : AudioApplicationEditor(processorToUse.getAudioApplication(), componentName)
    , processor(processorToUse)
    , tunerButton(processorToUse,
                  sessionBool(processorToUse.getAudioApplication(), Ferrox::MetadataKeys::miniTunerStatus))
    , routingSelector({}, 3, false, {})
    , inputKnob({}, 111, false, {})
    , outputKnob({}, 111, false, {})
    , gateKnob({}, 111, false, {})
    , shiftKnob({}, 111, false, {})
    , semitoneKnob({}, 25, false, {})
    , inputLevelPopup(processorToUse)
    , transposePopup(processorToUse)
{
    auto& listener = processor.getMidiLearnListener();
    for (int i = 0; i < numViewButtons; ++i)
    {
        viewButtons[(size_t)i] = std::make_unique<FilmStripToggleButton>(juce::Image(), true, juce::String());
        // A click must not flip the button by itself: which one is lit follows the selected view,
        // through selectViewButton().
        viewButtons[(size_t)i]->setClickingTogglesState(false);
        addMakeVisibleAndListen(viewButtons[(size_t)i].get());
        // The five parameters are indexed like the buttons; the negative entries are skipped here.
        if (sectionParameter[i] >= 0)
            viewButtons[(size_t)i]->bindMidiLearn(&listener, { sectionParameter[i] }, nullptr);
    }
    for (int i = 0; i < numIconButtons; ++i)
    {
        auto button = std::make_unique<juce::DrawableButton>(iconNames[i], juce::DrawableButton::ImageFitted);
        button->setEdgeIndent(0);
        // These do toggle on a click, and before buttonClicked() is called, so the lock branches
        // there read the new state from the button.
        button->setClickingTogglesState(true);
        button->setTooltip(iconTips[i]);
        button->setSize(13, 13);
        iconButtons[(size_t)i] = std::move(button);
    }
    // Only the two popup buttons are added now; the others follow after the popups, which puts
    // them later in the child order.
    addMakeVisibleAndListen(iconButtons[inputLevelPopupButton].get());
    addMakeVisibleAndListen(iconButtons[transposePopupButton].get());

    tunerButton.setClickingTogglesState(false);
    addMakeVisibleAndListen(&tunerButton);
    tunerButton.setMenuItemStatusChecker(&MidiConfigurableControl::getGlobalOnlyMenuItemStatusChecker());
    tunerButton.bindMidiLearn(&listener, { tunerTarget }, nullptr);

    routingSelector.setRange(0.0, 1.0);
    addMakeVisibleAndListen(&routingSelector);
    // The knobs work on normalised values, so parameters and metadata can be copied in and out
    // without conversion.
    for (auto* knob : { &inputKnob, &outputKnob, &gateKnob, &shiftKnob, &semitoneKnob })
        knob->setRange(0.0, 1.0);
    // The input knob has no host parameter: its value travels through sliderValueChanged() into
    // the session metadata. Output and gate are bound to parameters instead.
    addMakeVisibleAndListen(&inputKnob);
    addAndBind(&outputKnob, outputLevelParameter);
    outputKnob.bindMidiLearn(&listener, { outputLevelParameter }, nullptr);
    addAndBind(&gateKnob, gateParameter);
    gateKnob.bindMidiLearn(&listener, { gateParameter }, nullptr);
    addMakeVisibleAndListen(&shiftKnob);
    // Added hidden because it shares its place with shiftKnob; refreshAll() shows one of the two.
    addChildAndListen(&semitoneKnob);

    for (auto& meter : meters)
    {
        meter = std::make_unique<VectorVerticalMeter>(BrevantLookAndFeel::getInstance().getTextColour(true),
                                                      juce::Colour::greyLevel(0.07f), 48);
        meter->setEnabled(false);
        meter->setOpaque(true);
        addAndMakeVisible(*meter);
    }

    using Mapper = Ferrox::ParameterTextToValueMapper;
    const auto linear = (int)Ferrox::ParameterRange::Linear;
    // The linear range puts the middle of the travel at 0 dB; 0.75 reads as 12 dB.
    inputKnob.setValueLabelAndMapper(&valueLabels[inputLabel],
                                     std::make_unique<Mapper>(-24.0f, 24.0f, linear, 1, String("dB")));
    outputKnob.setValueLabelAndMapper(&valueLabels[outputLabel],
                                      std::make_unique<Mapper>(-24.0f, 24.0f, linear, 1, String("dB")));
    gateKnob.setValueLabelAndMapper(&valueLabels[gateLabel], makeGateMapper());
    // The mapper parses typed values; the shown text keeps one decimal up to the top of the travel.
    valueLabels[gateLabel].valueToText = &FooterComponent::gateText;
    // The label got its text before valueToText was replaced, so it is written again with the new
    // function.
    valueLabels[gateLabel].refreshText();
    shiftKnob.setValueLabelAndMapper(&valueLabels[shiftLabel],
                                     std::make_unique<Mapper>(-12.0f, 12.0f, linear, 2, String("")));
    semitoneKnob.setValueLabelAndMapper(&valueLabels[semitoneLabel],
                                        std::make_unique<Mapper>(-12.0f, 12.0f, linear, 0, String("")));
    // The semitone read-out follows the strip's frames (int(v x 25) - 12), which no linear range gives; typed
    // semitones land in the middle of their frame.
    valueLabels[semitoneLabel].valueToText = &FooterComponent::semitoneText;
    // Typing "3" gives 15.5 / 25 = 0.62, which semitoneText() turns back into 3. Values beyond the
    // range are limited, so "99" becomes 12, and text without a number counts as 0.
    valueLabels[semitoneLabel].textToValue = [](const juce::String& typed)
    { return ((float)juce::jlimit(-12, 12, typed.trim().getIntValue()) + 12.5f) / 25.0f; };
    valueLabels[semitoneLabel].refreshText();
    for (auto& label : valueLabels)
        addChildComponent(label);

    // Added hidden so that placePopups() can size them as children of the footer before a window
    // borrows them.
    addChildComponent(inputLevelPopup);
    addChildComponent(transposePopup);
    for (int i = miniTunerButton; i < numIconButtons; ++i)
        addMakeVisibleAndListen(iconButtons[(size_t)i].get());

    for (auto* t : sectionTexts)
    {
        auto* label = sectionCaptions.add(new AutoResizableLabel({}, t));
        label->setFontAndHeightProportion(juce::Font(juce::FontOptions(getInterBoldTypeface())), 0.52f);
        label->setJustificationType(juce::Justification::centred);
        // Keeps the caption from being squeezed horizontally when it is short of room.
        label->setMinimumHorizontalScale(1.0f);
        addAndMakeVisible(label);
    }
    for (auto* t : routingTexts)
    {
        auto* label = routingCaptions.add(new AutoResizableLabel({}, t));
        label->setFontAndHeightProportion(juce::Font(juce::FontOptions(getInterBoldTypeface())), 0.4f);
        label->setJustificationType(juce::Justification::centred);
        label->setMinimumHorizontalScale(1.0f);
        // These captions are 91 units wide around x 919 and so overlap the routing switch at 892;
        // clicks have to pass through to it.
        label->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(label);
    }

    // There is no parent yet, so the view is 6 and nothing lights up. The first refreshAll()
    // inside an editor selects the real one.
    selectViewButton(getCurrentView());
    // Has to come before updateTheme(), which records frame sizes only when a resize helper
    // exists.
    enableResizeHelper(baseWidth, baseHeight);
    updateTheme();
}

FooterComponent::~FooterComponent()
{
    // An open window still holds one of the popup members as its content, so it must go before the
    // members do. The pointer is null once the window has closed by itself.
    if (auto* window = popupWindow.getComponent())
        delete window;
}

//==============================================================================
int FooterComponent::columnX(float c) noexcept
{
    // Centre of a column on the 91-unit grid: 91 x c + 90, so 0 gives 90, 2 gives 272 and 10 gives
    // 1000, the positions of the input, gate and output knobs.
    return (int)(91.0f * c + 45.0f + 45.0f);
}

std::unique_ptr<Ferrox::ParameterTextToValueMapper> FooterComponent::makeGateMapper()
{
    // So small that in practice only the very bottom of the knob counts as off; gateText() has to
    // use the same threshold.
    constexpr float offBelow = 1.0e-9f;
    const auto range = Ferrox::ParameterTextToValueMapper::makeRange(-92.0f, 0.0f, Ferrox::ParameterRange::Linear);
    Ferrox::Array<Ferrox::ParameterRangeSlice<float>*> slices;
    // The travel is cut in two: a labelled slice for "OFF" and a numeric one that spreads -92 to 0
    // dB over the rest.
    slices.add(new Ferrox::LabeledParameterRangeSlice<float>(0.0f, offBelow, range, String("OFF")));
    slices.add(
        new Ferrox::NumericParameterRangeSlice<float>(offBelow, 1.0f, range, String("dB"), String("%.1f"), true));
    return std::make_unique<Ferrox::ParameterTextToValueMapper>(slices);
}

juce::String FooterComponent::gateText(float v)
{
    if (v < 1.0e-9f)
        return "OFF";
    // Maps what lies above the threshold to the full decibel range: 0.5 gives "-46.0 dB", 1 gives
    // "0.0 dB", and a value just above the threshold "-92.0 dB".
    const float db = -92.0f + 92.0f * (v - 1.0e-9f) / (1.0f - 1.0e-9f);
    return juce::String::formatted("%.1f", (double)db) + " dB";
}

juce::String FooterComponent::semitoneText(float v)
{
    // Splits the travel into 25 equal parts. At 1.0 the product is 25, one past the last frame,
    // hence the limit of 24: 0 gives -12, 0.5 gives 0 and 1 gives 12.
    const int n = juce::jmin(24, (int)(v * 25.0f));
    return juce::String(n - 12);
}

//==============================================================================
FooterNavigation* FooterComponent::findNavigation() const
{
    // Starts at the parent and stops at the first match. Until the footer is placed inside an
    // editor the result is null, and callers must allow for it.
    for (auto* c = getParentComponent(); c != nullptr; c = c->getParentComponent())
        if (auto* navigation = dynamic_cast<FooterNavigation*>(c))
            return navigation;
    return nullptr;
}

int FooterComponent::getCurrentView() const
{
    auto* navigation = findNavigation();
    // 6 stands for no known view: 0 to 4 are the view buttons and 5 is the tuner, so
    // selectViewButton() lights nothing for it.
    return navigation != nullptr ? navigation->getCurrentDeviceView() : 6;
}

void FooterComponent::showView(int view)
{
    auto* navigation = findNavigation();
    // Without an editor around it the footer may still change its own highlight, but no view is
    // switched.
    if (navigation == nullptr)
        return;
    navigation->showDeviceView(view);
    // The new view is chosen first, then an open trace browser is closed, so the view is in place
    // when the browser goes.
    if (navigation->isTraceBrowserShown())
        navigation->showTraceBrowser(false, 0, true);
}

void FooterComponent::highlight(int button)
{
    // Clearing everything first keeps at most one view button lit; any number outside the range,
    // such as -1, leaves them all dark.
    for (auto& b : viewButtons)
        b->setToggleState(false, juce::dontSendNotification);
    tunerButton.setToggleState(false, juce::dontSendNotification);
    // Brings the mini tuner back to its stored setting after the full tuner view had turned it
    // off.
    tunerButton.setMiniTunerEnabled(sessionBool(getApplication(), Ferrox::MetadataKeys::miniTunerStatus));
    if (button >= 0 && button < numViewButtons)
        viewButtons[(size_t)button]->setToggleState(true, juce::dontSendNotification);
}

void FooterComponent::selectViewButton(int view)
{
    if (view == 5)
    {
        // This must come first, because highlight() switches the mini tuner to its stored setting.
        // For the tuner view it is then turned off on the button only; the session keeps the
        // user's choice.
        highlight(-1);
        tunerButton.setToggleState(true, juce::dontSendNotification);
        tunerButton.setMiniTunerEnabled(false);
        return;
    }
    highlight(view >= 0 && view < numViewButtons ? view : -1);
}

void FooterComponent::toggleParameter(int index)
{
    auto* parameter = getApplication().getParameters()[index];
    if (parameter == nullptr)
        return;
    // The gesture brackets let the host treat the change as one complete user edit, for example
    // when recording automation.
    parameter->beginChangeGesture();
    // Anything from 0.5 up counts as on, so the result is exactly 0 or 1 whatever value was there
    // before.
    parameter->setValueNotifyingHost(parameter->getValue() >= 0.5f ? 0.0f : 1.0f);
    parameter->endChangeGesture();
}

void FooterComponent::setProgramRouting(const juce::String& routing)
{
    (void)getApplication().setProgramMetadataUndoable(String(Ferrox::MetadataKeys::routing), Variant(String(routing)));
}

void FooterComponent::placePopups()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    for (auto [popup, width, height] :
         { std::tuple<juce::Component*, int, int> { &inputLevelPopup, InputLevelListenerComponent::baseWidth,
                                                    InputLevelListenerComponent::baseHeight },
           std::tuple<juce::Component*, int, int> { &transposePopup, TransposeSettingsComponent::baseWidth,
                                                    TransposeSettingsComponent::baseHeight } })
    {
        // Recorded anew at each call, so the scaling starts from the base size and not from one
        // that a window gave the popup.
        helper->setRecordedSize(*popup, width, height);
        // A popup showing in its window takes the window's layout.
        if (popup->getParentComponent() == this)
            CentredPlacement::setScaledBounds(*helper, *popup, 546, 52);
    }
}

void FooterComponent::openPopup(juce::Component& popup, const juce::String& title)
{
    // One window at a time serves both popups, so opening the second closes the first.
    if (auto* previous = popupWindow.getComponent())
        delete previous;
    // A window shown before left its size on the popup: it opens again from the footer at the current scale.
    if (popup.getParentComponent() != this)
        addChildComponent(popup);
    // Gives the popup its size at the footer's current scale. It is read into locals now, because
    // the window resizes its content while it is being built.
    placePopups();
    const int width = popup.getWidth(), height = popup.getHeight();

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = title;
    options.dialogBackgroundColour = juce::Colours::black;
    // The popup is a member of the footer, so the window must not delete it.
    options.content.setNonOwned(&popup);
    juce::Component* editor = nullptr;
    // The search does not stop at the first match: it ends with the outermost navigation ancestor,
    // unlike findNavigation(), which returns the nearest.
    for (auto* c = getParentComponent(); c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<FooterNavigation*>(c) != nullptr)
            editor = c;
    options.componentToCentreAround = editor;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;
    // The window is modal and deletes itself when dismissed; that is why it is kept only by a
    // pointer that turns null.
    auto* window = options.launchAsync();
    popupWindow = window;
    // The window is sized around its content before its native title bar is on, with room for a frame of its own
    // that the native bar then gives to the content: size it again around the popup's own size.
    window->setContentComponentSize(width, height);
    // Resizing the window moved its centre, so it is centred once more with its final size.
    if (editor != nullptr)
        window->centreAroundComponent(editor, window->getWidth(), window->getHeight());
    // The popup comes back to the footer, hidden, when its window closes; a window replaced by a later opening
    // has already lost it to the new one.
    juce::Component::SafePointer<FooterComponent> self(this);
    juce::Component::SafePointer<juce::Component> content(&popup);
    juce::Component::SafePointer<juce::Component> closing(window);
    // The callback runs when the modal state ends, before the window deletes itself, so the popup
    // can still be taken out of it.
    juce::ModalComponentManager::getInstance()->attachCallback(
        window, juce::ModalCallbackFunction::create(
                    [self, content, closing](int)
                    {
                        // The window pointer is null when openPopup() or the destructor deleted
                        // the window directly. The parent test covers a popup that has since moved
                        // to another window, which must not be pulled out of it.
                        if (self == nullptr || content == nullptr || closing == nullptr ||
                            content->getParentComponent() != closing.getComponent())
                            return;
                        content->setVisible(false);
                        self->addChildComponent(*content);
                        self->placePopups();
                    }));
    // The window may already have made the popup visible, and setVisible() reports nothing when
    // the flag does not change. The direct call makes sure the popup reacts now that it is on
    // screen.
    popup.setVisible(true);
    popup.visibilityChanged();
}

//==============================================================================
void FooterComponent::buttonClicked(juce::Button* button)
{
    auto& app = getApplication();
    // Read before anything is switched, so the branches compare the click with the view that was
    // showing at that moment.
    const int current = getCurrentView();
    if (button == viewButtons[stompsButton].get() || button == viewButtons[eqButton].get() ||
        button == viewButtons[effectsButton].get())
    {
        const int view = button == viewButtons[stompsButton].get() ? 0 : button == viewButtons[eqButton].get() ? 2 : 3;
        // Clicking the button of the view already shown switches its section on or off: with view
        // 2 showing, the EQ button toggles parameter 9. From another view, or while covered is
        // set, the same click only brings up view 2.
        if (current == view && !covered)
        {
            toggleParameter(sectionParameter[view]);
            selectViewButton(view);
        }
        else
        {
            selectViewButton(view);
            showView(view);
        }
    }
    else if (button == viewButtons[ampCabButton].get() || button == viewButtons[midiButton].get())
    {
        // These two have no section parameter, so a repeated click simply shows the view again.
        const int view = button == viewButtons[ampCabButton].get() ? 1 : 4;
        selectViewButton(view);
        showView(view);
    }
    else if (button == &tunerButton)
    {
        // While covered is set, the click shows the tuner and never leaves it, even if view 5 is
        // already current.
        if (covered)
        {
            selectViewButton(5);
            showView(5);
            return;
        }
        // From view 2, the first click hands 2 to the processor and shows view 5; the next click
        // goes to the view the processor returns. The processor holds that memory, not the footer.
        if (current != 5)
            (void)processor.rememberViewBeforeTuner(current);
        const int target = current == 5 ? processor.rememberViewBeforeTuner(current) : 5;
        selectViewButton(target);
        showView(target);
    }
    else if (button == iconButtons[inputLevelPopupButton].get())
        openPopup(inputLevelPopup, "Input Level Listener");
    else if (button == iconButtons[transposePopupButton].get())
        openPopup(transposePopup, "Transpose Settings");
    else if (button == iconButtons[lockStompsButton].get() || button == iconButtons[lockEqButton].get() ||
             button == iconButtons[lockEffectsButton].get())
    {
        // Position of the clicked button in lockKeys.
        const int i = button == iconButtons[lockStompsButton].get() ? 0
                      : button == iconButtons[lockEqButton].get()   ? 1
                                                                    : 2;
        (void)app.setSessionMetadata(String(lockKeys[i]), Variant(button->getToggleState()));
    }
    else if (button == iconButtons[lockRoutingButton].get())
    {
        const String lockedKey(Ferrox::MetadataKeys::lockedRouting);
        // Locking copies the program's routing into the session; unlocking writes the locked value
        // back to the program and then clears the key. The value has to be read before the key is
        // overwritten.
        if (button->getToggleState())
        {
            (void)app.setSessionMetadata(lockedKey, app.getProgramMetadata(String(Ferrox::MetadataKeys::routing)));
        }
        else
        {
            // Only a routing value goes back into the program; anything else leaves it as it is.
            const auto locked = text(app.getSessionMetadata(lockedKey));
            if (locked == "Mono" || locked == "Mono/Stereo" || locked == "Stereo")
                setProgramRouting(locked);
            (void)app.setSessionMetadata(lockedKey, Variant(lockedRoutingNone));
        }
    }
    else if (button == iconButtons[miniTunerButton].get())
    {
        // Flips the stored setting and not the button's own state; refreshAll() then aligns the
        // button with the session.
        const bool on = !sessionBool(app, Ferrox::MetadataKeys::miniTunerStatus);
        (void)app.setSessionMetadata(String(Ferrox::MetadataKeys::miniTunerStatus), Variant(on));
        // On the tuner view the mini display stays off; the new setting takes effect when
        // highlight() runs for another view.
        if (current != 5)
            tunerButton.setMiniTunerEnabled(on);
    }
}

void FooterComponent::sliderValueChanged(juce::Slider* slider)
{
    auto& app = getApplication();
    // The output and gate knobs are missing here because they are bound to their parameters. Both
    // transpose knobs write the same key, so changing the mode keeps the transposition.
    if (slider == &inputKnob)
        (void)app.setSessionMetadata(String(Ferrox::MetadataKeys::inputLevel), Variant(inputKnob.getValue()));
    else if (slider == &shiftKnob || slider == &semitoneKnob)
        (void)app.setSessionMetadata(String(Ferrox::MetadataKeys::transposeShift), Variant(slider->getValue()));
    else if (slider == &routingSelector)
    {
        // The switch rests at 0, 0.5 and 1. The middle value is exact in binary, so comparing it
        // directly is reliable.
        const double v = routingSelector.getValue();
        setProgramRouting(v < 0.5 ? "Mono" : v > 0.5 ? "Stereo" : "Mono/Stereo");
    }
}

//==============================================================================
void FooterComponent::refreshAll()
{
    auto& app = getApplication();
    const int current = getCurrentView();
    // Catches view changes that did not come from a footer click. Acting only on a difference
    // avoids resetting the highlight and the mini tuner at every refresh.
    if (current != lastViewSeen)
    {
        lastViewSeen = current;
        selectViewButton(current);
    }
    for (int i : { (int)stompsButton, (int)eqButton, (int)effectsButton })
    {
        auto* parameter = app.getParameters()[sectionParameter[i]];
        const bool on = parameter != nullptr && parameter->getValue() >= 0.5f;
        // The icon is dimmed while its section is off, and also when the parameter is absent; lit
        // and dimmed are independent of each other.
        viewButtons[(size_t)i]->setAlpha(on ? 1.0f : BrevantLookAndFeel::getInactiveIconAlpha());
    }
    // Without notification, here and below: otherwise sliderValueChanged() would write the value
    // straight back.
    inputKnob.setValue(sessionFloat(app, Ferrox::MetadataKeys::inputLevel), juce::dontSendNotification);
    if (auto* p = app.getParameters()[outputLevelParameter])
        outputKnob.setValue(p->getValue(), juce::dontSendNotification);
    if (auto* p = app.getParameters()[gateParameter])
        gateKnob.setValue(p->getValue(), juce::dontSendNotification);

    // Exactly one of the two knobs is visible, and both receive the value, so the hidden one is
    // right when the mode changes.
    const bool semitones = sessionBool(app, Ferrox::MetadataKeys::transposeSemitoneMode);
    semitoneKnob.setVisible(semitones);
    shiftKnob.setVisible(!semitones);
    const float shift = sessionFloat(app, Ferrox::MetadataKeys::transposeShift);
    shiftKnob.setValue(shift, juce::dontSendNotification);
    semitoneKnob.setValue(shift, juce::dontSendNotification);
    // Silent changes reach no listener: the labels read their knobs themselves.
    for (auto& label : valueLabels)
        label.refreshText();

    using Level = BrevantProcessorInterface::SignalLevel;
    // The input is halved before the curve: a level of 1 reaches 0.9 of the meter and 2 fills it.
    // The output is full at 1.
    meters[0]->setLevel(meterLevel(0.5f * processor.getSignalLevel(Level::inputLeft)));
    meters[1]->setLevel(meterLevel(0.5f * processor.getSignalLevel(Level::inputRight)));
    meters[2]->setLevel(meterLevel(processor.getSignalLevel(Level::outputLeft)));
    meters[3]->setLevel(meterLevel(processor.getSignalLevel(Level::outputRight)));

    for (auto [button, popup] : { std::pair<int, AudioApplicationEditor*> { inputLevelPopupButton, &inputLevelPopup },
                                  std::pair<int, AudioApplicationEditor*> { transposePopupButton, &transposePopup } })
    {
        const bool showing = popup->isShowing();
        // The button follows the window, not its own clicks, so closing the popup with the escape
        // key also turns it off.
        iconButtons[(size_t)button]->setToggleState(showing, juce::dontSendNotification);
        if (showing)
            popup->refreshControls(false);
    }
    for (int i = 0; i < 3; ++i)
        iconButtons[(size_t)(lockStompsButton + i)]->setToggleState(sessionBool(app, lockKeys[i]),
                                                                    juce::dontSendNotification);

    const auto locked = text(app.getSessionMetadata(String(Ferrox::MetadataKeys::lockedRouting)));
    const auto programRouting = text(app.getProgramMetadata(String(Ferrox::MetadataKeys::routing)));
    // An empty value counts as no lock, which covers a session where the key was not written yet.
    const bool unlocked = locked == lockedRoutingNone || locked.isEmpty();
    juce::String shown;
    float alpha = 1.0f;
    auto& lockRouting = *iconButtons[lockRoutingButton];
    // With fewer than two input channels the switch shows "Mono" and is disabled along with its
    // lock. Only the display changes: the program's routing and the lock stay stored.
    if (processor.getInputChannelCount() >= 2)
    {
        routingSelector.setEnabled(unlocked);
        lockRouting.setEnabled(true);
        alpha = unlocked ? 1.0f : BrevantLookAndFeel::getInactiveIconAlpha();
        // While locked, the locked value is shown even if the loaded program holds another one.
        shown = unlocked ? programRouting : locked;
    }
    else
    {
        routingSelector.setEnabled(false);
        lockRouting.setEnabled(false);
        alpha = BrevantLookAndFeel::getInactiveIconAlpha();
        shown = "Mono";
    }
    routingSelector.setAlpha(alpha);
    for (auto* caption : routingCaptions)
        caption->setAlpha(alpha);
    // Any text other than the first two values lands on the stereo position.
    routingSelector.setValue(shown == "Mono" ? 0.0 : shown == "Mono/Stereo" ? 0.5 : 1.0, juce::dontSendNotification);
    lockRouting.setToggleState(!unlocked, juce::dontSendNotification);

    auto& tuner = processor.getGuitarTuner();
    // The tuner runs only while its view or the mini display needs it. It is written to only when
    // the state differs, not at each refresh.
    const bool tunerWanted = current == 5 || tunerButton.isMiniTunerEnabled();
    const float status = tuner.getParameterValue(Ferrox::GuitarTuner::status);
    if (status >= 0.5f && !tunerWanted)
        (void)tuner.setParameterValue(Ferrox::GuitarTuner::status, 0.0f);
    else if (status < 0.5f && tunerWanted)
        (void)tuner.setParameterValue(Ferrox::GuitarTuner::status, 1.0f);
    // With this setting on, the mute follows the view: 1 on the tuner view, 0 elsewhere. With it
    // off, the mute is not touched here.
    if (sessionBool(app, Ferrox::MetadataKeys::tunerMute))
        (void)tuner.setParameterValue(Ferrox::GuitarTuner::mute, current == 5 ? 1.0f : 0.0f);

    tunerButton.updateNoteDisplay();
    iconButtons[miniTunerButton]->setToggleState(sessionBool(app, Ferrox::MetadataKeys::miniTunerStatus),
                                                 juce::dontSendNotification);
}

//==============================================================================
void FooterComponent::onResized()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    auto place = [helper](juce::Component& c, float scale, int x, int y)
    {
        // Film strips are scaled down by a transform on top of the footer's own scaling. A scale
        // of 0 means the component has no artwork scale and its transform is left as it is.
        if (scale > 0.0f)
            c.setTransform(juce::AffineTransform::scale(scale));
        CentredPlacement::setScaledBounds(*helper, c, x, y);
    };
    for (int i = 0; i < numViewButtons; ++i)
        place(*viewButtons[(size_t)i], viewButtonScale[i], viewButtonX[i], 48);
    place(tunerButton, 0.4f, 363, 48);
    place(routingSelector, 0.35f, 892, 48);
    place(inputKnob, 0.33f, 90, 48);
    place(outputKnob, 0.33f, 1000, 48);
    place(gateKnob, 0.26f, 272, 48);
    place(shiftKnob, 0.26f, 181, 48);
    place(semitoneKnob, 0.345f, 181, 48);
    const int meterX[] = { 19, 25, 1068, 1074 };
    for (int i = 0; i < 4; ++i)
    {
        // Meters have no image to take a size from, so it is given here.
        helper->setRecordedSize(*meters[(size_t)i], 4, 78);
        place(*meters[(size_t)i], 0.0f, meterX[i], 52);
    }
    for (int i = 0; i < numIconButtons; ++i)
        place(*iconButtons[(size_t)i], 0.0f, iconX[i], 24);
    // In the order of the value labels and equal to the x positions of their knobs. The last two
    // coincide because the two transpose knobs share one place.
    const int labelX[] = { 90, 1000, 272, 181, 181 };
    for (int i = 0; i < numValueLabels; ++i)
        CentredPlacement::setScaledPosition(*helper, valueLabels[(size_t)i], labelX[i], 13);
    for (int i = 0; i < sectionCaptions.size(); ++i)
    {
        // Recorded once, at the first layout; later passes scale from the same base size.
        if (helper->findRecordedSize(*sectionCaptions[i]) == nullptr)
            helper->setRecordedSize(*sectionCaptions[i], 91, 26);
        place(*sectionCaptions[i], 0.0f, columnX((float)i), 84);
    }
    for (int i = 0; i < routingCaptions.size(); ++i)
    {
        if (helper->findRecordedSize(*routingCaptions[i]) == nullptr)
            helper->setRecordedSize(*routingCaptions[i], 91, 26);
        // The three captions are 13 units apart, at 35, 48 and 61, so the middle one is level with
        // the switch at 48.
        place(*routingCaptions[i], 0.0f, 919, 35 + 13 * i);
    }
    placePopups();
}

void FooterComponent::updateTheme()
{
    auto& laf = BrevantLookAndFeel::getInstance();
    // In the order of the view buttons, since the loop below uses one index for both.
    const juce::Image viewImages[] = { laf.getButtonStompsViewSelectorImage(), laf.getButtonAmpCabViewSelectorImage(),
                                       laf.getButtonEqViewSelectorImage(), laf.getButtonFxViewSelectorImage(),
                                       laf.getButtonMidiImage() };
    for (int i = 0; i < numViewButtons; ++i)
        viewButtons[(size_t)i]->setFilmStrip(viewImages[i], true);
    tunerButton.setFilmStrip(laf.getButtonTunerImage(), true);
    routingSelector.setFilmStrip(laf.getButtonThreeWayToggleImage(), 3, false);
    // Frame counts must match those given in the constructor; the semitone strip has 25, which
    // semitoneText() depends on.
    for (auto* knob : { &inputKnob, &outputKnob, &gateKnob, &shiftKnob })
        knob->setFilmStrip(laf.getKnobFooterImage(), 111, false);
    semitoneKnob.setFilmStrip(laf.getKnobTransposeImage(), 25, false);
    // Image sizes may have changed: record the new frame sizes.
    if (auto* helper = getResizeHelper())
    {
        for (auto& b : viewButtons)
            helper->setRecordedSize(*b, b->getFrameWidth(), b->getFrameHeight());
        helper->setRecordedSize(tunerButton, tunerButton.getFrameWidth(), tunerButton.getFrameHeight());
        for (FilmStripKnob* knob : { static_cast<FilmStripKnob*>(&routingSelector), &inputKnob, &outputKnob, &gateKnob,
                                     &shiftKnob, &semitoneKnob })
            helper->setRecordedSize(*knob, knob->getFrameWidth(), knob->getFrameHeight());
        for (auto& b : iconButtons)
            helper->setRecordedSize(*b, 13, 13);
    }
    // The layout uses the sizes recorded just above, so it has to come after them.
    onResized();

    const auto textColour = laf.getTextColour();
    for (auto* caption : sectionCaptions)
        caption->setColour(juce::Label::textColourId, textColour);
    for (auto* caption : routingCaptions)
        caption->setColour(juce::Label::textColourId, textColour);

    auto setImages = [&](juce::DrawableButton& b, const juce::Drawable* normal, const juce::Drawable* normalOn,
                         const juce::Drawable* disabled, const juce::Drawable* disabledOn)
    {
        // The empty places are the hover and pressed images, for which the button falls back to
        // its normal ones. It copies the drawables, so callers may pass temporaries.
        b.setImages(normal, nullptr, nullptr, disabled, normalOn, nullptr, nullptr, disabledOn);
        b.setColour(juce::DrawableButton::backgroundOnColourId, laf.getTransparentColour());
    };
    if (auto icon = ThemeImageSource::getDrawable("IconInputLevelListener.svg"))
        for (int i : { (int)inputLevelPopupButton, (int)transposePopupButton })
        {
            auto normal = recoloured(*icon, textColour);
            auto on = recoloured(*icon, laf.getAccentColour());
            setImages(*iconButtons[(size_t)i], normal.get(), on.get(), nullptr, nullptr);
        }
    auto open = ThemeImageSource::getDrawable("IconLock2Open.svg");
    auto closed = ThemeImageSource::getDrawable("IconLock2Closed.svg");
    // Both icons are needed, because one button shows the open lock when off and the closed one
    // when on. If either is missing, the buttons keep their images.
    if (open != nullptr && closed != nullptr)
        for (int i = lockStompsButton; i <= lockRoutingButton; ++i)
        {
            auto normal = recoloured(*open, textColour.withAlpha(0.2f));
            auto on = recoloured(*closed, textColour);
            auto disabledOn = recoloured(*closed, textColour.withAlpha(0.2f));
            // A disabled lock keeps its shape but is faint: an open one looks as it does when
            // enabled, a closed one drops to 0.2 alpha. The routing lock needs this when the input
            // has fewer than two channels.
            setImages(*iconButtons[(size_t)i], normal.get(), on.get(), normal.get(), disabledOn.get());
        }
    if (auto power = ThemeImageSource::getDrawable("IconPowerButton.svg"))
    {
        auto normal = recoloured(*power, textColour.withAlpha(0.2f));
        auto on = recoloured(*power, textColour);
        setImages(*iconButtons[miniTunerButton], normal.get(), on.get(), nullptr, nullptr);
    }
}
