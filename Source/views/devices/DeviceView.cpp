/*
 * Turns a table of control rows into a working device view. The constructor creates one knob or
 * toggle per row, attaches it to its host parameter or to the view itself, and derives the base
 * size from fixed numbers or the background artwork. After that, refreshAll copies parameter
 * values into the controls and onResized places them from the same table. Everything is matched by
 * row index, so the table and the control list must keep the same length and order.
 */
#include "views/devices/DeviceView.h"

#include "editor/ThemeImageSource.h"
#include "framework/AudioApplication.h"
#include "processor/BrevantProcessorInterface.h"
#include "views/devices/CentredPlacement.h"

DeviceView::DeviceView(BrevantProcessorInterface& processorIn, const juce::String& componentName,
                       DeviceControlTable tableIn, const juce::String& backgroundImage, BaseSize baseSize)
    : Ferrox::juce_ext::AudioApplicationEditor(processorIn.getAudioApplication(), componentName)
    , processor(processorIn)
    , table(std::move(tableIn))
{
    using Kind = DeviceControlRow::Kind;
    if (backgroundImage.isNotEmpty())
        background = ThemeImageSource::getImage(backgroundImage);

    // Entry i belongs to table row i and holds either a knob or a toggle; the other pointer stays
    // null, which later code uses to tell the kinds apart.
    controls.resize(table.size());
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].kind != Kind::knob)
            controls[i].toggle = std::make_unique<FilmStripToggleButton>(ThemeImageSource::getImage(table[i].image),
                                                                         table[i].onFrameFirst, juce::String());
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].kind == Kind::knob)
            controls[i].knob = std::make_unique<FilmStripKnob>(ThemeImageSource::getImage(table[i].image),
                                                               table[i].frames, table[i].reversed, juce::String());
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].kind == Kind::knob && table[i].valueLabel.has_value())
            controls[i].label = std::make_unique<KnobListeningValueLabel>();

    // A z-order of -1 puts a JUCE child in front of its siblings, so the order of these passes is
    // the stacking order: LEDs at the back, then toggles, knobs and value labels.
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].kind == Kind::led)
        {
            addAndMakeVisible(*controls[i].toggle, -1);
            // An LED only displays its parameter: disabled, it takes no clicks, and as it is not
            // bound it gets its state from refreshAll.
            controls[i].toggle->setEnabled(false);
        }
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].kind == Kind::toggle)
        {
            if (table[i].parameter >= 0)
                addAndBind(controls[i].toggle.get(), table[i].parameter, -1);
            else
                addMakeVisibleAndListen(controls[i].toggle.get(), -1);
        }
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].kind == Kind::knob)
        {
            // A knob without a parameter (one that selects a metadata value) is heard by the view, not bound.
            if (table[i].parameter >= 0)
                addAndBind(controls[i].knob.get(), table[i].parameter, -1);
            else
                addMakeVisibleAndListen(controls[i].knob.get(), -1);
        }

    for (size_t i = 0; i < table.size(); ++i)
        if (controls[i].label != nullptr)
        {
            // Safe to dereference, since a label exists only for a knob row whose valueLabel is
            // set.
            const auto& spec = *table[i].valueLabel;
            controls[i].knob->setValueLabelAndMapper(
                controls[i].label.get(),
                std::make_unique<Ferrox::ParameterTextToValueMapper>(spec.start, spec.end, spec.curve, spec.decimals,
                                                                     Ferrox::String(spec.unit)));
            // Unlike addAndMakeVisible, this does not make the label visible; it starts hidden.
            addChildComponent(*controls[i].label, -1);
        }

    auto& listener = processor.getMidiLearnListener();
    for (size_t i = 0; i < table.size(); ++i)
    {
        // LED rows are skipped whatever their midiLearn flag says, and a row without a parameter
        // has nothing to learn.
        if (!table[i].midiLearn || table[i].kind == Kind::led || table[i].parameter < 0)
            continue;
        MidiLearnTarget target;
        target.parameterIndex = table[i].parameter;
        if (controls[i].knob != nullptr)
            controls[i].knob->bindMidiLearn(&listener, target, nullptr);
        else
            controls[i].toggle->bindMidiLearn(&listener, target, nullptr);
    }

    // A positive fixed width selects both fixed numbers; otherwise the artwork size is scaled and
    // truncated, so 333 pixels at 0.5 give 166.
    if (baseSize.fixedWidth > 0)
    {
        baseWidth = baseSize.fixedWidth;
        baseHeight = baseSize.fixedHeight;
    }
    else
    {
        baseWidth = (int)((float)background.getWidth() * baseSize.baseScale);
        baseHeight = (int)((float)background.getHeight() * baseSize.baseScale);
    }
    // Without artwork the view stays 0 x 0 and lays nothing out.
    if (baseWidth > 0 && baseHeight > 0)
        enableResizeHelper(baseWidth, baseHeight);
}

DeviceView::~DeviceView() = default;

juce::Component* DeviceView::getControl(int row) const
{
    // Rows outside the table give a null pointer here and in the three typed getters, which also
    // return null when the row has no such control.
    if (row < 0 || row >= (int)controls.size())
        return nullptr;
    const auto& control = controls[(size_t)row];
    return control.knob != nullptr ? static_cast<juce::Component*>(control.knob.get()) : control.toggle.get();
}

FilmStripKnob* DeviceView::getKnob(int row) const
{
    return row >= 0 && row < (int)controls.size() ? controls[(size_t)row].knob.get() : nullptr;
}

FilmStripToggleButton* DeviceView::getToggle(int row) const
{
    return row >= 0 && row < (int)controls.size() ? controls[(size_t)row].toggle.get() : nullptr;
}

KnobListeningValueLabel* DeviceView::getValueLabel(int row) const
{
    return row >= 0 && row < (int)controls.size() ? controls[(size_t)row].label.get() : nullptr;
}

void DeviceView::setRowCentres(int row, DeviceTablePoint centre, DeviceTablePoint labelCentre)
{
    // The row is not range-checked, so the caller must pass a valid one. Only the table changes
    // here; the controls move at the next onResized.
    table[(size_t)row].centre = centre;
    table[(size_t)row].labelCentre = labelCentre;
}

float DeviceView::parameterValue(int index) const
{
    // An index outside the parameter list reads as 0, so a control on such a row shows its minimum
    // or off state.
    const auto& parameters = getApplication().getParameters();
    return index >= 0 && index < parameters.size() ? parameters[index]->getValue() : 0.0f;
}

void DeviceView::paint(juce::Graphics& g)
{
    if (background.isValid())
        g.drawImage(background, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, false);
}

void DeviceView::refreshAll()
{
    for (size_t i = 0; i < table.size(); ++i)
    {
        // Unbound rows keep their current state, because no host parameter can supply one.
        if (table[i].parameter < 0)
            continue;
        const float value = parameterValue(table[i].parameter);
        if (controls[i].knob != nullptr)
        {
            // Set silently so that showing a host value is not reported back as a user edit.
            controls[i].knob->setValue(value, juce::dontSendNotification);
            // A silent change reaches no listener: the label reads the knob itself (same text, no repaint).
            if (controls[i].label != nullptr)
                controls[i].label->refreshText();
        }
        else
            controls[i].toggle->setToggleState(value >= 0.5f, juce::dontSendNotification);
    }
}

void DeviceView::onResized()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    const float cx = (float)helper->getBaseWidth() * 0.5f;

    // Transforms come first because the centre is placed through them; a scale of 0 leaves the
    // control untransformed.
    for (size_t i = 0; i < table.size(); ++i)
        if (auto* control = getControl((int)i); control != nullptr && table[i].scale > 0.0f)
            control->setTransform(juce::AffineTransform::scale(table[i].scale));
    // With a base width of 200, cx is 100 and an offset of 30 resolves to 130; at factor 1.5 the
    // centre lands on x = 195, and y = 235 gives 352.5, rounded to 352.
    for (size_t i = 0; i < table.size(); ++i)
        if (auto* control = getControl((int)i))
            CentredPlacement::setScaledBounds(*helper, *control, table[i].centre.resolveX(cx),
                                              table[i].centre.resolveY());
    // Labels are only moved, so their size does not follow the scale factor here.
    for (size_t i = 0; i < table.size(); ++i)
        if (auto* label = controls[i].label.get())
            CentredPlacement::setScaledPosition(*helper, *label, table[i].labelCentre.resolveX(cx),
                                                table[i].labelCentre.resolveY());
}
