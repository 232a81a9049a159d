#pragma once

#include "core/AbstractComparator.h"
#include "core/Array.h"
#include "core/FerroxString.h"
#include "core/Variant.h"
#include "framework/ComponentResizeHelper.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class BrevantProcessorInterface;

namespace MidiSettingsTableCommons
{
/** One row of a bindings table: a copy of a binding of the learn handler. */
struct DataEntry
{
    int target = -1;
    Ferrox::String name;
    int messageKind = 3;               ///< 0 CC, 1 PC, 2 EXP, 3 none
    unsigned char messageNumber = 255; ///< 128 or more: unassigned
    float minimum = 0.0f;
    float maximum = 1.0f;
    Ferrox::Variant data;
    bool tap = false;

    /** "None" when unassigned, else the kind word, " # " and the number in three digits ("CC # 007"). */
    [[nodiscard]] juce::String getMessageText() const;

    [[nodiscard]] bool operator==(const DataEntry& other) const noexcept { return target == other.target; }
};

/** Rows by parameter (or feature) name, byte order, case-sensitive. */
class MidiBindingsParameterNameComparator : public Ferrox::AbstractComparator<DataEntry>
{
public:
    [[nodiscard]] int compare(const DataEntry& a, const DataEntry& b) const override;
    [[nodiscard]] bool equals(const DataEntry& a, const DataEntry& b) const override { return a == b; }
    [[nodiscard]] static const MidiBindingsParameterNameComparator& getInstance();
};

/** Rows by message text ("CC # 007" before "PC # 001"). */
class MidiBindingsMidiMessageComparator : public Ferrox::AbstractComparator<DataEntry>
{
public:
    [[nodiscard]] int compare(const DataEntry& a, const DataEntry& b) const override;
    [[nodiscard]] bool equals(const DataEntry& a, const DataEntry& b) const override { return a == b; }
    [[nodiscard]] static const MidiBindingsMidiMessageComparator& getInstance();
};

/** A rebind (action 0) or remove (action 1) button that remembers its row. */
class MidiBindingActionButton : public juce::TextButton
{
public:
    MidiBindingActionButton(const juce::String& text, int row, const DataEntry& entry, int action);

    int row, target, messageKind, messageNumber, action;
    Ferrox::Variant data;
    bool tap;
};

/** A range slider (0 to 1 in steps of 0.01) for one end (0 minimum, 1 maximum) of a row's binding. */
class MidiValueSlider : public juce::Slider
{
public:
    MidiValueSlider(int row, int target, int end);

    int row, target, end;
};
} // namespace MidiSettingsTableCommons

/** The rows of one scope of the learn handler, the code both tables share. */
class MidiSettingsTableBase : public juce::TableListBox,
                              public juce::TableListBoxModel,
                              public juce::Slider::Listener,
                              public juce::Button::Listener,
                              public juce::ComboBox::Listener
{
public:
    using DataEntry = MidiSettingsTableCommons::DataEntry;

    /** Rebuilds the rows, then the list updates its content. */
    void refreshContent();
    virtual void reloadRows() = 0;

    [[nodiscard]] const Ferrox::Array<DataEntry>& getRows() const noexcept { return rows; }
    [[nodiscard]] int getScope() const noexcept { return scope; }

    int getNumRows() override { return rows.size(); }
    void paintRowBackground(juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell(juce::Graphics&, int, int, int, int, bool) override {}
    void sortOrderChanged(int columnId, bool forwards) override;

    void sliderValueChanged(juce::Slider*) override {}
    void comboBoxChanged(juce::ComboBox*) override {}
    void buttonClicked(juce::Button*) override;

    void resized() override;
    void visibilityChanged() override;

protected:
    MidiSettingsTableBase(BrevantProcessorInterface& processor, int scope, int width, int height,
                          const juce::String& name);
    ~MidiSettingsTableBase() override;

    /** Adds the scope's bindings of both kinds that `keep` accepts (CC map first, then PC, in map order). */
    void collectRows(bool special);
    void sortRows();
    /** What a rebind click arms (the tables differ). */
    virtual void rebind(const MidiSettingsTableCommons::MidiBindingActionButton& button) = 0;
    [[nodiscard]] virtual float columnProportion(int columnId) const = 0;
    [[nodiscard]] juce::Component* makeLabel(const juce::String& text) const;
    [[nodiscard]] juce::Component* makeMessageButton(int row);
    [[nodiscard]] juce::Component* makeRemoveButton(int row);

    BrevantProcessorInterface& processor;
    int scope;
    Ferrox::Array<DataEntry> rows { 16 };
    Ferrox::juce_ext::ComponentResizeHelper resizeHelper;
    const Ferrox::AbstractComparator<DataEntry>* comparator;
    bool ascending = true;
};

/** Bindings of host parameters of one scope (1 global, 0 preset). Message thread only. */
class MidiSettingsTableListBox : public MidiSettingsTableBase
{
public:
    MidiSettingsTableListBox(BrevantProcessorInterface& processor, int scope, int width, int height);

    void reloadRows() override;
    juce::Component* refreshComponentForCell(int row, int columnId, bool selected, juce::Component* existing) override;
    int getColumnAutoSizeWidth(int columnId) override;
    void sliderDragEnded(juce::Slider*) override;

private:
    void rebind(const MidiSettingsTableCommons::MidiBindingActionButton& button) override;
    [[nodiscard]] float columnProportion(int columnId) const override;
};

/** Bindings of the five special features of one scope; the global one always offers "Preset - Next" and
    "Preset - Previous". Message thread only. */
class MidiSettingsSpecialBindingsTableListBox : public MidiSettingsTableBase
{
public:
    MidiSettingsSpecialBindingsTableListBox(BrevantProcessorInterface& processor, int scope, int width, int height);

    void reloadRows() override;
    juce::Component* refreshComponentForCell(int row, int columnId, bool selected, juce::Component* existing) override;
    int getColumnAutoSizeWidth(int columnId) override;

    /** The "Content" text of a row's data. */
    [[nodiscard]] static juce::String contentText(const Ferrox::Variant& data);
    /** The feature name of a special target ("" for other targets). */
    [[nodiscard]] static juce::String featureName(int target);

private:
    void rebind(const MidiSettingsTableCommons::MidiBindingActionButton& button) override;
    [[nodiscard]] float columnProportion(int columnId) const override;
};
