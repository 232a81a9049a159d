/*
 * Lays out the equaliser's knobs and switch from one control table and draws artwork that follows
 * parameter 9. The table carries the x positions, while the heights come from rowPlaces, matched
 * to the table by index, so the order of the table, rowPlaces and switchRow have to change
 * together. The compact layout recomputes the heights from the same pairing and crops the artwork
 * to match.
 */
#include "views/devices/PostEqComponent.h"

#include "editor/ThemeImageSource.h"

namespace
{
// The two rows of controls: normal and compact layout; labels sit 50 above their knobs.
constexpr int normalTop = 260, normalBottom = 368;
// The rows rise by 160 and 159 units, about a quarter of the 637 base height, because the compact
// crop removes the top quarter of the artwork.
constexpr int compactTop = 100, compactBottom = 209;
constexpr int labelRise = 50;

enum RowPlace
{
    top,
    bottom
};

/** The row (top or bottom) of each table entry, in table order. */
constexpr RowPlace rowPlaces[] = { top,    top,    bottom, top,    top,    top, bottom,
                                   bottom, bottom, top,    bottom, bottom, top, bottom };

DeviceControlRow eqKnob(const char* role, int parameter, DeviceValueLabelFormat label, float x)
{
    // Both centres keep y = 0 here; makeControlTable fills them in once the entry's index, and so
    // its row, is known.
    DeviceControlRow row;
    row.role = role;
    row.kind = DeviceControlRow::Kind::knob;
    row.image = "KnobEqV2.png";
    row.frames = 111;
    row.parameter = parameter;
    row.valueLabel = label;
    row.scale = 0.55f;
    row.centre = { x, 0.0f };
    row.labelCentre = { x, 0.0f };
    return row;
}
} // namespace

DeviceControlTable PostEqComponent::makeControlTable()
{
    const DeviceValueLabelFormat gainDb { -18.0f, 18.0f, 0, 1, "dB" };
    const DeviceValueLabelFormat q { 0.1f, 5.0f, 0, 1, "" };
    DeviceControlTable table {
        eqKnob("high-pass frequency", 62, { 10.0f, 400.0f, 0, 0, "Hz" }, 271),
        eqKnob("low-shelf frequency", 63, { 40.0f, 1000.0f, 0, 0, "Hz" }, 372),
        // The unit's own leading blank gives this label two blanks before "dB".
        eqKnob("low-shelf gain", 64, { -18.0f, 18.0f, 0, 1, " dB" }, 372),
        eqKnob("peak 1 frequency", 65, { 10.0f, 4000.0f, 0, 0, "Hz" }, 477),
        eqKnob("peak 1 gain", 66, gainDb, 582),
        eqKnob("peak 1 Q", 67, q, 694),
        eqKnob("peak 2 frequency", 68, { 1.0f, 22.0f, 0, 1, "KHz" }, 477),
        eqKnob("peak 2 gain", 69, gainDb, 582),
        eqKnob("peak 2 Q", 70, q, 694),
        eqKnob("high-shelf frequency", 71, { 0.8f, 22.0f, 0, 1, "KHz" }, 798),
        eqKnob("high-shelf gain", 72, gainDb, 798),
        eqKnob("low-pass frequency", 73, { 2.0f, 22.0f, 0, 1, "KHz" }, 271),
        eqKnob("level", 74, gainDb, 904),
    };
    DeviceControlRow onOff;
    onOff.role = "on/off switch";
    onOff.kind = DeviceControlRow::Kind::toggle;
    onOff.image = "ButtonEqV2.png";
    onOff.onFrameFirst = false;
    onOff.parameter = statusParameter;
    onOff.scale = 0.5f;
    onOff.centre = { 904.0f, 0.0f };
    // The switch goes in last so that its index is 13, the value of switchRow; refreshAll treats
    // the rows below that as knobs.
    table.push_back(onOff);

    // rowPlaces needs an entry for each table row. Entry 2, the low-shelf gain, is marked bottom
    // and gets y = 368 with its label at 318.
    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto y = (float)(rowPlaces[i] == top ? normalTop : normalBottom);
        table[i].centre.y = y;
        table[i].labelCentre.y = y - (float)labelRise;
    }
    return table;
}

PostEqComponent::PostEqComponent(BrevantProcessorInterface& processorIn, const juce::String& componentName)
    : DeviceView(processorIn, componentName, makeControlTable(), {}, BaseSize { 0.0f, baseWidth, baseHeight })
{
    // The artwork follows the switch at once on a click, not only at the next refresh.
    getToggle(switchRow)->onStateChange = [this] { repaint(); };
    // paint draws nothing when the image is invalid, so the component must not promise to fill its
    // bounds.
    setOpaque(false);
}

void PostEqComponent::setCompactLayout(bool shouldBeCompact)
{
    compact = shouldBeCompact;
    repaint();
    placeRows();
    // Runs after placeRows so that the bounds are worked out from the new centres.
    onResized();
}

void PostEqComponent::placeRows()
{
    const int topY = compact ? compactTop : normalTop;
    const int bottomY = compact ? compactBottom : normalBottom;
    const auto& table = getControlTable();
    for (size_t i = 0; i < table.size(); ++i)
    {
        // Heights come from the constants, not from the current positions, so repeated layout
        // changes cannot make the rows drift.
        const auto y = (float)(rowPlaces[i] == top ? topY : bottomY);
        setRowCentres((int)i, { table[i].centre.x, y }, { table[i].labelCentre.x, y - (float)labelRise });
    }
}

juce::Rectangle<int> PostEqComponent::sourceArea(int imageWidth, int imageHeight) const noexcept
{
    if (!compact)
        return { 0, 0, imageWidth, imageHeight };
    // An image 1000 high gives the 500 lines from 250 on.
    return { 0, imageHeight / 4, imageWidth, imageHeight / 2 };
}

void PostEqComponent::paint(juce::Graphics& g)
{
    const auto image =
        ThemeImageSource::getImage(parameterValue(statusParameter) >= 0.5f ? "PostEqViewOn.png" : "PostEqViewOff.png");
    if (!image.isValid())
        return;
    const auto source = sourceArea(image.getWidth(), image.getHeight());
    g.drawImage(image, 0, 0, getWidth(), getHeight(), source.getX(), source.getY(), source.getWidth(),
                source.getHeight());
}

void PostEqComponent::refreshAll()
{
    for (int row = 0; row < switchRow; ++row)
    {
        // Set without notification, so a refresh is not taken for a user's edit; the label
        // therefore needs its own refreshText.
        getKnob(row)->setValue(parameterValue(getControlTable()[(size_t)row].parameter), juce::dontSendNotification);
        getValueLabel(row)->refreshText();
    }
    auto* onOff = getToggle(switchRow);
    const bool on = parameterValue(statusParameter) >= 0.5f;
    if (onOff->getToggleState() != on)
    {
        // Silent as well, so the onStateChange handler from the constructor does not run and the
        // repaint has to be requested here.
        onOff->setToggleState(on, juce::dontSendNotification);
        repaint();
    }
}
