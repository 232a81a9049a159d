#pragma once

#include "editor/BrowserInterface.h"
#include "editor/CloseButtonX.h"
#include "editor/IconTextEditor.h"
#include "framework/AudioApplicationEditor.h"
#include "views/programs/BrowserFilterComponent.h"
#include "views/programs/BrowserTableHeader.h"
#include "views/programs/RatingColumnComponent.h"
#include "views/programs/TableBrowserHeartHover.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class AutoResizableLabel;

/** What the library's table browsers (favourites, traces, user presets) share: the table of "item" rows with a
    heart column, the search box, the filter panel in its viewport, the random, filter, reset and close buttons,
    the row colours of the theme, and the table and filter plumbing that does not depend on the rows' library.

    A browser builds its rows, filters and loads them; the base loads a double-clicked, returned or random row
    through loadRow(), and refilters through applyFilter() when the search or a filter list changes. The
    browser's constructor adds the children and attaches the table; its destructor detaches the table's model.
    Message thread only. */
class LibraryTableBrowser : public Ferrox::juce_ext::AudioApplicationEditor,
                            public juce::TableListBoxModel,
                            public juce::KeyListener,
                            public BrowserFilterListComponent::Listener,
                            public BrowserInterface,
                            public BrowserTableHeader::Owner
{
public:
    static constexpr int baseWidth = 1089;
    static constexpr int baseHeight = 318;
    static constexpr int rowHeight = 22;
    static constexpr int headerHeight = 20;
    static constexpr int closeButtonSize = 18;

    ~LibraryTableBrowser() override;

    /** Loads a visible row into its library. */
    virtual void loadRow(int row) = 0;
    /** Builds the visible rows again from every row, the search and the filters. */
    virtual void applyFilter(bool force, bool dropSelections) = 0;
    /** Gives the filter lists the values of the rows. */
    virtual void rebuildFilterValues(bool force, bool dropSelections) = 0;

    /** Searches for the trimmed text; nothing when it is the current search. */
    void applySearchText(const juce::String& text);
    /** Loads one of the visible rows at random and selects it alone; nothing without rows. */
    void loadRandomRow();

    // Inspection (tests and the editor).
    [[nodiscard]] const juce::XmlElement* getVisibleRows() const noexcept { return visibleRows.get(); }
    [[nodiscard]] const juce::XmlElement* getAllRows() const noexcept { return allRows.get(); }
    [[nodiscard]] juce::TableListBox& getTable() noexcept { return table; }
    [[nodiscard]] BrowserFilterComponent& getFilterPanel() noexcept { return *filterPanel; }
    [[nodiscard]] IconTextEditor& getSearchBox() noexcept { return searchBox; }
    [[nodiscard]] const juce::String& getSearchText() const noexcept { return searchText; }
    [[nodiscard]] const juce::String& getPreviousSearchText() const noexcept { return previousSearchText; }
    [[nodiscard]] juce::DrawableButton& getRandomButton() noexcept { return randomButton; }
    [[nodiscard]] juce::DrawableButton& getFilterToggle() noexcept { return filterToggle; }
    [[nodiscard]] juce::DrawableButton& getResetButton() noexcept { return resetButton; }
    [[nodiscard]] CloseButtonX& getCloseButton() noexcept { return closeButton; }
    [[nodiscard]] juce::Viewport& getFilterViewport() noexcept { return filterViewport; }

    // AudioApplicationEditor
    void paint(juce::Graphics& g) override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;

    // TableListBoxModel
    int getNumRows() override;
    void paintRowBackground(juce::Graphics& g, int row, int width, int height, bool selected) override;
    void cellDoubleClicked(int row, int columnId, const juce::MouseEvent& event) override;
    void selectedRowsChanged(int lastRowSelected) override;
    void returnKeyPressed(int lastRowSelected) override;
    void listWasScrolled() override;

    // BrowserFilterListComponent::Listener
    void selectionChanged(int columnId, const juce::StringArray& values) override;
    void listTouched(int columnId) override;

protected:
    LibraryTableBrowser(Ferrox::juce_ext::AudioApplication& application, const juce::String& componentName,
                        int favouriteColumnId);

    /** Takes the filter panel (shown when `showFilter`) and the table's header, attaches the table, and sets up
        and adds the filter viewport, the close button (which runs `onClose`), the random (tipped
        `randomTooltip`), filter and reset buttons and the search box, in that order: the order of the children
        is their z-order. Call once, from the constructor. */
    void setUpControls(std::unique_ptr<BrowserFilterComponent> panel, bool showFilter,
                       std::unique_ptr<BrowserTableHeader> header, const juce::String& randomTooltip,
                       std::function<void()> onClose);
    void toggleFilter();
    [[nodiscard]] juce::Colour rowBackground(int row, bool selected) const;
    /** The theme's colours on the buttons, search box, header, rows and filter lists. */
    void applyTableTheme();
    /** The controls, filter viewport and table at their base places (the message label too when given). */
    void layOutTable(AutoResizableLabel* messageLabel);

    juce::TableListBox table;
    IconTextEditor searchBox { "searchBox" };
    juce::String searchText;
    juce::String previousSearchText;
    std::unique_ptr<juce::XmlElement> allRows;
    std::unique_ptr<juce::XmlElement> visibleRows;
    juce::Colour evenRowColour, oddRowColour;
    std::unique_ptr<BrowserFilterComponent> filterPanel;
    BrowserFilterViewport filterViewport;
    juce::DrawableButton filterToggle { "buttonShowFilterComponent", juce::DrawableButton::ImageFitted };
    bool filterShown = false;
    juce::DrawableButton resetButton { "buttonResetFilterSelection", juce::DrawableButton::ImageFitted };
    CloseButtonX closeButton { "Close Browser", true };
    juce::DrawableButton randomButton { "buttonRandom", juce::DrawableButton::ImageFitted };
    TableBrowserHeartHover heartHover;
    /** The table's header, owned by the table; set when the browser attaches it. */
    BrowserTableHeader* attachedHeader = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE(LibraryTableBrowser)
};
