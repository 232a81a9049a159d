#pragma once

#include "editor/CloseButtonX.h"
#include "editor/IconTextEditor.h"
#include "framework/AudioApplicationEditor.h"
#include "framework/ProgramBankAggregator.h"
#include "views/library/LibraryProcessor.h"
#include "views/programs/BrowserFilterComponent.h"
#include "views/programs/BrowserInterface.h"
#include "views/programs/BrowserTableHeader.h"
#include "views/programs/RatingColumnComponent.h"
#include "views/programs/TableBrowserHeartHover.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The table browser of the user's own presets ("My Presets"): one row per program of the processor's banks
    with fifteen columns, search, filter lists, sort, letter jumps, a random pick and the favourite heart.
    A preset saved from a pack takes its descriptive columns from that pack's preset, so the rows are built once
    every pack has loaded, and rebuilt when the My Presets view reports a change. Loads ask before discarding a
    current preset that was never stored. Session values come from the processor and go back to it at
    destruction. Editor calls go through the nearest LibraryNavigation ancestor. Message thread only. */
class UserPresetBrowserComponent : public Ferrox::juce_ext::AudioApplicationEditor,
                                   public juce::TableListBoxModel,
                                   public juce::ActionListener,
                                   public juce::KeyListener,
                                   public BrowserFilterListComponent::Listener,
                                   public BrowserInterface,
                                   public BrowserTableHeader::Owner,
                                   public juce::ActionBroadcaster
{
public:
    enum ColumnId
    {
        presetName = 1,
        folder,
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
    static constexpr int numColumns = 15;

    class TableHeader : public BrowserTableHeader
    {
    public:
        explicit TableHeader(UserPresetBrowserComponent& browser);
    };

    static constexpr int baseWidth = 1089;
    static constexpr int baseHeight = 318;
    static constexpr int rowHeight = 22;
    static constexpr int headerHeight = 20;

    explicit UserPresetBrowserComponent(LibraryProcessor& processor);
    ~UserPresetBrowserComponent() override;

    /** "Preset Name" ... "Notes", "" (index = column id - 1). */
    [[nodiscard]] static const juce::StringArray& getTitles();
    /** The row attribute of a column: the title without " " and "/" ("Favourite" for column 15). */
    [[nodiscard]] static juce::String getAttributeName(int columnId);

    void resetView();
    void buildRows();
    void selectPresetRow(const juce::String& folderName, const juce::String& presetName, bool clear);
    void updateTheme();

    void applySearchText(const juce::String& text);
    void clearFiltersAndSearch();
    void applyFilter(bool force, bool dropSelections);
    void rebuildFilterValues(bool force, bool dropSelections);
    void sortRows(int columnId, bool forwards);
    void loadRow(int row);
    void loadRandomRow();
    void restoreFactoryColumns() override;
    TableSettings* getDefaultTableSettings() override;
    void showSaveError(const juce::String& message) override;

    // Inspection (tests and the editor).
    [[nodiscard]] const juce::XmlElement* getVisibleRows() const noexcept { return visibleRows.get(); }
    [[nodiscard]] const juce::XmlElement* getAllRows() const noexcept { return allRows.get(); }
    [[nodiscard]] juce::TableListBox& getTable() noexcept { return table; }
    [[nodiscard]] TableHeader& getHeader() noexcept { return *header; }
    [[nodiscard]] BrowserFilterComponent& getFilterPanel() noexcept { return *filterPanel; }
    [[nodiscard]] IconTextEditor& getSearchBox() noexcept { return searchBox; }
    [[nodiscard]] const juce::String& getSearchText() const noexcept { return searchText; }
    [[nodiscard]] const juce::String& getPreviousSearchText() const noexcept { return previousSearchText; }
    [[nodiscard]] juce::DrawableButton& getRandomButton() noexcept { return randomButton; }
    [[nodiscard]] juce::DrawableButton& getFilterToggle() noexcept { return filterToggle; }
    [[nodiscard]] CloseButtonX& getCloseButton() noexcept { return closeButton; }
    [[nodiscard]] bool isFilterShown() const noexcept { return filterShown; }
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

    void actionListenerCallback(const juce::String&) override {}
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    void selectionChanged(int columnId, const juce::StringArray& values) override;
    void listTouched(int columnId) override;
    /** Writes only the favourite flag (no change message, rows not rebuilt); a refused or failed write shows
        the "Error" box and the heart keeps the stored mark. */
    void setFavourite(int source, juce::String bankName, juce::String programName, bool favourite,
                      bool notify) override;
    bool isFavourite(int source, juce::String bankName, juce::String programName) override;
    bool canChangeFavourite(int source, juce::String bankName, juce::String programName) override;

private:
    void toggleFilter();
    [[nodiscard]] bool isCurrentRow(int row) const;
    [[nodiscard]] juce::Colour rowBackground(int row, bool selected) const;
    void afterLoad();
    [[nodiscard]] Ferrox::Program* findProgram(const juce::String& bankName, const juce::String& programName,
                                               int& bankIndex, int& programIndex) const;
    void showErrorBox(const juce::String& message);

    LibraryProcessor& processor;
    Ferrox::ProgramBankAggregator* bankList;
    juce::String rememberedFolder, rememberedPreset;
    juce::TableListBox table;
    IconTextEditor searchBox { "searchBox" };
    juce::String searchText;
    juce::String previousSearchText;
    std::unique_ptr<juce::XmlElement> allRows;
    std::unique_ptr<juce::XmlElement> visibleRows;
    bool reselectPending = true;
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

    JUCE_DECLARE_WEAK_REFERENCEABLE(UserPresetBrowserComponent)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(UserPresetBrowserComponent)
};
