/*
 * Keeps a pedal's view in step with a model name stored in the program metadata. A choice in the
 * combo box goes through modelChosen into the metadata; a metadata change goes through refreshAll
 * into the box, whose callback ends in modelChosen again. Both routes lead to applyCurrentModel,
 * which sets visibility, label formats and texts before layoutForCurrentModel places everything.
 * deliveredItemId tells a handled selection from one still under way.
 */
#include "views/devices/MultiModelPedal.h"

#include "editor/BrevantFonts.h"
#include "editor/BrevantVariantLookAndFeels.h"
#include "framework/AudioApplication.h"
#include "processor/BrevantProcessorInterface.h"
#include "views/devices/CentredPlacement.h"

namespace
{
// Distances from a control's centre, with y growing downwards: a knob at y 59 gets its caption at
// 94 and its value label at 19.
constexpr float captionDrop = 35.0f;
constexpr float labelRise = 40.0f;

DeviceTablePoint offset(DeviceTablePoint p, float dy)
{
    p.y += dy;
    return p;
}
} // namespace

MultiModelPedal::MultiModelPedal(BrevantProcessorInterface& processorIn, const juce::String& componentName,
                                 DeviceControlTable tableIn, const juce::String& backgroundImage, Design designIn)
    : DeviceView(processorIn, componentName, std::move(tableIn), backgroundImage, {})
    , design(std::move(designIn))
    , metadataKey(design.metadataKey)
{
    // Captions lie below every control.
    for (const auto& c : design.captions)
    {
        auto label = std::make_unique<AutoResizableLabel>();
        label->setFontAndHeightProportion(
            makeFont(c.interFont ? getInterBoldTypeface() : getGilroyBoldTypeface(), (float)c.height),
            c.heightProportion);
        label->setSize(c.width, c.height);
        label->setText(c.text, juce::dontSendNotification);
        label->setMinimumHorizontalScale(1.0f);
        label->setJustificationType(juce::Justification::centred);
        label->setColour(juce::Label::textColourId, juce::Colours::black);
        addAndMakeVisible(*label, 0);
        // Pushed in table order, so captions[i] belongs to design.captions[i]; the caption indices
        // in the models' settings rely on this.
        captions.push_back(std::move(label));
    }

    addAndMakeVisible(modelComboBox, -1);
    // Ids start at 1 because juce::ComboBox reserves 0 for no selection.
    for (int i = 0; i < (int)design.models.size(); ++i)
        modelsById.put(i + 1, { i + 1, Ferrox::String(design.models[(size_t)i].value),
                                juce::String(design.models[(size_t)i].displayName) });
    modelsById.forEachEntry(
        [this](const auto& entry)
        {
            modelComboBox.addItem(entry.value.displayName, entry.value.itemId);
            itemIdsByModel.put(entry.value.modelValue, entry.value.itemId);
        });
    modelComboBox.onChange = [this] { modelChosen(); };

    comboLookAndFeel = std::make_unique<BrevantBoldComboBoxLookAndFeel>();
    const auto black = juce::Colours::black;
    comboLookAndFeel->setColour(juce::ComboBox::backgroundColourId, design.display);
    comboLookAndFeel->setColour(juce::ComboBox::textColourId, black);
    comboLookAndFeel->setColour(juce::ComboBox::arrowColourId, black);
    comboLookAndFeel->setColour(juce::ComboBox::outlineColourId, black);
    comboLookAndFeel->setColour(juce::ComboBox::focusedOutlineColourId, black);
    comboLookAndFeel->setColour(juce::PopupMenu::backgroundColourId, design.display);
    comboLookAndFeel->setColour(juce::PopupMenu::textColourId, black);
    comboLookAndFeel->setColour(juce::PopupMenu::highlightedTextColourId, black);
    comboLookAndFeel->setColour(juce::PopupMenu::highlightedBackgroundColourId, design.highlight);
    modelComboBox.setLookAndFeel(comboLookAndFeel.get());
    modelComboBox.setSize(design.comboWidth, design.comboHeight);
    // The program's model arranges the knobs from the first picture: waiting for the first refresh's combo-box
    // notification would show every knob, the ones the model does not use stacked at (0, 0). The base laid out its
    // table before the captions and the combo box existed, so this also places them.
    applyCurrentModel();
}

MultiModelPedal::~MultiModelPedal()
{
    // The look and feel is declared after the combo box and would be destroyed first, so the box
    // has to let go of it before that.
    modelComboBox.setLookAndFeel(nullptr);
    comboLookAndFeel.reset();
}

const MultiModelPedal::ModelMapper* MultiModelPedal::findModel(int itemId) const
{
    const auto* entry = modelsById.findEntry(itemId);
    return entry != nullptr ? &entry->value : nullptr;
}

juce::String MultiModelPedal::currentModelValue()
{
    return processor.getAudioApplication().getProgramMetadata(metadataKey).getString().toJuceString();
}

int MultiModelPedal::currentModelIndex()
{
    const Ferrox::String value = processor.getAudioApplication().getProgramMetadata(metadataKey).getString();
    for (size_t i = 0; i < design.models.size(); ++i)
        if (value == Ferrox::String(design.models[i].value))
            return (int)i;
    return -1;
}

bool MultiModelPedal::isSynced() const
{
    // A pedal without a sync parameter (-1) counts as unsynced, and the index is checked before
    // parameterValue gets it.
    return design.syncParameter >= 0 && parameterValue(design.syncParameter) >= 0.5f;
}

void MultiModelPedal::modelChosen()
{
    // Recorded before the lookup can return early: otherwise a selection without a model would
    // stay pending and refreshAll would stop following the metadata.
    deliveredItemId = modelComboBox.getSelectedId();
    const auto* model = findModel(deliveredItemId);
    if (model == nullptr)
        return;
    auto& application = processor.getAudioApplication();
    // Writing back the stored value (a refresh that follows the metadata) would only add an empty undo step.
    if (!(application.getProgramMetadata(metadataKey).getString() == model->modelValue))
        (void)application.setProgramMetadataUndoable(metadataKey, Ferrox::Variant(model->modelValue));
    // Runs even when nothing was written, since a change that came from refreshAll finds the
    // metadata already equal and still needs the pedal rearranged.
    applyCurrentModel();
}

void MultiModelPedal::applySyncVisibility()
{
    const bool synced = isSynced();
    for (const int row : design.unsyncedRows)
        getControl(row)->setVisible(!synced);
    for (const int row : design.syncedRows)
        getControl(row)->setVisible(synced);
}

void MultiModelPedal::applyCurrentModel()
{
    const int index = currentModelIndex();
    if (index >= 0)
    {
        for (const auto& setting : design.models[(size_t)index].settings)
        {
            if (setting.show != RowSetting::Show::keep)
                getControl(setting.row)->setVisible(setting.show == RowSetting::Show::shown);
            if (auto* label = getValueLabel(setting.row))
            {
                if (setting.mapper.has_value())
                    label->setTextToValueMapper(std::make_unique<Ferrox::ParameterTextToValueMapper>(
                        setting.mapper->start, setting.mapper->end, setting.mapper->curve, setting.mapper->decimals,
                        Ferrox::String(setting.mapper->unit)));
                else if (setting.labels != nullptr)
                {
                    Ferrox::Array<Ferrox::String> texts;
                    for (const auto& text : *setting.labels)
                        texts.add(Ferrox::String(text));
                    label->setTextToValueMapper(std::make_unique<Ferrox::ParameterTextToValueMapper>(texts));
                }
            }
            if (setting.steps >= 0)
                getKnob(setting.row)->setNumSteps(setting.steps);
            if (setting.caption >= 0 && setting.captionText != nullptr)
                captions[(size_t)setting.caption]->setText(setting.captionText, juce::dontSendNotification);
        }
        // Comes after the settings, so the sync state has the last word on its rows, and before
        // the captions, which read the resulting visibility.
        applySyncVisibility();
    }
    for (size_t i = 0; i < design.captions.size(); ++i)
    {
        const auto& rows = design.captions[i].followRows;
        if (rows.empty())
            continue;
        // isVisible reads the control's own flag, not whether it is on screen, so this also works
        // while the pedal is still being constructed.
        bool visible = false;
        for (const int row : rows)
            visible = visible || getControl(row)->isVisible();
        captions[i]->setVisible(visible);
    }
    layoutForCurrentModel();
}

void MultiModelPedal::onResized()
{
    modelComboBox.setSize(design.comboWidth, design.comboHeight);
    layoutForCurrentModel();
}

void MultiModelPedal::layoutForCurrentModel()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    const int index = currentModelIndex();
    // Resets every model-dependent row first, so a row the current model does not place cannot
    // keep the previous model's position. In the chorus pedal, depth falls back to (0, 0) under
    // Juno, where it is hidden.
    for (const int row : design.modelRows)
        setRowCentres(row, {}, { 0.0f, -labelRise });
    if (index >= 0)
        for (const auto& place : design.models[(size_t)index].places)
            setRowCentres(place.row, place.centre, offset(place.centre, -labelRise));
    // The qualified call matters: a plain onResized() would reach the override above and recurse
    // without end.
    DeviceView::onResized();

    const float cx = (float)helper->getBaseWidth() * 0.5f;
    CentredPlacement::setScaledBounds(*helper, modelComboBox, design.comboCentre.resolveX(cx),
                                      design.comboCentre.resolveY());
    for (size_t i = 0; i < design.captions.size(); ++i)
    {
        const auto& c = design.captions[i];
        auto centre = c.centre;
        if (!c.followRows.empty())
        {
            // Only the first followed row sets the position, and only if it is a model-dependent
            // one. The delay's MOD DEPTH follows a fixed row and so keeps its own centre at y 180.
            const int row = c.followRows.front();
            if (std::find(design.modelRows.begin(), design.modelRows.end(), row) != design.modelRows.end())
                centre = offset(getControlTable()[(size_t)row].centre, captionDrop);
        }
        CentredPlacement::setScaledBounds(*helper, *captions[i], centre.resolveX(cx), centre.resolveY());
    }
    // During this class's constructor the call reaches the empty base version, so a subclass with
    // extras has to lay out again in its own constructor.
    layoutExtras(*helper);
}

void MultiModelPedal::refreshAll()
{
    DeviceView::refreshAll();
    // Done before the early returns below, so the sync rows follow their parameter even while a
    // model choice is pending.
    applySyncVisibility();

    // A user choice still on its way to the change callback is never overwritten.
    if (isModelChangePending())
        return;
    const Ferrox::String value = processor.getAudioApplication().getProgramMetadata(metadataKey).getString();
    if (value.isNull())
        return;
    // The new selection counts as pending until modelChosen has run, so refreshes in between leave
    // it alone. An unlisted text finds no entry and the selection stays.
    if (const auto* entry = itemIdsByModel.findEntry(value))
        modelComboBox.setSelectedId(entry->value, juce::sendNotificationAsync);
}
