#pragma once

#include "editor/AutoResizableLabel.h"
#include "editor/BrowserInterface.h"
#include "editor/CloseButtonX.h"
#include "editor/FilmStripKnob.h"
#include "editor/IconTextEditor.h"
#include "framework/AudioApplicationEditor.h"
#include "views/programs/BrowserFilterComponent.h"
#include "views/programs/BrowserTableHeader.h"
#include "views/programs/PackBrowserColumns.h"
#include "views/programs/PackBrowserProcessor.h"
#include "views/programs/RatingColumnComponent.h"
#include "views/programs/TableBrowserHeartHover.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The table browser of the factory and artist packs: one row per preset with the descriptive columns, the
    user's rating and a favourite mark; search, filter lists, sort, letter jumps, random pick and loading.

    Its load-state machine runs on every refresh: it waits for the pack indexes (all packs) or one pack, shows
    the loading animation meanwhile, builds the rows once they are there and shows a message when loading failed.
    Session values (search texts, filter shown, column layout) come from the processor and go back to it when the
    browser is destroyed. Editor calls go through the nearest BrowserNavigation ancestor. Message thread only. */
class PackBrowserComponent : public Ferrox::juce_ext::AudioApplicationEditor,
                             public juce::TableListBoxModel,
                             public juce::ActionListener,
                             public juce::KeyListener,
                             public BrowserFilterListComponent::Listener,
                             public BrowserInterface,
                             public RatingColumnComponent::Owner,
                             public BrowserTableHeader::Owner,
                             public juce::ActionBroadcaster
{
public:
    enum class BrowserMode : int
    {
        SinglePack = 0,
        AllPacks = 1
    };

    /** The pack browser's header: the shared header with this browser as its owner. */
    class TableHeader : public BrowserTableHeader
    {
    public:
        explicit TableHeader(PackBrowserComponent& browser);
    };

    static constexpr int baseWidth = 1089;
    static constexpr int baseHeight = 318;
    static constexpr int rowHeight = 22;
    static constexpr int headerHeight = 20;

    PackBrowserComponent(PackBrowserProcessor& processor, BrowserMode mode);
    ~PackBrowserComponent() override;

    // Called by the editor.
    void showAllPacks();
    void setSearchText(const juce::String& text);
    void showPack(const juce::String& packName);
    void resetView();
    void selectPresetRow(const juce::String& pack, const juce::String& preset, bool clearFilters);
    void updateTheme();

    void applySearchText(const juce::String& text);
    void clearFiltersAndSearch();
    void buildRows();
    void applyFilter(bool force, bool dropSelections);
    void rebuildFilterValues(bool force, bool dropSelections);
    void sortRows(int columnId, bool forwards);
    void loadRow(int row);
    void loadRandomRow();
    void selectAdjacentRow(bool next);
    /** "Save to My Presets" of a row's menu: loads it, shows the My Presets tab and opens the add dialog. */
    void saveToMyPresets(int row);
    void restoreFactoryColumns() override;
    TableSettings* getDefaultTableSettings() override;
    void showSaveError(const juce::String& message) override;
    [[nodiscard]] int getRowRating(int row) const;
    void setRowRating(int row, int rating) override;

    // Inspection (tests and the editor).
    [[nodiscard]] BrowserMode getMode() const noexcept { return mode; }
    [[nodiscard]] bool isLoadDone() const noexcept { return loadDone; }
    [[nodiscard]] const juce::XmlElement* getVisibleRows() const noexcept { return visibleRows.get(); }
    [[nodiscard]] const juce::XmlElement* getAllRows() const noexcept { return allRows.get(); }
    [[nodiscard]] juce::TableListBox& getTable() noexcept { return table; }
    [[nodiscard]] TableHeader& getHeader() noexcept { return *header; }
    [[nodiscard]] BrowserFilterComponent& getFilterPanel() noexcept { return *filterPanel; }
    [[nodiscard]] IconTextEditor& getSearchBox() noexcept { return searchBox; }
    [[nodiscard]] const juce::String& getSearchText() const noexcept { return searchText; }
    [[nodiscard]] const juce::String& getPreviousSearchText() const noexcept { return previousSearchText; }
    [[nodiscard]] AutoResizableLabel& getMessageLabel() noexcept { return messageLabel; }
    [[nodiscard]] juce::Label& getLoadingLabel() noexcept { return loadingLabel; }
    [[nodiscard]] juce::Component& getLoadingAnimation() noexcept { return *loadingAnimation; }
    [[nodiscard]] juce::DrawableButton& getRandomButton() noexcept { return randomButton; }
    [[nodiscard]] juce::DrawableButton& getFilterToggle() noexcept { return filterToggle; }
    [[nodiscard]] juce::DrawableButton& getResetButton() noexcept { return resetButton; }
    [[nodiscard]] CloseButtonX& getCloseButton() noexcept { return closeButton; }
    [[nodiscard]] juce::Viewport& getFilterViewport() noexcept { return filterViewport; }
    [[nodiscard]] bool isFilterShown() const noexcept { return filterShown; }
    /** The row's attribute of a column ("" when absent or out of range). */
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

    /** Where a failed rating or default-layout save is reported; the default shows an "Error" box. */
    std::function<void(const juce::String& message)> onError;

private:
    void toggleFilter();
    void showControls(bool show);
    void showMessage(const juce::String& text);
    void showLoading(bool withLabel);
    [[nodiscard]] bool isCurrentRow(int row) const;
    [[nodiscard]] juce::Colour rowBackground(int row, bool selected) const;
    [[nodiscard]] juce::String currentPack() const;
    [[nodiscard]] juce::String currentPreset() const;

    PackBrowserProcessor& processor;
    BrowserMode mode;
    std::unique_ptr<FilmStripAnimation> loadingAnimation;
    juce::Label loadingLabel;
    AutoResizableLabel messageLabel;
    juce::TableListBox table;
    const Ferrox::ProgramBank* packBank = nullptr;
    juce::String packName;
    juce::String rememberedPack, rememberedPreset;
    IconTextEditor searchBox { "searchBox" };
    juce::String searchText;
    juce::String previousSearchText;
    std::unique_ptr<juce::XmlElement> allRows;
    std::unique_ptr<juce::XmlElement> visibleRows;
    std::unique_ptr<juce::XmlElement> allPacksCache;
    bool reselectPending = true;
    bool loadDone = false;
    int indexedPackCount = 0;
    bool rowsDirty = false;
    bool cacheDirty = false;
    juce::Colour evenRowColour, oddRowColour;
    std::unique_ptr<BrowserFilterComponent> filterPanel;
    BrowserFilterViewport filterViewport;
    juce::DrawableButton filterToggle { "buttonShowFilterComponent", juce::DrawableButton::ImageFitted };
    bool filterShown = false;
    juce::DrawableButton resetButton { "buttonResetFilterSelection", juce::DrawableButton::ImageFitted };
    CloseButtonX closeButton { "Close Browser", true };
    juce::DrawableButton randomButton { "buttonRandom", juce::DrawableButton::ImageFitted };
    bool firstResetDone = false;
    TableBrowserHeartHover heartHover { table, PackBrowserColumns::favourite };
    TableHeader* header = nullptr;

    JUCE_DECLARE_WEAK_REFERENCEABLE(PackBrowserComponent)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PackBrowserComponent)
};
