/*
 * Shows the tuner's readings and settings and writes the user's changes back as session metadata.
 * The constructor builds the controls, and refreshAll() then pulls the current readings and stored
 * settings into them without notifications. User actions run the other way: the mute button, the
 * knob and an entered frequency end in setSessionMetadata(). The compact flag is shared by
 * onResized(), which picks the vertical positions, and sourceArea(), which picks the part of the
 * background that paint() stretches over the component.
 */
#include "views/devices/TunerComponent.h"

#include "dsp/dynamics/GuitarTuner.h"
#include "editor/BrevantFonts.h"
#include "editor/BrevantLookAndFeel.h"
#include "editor/ThemeImageSource.h"
#include "framework/AudioApplication.h"
#include "framework/IntegerText.h"
#include "framework/StateIds.h"
#include "processor/BrevantProcessorInterface.h"
#include "views/devices/CentredPlacement.h"

#include <algorithm>

namespace
{
constexpr int meterSteps = 400;
constexpr float knobScale = 0.3f;
// Serves both as the input limit of the frequency field and as the number of digits
// frequencyFont() makes room for, so the two stay in agreement.
constexpr int maxFrequencyDigits = 3;
// What a text editor keeps free at its text area's right edge for the caret.
constexpr float caretRoom = 2.0f;

// Replaces pure black alone, so artwork in another colour keeps it. The result is null when the
// theme has no such drawable, and callers have to check for that.
std::unique_ptr<juce::Drawable> recoloured(const char* name, juce::Colour colour)
{
    auto drawable = ThemeImageSource::getDrawable(name);
    if (drawable != nullptr)
        drawable->replaceColour(juce::Colours::black, colour);
    return drawable;
}

// A position as fractions of the base size. The horizontal fraction holds for both layouts, while
// the vertical one depends on the compact flag.
struct Placement
{
    double fx, fyNormal, fyCompact;
};

constexpr Placement meterPlace { 0.5, 0.426, 0.1755 };
constexpr Placement knobPlace { 0.838, 0.5, 0.25 };
constexpr Placement notePlace { 0.5, 0.558, 0.31 };
constexpr Placement mutePlace { 0.26, 0.56, 0.31 };
constexpr Placement fieldPlace { 0.725, 0.56, 0.31 };
} // namespace

TunerComponent::TunerComponent(BrevantProcessorInterface& p)
    : AudioApplicationEditor(p.getAudioApplication(), "TunerView")
    , processor(p)
    , meter(BrevantLookAndFeel::getSliderThumbColour().withAlpha(0.5f), meterSteps)
    , buttonMute("buttonMute", juce::DrawableButton::ImageFitted)
    , sensitivityKnob(ThemeImageSource::getImage("KnobTuner.png"), 129, false, juce::String())
{
    auto& laf = BrevantLookAndFeel::getInstance();

    meter.setSize(562, 34);
    meter.setSoftNeedle(false);
    meter.setInTuneColour(juce::Colour(173, 255, 47).withAlpha(0.5f));
    meter.setBackgroundColour(juce::Colours::transparentBlack);
    meter.setOutlineColour(juce::Colours::transparentBlack);

    noteLabel.setSize(86, 86);
    noteLabel.setFontAndHeightProportion(makeFont(getAlarmClockTypeface(), 86.0f), 0.8f);
    noteLabel.setJustificationType(juce::Justification::centred);
    noteLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    noteLabel.setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    noteLabel.setColour(juce::Label::outlineColourId, juce::Colours::transparentBlack);

    frequencyField.setSize(84, 56);
    frequencyField.setJustification(juce::Justification::centred);
    frequencyField.setInputRestrictions(maxFrequencyDigits, "1234567890");
    frequencyField.setIndents(0, 0);
    frequencyField.setColour(juce::TextEditor::textColourId, juce::Colours::white);
    frequencyField.setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    frequencyField.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    frequencyField.setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    frequencyField.setColour(juce::TextEditor::highlightColourId, laf.getPanelColour(true).contrasting(0.1f));
    frequencyField.setColour(juce::CaretComponent::caretColourId,
                             BrevantLookAndFeel::getSliderThumbColour().withAlpha(0.5f));
    frequencyField.setText(calibrationText(), juce::dontSendNotification);
    // The digits always fit (frequencyFont), so scrolling to the caret at their end would only push them left.
    frequencyField.setScrollToShowCursor(false);
    // The field reports through these callbacks, whereas the mute button and the knob are
    // registered with addMakeVisibleAndListen() and arrive in buttonClicked() and
    // sliderValueChanged().
    frequencyField.onReturnKey = [this] { commitFrequency(); };
    frequencyField.onEscapeKey = [this] { cancelFrequencyEdit(); };
    frequencyField.onFocusLost = [this] { frequencyField.setHighlightedRegion({}); };

    buttonMute.setSize(27, 27);
    buttonMute.setEdgeIndent(0);
    buttonMute.setClickingTogglesState(true);
    auto off = recoloured("IconTunerMuteOff.svg", juce::Colours::white);
    auto on = recoloured("IconTunerMuteOn.svg", BrevantLookAndFeel::getSliderThumbColour());
    // DrawableButton makes its own copies of the images, so the two local drawables may be
    // destroyed when the constructor ends.
    if (off != nullptr || on != nullptr)
        buttonMute.setImages(off.get(), nullptr, nullptr, nullptr, on.get());
    buttonMute.setColour(juce::DrawableButton::backgroundOnColourId, laf.getTransparentColour(true));
    buttonMute.setExplicitFocusOrder(1);
    // Only a click switches MUTE: with the keyboard focus (Tab after a calibration entry lands on it first) a
    // Return meant for something else would silence the output.
    buttonMute.setWantsKeyboardFocus(false);

    sensitivityKnob.setRange(0.0, 1.0);
    sensitivityKnob.setTransform(juce::AffineTransform::scale(knobScale));

    addAndMakeVisible(meter);
    addAndMakeVisible(noteLabel);
    addAndMakeVisible(frequencyField);
    addMakeVisibleAndListen(&buttonMute);
    addMakeVisibleAndListen(&sensitivityKnob);

    background = ThemeImageSource::getImage("TunerView.png");
    setOpaque(false);
    enableResizeHelper(baseWidth, baseHeight);
}

TunerComponent::~TunerComponent() = default;

// The table starts at A, not C, so 3 gives "C" and 11 gives "G#". An index outside the table
// yields an empty string, which blanks the note label.
juce::String TunerComponent::noteName(int pitchClass)
{
    static const char* const names[] = { "A", "A#", "B", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#" };
    return pitchClass >= 0 && pitchClass < 12 ? juce::String(names[pitchClass]) : juce::String();
}

// The cast drops any fraction, so a displayed value of 440.7 becomes "440". The source is the
// tuner itself, not the stored metadata.
juce::String TunerComponent::calibrationText() const
{
    return juce::String((int)processor.getGuitarTuner().getDisplayedValue());
}

void TunerComponent::setCompactLayout(bool shouldBeCompact)
{
    // The flag has to change before onResized(), which reads it. That call is made directly
    // because switching the layout does not alter the component's size, so no resize would trigger
    // it.
    compact = shouldBeCompact;
    repaint();
    onResized();
}

juce::Rectangle<int> TunerComponent::sourceArea(int imageWidth, int imageHeight) const noexcept
{
    if (!compact)
        return { 0, 0, imageWidth, imageHeight };
    // Skips the top quarter and takes half the height. An image 637 pixels high gives y = 159 and
    // height = 318 after integer division.
    return { 0, imageHeight / 4, imageWidth, imageHeight / 2 };
}

// Every control is set with dontSendNotification; otherwise a refresh would come back through the
// listener callbacks and be stored as if the user had made the change.
void TunerComponent::refreshAll()
{
    auto& tuner = processor.getGuitarTuner();
    meter.setPosition((float)tuner.getSmoothedPosition());
    Ferrox::GuitarTuner::Reading reading;
    noteLabel.setText(noteName(tuner.getReading(reading)), juce::dontSendNotification);

    auto& app = processor.getAudioApplication();
    buttonMute.setToggleState(app.getSessionMetadata(StateIds::TunerMute).getBool(), juce::dontSendNotification);
    // While the user is typing, the field is left alone, because a refresh would replace a
    // half-entered number.
    if (!isFrequencyFieldFocused())
    {
        const auto& stored = app.getSessionMetadata(StateIds::TunerFrequency);
        if (stored.isNumber())
            frequencyField.setText(juce::String(stored.isInt() ? (double)stored.getInt() : stored.getDouble()),
                                   juce::dontSendNotification);
    }
    // The stored number may be an integer or a double and is converted either way. A value that is
    // not a number leaves the knob where it was.
    const auto& sensitivity = app.getSessionMetadata(StateIds::TunerSensitivity);
    if (sensitivity.isNumber())
        sensitivityKnob.setValue(sensitivity.isInt() ? (double)sensitivity.getInt() : sensitivity.getDouble(),
                                 juce::dontSendNotification);
}

void TunerComponent::commitFrequency()
{
    const auto text = frequencyField.getText();
    // Text that is not an integer skips this block: nothing is stored, the focus stays in the
    // field and the entry is replaced by the tuner's value below.
    if (Ferrox::isIntegerText(text))
    {
        const auto& range = processor.getGuitarTuner().getParameterRange(Ferrox::GuitarTuner::calibrationFrequency);
        // The entry is clamped rather than refused. With a range of 400 to 480, for example,
        // typing 999 would store 480 and typing 5 would store 400.
        const double hz = std::clamp((double)text.getLargeIntValue(), (double)range.start, (double)range.end);
        (void)processor.getAudioApplication().setSessionMetadata(StateIds::TunerFrequency, Ferrox::Variant(hz));
        frequencyField.giveAwayKeyboardFocus();
    }
    // Reads the value back from the tuner instead of repeating the entry, so the field shows the
    // frequency in use whether or not the entry was accepted.
    frequencyField.setText(calibrationText(), juce::dontSendNotification);
    // The digits always fit (frequencyFont), so scrolling to the caret at their end would only push them left.
    frequencyField.setScrollToShowCursor(false);
}

void TunerComponent::cancelFrequencyEdit()
{
    frequencyField.setText(calibrationText(), juce::sendNotification);
    // Giving up the focus also lets refreshAll() update the field again and clears the selection
    // through onFocusLost.
    frequencyField.giveAwayKeyboardFocus();
}

void TunerComponent::buttonClicked(juce::Button* button)
{
    // The button toggles itself on a click before its listeners are called, so getToggleState()
    // already holds the new state here.
    if (button == &buttonMute)
        (void)processor.getAudioApplication().setSessionMetadata(StateIds::TunerMute,
                                                                 Ferrox::Variant(buttonMute.getToggleState()));
}

void TunerComponent::sliderValueChanged(juce::Slider* slider)
{
    if (slider == &sensitivityKnob)
        (void)processor.getAudioApplication().setSessionMetadata(StateIds::TunerSensitivity,
                                                                 Ferrox::Variant(sensitivityKnob.getValue()));
}

void TunerComponent::onResized()
{
    // Without a resize helper there is no scale to place anything by, so the layout is left
    // untouched.
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    const auto place = [&](juce::Component& c, const Placement& at)
    {
        // Positions are computed in base units and scaled by the helper. For the meter, x =
        // (int)(1089 * 0.5) = 544, and y = (int)(637 * 0.426) = 271 normally or (int)(637 *
        // 0.1755) = 111 when compact.
        const int x = (int)(baseWidth * at.fx);
        const int y = (int)(baseHeight * (compact ? at.fyCompact : at.fyNormal));
        CentredPlacement::setScaledBounds(*helper, c, x, y);
    };
    place(meter, meterPlace);
    sensitivityKnob.setTransform(juce::AffineTransform::scale(knobScale));
    place(sensitivityKnob, knobPlace);
    place(noteLabel, notePlace);
    place(buttonMute, mutePlace);
    place(frequencyField, fieldPlace);
    // Has to follow the placement of the field, because frequencyFont() derives the digit height
    // and spacing from the field's current bounds.
    frequencyField.applyFontToAllText(frequencyFont());
}

juce::Font TunerComponent::frequencyFont() const
{
    // The seven-segment digits carry wide side bearings: at 0.65 of the field height three of them are wider than
    // the field's text area, which would push the first one out. Their spacing, never their height, is tightened
    // until they fit.
    const float height = (float)frequencyField.getHeight() * 0.65f;
    auto font = makeFont(getAlarmClockTypeface(), height);
    const float room = (float)(frequencyField.getWidth() - frequencyField.getBorder().getLeftAndRight()) - caretRoom;
    const float width =
        juce::GlyphArrangement::getStringWidth(font, juce::String::repeatedString("8", maxFrequencyDigits));
    // The kerning factor is a fraction of the font height added to each digit. With room 80, width
    // 92 and height 36 it is -12.5 / 108, about -0.116, which takes some 4.17 pixels from each of
    // three digits and leaves 79.5, half a pixel under the room. The height test also prevents a
    // division by zero before the field has a size.
    if (height > 0.0f && width > room)
        font = font.withExtraKerningFactor((room - width - 0.5f) / ((float)maxFrequencyDigits * height));
    return font;
}

void TunerComponent::paint(juce::Graphics& g)
{
    if (!background.isValid())
        return;
    // The chosen part is stretched over the whole component, so in the compact layout half the
    // image's height fills the full height.
    const auto source = sourceArea(background.getWidth(), background.getHeight());
    g.drawImage(background, 0, 0, getWidth(), getHeight(), source.getX(), source.getY(), source.getWidth(),
                source.getHeight());
}
