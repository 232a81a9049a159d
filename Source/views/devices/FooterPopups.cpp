/*
 * Runs the two settings popups, input level calibration and transposer options, with the session
 * metadata as the store both read from and write to. In each, refreshAll copies stored values into
 * the controls without notification, so a refresh never echoes back as a user edit. The
 * calibration popup also writes from inside refreshAll: whenever the processor reports a louder
 * raw peak than any seen in the current measurement, it derives a new input level. The transposer
 * popup writes only from its combo box callbacks. Both lay out their children by centre points in
 * base-size coordinates, which the resize helper scales.
 */
#include "views/devices/FooterPopups.h"

#include "editor/BrevantFonts.h"
#include "editor/BrevantLookAndFeel.h"
#include "editor/ThemeImageSource.h"
#include "framework/AudioApplication.h"
#include "framework/MetadataKeys.h"
#include "processor/BrevantProcessorInterface.h"
#include "views/devices/CentredPlacement.h"

#include <cmath>

namespace
{
const Ferrox::String inputLevelKey(Ferrox::MetadataKeys::inputLevel);

// Accepts an int or a double, so a whole number stored as an int still reads correctly. Any other
// type, including a value that was never set, gives 0, which the input level popup shows as -24
// dB.
float metadataFloat(Ferrox::juce_ext::AudioApplication& app, const char* key)
{
    const auto& v = app.getSessionMetadata(Ferrox::String(key));
    if (v.isInt())
        return (float)v.getInt();
    if (v.isDouble())
        return (float)v.getDouble();
    return 0.0f;
}

juce::Font interFont(juce::Typeface::Ptr typeface, float height)
{
    return juce::Font(juce::FontOptions(typeface).withHeight(height));
}

// Size and centre are in base-size units, and the size is recorded before the bounds are set. The
// meter, 24 x 280 centred on (36, 182), covers x 24 to 48 and y 42 to 322 at base size.
void centreAt(Ferrox::juce_ext::ComponentResizeHelper& helper, juce::Component& c, int w, int h, int cx, int cy)
{
    helper.setRecordedSize(c, w, h);
    CentredPlacement::setScaledBounds(helper, c, cx, cy);
}
} // namespace

//==============================================================================
InputLevelListenerComponent::InputLevelListenerComponent(BrevantProcessorInterface& processorToUse)
    : AudioApplicationEditor(processorToUse.getAudioApplication(), "InputLevelListenerView")
    , processor(processorToUse)
    , meter(BrevantLookAndFeel::getInstance().getTextColour(true), juce::Colour::greyLevel(0.07f), 48)
    , levelKnob(ThemeImageSource::getImage("KnobFooterDarkMode.png"), 111, false, {})
{
    pickupTypeBox.addItem("Low Output", 1);
    pickupTypeBox.addItem("Medium Output", 2);
    pickupTypeBox.addItem("High Output", 3);
    pickupTypeBox.setSelectedId(2, juce::dontSendNotification);
    levelText.setJustificationType(juce::Justification::centred);
    instructions.setJustificationType(juce::Justification::topLeft);
    instructions.setFont(interFont(getInterRegularTypeface(), 14.0f));
    instructions.setText("1. Select your pickup type\n\n2. Set your guitar volume potentiometer to max\n\n3. Adjust "
                         "your soundcard input level to peak around -6dB\n\n4. Play a few chords (5-10 seconds), the "
                         "software will automatically adjust the Input Level for best performances",
                         juce::dontSendNotification);
    caption.setText("PICKUP TYPE", juce::dontSendNotification);
    caption.setJustificationType(juce::Justification::centred);
    caption.setFont(interFont(getInterRegularTypeface(), 12.0f));

    meter.setEnabled(false);
    meter.setOpaque(true);
    addAndMakeVisible(meter);
    // Same normalised 0..1 range as the stored input level, so metadata values go in unconverted.
    levelKnob.setRange(0.0, 1.0);
    levelKnob.setEnabled(false);
    addAndMakeVisible(levelKnob);
    addMakeVisibleAndListen(&pickupTypeBox);
    addAndMakeVisible(levelText);
    addAndMakeVisible(instructions);
    addAndMakeVisible(caption);
    levelKnob.setValue(metadataFloat(getApplication(), Ferrox::MetadataKeys::inputLevel), juce::dontSendNotification);
    enableResizeHelper(baseWidth, baseHeight);
}

InputLevelListenerComponent::~InputLevelListenerComponent() = default;

// Linear gain on the calibration target: halving it lowers the resulting level by about 6 dB,
// doubling it raises it by the same amount. Any id other than 1 or 3, including 0 for no
// selection, counts as medium.
float InputLevelListenerComponent::pickupFactor(int type) noexcept
{
    return type == 1 ? 0.5f : type == 3 ? 2.0f : 1.0f;
}

// Both peaks must be cleared together. With only bestPeak cleared, the processor's old peak would
// count as new at the next refresh; with only the processor's cleared, playing more softly than
// the old best would never register.
void InputLevelListenerComponent::restartMeasurement()
{
    processor.resetRawInputPeak();
    bestPeak = 0.0f;
}

void InputLevelListenerComponent::comboBoxChanged(juce::ComboBox* box)
{
    if (box != &pickupTypeBox)
        return;
    pickupType = pickupTypeBox.getSelectedId();
    // The level is recomputed only on a new highest peak, so without a restart the new pickup type
    // would have no effect until something louder was played.
    restartMeasurement();
}

void InputLevelListenerComponent::parentHierarchyChanged()
{
    // JUCE also calls this on removal from a parent, when there is nothing to measure for. Being
    // placed in a window starts a fresh measurement.
    if (getParentComponent() != nullptr)
        restartMeasurement();
}

void InputLevelListenerComponent::refreshAll()
{
    auto& app = getApplication();
    const float v = metadataFloat(app, Ferrox::MetadataKeys::inputLevel);
    const float c = juce::jlimit(0.0f, 1.0f,
                                 processor.getSignalLevel(BrevantProcessorInterface::SignalLevel::inputLeft) / 3.0f);
    // Curve that lifts low levels while keeping 0 at 0 and 1 at 1. A signal level of 0.3 gives c =
    // 0.1 and a meter reading of 0.9 / 1.8 = 0.5.
    meter.setLevel(9.0f * c / (8.0f * c + 1.0f));
    levelKnob.setValue(v, juce::dontSendNotification);
    // Maps 0..1 to -24..+24 dB, so 0.5 reads 0.0 dB. The text is rebuilt only when this value
    // changes.
    const float g = v * 48.0f - 24.0f;
    if (g != levelShown)
    {
        levelText.setText(juce::String(g, 1) + " dB", juce::dontSendNotification);
        levelShown = g;
    }
    const float p = processor.getRawInputPeak();
    // Being above bestPeak, which restarts at 0, keeps p positive for the division and logarithm
    // below. As peaks only climb within a measurement, the level written can only fall or stay.
    // While the popup is hidden, bestPeak is left alone.
    if (p > bestPeak && isVisible())
    {
        bestPeak = p;
        // Gain that brings the peak to -6 dB, shifted by the pickup factor, then normalised by the
        // inverse of the dB mapping above. For a peak of 0.5, medium gives about 0 dB, stored as
        // 0.5, and high gives about +6 dB, stored as 0.626. A peak of 0.001 asks for +54 dB and is
        // limited to 1, which is +24 dB. The knob and text follow on the next refresh, since v was
        // read earlier.
        const double wanted = 20.0 * std::log10((double)pickupFactor(pickupType) / (double)p) - 6.0;
        (void)app.setSessionMetadata(inputLevelKey, Ferrox::Variant(juce::jlimit(0.0, 1.0, (wanted + 24.0) / 48.0)));
    }
    // The pickup type lives in this component and is not written to the session here.
    pickupTypeBox.setSelectedId(pickupType, juce::dontSendNotification);
}

void InputLevelListenerComponent::onResized()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    centreAt(*helper, meter, 24, 280, 36, 182);
    // The knob's recorded size stays that of the full film strip frame; the transform alone
    // shrinks it to three quarters.
    levelKnob.setTransform(juce::AffineTransform::scale(0.75f));
    centreAt(*helper, levelKnob, levelKnob.getFrameWidth(), levelKnob.getFrameHeight(), 160, 158);
    centreAt(*helper, pickupTypeBox, 200, 36, 160, 302);
    centreAt(*helper, levelText, 128, 36, 160, 74);
    centreAt(*helper, instructions, 512, 280, 532, 168);
    centreAt(*helper, caption, 200, 16, 160, 266);
}

//==============================================================================
TransposeSettingsComponent::TransposeSettingsComponent(BrevantProcessorInterface& processor)
    : AudioApplicationEditor(processor.getAudioApplication(), "TransposeSettingsComponent")
{
    description.setJustificationType(juce::Justification::topLeft);
    description.setText("Transpose algorithms are categorized by their quality and the delay introduced (latency).\n"
                        "For real-time performance, low-latency algorithms are preferred, while higher-quality "
                        "algorithms, which typically have more latency, yield the best results for rendering.\n\n"
                        "HQ = High Quality\nMQ = Medium Quality\nLQ = Low Quality\n\nHL = High Latency\nML = Medium "
                        "Latency\nLL = Low Latency\n\n",
                        juce::dontSendNotification);
    // The ids matter only inside this box. The item text is what gets stored and matched, so
    // renaming an item stops sessions holding the old text from matching.
    algorithmBox.addItem("VuvavEzev HQ / HL", 3);
    algorithmBox.addItem("VuvavEzev MQ / ML", 2);
    algorithmBox.addSeparator();
    algorithmBox.addItem("Tambrel LQ / LL", 4);
    algorithmBox.setSelectedId(4, juce::dontSendNotification);
    shiftModeBox.addItem("Continuous", 1);
    shiftModeBox.addItem("Semitones", 2);
    shiftModeBox.setSelectedId(2, juce::dontSendNotification);
    algorithmCaption.setText("ALGORITHM", juce::dontSendNotification);
    shiftModeCaption.setText("SHIFT MODE", juce::dontSendNotification);
    for (auto* c : { &algorithmCaption, &shiftModeCaption })
        c->setFont(interFont(getInterRegularTypeface(), 12.0f));

    algorithmBox.onChange = [this]
    {
        (void)getApplication().setSessionMetadata(Ferrox::String(Ferrox::MetadataKeys::transposeAlgorithm),
                                                  Ferrox::Variant(Ferrox::String(algorithmBox.getText())));
    };
    shiftModeBox.onChange = [this]
    {
        (void)getApplication().setSessionMetadata(Ferrox::String(Ferrox::MetadataKeys::transposeSemitoneMode),
                                                  Ferrox::Variant(shiftModeBox.getSelectedId() == 2));
    };
    for (juce::Component* c : std::initializer_list<juce::Component*> { &description, &algorithmBox, &shiftModeBox,
                                                                        &algorithmCaption, &shiftModeCaption })
        addAndMakeVisible(c);
    enableResizeHelper(baseWidth, baseHeight);
}

void TransposeSettingsComponent::refreshAll()
{
    auto& app = getApplication();
    const auto algorithm =
        app.getSessionMetadata(Ferrox::String(Ferrox::MetadataKeys::transposeAlgorithm)).getString().toJuceString();
    // Stored text that matches no item leaves the current selection in place.
    if (algorithm != algorithmBox.getText())
        for (int i = 0; i < algorithmBox.getNumItems(); ++i)
            if (algorithmBox.getItemText(i) == algorithm)
                algorithmBox.setSelectedId(algorithmBox.getItemId(i), juce::dontSendNotification);
    const auto& mode = app.getSessionMetadata(Ferrox::String(Ferrox::MetadataKeys::transposeSemitoneMode));
    // A missing or non-boolean value selects Continuous, although the box starts on Semitones
    // until the first refresh.
    shiftModeBox.setSelectedId(mode.isBool() && mode.getBool() ? 2 : 1, juce::dontSendNotification);
}

void TransposeSettingsComponent::onResized()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    centreAt(*helper, description, 359, 336, 598, 216);
    centreAt(*helper, algorithmBox, 280, 32, 199, 96);
    centreAt(*helper, shiftModeBox, 280, 32, 199, 186);
    centreAt(*helper, algorithmCaption, 200, 24, 199, 60);
    centreAt(*helper, shiftModeCaption, 200, 24, 199, 150);
    // The font is not scaled by setting the bounds, so its base height of 14 is applied separately
    // on each resize.
    helper->setScaledFontHeight(description, 14.0f);
}
