#pragma once

#include "core/FerroxString.h"
#include "core/HashMap.h"
#include "editor/AutoResizableLabel.h"
#include "views/devices/DeviceView.h"

#include <memory>
#include <optional>
#include <vector>

class BrevantBoldComboBoxLookAndFeel;

/** A pedal whose effect runs in one of several models kept as text in the program metadata (one key per
    effect). A combo box lists the models; choosing one writes the metadata as one undoable step and rearranges
    the pedal: which model-dependent knobs and captions show, where they sit, their value-label mappers and step
    counts. Construction arranges the pedal for the stored model; refresh follows the metadata into the combo box
    (asynchronously, never over a pending user choice).

    A pedal describes all of it as data (MultiModelPedal::Design) over its control table. A model value the pedal does not
    list is left in the program untouched: the combo box keeps its selection, the controls keep their settings
    and the model-dependent ones are placed at (0, 0). @messageThread */
class MultiModelPedal : public DeviceView
{
public:
    /** One model: its combo item id (1-based table position, also the map key), metadata text, item text. */
    struct ModelMapper
    {
        int itemId = 0;
        Ferrox::String modelValue;
        juce::String displayName;
    };

    /** What a model does to one row; unset fields keep what an earlier model left. */
    struct RowSetting
    {
        enum class Show
        {
            keep,
            shown,
            hidden
        };
        int row = -1;
        Show show = Show::keep;
        std::optional<DeviceValueLabelFormat> mapper;
        const juce::StringArray* labels = nullptr; ///< a labelled mapper over these texts
        int steps = -1;                            ///< FilmStripKnob steps; -1 keeps them
        int caption = -1;                          ///< caption whose text this model sets
        const char* captionText = nullptr;
    };

    struct RowPlace
    {
        int row = -1;
        DeviceTablePoint centre; ///< caption at centre + (0, 35), value label at centre - (0, 40)
    };

    struct Model
    {
        const char* value = "";
        const char* displayName = "";
        std::vector<RowSetting> settings;
        std::vector<RowPlace> places;
    };

    struct Caption
    {
        const char* text = "";
        int width = 100;
        int height = 11;
        bool interFont = false; ///< Inter Bold, else Gilroy Bold
        float heightProportion = 1.0f;
        DeviceTablePoint centre;    ///< when it follows no model-dependent row
        std::vector<int> followRows; ///< visible while any of these rows is; placed 35 below the first
    };

    struct Design
    {
        const char* metadataKey = "";
        juce::Colour display, highlight;
        std::vector<Model> models;
        std::vector<Caption> captions;
        std::vector<int> modelRows;   ///< rows placed by the model (and at (0, 0) without one)
        std::vector<int> unsyncedRows; ///< shown only while the sync parameter is below 0.5
        std::vector<int> syncedRows;   ///< shown only while it is 0.5 or more
        int syncParameter = -1;
        DeviceTablePoint comboCentre;
        int comboWidth = 130;
        int comboHeight = 18;
    };

    MultiModelPedal(BrevantProcessorInterface& processor, const juce::String& componentName, DeviceControlTable table,
                    const juce::String& backgroundImage, Design design);
    ~MultiModelPedal() override;

    /** Reads the model from the metadata and applies its row (nothing for an unlisted value), then the layout. */
    void applyCurrentModel();
    /** Places the fixed controls, then the model-dependent ones by the current model's row. */
    void layoutForCurrentModel();

    void refreshAll() override;
    void onResized() override;

    [[nodiscard]] juce::ComboBox& getModelComboBox() noexcept { return modelComboBox; }
    [[nodiscard]] AutoResizableLabel& getCaption(int index) { return *captions[(size_t)index]; }
    [[nodiscard]] int getNumCaptions() const noexcept { return (int)captions.size(); }
    [[nodiscard]] const ModelMapper* findModel(int itemId) const;
    /** The index of the metadata's model in the table, -1 when unlisted. */
    [[nodiscard]] int currentModelIndex();
    [[nodiscard]] juce::String currentModelValue();
    /** A selection of the combo box has not reached its change callback yet. */
    [[nodiscard]] bool isModelChangePending() const { return modelComboBox.getSelectedId() != deliveredItemId; }
    [[nodiscard]] BrevantBoldComboBoxLookAndFeel& getComboLookAndFeel() const noexcept { return *comboLookAndFeel; }

protected:
    [[nodiscard]] bool isSynced() const;
    /** Places what a pedal adds beyond its model table (buttons, readouts), after the layout. */
    virtual void layoutExtras(Ferrox::juce_ext::ComponentResizeHelper&) {}

private:
    void modelChosen();
    void applySyncVisibility();

    Design design;
    const Ferrox::String metadataKey;
    juce::ComboBox modelComboBox;
    std::vector<std::unique_ptr<AutoResizableLabel>> captions;
    Ferrox::HashMap<int, ModelMapper> modelsById { 16, 0.75f };
    Ferrox::HashMap<Ferrox::String, int> itemIdsByModel { 16, 0.75f };
    std::unique_ptr<BrevantBoldComboBoxLookAndFeel> comboLookAndFeel;
    int deliveredItemId = 0; ///< the selection the last change callback saw; differs while one is pending
};
