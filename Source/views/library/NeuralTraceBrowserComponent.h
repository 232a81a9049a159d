#pragma once

#include "editor/AutoResizableLabel.h"
#include "views/library/LibraryBrowserTable.h"
#include "views/library/LibraryTableBrowser.h"
#include "views/library/TraceBrowserProcessor.h"
#include "views/programs/RatingColumnComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Ferrox
{
class Program;
}

#include <functional>
#include <memory>

/** The table browser of every trace in the trace banks: one row per trace program (banks and programs named
    "Default" left out), twelve columns, search, filter lists, sort, letter jumps, a random pick and a load target
    that says which slot a chosen trace goes to and which traces are offered:

    | target | set by                     | rows offered                   | slot of a load             |
    |--------|----------------------------|--------------------------------|----------------------------|
    | 0      | library views, resetView   | all                            | 1 for "Stomp", else 4      |
    | 1..3   | a trace pedal              | "Stomp" only                   | the target                 |
    | 4      | the amp view               | neither "Stomp" nor merged     | 4                          |
    | 5      | after a trace load, >/<    | all but "Stomp"                | 1 for "Stomp", else 4      |

    The rows are built at the first refresh after the trace registration finished and again when the traces
    manager asks. Favourite marks are the programs' flags, written alone through the trace manager; a failed
    write is shown and the heart keeps the stored mark. Loads and menus go through the processor's active editor.
    Message thread only. */
class NeuralTraceBrowserComponent : public LibraryTableBrowser,
                                    public juce::ActionListener,
                                    public juce::ActionBroadcaster
{
public:
    enum ColumnId
    {
        traceName = 1,
        folder,
        user,
        traceType,
        instrument,
        amplifier,
        cabinet,
        microphone,
        stomp,
        gainType,
        notes,
        favourite
    };

    /** The trace browser's header: the shared header with this browser as its owner. */
    class TableHeader : public BrowserTableHeader
    {
    public:
        explicit TableHeader(NeuralTraceBrowserComponent& browser);
    };

    explicit NeuralTraceBrowserComponent(TraceBrowserProcessor& processor);
    ~NeuralTraceBrowserComponent() override;

    /** The column titles, attributes and factory layout of the trace table. */
    [[nodiscard]] static const LibraryBrowserTable& getColumns();

    // Called by the editor, the device views, the traces manager and the favourites browser.
    /** Selects the trace whose "TraceUuid" is `traceUuid` (looked up in every bank, "Default" included); without
        such a trace every row is deselected, after dropping search and filters when `clear` is set. */
    void selectTrace(const juce::String& traceUuid, bool clear);
    /** Selects the first visible row of that folder and name; without one the table stays where it is. */
    void selectTraceRow(const juce::String& folder, const juce::String& trace, bool clear);
    void setLoadTarget(int target, bool refresh);
    void resetView();
    void buildRows();
    void updateTheme();

    void clearFiltersAndSearch(bool resetTarget);
    void applyFilter(bool force, bool dropSelections) override;
    void rebuildFilterValues(bool force, bool dropSelections) override;
    void sortRows(int columnId, bool forwards);
    void loadRow(int row) override;
    void selectAdjacentRow(bool next);

    // BrowserTableHeader::Owner
    void restoreFactoryColumns() override;
    TableSettings* getDefaultTableSettings() override;
    void showSaveError(const juce::String& message) override;

    // Inspection (tests and the editor).
    [[nodiscard]] int getLoadTarget() const noexcept { return loadTarget; }
    [[nodiscard]] bool hasAnyAmpTrace() const noexcept { return anyAmpTrace; }
    [[nodiscard]] bool hasAnyStompTrace() const noexcept { return anyStompTrace; }
    [[nodiscard]] TableHeader& getHeader() noexcept { return *header; }
    [[nodiscard]] AutoResizableLabel& getMessageLabel() noexcept { return messageLabel; }
    [[nodiscard]] bool isFilterShown() const noexcept { return filterShown; }
    /** The row's attribute of a column ("" when absent or out of range). */
    [[nodiscard]] juce::String getRowValue(int row, int columnId) const;

    // AudioApplicationEditor
    void refreshAll() override;
    void onResized() override;
    void onVisibilityChanged() override;

    // TableListBoxModel
    void paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;
    juce::Component* refreshComponentForCell(int row, int columnId, bool selected, juce::Component* existing) override;
    void cellClicked(int row, int columnId, const juce::MouseEvent& event) override;
    void sortOrderChanged(int newSortColumnId, bool isForwards) override;
    int getColumnAutoSizeWidth(int columnId) override;

    void actionListenerCallback(const juce::String& message) override;
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    void setFavourite(int source, juce::String bankName, juce::String programName, bool favourite,
                      bool notify) override;
    bool isFavourite(int source, juce::String bankName, juce::String programName) override;
    /** False for a read-only trace (its heart is disabled) and for a trace that is no longer there. */
    bool canChangeFavourite(int source, juce::String bankName, juce::String programName) override;

    /** Where a failed favourite write or default-layout save is reported; the default shows an "Error" box. */
    std::function<void(const juce::String& message)> onError;

private:
    [[nodiscard]] bool admitsRow(const juce::XmlElement& row) const;
    void showControls(bool show);
    [[nodiscard]] bool isCurrentRow(int row) const;
    /** The trace program of a bank and program name, or null. */
    [[nodiscard]] const Ferrox::Program* findProgram(const juce::String& folder, const juce::String& trace,
                                               int* bankIndex = nullptr, int* programIndex = nullptr) const;

    TraceBrowserProcessor& processor;
    AutoResizableLabel messageLabel;
    juce::String rememberedFolder, rememberedTrace;
    bool reselectPending = true;
    TableHeader* header = nullptr;
    int loadTarget = 0;
    bool anyAmpTrace = false;
    bool anyStompTrace = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE(NeuralTraceBrowserComponent)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NeuralTraceBrowserComponent)
};
