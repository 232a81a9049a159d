/*
 * Turns a column layout into table headers and works on the XML rows that hold the table's data,
 * one attribute per column. The constructor derives the attribute names from the titles, and
 * searching, filtering and sorting all read the rows through those names. Header building tries
 * stored columns first and falls back to the factory set. Filtering makes a new element and sorts
 * that, so the full row set stays as it was, whereas sorting on its own reorders the element it is
 * given. The static helpers need no layout and look up programs and their metadata.
 */
#include "views/library/LibraryBrowserTable.h"

#include "editor/InterfaceConstants.h"
#include "framework/Program.h"
#include "framework/ProgramBank.h"
#include "framework/ProgramBankAggregator.h"
#include "views/programs/BrowserRowSort.h"

#include <algorithm>

LibraryBrowserTable::LibraryBrowserTable(Layout tableLayout)
    : layout(std::move(tableLayout))
{
    // Reads the member, because the parameter has already been moved from. Names are added in
    // title order, so index + 1 stays the column id, and no name contains a space, which XML does
    // not allow there.
    for (const auto& title : layout.titles)
        attributes.add(title.removeCharacters(" /"));
}

juce::String LibraryBrowserTable::getHeaderTitle(int columnId) const
{
    return columnId == layout.favouriteColumn ? juce::String() : getTitle(columnId);
}

const juce::String& LibraryBrowserTable::getAttributeName(int columnId) const
{
    static const juce::String none;
    // The result is a reference, so the empty answer needs a static string that outlives the call.
    return columnId >= 1 && columnId <= attributes.size() ? attributes.getReference(columnId - 1) : none;
}

void LibraryBrowserTable::addFactoryColumns(BrowserTableHeader& header, int browserWidth) const
{
    header.removeAllBrowserColumns();
    // With a browser width of 1000 an eighth is 125.0, so a factor of 1.5 gives 187.5, cut to 187
    // pixels.
    const double eighth = 0.125 * browserWidth;
    for (const int id : layout.factoryOrder)
    {
        const bool heart = id == layout.favouriteColumn;
        const int width = heart ? favouriteColumnWidth : (int)(layout.widthFactor(id) * eighth);
        header.addBrowserColumn(id, getHeaderTitle(id), width,
                                heart ? BrowserTableHeader::ColumnKind::favourite
                                      : BrowserTableHeader::ColumnKind::normal);
    }
}

void LibraryBrowserTable::buildColumns(BrowserTableHeader& header, const TableSettings::ColumnMap* session,
                                       const TableSettings* defaults, int browserWidth) const
{
    BrowserTableHeader::StoredLayout stored;
    stored.numColumns = getNumColumns();
    stored.favouriteColumn = layout.favouriteColumn;
    stored.missingColumnIndex = layout.missingColumnIndex;
    stored.missingColumnWidth = (int)(0.125 * browserWidth);
    // These callbacks capture this table by pointer and must not be called after it is destroyed.
    stored.titleOf = [this](int columnId) { return getHeaderTitle(columnId); };
    stored.widthOf = [this](int columnId, int width)
    { return columnId == layout.favouriteColumn ? favouriteColumnWidth : width; };
    stored.kindOf = [this](int columnId)
    {
        return columnId == layout.favouriteColumn ? BrowserTableHeader::ColumnKind::favourite
                                                  : BrowserTableHeader::ColumnKind::normal;
    };
    if (!header.restoreStoredColumns(session, defaults, stored))
        addFactoryColumns(header, browserWidth);
}

bool LibraryBrowserTable::matchesSearch(const juce::XmlElement& row, const juce::String& search) const
{
    if (search.isEmpty())
        return true;
    // Only the attributes of known columns are searched; other attributes on a row never match.
    for (const auto& attribute : attributes)
        if (row.getStringAttribute(attribute).containsIgnoreCase(search))
            return true;
    return false;
}

bool LibraryBrowserTable::passesFilters(const juce::XmlElement& row, const SelectionOf& selectionOf) const
{
    for (int id = 1; id <= getNumColumns(); ++id)
    {
        const auto selected = selectionOf(id);
        // A column without a selection does not restrict the rows.
        if (selected.isEmpty())
            continue;
        const auto tokens = InterfaceConstants::splitList(row.getStringAttribute(getAttributeName(id)));
        // The comparison is exact, including case: a cell "Clean, Crunch" passes for the selection
        // "Crunch" once its token is trimmed, but not for "crunch".
        const bool any = std::any_of(tokens.begin(), tokens.end(),
                                     [&](const juce::String& token) { return selected.contains(token.trim()); });
        if (!any)
            return false;
    }
    return true;
}

std::unique_ptr<juce::XmlElement> LibraryBrowserTable::filterRows(
    const juce::XmlElement& all, const juce::String& search, bool anySelection, const SelectionOf& selectionOf,
    const std::function<bool(const juce::XmlElement&)>& admits, int sortColumnId, bool forwards) const
{
    std::unique_ptr<juce::XmlElement> visible;
    // Nothing can reject a row here, so the whole element is copied without testing any.
    if (search.isEmpty() && !anySelection && !admits)
    {
        visible = std::make_unique<juce::XmlElement>(all);
    }
    else
    {
        visible = copyBrowserRows(all,
                                  [&](const juce::XmlElement& row)
                                  {
                                      // The selections are asked for only when anySelection is
                                      // set, so selectionOf may be empty otherwise.
                                      return (!admits || admits(row)) && matchesSearch(row, search) &&
                                             (!anySelection || passesFilters(row, selectionOf));
                                  });
    }
    sortRows(*visible, sortColumnId, forwards);
    return visible;
}

void LibraryBrowserTable::sortRows(juce::XmlElement& rows, int columnId, bool forwards) const
{
    // An id outside the columns, such as 0 for unsorted, leaves the rows in their existing order.
    if (columnId < 1 || columnId > getNumColumns() || rows.getNumChildElements() < 2)
        return;
    sortBrowserRows(rows, getAttributeName(columnId), getAttributeName(layout.nameColumn), forwards ? 1 : -1);
}

juce::String LibraryBrowserTable::metadataText(const Ferrox::Program& program, const char* key)
{
    const auto& value = program.getMetadata(Ferrox::String(key));
    return value.isNull() ? juce::String() : value.toString().toJuceString();
}

const Ferrox::Program* LibraryBrowserTable::findProgram(const Ferrox::ProgramBankAggregator* banks, const juce::String& bankName,
                                                  const juce::String& programName, int& bankIndex, int& programIndex)
{
    // Each lookup depends on the one before: a bank found at 3 without the program gives 3, -1 and
    // null, and an unknown bank gives -1 for both. A programIndex of 0 or more therefore implies a
    // non-null bank.
    bankIndex = banks != nullptr ? banks->indexOfProgramBank(Ferrox::String(bankName)) : -1;
    auto* bank = bankIndex >= 0 ? banks->getProgramBank(bankIndex) : nullptr;
    programIndex = bank != nullptr ? bank->indexOfProgram(Ferrox::String(programName)) : -1;
    return programIndex >= 0 ? bank->getProgram(programIndex) : nullptr;
}
