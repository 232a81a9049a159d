/*
 * Lets the user pick a training mode and backend, then start, cancel or restart a trace and follow
 * its progress. The host owns the settings and the run's state; refreshAll turns that state into
 * the button's caption, the status text and the marks beside it. startButtonClicked then reads the
 * caption back to decide what a click means, so the two methods must use the same caption
 * constants. onVisibilityChanged loads mode and backend from the host without notifications, while
 * user changes go the other way through buttonClicked and the box's onChange. Layout depends on
 * content here: the description's font follows the page height, and the marks follow the status
 * text's width.
 */
#include "neural_tracer/view/NeuralTracerPageTracingComponent.h"

#include "editor/BrevantFonts.h"
#include "editor/BrevantLookAndFeel.h"
#include "editor/BrevantVariantLookAndFeels.h"
#include "editor/InterfaceConstants.h"
#include "neural_tracer/view/CallOutBoxLabelComponent.h"
#include "neural_tracer/view/NeuralTracerComponent.h"

namespace NeuralTracerTracingControls
{
juce::String backendInfoText()
{
    return InterfaceConstants::GpuTrainingHintText;
}

void styleBackendBox(juce::ComboBox& box)
{
    box.setSize(270, 25);
    // The order of the items matters: the page exchanges the zero-based index with the host, so
    // CPU is backend 0 and GPU is 1. The ids start at 1 because JUCE reserves 0 for no selection.
    box.addItem(juce::translate("CPU"), 1);
    box.addItem(juce::translate("GPU"), 2);
    box.setColour(juce::ComboBox::backgroundColourId, BrevantLookAndFeel::getInstance().getBackgroundColour(true));
    box.setColour(juce::ComboBox::textColourId, NeuralTracerColours::text());
    box.setColour(juce::ComboBox::arrowColourId, NeuralTracerColours::text());
    box.setColour(juce::ComboBox::outlineColourId, NeuralTracerColours::transparent());
    box.setColour(juce::ComboBox::focusedOutlineColourId, NeuralTracerColours::text());
}

void styleProgressBar(juce::ProgressBar& bar)
{
    bar.setColour(juce::ProgressBar::backgroundColourId, BrevantLookAndFeel::getInstance().getBackgroundColour(true));
    bar.setColour(juce::ProgressBar::foregroundColourId, NeuralTracerColours::accent());
}
} // namespace NeuralTracerTracingControls

namespace
{
using namespace NeuralTracerTracingControls;
} // namespace

NeuralTracerPageTracingComponent::NeuralTracerPageTracingComponent(
    Ferrox::juce_ext::AudioApplication& application, NeuralTracerHost& tracerHost,
    NeuralTracerComponentCommons::DisplayMode::Value displayMode)
    : NeuralTracerPageBase(application, tracerHost, displayMode)
{
    const auto centred = juce::Justification::centred;
    const auto bold = getInterBoldTypeface();
    setUpLabel(labelTitle, "Tracing", bold, 24.0f, 400, 30, centred);
    setUpLabel(labelConfigure, "1. Configure the Tracer:", bold, 18.0f, 400, 30, centred);

    // The position in this array is the mode number given to the host, and the name is also part
    // of the icon's file name, as in "IconTraceModeDefault.svg". Reordering or renaming entries
    // therefore changes more than the visible labels.
    const char* modeNames[] = { "Default", "Advanced" };
    for (int i = 0; i < 2; ++i)
    {
        auto* button = buttonsTracingMode.add(std::make_unique<juce::DrawableButton>(
            juce::String("buttonsTracingMode") + modeNames[i], juce::DrawableButton::ImageFitted));
        setUpIconButton(*button, juce::String("IconTraceMode") + modeNames[i] + ".svg", 65, 65);
        // Both buttons share one radio group, so switching one on switches the other off.
        button->setRadioGroupId(1, juce::dontSendNotification);
        auto* label = labelsTracingMode.add(std::make_unique<AutoResizableLabel>());
        setUpLabel(*label, modeNames[i], bold, 15.0f, 200, 25, centred);
        label->setColour(juce::Label::textColourId, NeuralTracerColours::text());
    }

    textEditorModeDescription.setSize(580, 120);
    // A text editor stands in for a label here because the description mixes regular and bold
    // type. Read-only, without caret, scrollbars or menu, it looks like plain text.
    textEditorModeDescription.setReadOnly(true);
    textEditorModeDescription.setMultiLine(true, true);
    textEditorModeDescription.setPopupMenuEnabled(false);
    textEditorModeDescription.setScrollbarsShown(false);
    textEditorModeDescription.setCaretVisible(false);
    // Mouse events pass through the editor and its children to whatever lies beneath.
    textEditorModeDescription.setInterceptsMouseClicks(false, false);
    textEditorModeDescription.setIndents(0, 0);
    textEditorModeDescription.setJustification(juce::Justification::centredTop);
    textEditorModeDescription.setColour(juce::TextEditor::backgroundColourId, NeuralTracerColours::transparent());
    textEditorModeDescription.setColour(juce::TextEditor::outlineColourId, NeuralTracerColours::transparent());
    textEditorModeDescription.setColour(juce::TextEditor::focusedOutlineColourId, NeuralTracerColours::transparent());
    addAndMakeVisible(textEditorModeDescription);

    styleBackendBox(comboBoxBackendMode);
    comboBoxBackendMode.onChange = [this] { host.setBackend(comboBoxBackendMode.getSelectedItemIndex()); };
    addAndMakeVisible(comboBoxBackendMode);

    buttonBackendModeInfo.setSize(20, 20);
    buttonBackendModeInfo.setEdgeIndent(0);
    {
        auto normal = makeIcon("IconInfo.svg", NeuralTracerColours::text());
        auto over = makeIcon("IconInfo.svg", NeuralTracerColours::text().withAlpha(0.7f));
        // The images are set only when both icons could be made, so neither pointer is
        // dereferenced or passed on as null.
        if (normal != nullptr && over != nullptr)
            buttonBackendModeInfo.setImages(normal.get(), over.get());
    }
    buttonBackendModeInfo.onClick = [this] { showBackendInfo(); };
    addAndMakeVisible(buttonBackendModeInfo);

    setUpLabel(labelRun, "2. Run the Tracer:", bold, 18.0f, 400, 30, centred);

    buttonStartTracing.setSize(270, 36);
    buttonStartTracing.setButtonText(juce::translate(startCaption));
    buttonStartTracing.setLookAndFeel(&NeuralTracerComponent::getTracerButtonLookAndFeel());
    buttonStartTracing.onClick = [this] { startButtonClicked(); };
    addAndMakeVisible(buttonStartTracing);

    setUpLabel(labelStatus, {}, getInterRegularTypeface(), 14.0f, 500, 50, juce::Justification::centredTop);

    progressBarBusy.setSize(16, 16);
    progressBarBusy.setPercentageDisplay(false);
    styleProgressBar(progressBarBusy);
    // The busy mark starts hidden and is shown by refreshAll while a run is active; the training
    // bar below stays visible all the time.
    addChildComponent(progressBarBusy);
    progressBarTraining.setSize(550, 20);
    styleProgressBar(progressBarTraining);
    addAndMakeVisible(progressBarTraining);

    iconTracingFinished.setSize(16, 16);
    iconTracingFinished.setEdgeIndent(0);
    if (auto tick = makeIcon("checked.svg", NeuralTracerColours::accent()))
        iconTracingFinished.setImages(tick.get());
    addChildComponent(iconTracingFinished);

    setOpaque(true);
    enableResizeHelper(baseWidth, baseHeight);
}

NeuralTracerPageTracingComponent::~NeuralTracerPageTracingComponent()
{
    // The look-and-feel is shared and not owned by the button, so it is detached before the button
    // is destroyed.
    buttonStartTracing.setLookAndFeel(nullptr);
}

bool NeuralTracerPageTracingComponent::canProceed()
{
    // A model the host already has is enough to go on, even if no training has finished in this
    // session.
    return host.isTrainingFinished() || host.hasModel();
}

void NeuralTracerPageTracingComponent::refreshAll()
{
    const bool allValid = host.areAllFilesValid();
    const bool running = host.isTracingRunning();
    const bool cancelling = host.isCancelling();
    const bool finished = host.isTracingFinished();
    shownProgress = host.getTrainingProgress();

    // The button stays enabled during a run because it then serves as the cancel button. It is
    // disabled when a file is not valid, or while a cancel is being carried out.
    buttonStartTracing.setEnabled(allValid && !cancelling);
    // Backend and mode are locked during a run, so the controls cannot drift from the settings it
    // was started with.
    comboBoxBackendMode.setEnabled(!running);
    buttonBackendModeInfo.setEnabled(!running);
    for (auto* button : buttonsTracingMode)
        button->setEnabled(!running);
    // JUCE reports a component as disabled when one of its parents is, so the icons also dim if
    // the whole page is disabled.
    const float alpha = buttonsTracingMode[0]->isEnabled() ? 1.0f : BrevantLookAndFeel::getInactiveIconAlpha();
    for (int i = 0; i < 2; ++i)
    {
        buttonsTracingMode[i]->setAlpha(alpha);
        labelsTracingMode[i]->setAlpha(alpha);
    }
    // Back to the normal colour on every refresh; otherwise the red of an earlier numerical error
    // would stay on later messages.
    labelStatus.setColour(juce::Label::textColourId, NeuralTracerColours::text());

    juce::String caption = startCaption, status;
    bool tick = false;
    // The order of these tests decides what is shown. Cancelling comes first, so a run that is
    // still winding down reads "Cancel in progress..." and not "Tracing in progress...". If no
    // test matches, the start caption and an empty status remain.
    if (cancelling)
    {
        caption = cancelInProgressCaption;
        status = "Cancel in progress...";
    }
    else if (running)
    {
        caption = cancelCaption;
        status = host.isTrainingOnCpuInsteadOfGpu() ? "Tracing in progress on the CPU (no hardware GPU found)..."
                                                    : "Tracing in progress...";
    }
    else if (finished)
    {
        caption = restartCaption;
        status = "Tracing is complete";
        tick = true;
    }
    else if (host.getTrainingStatusText() == numericalErrorStatus)
    {
        // The caption stays at the start caption, so after a numerical error the next click starts
        // again without the restart question.
        status = numericalErrorMessage;
        labelStatus.setColour(juce::Label::textColourId, juce::Colour(255, 0, 0));
    }
    // startButtonClicked compares this translated text, so a caption set here needs a matching
    // branch there or the click does nothing.
    buttonStartTracing.setButtonText(juce::translate(caption));
    labelStatus.setText(juce::translate(status), juce::dontSendNotification);
    iconTracingFinished.setVisible(tick);
    progressBarBusy.setVisible(running);
    // Has to follow the new status text, because the marks are placed by its width.
    placeStatusMarks();
}

void NeuralTracerPageTracingComponent::onVisibilityChanged()
{
    if (!isVisible())
        return;
    // Without a notification the box's onChange does not run, so showing the page does not write
    // the backend back to the host.
    comboBoxBackendMode.setSelectedItemIndex(host.getBackend(), juce::dontSendNotification);
    const int mode = host.getTrainingMode();
    for (int i = 0; i < buttonsTracingMode.size(); ++i)
        buttonsTracingMode[i]->setToggleState(i == mode, juce::dontSendNotification);
    // The toggle states were set silently, so buttonClicked does not run for them; label colours
    // and description are brought in line here.
    selectModeLabel(mode);
    rebuildDescription();
}

void NeuralTracerPageTracingComponent::buttonClicked(juce::Button* button)
{
    const int index = buttonsTracingMode.indexOf(static_cast<juce::DrawableButton*>(button));
    // Buttons outside the mode array give index -1 and are ignored, as is a mode button that is
    // off, so only the newly selected mode reaches the host.
    if (index < 0 || !button->getToggleState())
        return;
    host.setTrainingMode(index);
    selectModeLabel(index);
    rebuildDescription();
}

void NeuralTracerPageTracingComponent::selectModeLabel(int index)
{
    for (int i = 0; i < labelsTracingMode.size(); ++i)
        labelsTracingMode[i]->setColour(juce::Label::textColourId,
                                        i == index ? NeuralTracerColours::accent() : NeuralTracerColours::text());
}

// Picks its text from the buttons' toggle states, so those must be set before the call. If neither
// button is on, the description stays empty.
void NeuralTracerPageTracingComponent::rebuildDescription()
{
    textEditorModeDescription.clear();
    // The font grows with the page: a height of 500 gives 0.028 * 500 = 14.
    const float height = 0.028f * (float)getHeight();
    const auto regular = makeFont(getInterRegularTypeface(), height);
    const auto bold = makeFont(getInterBoldTypeface(), height);
    std::vector<std::pair<juce::String, bool>> fragments;
    if (buttonsTracingMode[0]->getToggleState())
        fragments = { { "The ", false },
                      { "Default", true },
                      { " Training Mode is suitable for Tracing ", false },
                      { "Clean, Low & Mid Gain", true },
                      { " tones.", false } };
    else if (buttonsTracingMode[1]->getToggleState())
        fragments = { { "The ", false },
                      { "Advanced", true },
                      { " Training Mode is suitable for Tracing ", false },
                      { "High Gain and Fuzz", true },
                      { " tones.\n\n This mode has a ", false },
                      { "longer", true },
                      { " Training time.", false } };
    // TextEditor gives inserted text the colour in force at that moment, so the colour is set
    // before the fragments go in.
    textEditorModeDescription.setColour(juce::TextEditor::textColourId, NeuralTracerColours::text());
    for (const auto& [text, isBold] : fragments)
    {
        // Each fragment is appended at the end, and setFont affects only text inserted after it,
        // which is how the bold words get their own font. Read-only mode blocks the user's typing,
        // not these calls.
        textEditorModeDescription.moveCaretToEnd();
        textEditorModeDescription.setFont(isBold ? bold : regular);
        textEditorModeDescription.insertTextAtCaret(juce::translate(text));
    }
}

// The caption on the button is the state that counts, not a fresh query to the host. The caption
// shown while a cancel is in progress matches no branch, so such a click has no effect.
void NeuralTracerPageTracingComponent::startButtonClicked()
{
    const auto caption = buttonStartTracing.getButtonText();
    juce::Component::SafePointer<NeuralTracerPageTracingComponent> safe(this);
    if (caption == juce::translate(startCaption))
    {
        if (checkTracerToneExists())
            start();
    }
    else if (caption == juce::translate(restartCaption))
    {
        NeuralTracerAlerts::askWarning(*this, "This will reset the current Trace. Do you wish to continue?",
                                       [safe]
                                       {
                                           if (safe != nullptr)
                                               safe->start();
                                       });
    }
    else if (caption == juce::translate(cancelCaption))
    {
        // Raised before the question opens and lowered by the second callback; the first one only
        // passes the cancel request to the host.
        isCancelAlertShowing = true;
        NeuralTracerAlerts::askWarning(
            *this, "This will reset the current Tracing session. Do you wish to continue?",
            [safe]
            {
                // The run may have ended while the question was open: the host only cancels a running one.
                if (safe != nullptr)
                    safe->host.cancelTracing();
            },
            [safe]
            {
                if (safe != nullptr)
                    safe->isCancelAlertShowing = false;
            });
    }
}

void NeuralTracerPageTracingComponent::start()
{
    // A failed start is reported with the host's own message. On success nothing is updated here;
    // caption and status change with the next refreshAll.
    if (auto started = host.startTracing(); started.failed())
        NeuralTracerAlerts::showError(*this, started.getErrorMessage());
}

void NeuralTracerPageTracingComponent::showBackendInfo()
{
    CallOutBoxLabelComponent::launch(*this, buttonBackendModeInfo, backendInfoText());
}

void NeuralTracerPageTracingComponent::onResized()
{
    const int cx = centreX;
    placeCentred(labelTitle, cx, 17);
    placeCentred(labelConfigure, cx, 70);
    placeCentred(*buttonsTracingMode[0], 489, 135);
    placeCentred(*buttonsTracingMode[1], 599, 135);
    placeCentred(*labelsTracingMode[0], 489, 180);
    placeCentred(*labelsTracingMode[1], 599, 180);
    placeCentred(textEditorModeDescription, cx, 255);
    // The description's font size comes from the page height, so its text has to be built anew
    // after a resize.
    rebuildDescription();
    placeCentred(comboBoxBackendMode, cx, 280);
    placeCentred(buttonBackendModeInfo, 699, 280);
    placeCentred(labelRun, cx, 355);
    placeCentred(buttonStartTracing, cx, 410);
    placeCentred(progressBarTraining, cx, 455);
    placeCentred(labelStatus, cx, 510);
    // Comes last because it measures from the status label's new bounds.
    placeStatusMarks();
}

// Puts the busy mark and the tick at the same spot left of the status text. They can share it
// because the tick is shown only when no run is active, and the busy mark only when one is.
void NeuralTracerPageTracingComponent::placeStatusMarks()
{
    // Both marks return to their usual place first. A shift made for an earlier, longer text is
    // thus undone, and repeated calls do not push them further left.
    placeCentred(progressBarBusy, 474, 493);
    placeCentred(iconTracingFinished, 474, 493);
    // The centred status text starts where the label draws it; a long one (the CPU note) starts left of the marks.
    const auto textArea = labelStatus.getBorderSize().subtractedFrom(labelStatus.getBounds());
    const auto textWidth = juce::GlyphArrangement::getStringWidth(labelStatus.getFont(), labelStatus.getText());
    // Half the space left over on the line lies before the centred text. With a text area starting
    // at 300 and 490 wide, a text 400 wide starts at 300 + 45 = 345.
    const int textLeft = textArea.getX() + (int)std::floor(((float)textArea.getWidth() - textWidth) / 2.0f);
    // The gap is 6 pixels at the base width and scales with the page, so a page twice as wide gets
    // 12.
    const int gap = juce::roundToInt(6.0 * (double)getWidth() / (double)baseWidth);
    for (auto* mark :
         { static_cast<juce::Component*>(&progressBarBusy), static_cast<juce::Component*>(&iconTracingFinished) })
        if (mark->getRight() + gap > textLeft)
            mark->setTopLeftPosition(textLeft - gap - mark->getWidth(), mark->getY());
}

void NeuralTracerPageTracingComponent::paint(juce::Graphics& g)
{
    // Tops and heights as fractions of the page: the middle panel ends at 0.1 + 0.525 = 0.625 and
    // the last runs from 0.65 to the lower edge. The page is opaque, so the painting must leave no
    // part of the bounds uncovered.
    paintPanels(g, getLocalBounds(), { { 0.0f, 0.075f }, { 0.1f, 0.525f }, { 0.65f, 0.35f } });
}
