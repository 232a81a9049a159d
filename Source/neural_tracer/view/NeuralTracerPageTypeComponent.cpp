/*
 * Keeps five trace types in tables that share one index: button, label, row, text segments and
 * horizontal offset at position i belong to the same type. A click runs through buttonClicked,
 * which writes the type and its tone stack to the host and then refreshes colours and text.
 * onVisibilityChanged goes the other way and sets the buttons from the host. updateDescription
 * reads the toggle states, not the host, so the buttons must be right before it is called. The
 * routing diagrams do not use the index and are found by the stored type string.
 */
#include "neural_tracer/view/NeuralTracerPageTypeComponent.h"

#include "editor/BrevantFonts.h"
#include "editor/BrevantVariantLookAndFeels.h"
#include "neural_tracer/identifiers/TracerIds.h"

namespace Ids = Ferrox::TracerIds::Trace;

namespace
{
// TypeRow keeps a reference to its tone stack name, so this string has to live as long as the rows
// do.
const juce::String genericStomp { "TonestackModelGenericStomp" };

enum class Face
{
    regular,
    bold
};

// A run of text in one face and colour. The two vary separately: "Please note: " is bold without
// the accent, while a plug-in name is bold with it.
struct Segment
{
    Face face;
    bool accent;
    const char* text;
};

/** The description of each type, in type index order. */
const std::vector<Segment>& segmentsFor(int type)
{
    // Built once, on the first call, and kept in English; updateDescription translates each piece
    // as it inserts it, so every segment is a translation key of its own. The spaces at the
    // segment edges are what separates the joined pieces, as in "loaded by the " followed by
    // "Brevant Tracing Amp".
    static const std::array<std::vector<Segment>, NeuralTracerPageTypeComponent::numTypes> segments { {
        { { Face::regular, false,
            "Model an amp head, or the amp section of a combo, only.\n\nThis type of Trace will be loaded by the " },
          { Face::bold, true, "Brevant Tracing Amp" },
          { Face::regular, false, " providing controls for the amp parameters, as well as providing a " },
          { Face::bold, true, "cabinet simulator" },
          { Face::regular, false, "." } },
        { { Face::regular, false,
            "Model an amp head and cabinet setup, or a combo amp.\n\nThis type of Trace will be loaded by the " },
          { Face::bold, true, "Brevant Tracing Amp & Cab" },
          { Face::regular, false, " providing controls for the amp and cab parameters." } },
        { { Face::regular, false, "Model one or more stomp boxes.\n\nThis type of Trace will be loaded by a single " },
          { Face::bold, true, "Brevant Tracer Stomp" },
          { Face::regular, false, " providing controls for the stomp parameters.\n\n" },
          { Face::bold, false, "Please note: " },
          { Face::regular, false,
            "if the Trace contains multiple stomp boxes but you want independent control of each stomp box, please "
            "trace each stomp box individually instead." } },
        { { Face::regular, false,
            "Model one or more stomp boxes connected to an amp head or the amp section of a combo.\n\nThis type of "
            "Trace will be loaded by the " },
          { Face::bold, true, "Brevant Tracing Amp" },
          { Face::regular, false, " providing controls for the amp parameters, as well as providing a " },
          { Face::bold, true, "cabinet simulator" },
          { Face::regular, false, ".\n\n" },
          { Face::bold, false, "Please note: " },
          { Face::regular, false,
            "if you want independent control of each stomp box, please trace each stomp box individually using the "
            "Stomp Trace type instead." } },
        { { Face::regular, false,
            "Model one or more stomp boxes connected to an amp head and cabinet setup or combo amp.\n\nThis type of "
            "Trace will be loaded by the " },
          { Face::bold, true, "Brevant Tracing Amp & Cab" },
          { Face::regular, false, " providing controls for the amp and cab parameters.\n\n" },
          { Face::bold, false, "Please note: " },
          { Face::regular, false,
            "if you want independent control of each stomp box, please trace each stomp box individually using the "
            "Stomp Trace type instead." } },
    } };
    // The index is not checked: it must be 0 to 4, which updateDescription ensures by calling only
    // when a button is on.
    return segments[(size_t)type];
}

struct Diagram
{
    const juce::String& traceType;
    const char* title;
    const char* image;
};

// Matched by the value of the type string, so the order here is free, unlike that of the rows and
// segments. A type without an entry simply shows no diagram.
const Diagram diagrams[] = {
    { Ids::TypeAmp, "Amp Routing Diagram", "TracerHardwareSetupAmp.png" },
    { Ids::TypeAmpCab, "Amp + Cab Routing Diagram", "TracerHardwareSetupAmpCab.png" },
    { Ids::TypeStomp, "Stomp Routing Diagram", "TracerHardwareSetupStomp.png" },
    { Ids::TypeStompAmp, "Stomp + Amp Routing Diagram", "TracerHardwareSetupStompAmp.png" },
    { Ids::TypeStompAmpCab, "Rig Routing Diagram", "TracerHardwareSetupStompAmpCab.png" },
};
} // namespace

// The position of a row is the type's index everywhere else, so a new or moved type also needs its
// segments and its offset in onResized changed to match. Only the plain stomp row takes the stomp
// tone stack; the two mixed types with a stomp in front still use the generic amp one.
const std::array<NeuralTracerPageTypeComponent::TypeRow, NeuralTracerPageTypeComponent::numTypes>&
NeuralTracerPageTypeComponent::getTypeRows()
{
    static const std::array<TypeRow, numTypes> rows { {
        { "buttonTraceTypeAmp", "IconTraceTypeAmp.svg", "Amp", Ids::TypeAmp, Ids::TonestackModelGenericAmp },
        { "buttonTraceTypeAmpCab", "IconTraceTypeAmpCab.svg", "Amp + Cab", Ids::TypeAmpCab,
          Ids::TonestackModelGenericAmp },
        { "buttonTraceTypeStomp", "IconTraceTypeStomp.svg", "Stomp", Ids::TypeStomp, genericStomp },
        { "buttonTraceTypeStompAmp", "IconTraceTypeStompAmp.svg", "Stomp + Amp", Ids::TypeStompAmp,
          Ids::TonestackModelGenericAmp },
        { "buttonTraceTypeStompAmpCab", "IconTraceTypeStompAmpCab.svg", "Rig", Ids::TypeStompAmpCab,
          Ids::TonestackModelGenericAmp },
    } };
    return rows;
}

NeuralTracerPageTypeComponent::NeuralTracerPageTypeComponent(
    Ferrox::juce_ext::AudioApplication& application, NeuralTracerHost& tracerHost,
    NeuralTracerComponentCommons::DisplayMode::Value displayMode)
    : NeuralTracerPageBase(application, tracerHost, displayMode)
    , routingDiagram(application, "routingDiagramPopup")
{
    const auto centred = juce::Justification::centred;
    setUpLabel(title, "Trace Type", getInterBoldTypeface(), 24.0f, 400, 30, centred);
    setUpLabel(prompt, "Select the Trace type:", getInterBoldTypeface(), 18.0f, 400, 30, centred);
    for (size_t i = 0; i < (size_t)numTypes; ++i)
    {
        const auto& row = getTypeRows()[i];
        typeButtons[i] = std::make_unique<juce::DrawableButton>(row.buttonName, juce::DrawableButton::ImageFitted);
        setUpIconButton(*typeButtons[i], row.iconName, 65, 65);
        typeLabels[i] = std::make_unique<AutoResizableLabel>();
        setUpLabel(*typeLabels[i], row.label, getInterBoldTypeface(), 15.0f, 200, 25, centred);
        typeLabels[i]->setColour(juce::Label::textColourId, NeuralTracerColours::text());
    }

    // A text editor stands in for a label because one text needs several fonts and colours. The
    // settings below take away its editing, menu, scrollbars, mouse handling and frame, so that
    // only the text remains. Read-only stops typing, but insertTextAtCaret still works from code.
    description.setSize(580, 120);
    description.setReadOnly(true);
    description.setMultiLine(true, true);
    description.setCaretVisible(false);
    description.setPopupMenuEnabled(false);
    description.setScrollbarsShown(false);
    description.setInterceptsMouseClicks(false, false);
    description.setIndents(0, 0);
    description.setJustification(juce::Justification::centredTop);
    description.setColour(juce::TextEditor::outlineColourId, NeuralTracerColours::transparent());
    description.setColour(juce::TextEditor::focusedOutlineColourId, NeuralTracerColours::transparent());
    description.setColour(juce::TextEditor::backgroundColourId, NeuralTracerColours::transparent());
    addAndMakeVisible(description);

    exampleButton.setButtonText(juce::translate("Hardware Setup Example"));
    exampleButton.setSize(180, 36);
    exampleButton.setLookAndFeel(&BrevantBoldTextButtonLookAndFeel::getInstance());
    addMakeVisibleAndListen(&exampleButton);
    // Stays hidden until updateDescription has a text to go with it.
    exampleButton.setVisible(false);

    // Added as a child without being made visible; showHardwareSetupExample opens it on request.
    addChildComponent(routingDiagram);
    routingDiagram.setAlwaysOnTop(true);

    // An opaque component tells JUCE not to draw what lies behind it, so paint has to cover the
    // whole page.
    setOpaque(true);
    enableResizeHelper(baseWidth, baseHeight);
}

NeuralTracerPageTypeComponent::~NeuralTracerPageTypeComponent()
{
    // The button does not own the shared look and feel, so it lets go of it before being
    // destroyed.
    exampleButton.setLookAndFeel(nullptr);
}

bool NeuralTracerPageTypeComponent::canProceed()
{
    // Asks the host rather than the buttons, so a trace that already has a type can proceed
    // without a click.
    return host.getTraceText(Ids::TraceType).isNotEmpty();
}

// Passing -1 matches no index and gives all labels the plain text colour.
void NeuralTracerPageTypeComponent::colourLabels(int selected)
{
    for (int i = 0; i < numTypes; ++i)
        typeLabels[(size_t)i]->setColour(juce::Label::textColourId,
                                         i == selected ? NeuralTracerColours::accent() : NeuralTracerColours::text());
}

void NeuralTracerPageTypeComponent::buttonClicked(juce::Button* button)
{
    if (button == &exampleButton)
    {
        showHardwareSetupExample();
        return;
    }
    for (int i = 0; i < numTypes; ++i)
    {
        // A button that reports a click while it is off is passed over, so switching off never
        // changes the stored type.
        if (button != typeButtons[(size_t)i].get() || !button->getToggleState())
            continue;
        const auto& row = getTypeRows()[(size_t)i];
        host.setTraceText(Ids::TraceType, row.traceType, true);
        host.setTraceText(Ids::TonestackModel, row.tonestackModel, true);
        colourLabels(i);
        // Both texts are stored by now, so a callback that reads them finds the new type. The
        // match is requested only when a compensation spectrum exists, the new type is not the
        // plain stomp and a callback is set: going from Amp to Rig with a spectrum asks for it,
        // going to Stomp does not.
        if (host.getTraceText(Ids::CompensationSpectrum).isNotEmpty() && row.traceType != Ids::TypeStomp &&
            requestMatch)
            requestMatch("Configuring Trace type - please wait...");
        updateDescription();
        return;
    }
}

void NeuralTracerPageTypeComponent::onVisibilityChanged()
{
    if (!isVisible())
        return;
    // All buttons are cleared first, so that an empty or unknown stored type leaves none on.
    // Setting them without notification keeps buttonClicked from running, which would write to the
    // host and could request a match just because the page was shown.
    for (auto& typeButton : typeButtons)
        typeButton->setToggleState(false, juce::dontSendNotification);
    const auto type = host.getTraceText(Ids::TraceType);
    int selected = -1;
    for (int i = 0; i < numTypes; ++i)
        if (getTypeRows()[(size_t)i].traceType == type)
            selected = i;
    if (selected >= 0)
        typeButtons[(size_t)selected]->setToggleState(true, juce::dontSendNotification);
    colourLabels(selected);
    updateDescription();
}

void NeuralTracerPageTypeComponent::updateDescription()
{
    description.clear();
    // The font follows the page height, for example 14 at a height of 500. Text already inserted
    // keeps its old font, so a resize has to rebuild the description.
    const float fontHeight = 0.028f * (float)getHeight();
    int selected = -1;
    for (int i = 0; i < numTypes && selected < 0; ++i)
        if (typeButtons[(size_t)i]->getToggleState())
            selected = i;
    if (selected >= 0)
    {
        for (const auto& segment : segmentsFor(selected))
        {
            // Font and colour apply to text inserted afterwards, so both must be set before each
            // insertion, and the caret must be at the end to keep the segments in order.
            description.moveCaretToEnd();
            description.setFont(
                makeFont(segment.face == Face::bold ? getInterBoldTypeface() : getInterRegularTypeface(), fontHeight));
            description.setColour(juce::TextEditor::textColourId,
                                  segment.accent ? NeuralTracerColours::accent() : NeuralTracerColours::text());
            description.insertTextAtCaret(juce::translate(segment.text));
        }
    }
    // With no type selected the text is empty, which hides the button too.
    exampleButton.setVisible(description.getText().isNotEmpty() &&
                             getDisplayMode() == NeuralTracerComponentCommons::DisplayMode::NewTrace);
}

void NeuralTracerPageTypeComponent::showHardwareSetupExample()
{
    // Uses the stored type, not the toggle states that updateDescription goes by.
    const auto type = host.getTraceText(Ids::TraceType);
    for (const auto& diagram : diagrams)
        if (diagram.traceType == type)
        {
            routingDiagram.showDiagram(host.getImage(diagram.image), diagram.title, getParentComponent());
            return;
        }
}

void NeuralTracerPageTypeComponent::onResized()
{
    const int cx = centreX;
    placeCentred(title, cx, 17);
    placeCentred(prompt, cx, 70);
    // On screen the types run Amp + Cab, Rig, Amp, Stomp + Amp, Stomp.
    const int offsets[numTypes] = { 0, -220, 220, 110, -110 };
    for (size_t i = 0; i < (size_t)numTypes; ++i)
    {
        placeCentred(*typeButtons[i], cx + offsets[i], 135);
        placeCentred(*typeLabels[i], cx + offsets[i], 180);
    }
    placeCentred(description, cx, 265);
    placeCentred(exampleButton, cx, 400);
    // The diagram is laid out over the full base area of the page, not centred like the other
    // children.
    if (auto* helper = getResizeHelper())
        helper->setScaledBoundsStretched(routingDiagram, 0, 0, baseWidth, baseHeight);
    // Comes last because the new height changes the font size.
    updateDescription();
}

void NeuralTracerPageTypeComponent::paint(juce::Graphics& g)
{
    paintPanels(g, getLocalBounds(), { { 0.0f, 0.075f }, { 0.1f, 0.9f } });
}
