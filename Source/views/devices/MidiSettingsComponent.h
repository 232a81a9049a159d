#pragma once

#include "framework/AudioApplicationEditor.h"
#include "views/devices/FileDialogs.h"
#include "views/devices/MidiSettingsTables.h"

class BrevantProcessorInterface;

/** The MIDI settings page ("MidiSettingsView"): a "Global Bindings" tab with the global parameter and special
    feature tables and the export / import of the global bindings file, and a "Preset Bindings" tab with the
    preset's table. The selected tab lives in a record the processor keeps across editors. Base size 1089 x 637,
    opaque. Message thread only. */
class MidiSettingsComponent : public Ferrox::juce_ext::AudioApplicationEditor
{
public:
    static constexpr int baseWidth = 1089;
    static constexpr int baseHeight = 637;

    /** `selectedTabStore` is the processor's record of the selected tab (0 global, 1 preset), read here and
        written back by the destructor; null keeps the tab for this page only. */
    MidiSettingsComponent(BrevantProcessorInterface& processor, int* selectedTabStore,
                          FileDialogs dialogs = FileDialogs::native());
    ~MidiSettingsComponent() override;

    void selectTab(int tab);
    [[nodiscard]] int getSelectedTab() const noexcept { return selectedTab; }
    void refreshTables();

    void exportGlobalBindings();
    void importGlobalBindings();

    void parentHierarchyChanged() override;
    void onResized() override;
    void paint(juce::Graphics&) override;

    juce::TextButton globalButton { "Global Bindings" };
    juce::TextButton presetButton { "Preset Bindings" };
    juce::TextButton importButton { "Import" };
    juce::TextButton exportButton { "Export" };
    MidiSettingsTableListBox globalTable;
    MidiSettingsTableListBox presetTable;
    MidiSettingsSpecialBindingsTableListBox specialTable;
    juce::Label note;

private:
    BrevantProcessorInterface& processor;
    FileDialogs dialogs;
    int* tabStore;
    int selectedTab = 0;
};
