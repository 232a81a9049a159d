/*
 * Builds the stomp pedals' control tables and adds what a table alone does not express: stepped
 * knob texts, extra captions, two knobs sharing one parameter, and a treadle centred from the base
 * size. Constructors pass the table to DeviceView first and then adjust single rows by index, so
 * table order and Row enum have to agree. A replaced valueToText is followed by refreshText, and
 * new centres or captions by onResized, so that the view does not keep its earlier state.
 */
#include "views/devices/StompPedals.h"

#include "editor/BrevantFonts.h"
#include "editor/InterfaceConstants.h"
#include "views/devices/CentredPlacement.h"
#include "views/devices/EffectPedalRows.h"

using namespace EffectPedalRows;

namespace
{
constexpr DeviceValueLabelFormat zeroToTen { 0.0f, 10.0f, 0, 1, "" };

/** The 0..1 value as one of `steps` positions, numbered from `first`; the top value stays in the last one. */
juce::String positionText(float value, int steps, int first)
{
    // The cast cuts down to the slice number: 0.5 of 6 steps gives 3, shown as 4 when counting
    // from 1. A value of 1.0 gives 6, one past the last slice, and jmin brings it back to 5, shown
    // as 6.
    const int n = (int)(value * (float)steps);
    return juce::String(juce::jmin(n, steps - 1) + first);
}
} // namespace

//==============================================================================
DeviceControlTable PedalCompressorComponent::makeControlTable()
{
    // The ratio knob (13) is listed last, after release (15), because entries follow the Row enum
    // and not the parameter numbers.
    return { PedalRows::footswitch(11),
             PedalRows::led(11),
             knob("threshold", 12, { -24.0f, 6.0f, 0, 1, "dB" }, -38, 59),
             knob("makeup gain", 16, { -18.0f, 18.0f, 0, 1, "dB" }, 38, 59),
             knob("attack", 14, { 1.0f, 20.0f, 0, 0, "ms" }, -38, 135),
             knob("release", 15, { 50.0f, 500.0f, 0, 0, "ms" }, 38, 135),
             knob("ratio", 13, { 1.0f, 4.0f, 0, 1, ": 1" }, 0, 100, 0.19f, 28.0f) };
}

PedalCompressorComponent::PedalCompressorComponent(BrevantProcessorInterface& processorIn, const juce::String& name)
    : DeviceView(processorIn, name, makeControlTable(), "PedalCompressor.png", {})
{
}

//==============================================================================
DeviceControlTable PedalOverdriveComponent::makeControlTable(int view)
{
    struct KnobPlace
    {
        int parameter;
        float dx, y;
    };
    struct View
    {
        int status;
        std::vector<KnobPlace> knobs;
    };
    // Entry n - 1 describes view n: the status parameter, then its knobs as parameter, offset from
    // the centre line and height. Being static, the vectors are built on the first call and
    // reused.
    static const View views[] = {
        { 21, { { 22, -38, 135 }, { 23, 0, 59 }, { 24, 38, 135 } } },
        { 25, { { 26, -38, 59 }, { 27, 38, 135 }, { 28, 38, 59 }, { 29, -38, 135 } } },
        { 17, { { 18, 38, 59 }, { 19, -38, 59 }, { 20, 0, 135 } } },
        { 114, { { 115, 0, 108 } } },
        { 123, { { 124, 38, 135 }, { 125, 38, 59 }, { 126, -38, 135 }, { 127, -38, 59 } } },
        { 128, { { 129, 38, 135 }, { 130, -38, 59 }, { 131, 38, 59 }, { 132, -38, 135 } } },
    };
    // Clamping keeps the index inside the array: view 0 selects entry 0 and view 9 selects entry
    // 5.
    const auto& v = views[juce::jlimit(1, 6, view) - 1];
    DeviceControlTable table { PedalRows::footswitch(v.status), PedalRows::led(v.status) };
    // Footswitch and LED hold rows 0 and 1, so the first listed knob becomes row 2. For view 5
    // that puts parameter 126 in row 4, the row the constructor treats as the attack knob;
    // reordering its list would move the six steps to another knob.
    for (const auto& k : v.knobs)
        table.push_back(knob("knob", k.parameter, zeroToTen, k.dx, k.y));
    return table;
}

PedalOverdriveComponent::PedalOverdriveComponent(BrevantProcessorInterface& processorIn, const juce::String& name,
                                                 int view)
    : DeviceView(processorIn, name, makeControlTable(view), "PedalOD" + juce::String(view) + ".png", {})
{
    if (view == 5)
    {
        constexpr int attackRow = 4; // "Od4 Attack": six positions, numbered 1..6
        getKnob(attackRow)->setNumSteps(6);
        // Replaces the 0.0..10.0 reading that the table gave this label.
        getValueLabel(attackRow)->valueToText = [](float v) { return positionText(v, 6, 1); };
        getValueLabel(attackRow)->refreshText();
    }
}

//==============================================================================
DeviceControlTable PedalFuzzComponent::makeControlTable()
{
    // Starts from an ordinary knob row, then overwrites both centres with an absolute x of 155, so
    // the offset 0 and label distance 0.0f passed to knob do not decide the final place.
    auto small = [](const char* role, int parameter, DeviceValueLabelFormat label, float y)
    {
        auto row = knob(role, parameter, label, 0, y, 0.14f, 0.0f);
        row.image = "KnobFooterDarkMode.png";
        row.centre = { 155.0f, y };
        row.labelCentre = { 155.0f, y - 40.0f * 0.66f }; // truncated: 183, 207, 231
        return row;
    };
    // The LED offset is written relative to the footswitch: 30 to its right, which makes -8.
    return { footswitchAt(192, -38),
             ledAt(192, -38 + 30),
             knob("loudness", 193, zeroToTen, -38, 59),
             knob("sustain", 194, zeroToTen, 38, 59),
             knob("scoop", 196, zeroToTen, -38, 135),
             knob("filter", 195, zeroToTen, 0, 100, 0.19f, 28.0f),
             knob("crunch", 197, zeroToTen, 38, 135),
             small("clip", 198, zeroToTen, 210),
             small("voice", 199, zeroToTen, 234),
             small("impedance", 200, { 0.0f, 100.0f, 0, 1, "%" }, 258) };
}

PedalFuzzComponent::PedalFuzzComponent(BrevantProcessorInterface& processorIn, const juce::String& name)
    : DeviceView(processorIn, name, makeControlTable(), "PedalFuzz.png", {})
{
    const char* texts[] = { "CLIP", "VOICE", "IMPEDANCE" };
    for (size_t i = 0; i < captions.size(); ++i)
    {
        auto& caption = captions[i];
        addAndMakeVisible(caption, 0);
        caption.setFontAndHeightProportion(makeFont(getGilroyBoldTypeface(), 11.0f), 1.0f);
        // Centred at x = 95, a box 100 wide ends at 145, so the right-justified text stops 10
        // units short of the small knobs' centres at 155.
        caption.setSize(100, 11);
        caption.setText(texts[i], juce::dontSendNotification);
        caption.setMinimumHorizontalScale(1.0f);
        caption.setJustificationType(juce::Justification::centredRight);
        caption.setColour(juce::Label::textColourId, InterfaceConstants::FuzzValueLabelColour); // fixed, not themed
    }
    // While the base constructor runs, a virtual call cannot reach this class's onResized, so the
    // captions get their first bounds here.
    onResized();
}

void PedalFuzzComponent::onResized()
{
    DeviceView::onResized();
    // Heights 210, 234 and 258 repeat those of the clip, voice and impedance knobs. Captions are
    // not table rows, so moving a knob means changing both places.
    if (auto* helper = getResizeHelper())
        for (size_t i = 0; i < captions.size(); ++i)
            CentredPlacement::setScaledBounds(*helper, captions[i], 95, 210 + 24 * (int)i);
}

//==============================================================================
DeviceControlTable PedalOctaverComponent::makeControlTable()
{
    auto mode = metalToggle("mode toggle", 153, 45, 139);
    mode.image = "ButtonMetalToggleVertical.png";
    mode.onFrameFirst = false;
    mode.scale = 0.42f;
    auto continuous = knob("continuous shift", 152, { -12.0f, 0.0f, 0, 1, "" }, 0, 135);
    continuous.image = "KnobOctaverShiftContinuousV3.png";
    // Shares parameter 152 and its place with the continuous knob; refreshAll shows one of the
    // two. The constructor replaces the percent text with steppedText.
    auto stepped = knob("stepped shift", 152, percent, 0, 135);
    stepped.image = "KnobOctaverShiftSteppedV3.png";
    stepped.frames = 13;
    return { PedalRows::footswitch(151), PedalRows::led(151), mode, knob("dry", 154, percent, -38, 59),
             knob("wet", 155, percent, 38, 59), continuous, stepped };
}

juce::String PedalOctaverComponent::steppedText(float value)
{
    // Value 0 reads -12, 0.5 falls in slice 6 and reads -6, and 1.0 is held in slice 12 and reads
    // 0.
    return positionText(value, 13, -12);
}

PedalOctaverComponent::PedalOctaverComponent(BrevantProcessorInterface& processorIn, const juce::String& name)
    : DeviceView(processorIn, name, makeControlTable(), "PedalOctaver.png", {})
{
    getValueLabel(steppedShift)->valueToText = [](float v) { return steppedText(v); };
    getValueLabel(steppedShift)->refreshText();
}

void PedalOctaverComponent::refreshAll()
{
    // The base refresh also refreshes the stepped label's text (its value arrives without notification).
    DeviceView::refreshAll();
    const bool semitones = parameterValue(153) >= 0.5f;
    getKnob(continuousShift)->setVisible(!semitones);
    getKnob(steppedShift)->setVisible(semitones);
}

//==============================================================================
DeviceControlTable PedalRockerComponent::makeControlTable(bool wah)
{
    const int status = wah ? 147 : 145;
    auto footswitch = footswitchAt(status, 73);
    footswitch.image = "ButtonFootswitchVolWahV2.png";
    footswitch.scale = 0.16f;
    footswitch.centre.y = 292.0f;
    auto led = ledAt(status, 73);
    led.image = "IndicatorRedLedVolWah.png";
    led.onFrameFirst = false;
    led.scale = 0.16f;
    led.centre.y = 80.0f;
    // The centre 0, 0 is provisional: the constructor moves the treadle to the middle, which
    // depends on a base size this static method does not have.
    auto treadle = knob("treadle", wah ? 148 : 146, percent, 0, 0, baseScale);
    treadle.image = wah ? "KnobPedalWah.png" : "KnobPedalVolume.png";
    treadle.frames = 10;
    treadle.labelCentre = atCx(0, 42);
    DeviceControlTable table { footswitch, led, treadle };
    // The toggle comes last, so rows 0 to 2 mean the same in both pedals; the autoBypass row
    // exists for the wah only.
    if (wah)
    {
        auto toggle = metalToggle("auto/bypass", 149, 73, 241);
        toggle.image = "ButtonMetalToggleVolWahV2.png";
        toggle.onFrameFirst = false;
        toggle.scale = 0.08f;
        table.push_back(toggle);
    }
    return table;
}

PedalRockerComponent::PedalRockerComponent(BrevantProcessorInterface& processorIn, const juce::String& name,
                                           bool wah)
    : DeviceView(processorIn, name, makeControlTable(wah), wah ? "PedalWah.png" : "PedalVolume.png",
                 BaseSize { baseScale })
{
    // The treadle sits 5 above the middle: integer halves of the base size.
    const int xh = getBaseWidth() / 2, yh = getBaseHeight() / 2;
    setRowCentres(treadle, { (float)xh, (float)(yh - 5) }, { (float)xh, 42.0f });
    onResized();
}
