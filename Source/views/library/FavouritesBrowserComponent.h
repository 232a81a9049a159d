#pragma once

#include "editor/AutoResizableLabel.h"
#include "editor/CloseButtonX.h"
#include "editor/IconTextEditor.h"
#include "framework/AudioApplicationEditor.h"
#include "views/library/FavouritesBrowserProcessor.h"
#include "views/library/LibraryBrowserTable.h"
#include "views/programs/BrowserFilterComponent.h"
#include "views/programs/BrowserInterface.h"
#include "views/programs/BrowserTableHeader.h"
#include "views/programs/RatingColumnComponent.h"
#include "views/programs/TableBrowserHeartHover.h"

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
class FavouritesBrowserComponent : public Ferrox::juce_ext::AudioApplicationEditor,
                                   public juce::TableListBoxModel,
                                   public juce::ActionListener,
                                   public juce::KeyListener,
                                   public BrowserFilterListComponent::Listener,
                                   public BrowserInterface,
                                   public BrowserTableHeader::Owner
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

    static constexpr int baseWidth = 1089;
    static constexpr int baseHeight = 318;
    static constexpr int rowHeight = 22;
    static constexpr int headerHeight = 20;

    explicit FavouritesBrowserComponent(FavouritesBrowserProcessor& processor);
    ~FavouritesBrowserComponent() override;

    [[nodiscard]] static const LibraryBrowserTable& getColumns();

    // Called by the editor and the library managers.
    void resetView();
    void buildRows();
    void updateTheme();

    void applySearchText(const juce::String& text);
    void clearFiltersAndSearch();
    void applyFilter(bool force, bool dropSelections);
    void rebuildFilterValues(bool force, bool dropSelections);
    void sortRows(int columnId, bool forwards);
    void selectPresetRow(const juce::String& bank, const juce::String& preset, bool clear);
    void loadRow(int row);
    void loadRandomRow();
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
    [[nodiscard]] const juce::XmlElement* getVisibleRows() const noexcept { return visibleRows.get(); }
    [[nodiscard]] const juce::XmlElement* getAllRows() const noexcept { return allRows.get(); }
    [[nodiscard]] juce::TableListBox& getTable() noexcept { return table; }
    [[nodiscard]] TableHeader& getHeader() noexcept { return *header; }
    [[nodiscard]] BrowserFilterComponent& getFilterPanel() noexcept { return *filterPanel; }
    [[nodiscard]] IconTextEditor& getSearchBox() noexcept { return searchBox; }
    [[nodiscard]] const juce::String& getSearchText() const noexcept { return searchText; }
    [[nodiscard]] const juce::String& getPreviousSearchText() const noexcept { return previousSearchText; }
    [[nodiscard]] AutoResizableLabel& getMessageLabel() noexcept { return messageLabel; }
    [[nodiscard]] juce::DrawableButton& getRandomButton() noexcept { return randomButton; }
    [[nodiscard]] juce::DrawableButton& getFilterToggle() noexcept { return filterToggle; }
    [[nodiscard]] juce::DrawableButton& getResetButton() noexcept { return resetButton; }
    [[nodiscard]] CloseButtonX& getCloseButton() noexcept { return closeButton; }
    [[nodiscard]] juce::Viewport& getFilterViewport() noexcept { return filterViewport; }
    [[nodiscard]] juce::String getRowValue(int row, int columnId) const;

    // AudioApplicationEditor
    void refreshAll() override;
    void onResized() override;
    void onVisibilityChanged() override;
    void paint(juce::Graphics& g) override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;

    // TableListBoxModel
    int getNumRows() override;
    void paintRowBackground(juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;
    juce::Component* refreshComponentForCell(int row, int columnId, bool selected, juce::Component* existing) override;
    void cellClicked(int row, int columnId, const juce::MouseEvent& event) override;
    void cellDoubleClicked(int row, int columnId, const juce::MouseEvent& event) override;
    void sortOrderChanged(int newSortColumnId, bool isForwards) override;
    int getColumnAutoSizeWidth(int columnId) override;
    void selectedRowsChanged(int lastRowSelected) override;
    void returnKeyPressed(int lastRowSelected) override;
    void listWasScrolled() override;

    void actionListenerCallback(const juce::String& message) override;
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    void selectionChanged(int columnId, const juce::StringArray& values) override;
    void listTouched(int columnId) override;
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
    void toggleFilter();
    [[nodiscard]] juce::Colour rowBackground(int row, bool selected) const;
    [[nodiscard]] BrowserInterface* ownerOf(int kind) const;

    FavouritesBrowserProcessor& processor;
    Ferrox::ProgramBankAggregator* traceBanks;
    Ferrox::ProgramBankAggregator* userBanks;
    AutoResizableLabel messageLabel;
    juce::TableListBox table;
    juce::String rememberedBank, rememberedPreset;
    IconTextEditor searchBox { "searchBox" };
    juce::String searchText;
    juce::String previousSearchText;
    std::unique_ptr<juce::XmlElement> allRows;
    std::unique_ptr<juce::XmlElement> visibleRows;
    bool rowsDirty = false;
    juce::Colour evenRowColour, oddRowColour;
    std::unique_ptr<BrowserFilterComponent> filterPanel;
    BrowserFilterViewport filterViewport;
    juce::DrawableButton filterToggle { "buttonShowFilterComponent", juce::DrawableButton::ImageFitted };
    bool filterShown = false;
    juce::DrawableButton resetButton { "buttonResetFilterSelection", juce::DrawableButton::ImageFitted };
    CloseButtonX closeButton { "Close Browser", true };
    juce::DrawableButton randomButton { "buttonRandom", juce::DrawableButton::ImageFitted };
    TableBrowserHeartHover heartHover { table, favourite };
    TableHeader* header = nullptr;

    JUCE_DECLARE_WEAK_REFERENCEABLE(FavouritesBrowserComponent)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FavouritesBrowserComponent)
};
