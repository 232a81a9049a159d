/*
 * Lets the user choose between single and batch tracing and passes the choice on. The mode is an
 * integer held by the host, 1 for batch and 0 for single, and it is also the index of the matching
 * button and label. A click updates the host, then the display, then sends an action message;
 * showing the page only reads the mode back. Both paths use showMode for the label colours and the
 * description.
 */
#include "neural_tracer/view/NeuralTracerPageWelcomeComponent.h"

#include "editor/BrevantFonts.h"
#include "editor/InterfaceConstants.h"

namespace
{
// These three tables are read by mode index in the constructor, so each needs an entry for every
// mode button, single first.
const char* const buttonNames[] = { "buttonsTraceQuantityModeSingle", "buttonsTraceQuantityModeBatch" };
const char* const iconNames[] = { "IconTraceModeDefault.svg", "IconTraceModeAdvanced.svg" };
const char* const labelTexts[] = { "Single", "Batch" };
} // namespace

NeuralTracerPageWelcomeComponent::NeuralTracerPageWelcomeComponent(
    Ferrox::juce_ext::AudioApplication& application, NeuralTracerHost& tracerHost,
    NeuralTracerComponentCommons::DisplayMode::Value displayMode)
    : NeuralTracerPageBase(application, tracerHost, displayMode)
{
    const auto centred = juce::Justification::centred;
    setUpLabel(title, "Welcome", getInterBoldTypeface(), 24.0f, 400, 30, centred);
    setUpLabel(intro,
               "Welcome to the Brevant Tracer.\nThis setup will walk you through each step of the Tracing process.",
               getInterRegularTypeface(), 14.0f, 400, 60, centred);
    setUpLabel(prompt, "Select the Tracing Mode:", getInterBoldTypeface(), 18.0f, 400, 30, centred);
    for (size_t i = 0; i < modeButtons.size(); ++i)
    {
        modeButtons[i] = std::make_unique<juce::DrawableButton>(buttonNames[i], juce::DrawableButton::ImageFitted);
        setUpIconButton(*modeButtons[i], iconNames[i], 65, 65);
        modeLabels[i] = std::make_unique<AutoResizableLabel>();
        // "Inter Bold at proportion 0.6": 15 of the label's 25.
        setUpLabel(*modeLabels[i], labelTexts[i], getInterBoldTypeface(), 15.0f, 200, 25, centred);
        modeLabels[i]->setColour(juce::Label::textColourId, NeuralTracerColours::text());
    }
    // Starts empty, as showMode fills it in once the mode is known.
    setUpLabel(description, {}, getInterRegularTypeface(), 14.0f, 580, 120, juce::Justification::centredTop);
    setUpLabel(note,
               "Please note: Tracing cannot capture time-based or phase-based effects such as gates, reverbs, "
               "delays, compressors, pitch-shifters, choruses, phasers, tremolos etc...",
               getInterBoldTypeface(), 14.0f, 600, 60, centred);

    setOpaque(true);
    enableResizeHelper(baseWidth, baseHeight);
}

NeuralTracerPageWelcomeComponent::~NeuralTracerPageWelcomeComponent() = default;

juce::String NeuralTracerPageWelcomeComponent::descriptionFor(int quantityMode)
{
    // Any value other than 1 gets the single text. The text is returned in English and translated
    // by showMode.
    if (quantityMode == 1)
        return "Create multiple Traces.\n\nIf you have pre-prepared multiple audio files for Tracing, this Tracing "
               "Mode provides a more streamlined process for generating a batch of Traces.";
    return "Create a single Trace.\n\nIf this is your first time using the Brevant Tracer, we recommend choosing "
           "this Tracing Mode to learn how to create a Trace.";
}

void NeuralTracerPageWelcomeComponent::showMode(int quantityMode)
{
    for (auto& label : modeLabels)
        label->setColour(juce::Label::textColourId, NeuralTracerColours::text());
    // The index is limited to 0 or 1, so a mode of 2 would highlight Single, in line with
    // descriptionFor.
    modeLabels[quantityMode == 1 ? 1 : 0]->setColour(juce::Label::textColourId, NeuralTracerColours::accent());
    description.setText(juce::translate(descriptionFor(quantityMode)), juce::dontSendNotification);
}

void NeuralTracerPageWelcomeComponent::buttonClicked(juce::Button* button)
{
    const bool isModeButton = button == modeButtons[0].get() || button == modeButtons[1].get();
    if (!isModeButton || !button->getToggleState())
        return;
    // Only the batch button is looked at, so it must already be off when Single is clicked; the
    // two have to exclude each other.
    const int mode = modeButtons[1]->getToggleState() ? 1 : 0;
    host.setQuantityMode(mode);
    showMode(mode);
    // Sent after the host has the new mode, so a listener that asks the host gets the current
    // value.
    sendActionMessage(InterfaceConstants::ActionMessageQuantityModeChanged);
}

void NeuralTracerPageWelcomeComponent::onVisibilityChanged()
{
    if (!isVisible())
        return;
    // Changed without notification, so showing the page neither writes the mode back nor sends the
    // action message.
    for (auto& button : modeButtons)
        button->setToggleState(false, juce::dontSendNotification);
    const int mode = host.getQuantityMode() == 1 ? 1 : 0;
    modeButtons[(size_t)mode]->setToggleState(true, juce::dontSendNotification);
    showMode(mode);
}

void NeuralTracerPageWelcomeComponent::onResized()
{
    const int cx = centreX;
    placeCentred(title, cx, 17);
    placeCentred(intro, cx, 55);
    placeCentred(prompt, cx, 125);
    // Each button and its label share an offset of 55 either side of the centre, which puts the
    // two modes 110 apart.
    placeCentred(*modeButtons[0], cx - 55, 200);
    placeCentred(*modeButtons[1], cx + 55, 200);
    placeCentred(*modeLabels[0], cx - 55, 245);
    placeCentred(*modeLabels[1], cx + 55, 245);
    placeCentred(description, cx, 330);
    placeCentred(note, cx, 470);
}

void NeuralTracerPageWelcomeComponent::paint(juce::Graphics& g)
{
    paintPanels(g, getLocalBounds(), { { 0.0f, 0.175f }, { 0.2f, 0.8f } });
}
