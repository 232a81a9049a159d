/*
 * Holds the plumbing shared by the library's table browsers: it wires the search box, buttons and
 * filter lists to the virtual applyFilter(), loadRow() and rebuildFilterValues() that a browser
 * supplies. A new search, a touched filter list or the reset button ends in applyFilter(), while a
 * double click, the return key or the random button ends in loadRow(). The row count and the
 * random pick read visibleRows, which the browser fills and which may still be null.
 * setUpControls() has to run before theming, layout or any filter callback, since those
 * dereference filterPanel or attachedHeader.
 */
#include "views/library/LibraryTableBrowser.h"

#include "editor/AutoResizableLabel.h"
#include "editor/BrevantLookAndFeel.h"
#include "views/programs/TableBrowserControls.h"
#include "views/programs/TableBrowserTheme.h"

LibraryTableBrowser::LibraryTableBrowser(Ferrox::juce_ext::AudioApplication& application,
                                         const juce::String& componentName, int favouriteColumnId)
    : AudioApplicationEditor(application, componentName)
    , heartHover(table, favouriteColumnId)
{
}

LibraryTableBrowser::~LibraryTableBrowser() = default;

void LibraryTableBrowser::applySearchText(const juce::String& text)
{
    // Comparing the trimmed text saves a refilter when just outer spaces change: with "amp" as the
    // search, typing "amp " returns here.
    const auto trimmed = text.trim();
    if (trimmed == searchText)
        return;
    searchText = trimmed;
    applyFilter(true, false);
}

void LibraryTableBrowser::loadRandomRow()
{
    const int n = getNumRows();
    if (n < 1)
        return;
    // nextInt(n) gives 0 to n - 1 and needs n above 0, hence the check before it.
    const int row = juce::Random::getSystemRandom().nextInt(n);
    loadRow(row);
    TableBrowserControls::selectRowAlone(table, row);
}

void LibraryTableBrowser::setUpControls(std::unique_ptr<BrowserFilterComponent> panel, bool showFilter,
                                        std::unique_ptr<BrowserTableHeader> header, const juce::String& randomTooltip,
                                        std::function<void()> onClose)
{
    // The panel moves into its member first because the viewport set-up dereferences it, so a null
    // panel is not allowed.
    filterPanel = std::move(panel);
    TableBrowserControls::setUpFilterViewport(filterViewport, *filterPanel);
    filterShown = showFilter;

    // The plain pointer is taken before the move below, after which `header` is empty and the
    // table owns the object.
    attachedHeader = header.get();
    TableBrowserControls::attachTable(table, std::move(header), *this, *this, *this);
    addChildComponent(filterViewport);
    filterViewport.setVisible(filterShown);

    closeButton.setTooltip("Close browser view");
    closeButton.setSize(closeButtonSize, closeButtonSize);
    closeButton.onClick = std::move(onClose);
    addAndMakeVisible(closeButton);

    TableBrowserTheme::setUpToolButtons(randomButton, filterToggle, resetButton, randomTooltip);
    randomButton.onClick = [this] { loadRandomRow(); };
    filterToggle.onClick = [this] { toggleFilter(); };
    resetButton.onClick = [this]
    {
        filterPanel->resetAllSelections();
        applyFilter(false, false);
    };
    addAndMakeVisible(randomButton);
    addAndMakeVisible(filterToggle);
    addChildComponent(resetButton);

    TableBrowserTheme::setUpSearchBox(searchBox, searchText);
    TableBrowserControls::wireSearchBox(searchBox, searchText, previousSearchText,
                                        [this](const juce::String& text) { applySearchText(text); });
    addAndMakeVisible(searchBox);
}

void LibraryTableBrowser::toggleFilter()
{
    filterShown = !filterShown;
    filterViewport.setVisible(filterShown);
    // The layout depends on filterShown, so it is redone after the flag flips. The lists are
    // refilled on opening because they may have gone stale while hidden; force is set and the
    // selections are kept.
    onResized();
    if (isVisible() && filterShown)
        rebuildFilterValues(true, false);
}

juce::Colour LibraryTableBrowser::rowBackground(int row, bool selected) const
{
    return TableBrowserTheme::rowBackground(row, selected, evenRowColour, oddRowColour);
}

void LibraryTableBrowser::applyTableTheme()
{
    const auto colours =
        TableBrowserTheme::applyTheme(closeButton, randomButton, filterToggle, resetButton, searchBox, *attachedHeader);
    evenRowColour = colours.first;
    oddRowColour = colours.second;
}

void LibraryTableBrowser::layOutTable(AutoResizableLabel* messageLabel)
{
    TableBrowserTheme::layOut(*this, baseWidth, baseHeight, filterShown, closeButton, randomButton, filterToggle,
                              resetButton, searchBox, filterViewport, table, messageLabel);
    filterPanel->setTopLeftPosition(0, 0);
}

void LibraryTableBrowser::paint(juce::Graphics& g)
{
    g.fillAll(BrevantLookAndFeel::getInstance().getBackgroundColour());
}

void LibraryTableBrowser::mouseMove(const juce::MouseEvent& event)
{
    heartHover.mouseMove(event);
}

void LibraryTableBrowser::mouseExit(const juce::MouseEvent&)
{
    heartHover.mouseExit();
}

int LibraryTableBrowser::getNumRows()
{
    return visibleRows != nullptr ? visibleRows->getNumChildElements() : 0;
}

void LibraryTableBrowser::paintRowBackground(juce::Graphics& g, int row, int, int, bool selected)
{
    g.fillAll(rowBackground(row, selected));
}

void LibraryTableBrowser::cellDoubleClicked(int row, int, const juce::MouseEvent&)
{
    loadRow(row);
}

void LibraryTableBrowser::selectedRowsChanged(int)
{
    heartHover.refresh();
}

void LibraryTableBrowser::returnKeyPressed(int lastRowSelected)
{
    loadRow(lastRowSelected);
}

void LibraryTableBrowser::listWasScrolled()
{
    // Goes through the virtual call, so a browser's own selectedRowsChanged() would run on
    // scrolling too. The base version ignores the -1.
    selectedRowsChanged(-1);
}

void LibraryTableBrowser::selectionChanged(int, const juce::StringArray&)
{
    resetButton.setVisible(filterPanel->hasActiveSelection());
}

void LibraryTableBrowser::listTouched(int columnId)
{
    // The column is recorded before the refilter, because applyFilter() may refill the panel's
    // lists and the panel should know by then which one the user touched.
    filterPanel->setLastChangedColumn(columnId);
    applyFilter(false, false);
}
