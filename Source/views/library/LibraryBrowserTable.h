#pragma once

#include "views/programs/BrowserTableHeader.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

namespace Ferrox
{
class Program;
class ProgramBankAggregator;
} // namespace Ferrox

/** The column set of a library browser table and the row operations the trace and favourites browsers share:
    "item" rows of a "data" element with one attribute per column, searched over every attribute, filtered by the
    panel's selections and ordered by a column, then the name column. Message thread only. */
class LibraryBrowserTable
{
public:
    struct Layout
    {
        /** The column titles, id = index + 1. */
        juce::StringArray titles;
        /** The heart column: shown with an empty title, only visible and sortable, 20 wide. */
        int favouriteColumn = 0;
        /** The name column: the second sort key. */
        int nameColumn = 1;
        std::vector<int> factoryOrder;
        /** Factory width of a column as a factor of an eighth of the browser width (ignored for the heart). */
        std::function<double(int columnId)> widthFactor;
        /** The header index given to a column that a stored layout lacks (the heart gets -1). */
        int missingColumnIndex = 0;
    };

    static constexpr int favouriteColumnWidth = 20;

    explicit LibraryBrowserTable(Layout layout);

    [[nodiscard]] int getNumColumns() const noexcept { return layout.titles.size(); }
    /** Every column title, id = index + 1. */
    [[nodiscard]] const juce::StringArray& getTitles() const noexcept { return layout.titles; }
    [[nodiscard]] int getFavouriteColumn() const noexcept { return layout.favouriteColumn; }
    [[nodiscard]] juce::String getTitle(int columnId) const { return layout.titles[columnId - 1]; }
    /** The title, empty for the heart column. */
    [[nodiscard]] juce::String getHeaderTitle(int columnId) const;
    /** The title without " " and "/" ("Pack / Folder" -> "PackFolder"); empty outside the columns. */
    [[nodiscard]] const juce::String& getAttributeName(int columnId) const;

    /** The factory layout: factory order, widths int(factor x width / 8), all visible, unsorted. */
    void addFactoryColumns(BrowserTableHeader& header, int browserWidth) const;
    /** The session layout when it holds column 1, else the stored defaults, else the factory layout; columns a
        stored layout lacks get the missing-column index and an eighth of the width; the heart is always 20. */
    void buildColumns(BrowserTableHeader& header, const TableSettings::ColumnMap* session,
                      const TableSettings* defaults, int browserWidth) const;

    /** True when any attribute contains `search` ignoring case (an empty search passes). */
    [[nodiscard]] bool matchesSearch(const juce::XmlElement& row, const juce::String& search) const;

    using SelectionOf = std::function<juce::StringArray(int columnId)>;
    /** AND across the columns with a selection, OR within one, on the row's trimmed ","-separated tokens. */
    [[nodiscard]] bool passesFilters(const juce::XmlElement& row, const SelectionOf& selectionOf) const;

    /** Copies of the rows that pass `admits` (when given), the search and, with `anySelection`, the filters, in
        their order; then sorted by `sortColumnId` and the name column unless it is 0. */
    [[nodiscard]] std::unique_ptr<juce::XmlElement>
    filterRows(const juce::XmlElement& all, const juce::String& search, bool anySelection,
               const SelectionOf& selectionOf, const std::function<bool(const juce::XmlElement&)>& admits,
               int sortColumnId, bool forwards) const;

    /** Sorts by a column, then the name column; nothing for column 0 or fewer than two rows. */
    void sortRows(juce::XmlElement& rows, int columnId, bool forwards) const;

    /** The program of that bank and program name in `banks`, with its indices (-1 for a part not found); null
        when there are no banks or either name is missing. */
    [[nodiscard]] static const Ferrox::Program* findProgram(const Ferrox::ProgramBankAggregator* banks,
                                                      const juce::String& bankName, const juce::String& programName,
                                                      int& bankIndex, int& programIndex);

    /** A program's metadata as text; empty when the key is absent or null. */
    [[nodiscard]] static juce::String metadataText(const Ferrox::Program& program, const char* key);

private:
    Layout layout;
    juce::StringArray attributes;
};
