/*
 * Builds and runs a page that shows MIDI bindings in three tables spread over two tabs. The
 * components of both tabs live as long as the page; selectTab only switches which of them are
 * visible, and a table that becomes visible reloads its own rows. Export and import follow the
 * same path: a click opens a file dialog, its callback hands the chosen file to the processor's
 * MidiLearnHandler, and a failure is shown as a message. Positions are given in base-size units
 * and go through the resize helper, so nothing is placed until that helper exists.
 */
#include "views/devices/MidiSettingsComponent.h"

#include "editor/BrevantLookAndFeel.h"
#include "editor/BrevantVariantLookAndFeels.h"
#include "framework/AudioApplication.h"
#include "framework/MidiLearnHandler.h"
#include "framework/PluginProperties.h"
#include "processor/BrevantProcessorInterface.h"
#include "views/devices/CentredPlacement.h"

namespace
{
// One instance serves both tab buttons and stays alive between pages, because a component keeps
// only a pointer to its look-and-feel.
BrevantAltTextButtonLookAndFeel& altButtonLookAndFeel()
{
    static BrevantAltTextButtonLookAndFeel instance;
    return instance;
}

// Both widths truncate: 0.47 * 1089 = 511.83 gives 511 and 0.94 * 1089 = 1023.66 gives 1023, so
// the two tabs side by side (1022) are about as wide as one table.
constexpr int tabWidth = (int)(0.47 * 1089);
constexpr int tableWidth = (int)(0.94 * 1089);
} // namespace

// The number after the processor is the binding scope: 1 for global bindings, 0 for the preset's.
// The two global tables are 220 high because they are stacked on one tab; the preset table has its
// tab to itself.
MidiSettingsComponent::MidiSettingsComponent(BrevantProcessorInterface& p, int* selectedTabStore,
                                             FileDialogs fileDialogs)
    : AudioApplicationEditor(p.getAudioApplication(), "MidiSettingsView")
    , globalTable(p, 1, tableWidth, 220)
    , presetTable(p, 0, tableWidth, 520)
    , specialTable(p, 1, tableWidth, 220)
    , processor(p)
    , dialogs(std::move(fileDialogs))
    , tabStore(selectedTabStore)
{
    for (auto* tab : { &globalButton, &presetButton })
    {
        tab->setSize(tabWidth, 40);
        tab->setLookAndFeel(&altButtonLookAndFeel());
    }
    globalButton.setConnectedEdges(juce::Button::ConnectedOnRight);
    presetButton.setConnectedEdges(juce::Button::ConnectedOnLeft);
    importButton.setSize(100, 40);
    exportButton.setSize(100, 40);
    note.setSize(800, 36);
    note.setJustificationType(juce::Justification::topLeft);
    note.setText("* Remember to save the current Preset to persist the MIDI Bindings", juce::dontSendNotification);

    for (juce::Component* c :
         { (juce::Component*)&globalButton, (juce::Component*)&presetButton, (juce::Component*)&importButton,
           (juce::Component*)&exportButton, (juce::Component*)&globalTable, (juce::Component*)&specialTable })
        addAndMakeVisible(*c);
    addChildComponent(presetTable);
    addChildComponent(note);

    // Needs the children added first, since it sets their final visibility. Without a store the
    // page opens on the global tab.
    selectTab(tabStore != nullptr ? *tabStore : 0);
    globalButton.onClick = [this] { selectTab(0); };
    presetButton.onClick = [this] { selectTab(1); };
    exportButton.onClick = [this] { exportGlobalBindings(); };
    importButton.onClick = [this] { importGlobalBindings(); };

    setOpaque(true);
    // Comes last: onResized returns early while there is no helper, so no layout happens before
    // every child has its base size.
    enableResizeHelper(baseWidth, baseHeight);
}

MidiSettingsComponent::~MidiSettingsComponent()
{
    if (tabStore != nullptr)
        *tabStore = selectedTab;
    // The buttons are members and outlive this body, so their pointers to the shared look-and-feel
    // are dropped here, before they are destroyed.
    globalButton.setLookAndFeel(nullptr);
    presetButton.setLookAndFeel(nullptr);
}

// Any value but 1 shows the global tab. Making a hidden table visible triggers its
// visibilityChanged, which reads the bindings again, so no explicit refresh is needed here.
void MidiSettingsComponent::selectTab(int tab)
{
    const auto lit = BrevantLookAndFeel::getSliderThumbColour().withAlpha(0.5f);
    const bool global = tab != 1;
    globalButton.setColour(juce::TextButton::buttonColourId, global ? lit : juce::Colours::black);
    presetButton.setColour(juce::TextButton::buttonColourId, global ? juce::Colours::black : lit);
    globalTable.setVisible(global);
    specialTable.setVisible(global);
    importButton.setVisible(global);
    exportButton.setVisible(global);
    presetTable.setVisible(!global);
    note.setVisible(!global);
    selectedTab = tab;
}

void MidiSettingsComponent::refreshTables()
{
    globalTable.refreshContent();
    specialTable.refreshContent();
    presetTable.refreshContent();
}

// Picks up bindings that changed while the page was detached from a window or parent.
void MidiSettingsComponent::parentHierarchyChanged()
{
    refreshTables();
}

void MidiSettingsComponent::exportGlobalBindings()
{
    if (!dialogs.choose)
        return;
    auto& properties = PluginProperties::getInstance();
    const auto start = properties.getGlobalMidiBindingsFile().getParentDirectory().toJuceFile();
    const auto pattern = "*." + properties.getMidiBindingsFileExtension().toJuceString();
    // The dialog may answer after the page has been deleted. The safe pointer then reads null and
    // the callback returns without touching the page.
    juce::Component::SafePointer<MidiSettingsComponent> safe(this);
    dialogs.choose({ "Save Global MIDI Bindings to file...", start, pattern, true },
                   [safe](const juce::File& file)
                   {
                       // An empty File means that nothing was chosen.
                       if (safe == nullptr || file == juce::File())
                           return;
                       auto* handler = safe->processor.getMidiLearnHandler();
                       if (handler == nullptr)
                           return;
                       const auto result =
                           handler->exportGlobalBindings(Ferrox::File(Ferrox::String(file.getFullPathName())));
                       if (!result.ok && safe->dialogs.showMessage)
                           safe->dialogs.showMessage("Error", result.message.toJuceString());
                   });
}

void MidiSettingsComponent::importGlobalBindings()
{
    if (!dialogs.choose)
        return;
    auto& properties = PluginProperties::getInstance();
    const auto start = properties.getGlobalMidiBindingsFile().getParentDirectory().toJuceFile();
    const auto pattern = "*." + properties.getMidiBindingsFileExtension().toJuceString();
    juce::Component::SafePointer<MidiSettingsComponent> safe(this);
    dialogs.choose({ "Select a Global MIDI Bindings file to import...", start, pattern, false },
                   [safe](const juce::File& file)
                   {
                       if (safe == nullptr || file == juce::File())
                           return;
                       auto* handler = safe->processor.getMidiLearnHandler();
                       if (handler == nullptr)
                           return;
                       const auto result =
                           handler->importBindingsFile(Ferrox::File(Ferrox::String(file.getFullPathName())));
                       // An import can change any global row, so the tables are read again; a
                       // failed one leaves them as they are and reports the reason.
                       if (result.ok)
                           safe->refreshTables();
                       else if (safe->dialogs.showMessage)
                           safe->dialogs.showMessage("Error", result.message.toJuceString());
                   });
}

void MidiSettingsComponent::onResized()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    // Worked out for the 1089 x 637 base: the tabs start at x = 32 and 544, the special table
    // spans y = 89 to 309, the global table 327 to 547, and the preset table 89 to 609 with the
    // note under it at 612.
    helper->setScaledBoundsStretched(globalButton, (int)(baseWidth / 2.0 - 0.47 * 1089), 24);
    helper->setScaledBoundsStretched(presetButton, (int)(baseWidth / 2.0), 24);
    helper->setScaledBoundsStretched(specialTable, (int)(0.03 * baseWidth), baseHeight / 2 - 229);
    helper->setScaledBoundsStretched(globalTable, 32, baseHeight / 2 + 9);
    helper->setScaledBoundsStretched(presetTable, 32, 89);
    helper->setScaledBoundsStretched(note, 32, baseHeight - 25);
    // The two x values are 120 apart, more than the 100-wide buttons, which leaves a gap of 20.
    CentredPlacement::setScaledBounds(*helper, exportButton, baseWidth - 80, baseHeight - 48);
    CentredPlacement::setScaledBounds(*helper, importButton, baseWidth - 200, baseHeight - 48);
}

void MidiSettingsComponent::paint(juce::Graphics& g)
{
    const auto& laf = BrevantLookAndFeel::getInstance();
    // The page is declared opaque, so it has to cover its whole area itself.
    g.fillAll(laf.getBackgroundColour());
    // The selected tab's colour lets the page show through, and its white text needs a dark page under it: under
    // the tabs the page keeps its dark-theme colour in either theme.
    g.setColour(laf.getBackgroundColour(true));
    g.fillRoundedRectangle(globalButton.getBounds().getUnion(presetButton.getBounds()).toFloat().reduced(0.5f), 4.0f);
}
