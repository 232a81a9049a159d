#pragma once

#include "editor/AutoResizableLabel.h"
#include "views/library/FavouritesBrowserProcessor.h"
#include "views/library/LibraryBrowserTable.h"
#include "views/library/LibraryTableBrowser.h"
#include "views/programs/RatingColumnComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Ferrox
{
class Program;
}

/** The table browser of everything marked as favourite in three libraries: pack presets (the account's synchronised
    favourites), traces and user presets (the programs' own flags). One row per favourite, fifteen columns, search,
    filter lists, sort, letter jumps and a random pick. A row's kind (`getRowKind`) tells its library:

    | "Preset Type"           | kind | load                                              |
    |-------------------------|------|---------------------------------------------------|
    | "Artist"                | 0    | the pack preset                                   |
    | "My Preset"             | 1    | the user preset, after asking when the current one is unsaved |
    | contains "My Trace: "   | 2    | the trace: slot 1 for "Stomp", else the amp slot  |
    | anything else           | -1   | nothing                                           |

    The browser keeps no marks: hearts ask and tell the row's own library browser in the processor's active
    editor, and a change made here keeps the row (heart switched) until the rows are next built. Asynchronous menus
    and questions do nothing once the browser is gone. Message thread only. */
class FavouritesBrowserComponent : public LibraryTableBrowser,
                                   public juce::ActionListener
{
public:
    enum ColumnId
    {
        presetName = 1,
        packFolder,
        presetType,
        artistUser,
        profileTrace,
        instrument,
        amplifier,
        cabinet,
        microphone,
        stomp,
        gainType,
        guitar,
        pickup,
        notes,
        favourite
    };

    /** Items of a row's menu. */
    enum MenuItem
    {
        showInPackBrowser = 1,
        showInTraceBrowser,
        showInUserPresetBrowser
    };

    /** The favourites browser's header: the shared header with this browser as its owner. */
    class TableHeader : public BrowserTableHeader
    {
    public:
        explicit TableHeader(FavouritesBrowserComponent& browser);
    };

    explicit FavouritesBrowserComponent(FavouritesBrowserProcessor& processor);
    ~FavouritesBrowserComponent() override;

    [[nodiscard]] static const LibraryBrowserTable& getColumns();

    // Called by the editor and the library managers.
    void resetView();
    void buildRows();
    void updateTheme();

    void clearFiltersAndSearch();
    void applyFilter(bool force, bool dropSelections) override;
    void rebuildFilterValues(bool force, bool dropSelections) override;
    void sortRows(int columnId, bool forwards);
    void selectPresetRow(const juce::String& bank, const juce::String& preset, bool clear);
    void loadRow(int row) override;
    void selectAdjacentRow(bool next);
    /** Shows a visible row in its own library browser (a MenuItem); nothing without an editor or the row. */
    void showRowInLibrary(int menuItem, int row);
    /** The row's menu: one "Show in ..." item for its kind, none for kind -1. */
    [[nodiscard]] juce::PopupMenu createRowMenu(int row) const;
    /** What a chosen item of the row's menu does; safe to call after the browser is gone (it then does nothing). */
    [[nodiscard]] std::function<void(int menuResult)> makeRowMenuCallback(int row);
    /** 0 pack preset, 1 user preset, 2 trace, -1 anything else or outside the visible rows. */
    [[nodiscard]] int getRowKind(int row) const;
    [[nodiscard]] juce::String getAttributeName(int columnId, bool title) const;

    // BrowserTableHeader::Owner
    void restoreFactoryColumns() override;
    TableSettings* getDefaultTableSettings() override;
    void showSaveError(const juce::String& message) override;

    // Inspection (tests and the editor).
    [[nodiscard]] bool areRowsDirty() const noexcept { return rowsDirty; }
    [[nodiscard]] TableHeader& getHeader() noexcept { return *header; }
    [[nodiscard]] AutoResizableLabel& getMessageLabel() noexcept { return messageLabel; }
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
    /** As the row's own library says; false without an editor. */
    bool canChangeFavourite(int source, juce::String bankName, juce::String programName) override;

    /** Where a failed default-layout save is reported; the default shows an "Error" box. */
    std::function<void(const juce::String& message)> onError;

private:
    void addPresetRow(const Ferrox::Program& program, const juce::String& bankName, bool fromTraceBanks);
    void loadUserPreset(const juce::String& bankName, const juce::String& programName);
    void afterLoad();
    void showControls(bool show);
    [[nodiscard]] BrowserInterface* ownerOf(int kind) const;

    FavouritesBrowserProcessor& processor;
    const Ferrox::ProgramBankAggregator* traceBanks;
    const Ferrox::ProgramBankAggregator* userBanks;
    AutoResizableLabel messageLabel;
    juce::String rememberedBank, rememberedPreset;
    bool rowsDirty = false;
    TableHeader* header = nullptr;

    JUCE_DECLARE_WEAK_REFERENCEABLE(FavouritesBrowserComponent)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FavouritesBrowserComponent)
};
