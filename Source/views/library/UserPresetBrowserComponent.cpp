/*
 * Fills and runs the table of the user's own presets, with search, filter lists, sorting,
 * favourite marks and loading. The program banks are copied into one full XML row list; each
 * filter pass copies the matching rows into a second list, sorts it and hands it to the table, so
 * the full list keeps bank order. Rows carry names, not bank positions, so loading, the context
 * menu and the selection look the names up again. The layout and search text come from the
 * processor's session on construction and go back to it on destruction. Rows are built on the
 * first refresh after the processor reports its load state as 2.
 */
#include "views/library/UserPresetBrowserComponent.h"

#include "content/ProgramManager.h"
#include "editor/BrevantLookAndFeel.h"
#include "editor/ChildAlerts.h"
#include "editor/EditorHost.h"
#include "editor/InterfaceConstants.h"
#include "editor/LibraryNavigation.h"
#include "framework/AudioApplication.h"
#include "framework/ProgramBank.h"
#include "views/library/UserPresetRows.h"
#include "views/programs/BrowserRowSort.h"
#include "views/programs/PresetBrowserUtils.h"
#include "views/programs/TableBrowserControls.h"
#include "views/programs/TableBrowserTheme.h"

#include <algorithm>
#include <vector>

namespace
{
using Id = UserPresetBrowserComponent::ColumnId;

/** The filter lists in the panel's order. */
constexpr int filterColumnIds[] = { Id::folder,     Id::presetType, Id::artistUser, Id::profileTrace,
                                    Id::instrument, Id::gainType,   Id::amplifier,  Id::cabinet,
                                    Id::microphone, Id::stomp,      Id::guitar,     Id::pickup };

// Column ids from left to right. The untitled column 15 comes first, and Gain Type (11) is moved
// up to follow Instrument (6); the rest stay in id order.
constexpr int factoryOrder[] = { 15, 1, 2, 3, 4, 5, 6, 11, 7, 8, 9, 10, 12, 13, 14 };

juce::String tr(const juce::String& text)
{
    return juce::translate(text);
}

std::vector<BrowserFilterComponent::Column> filterColumns()
{
    std::vector<BrowserFilterComponent::Column> columns;
    // Ids count from 1 and titles from 0, hence the id - 1: Folder has id 2 and sits at index 1.
    for (const int id : filterColumnIds)
        columns.emplace_back(id, UserPresetBrowserComponent::getTitles()[id - 1]);
    return columns;
}

BrowserTableHeader::ColumnKind kindOf(int columnId)
{
    return columnId == Id::favourite ? BrowserTableHeader::ColumnKind::favourite
                                     : BrowserTableHeader::ColumnKind::normal;
}

// A row matches when the search text occurs anywhere in at least one of its attributes, ignoring
// case. The text is taken as one phrase and is not split into words.
bool matchesSearch(const juce::XmlElement& row, const juce::String& search)
{
    if (search.isEmpty())
        return true;
    for (int id = 1; id <= UserPresetBrowserComponent::numColumns; ++id)
        if (row.getStringAttribute(UserPresetBrowserComponent::getAttributeName(id)).containsIgnoreCase(search))
            return true;
    return false;
}

/** AND across the lists with a selection, OR within one, on the trimmed ","-separated tokens. */
bool passesFilters(const juce::XmlElement& row, const BrowserFilterComponent& filters)
{
    for (int id = 1; id <= UserPresetBrowserComponent::numColumns; ++id)
    {
        const auto selected = filters.getSelectedValues(id);
        // A column without a selection puts no limit on the row.
        if (selected.isEmpty())
            continue;
        const auto tokens =
            InterfaceConstants::splitList(row.getStringAttribute(UserPresetBrowserComponent::getAttributeName(id)));
        // One shared token is enough: a row with "Guitar, Bass" passes when "Bass" is selected,
        // since the token is trimmed before the comparison. Case matters here, unlike in the
        // search. A row that yields no tokens fails, because none_of is true for an empty range.
        if (std::none_of(tokens.begin(), tokens.end(),
                         [&selected](const juce::String& token) { return selected.contains(token.trim(), false); }))
            return false;
    }
    return true;
}

} // namespace

UserPresetBrowserComponent::TableHeader::TableHeader(UserPresetBrowserComponent& browser)
    : BrowserTableHeader(browser)
{
}

// Position + 1 is the column id. The row attribute names are derived from these texts, so a
// changed title also changes the attribute that is looked up, and the literal names written in
// buildRows() must change with it.
const juce::StringArray& UserPresetBrowserComponent::getTitles()
{
    static const juce::StringArray titles { "Preset Name",   "Folder",          "Preset Type",
                                            "Artist / User", "Profile / Trace", "Instrument",
                                            "Amplifier",     "Cabinet",         "Microphone",
                                            "Stomp",         "Gain Type",       "Guitar",
                                            "Pickup",        "Notes",           "" };
    return titles;
}

// Maps a column to its row attribute by dropping spaces and slashes from the title: id 4, "Artist
// / User", becomes "ArtistUser". The favourite column needs a fixed name because no title supplies
// one. An id outside 1 to numColumns gives an empty name.
juce::String UserPresetBrowserComponent::getAttributeName(int columnId)
{
    if (columnId == Id::favourite)
        return "Favourite";
    if (columnId < 1 || columnId > numColumns)
        return {};
    return getTitles()[columnId - 1].removeCharacters(" /");
}

//==============================================================================
UserPresetBrowserComponent::UserPresetBrowserComponent(LibraryProcessor& libraryProcessor)
    : LibraryTableBrowser(libraryProcessor.getAudioApplication(), "UserPresetBrowserComponent", favourite)
    , processor(libraryProcessor)
    , banks(libraryProcessor.getAudioApplication().getProgramBanks())
{
    // Taken by reference: the filter panel below receives a pointer to the session's filter lists,
    // so the session must outlive the panel.
    auto& session = processor.getUserPresetBrowserSession();
    searchText = session.searchText;
    previousSearchText = session.previousSearchText;

    auto panel = std::make_unique<BrowserFilterComponent>(
        filterColumns(), this, processor.getUserPresetFilterSettings(), &session.filterLists);
    auto tableHeader = std::make_unique<TableHeader>(*this);
    // Keep the plain pointer before ownership of the header moves into setUpControls(); the column
    // code below works through it.
    header = tableHeader.get();
    setUpControls(std::move(panel), session.filterShown, std::move(tableHeader), "Load random preset",
                  [this]
                  {
                      // The parent is searched for when the callback runs, because the browser has
                      // no parent yet during construction.
                      if (auto* navigation = findParentComponentOfClass<LibraryNavigation>())
                          navigation->toggleUserPresetBrowser(true);
                  });
    addAndMakeVisible(table);

    TableBrowserTheme::setUpTable(table, rowHeight, headerHeight);

    TableBrowserControls::excludeGenericPickups(*filterPanel, Id::pickup);
    TableBrowserControls::excludeGenericCabinets(*filterPanel, Id::cabinet);
    enableResizeHelper(baseWidth, baseHeight);
    updateTheme();

    // Columns: the session layout when it holds column 1, else the stored defaults, else the factory layout.
    BrowserTableHeader::StoredLayout stored;
    stored.numColumns = numColumns;
    stored.favouriteColumn = Id::favourite;
    stored.missingColumnIndex = 14;
    // Uses the width at this moment; a later resize does not change the value held here.
    stored.missingColumnWidth = getWidth() / 8;
    stored.titleOf = [](int columnId) { return getTitles()[columnId - 1]; };
    // A stored width is ignored for the favourite column, which keeps the same 20 pixels that
    // getColumnAutoSizeWidth() returns.
    stored.widthOf = [](int columnId, int width) { return columnId == Id::favourite ? 20 : width; };
    stored.kindOf = kindOf;
    if (!header->restoreStoredColumns(&session.columns, processor.getUserPresetTableSettings(), stored))
        restoreFactoryColumns();
    setOpaque(true);
}

UserPresetBrowserComponent::~UserPresetBrowserComponent()
{
    // Runs first, while the header and its columns still exist to be read.
    TableBrowserControls::storeSession(processor.getUserPresetBrowserSession(), *header, filterShown, searchText,
                                       previousSearchText);
    table.removeMouseListener(this);
    // Detach the model so that the table cannot call back into this object while its members are
    // being destroyed.
    table.setModel(nullptr);
}

//==============================================================================
void UserPresetBrowserComponent::resetView()
{
    // Makes the next refreshAll() select the program that is current by then. The remembered names
    // are cleared before the filters, because clearing the filters runs applyFilter(), which would
    // otherwise select the old row again.
    reselectPending = true;
    rememberedFolder.clear();
    rememberedPreset.clear();
    clearFiltersAndSearch();
}

// Rebuilds the full row list from the banks, leaving out banks and programs named "Default" as
// well as null entries. The old rows are replaced as a whole, so this is also how changed names or
// favourite flags reach the table.
void UserPresetBrowserComponent::buildRows()
{
    allRows = std::make_unique<juce::XmlElement>("data");
    const Ferrox::String defaultName("Default");
    {
        // The read lock covers only the copying. It ends with this block, before applyFilter()
        // starts its table and panel work, and no program pointer is kept beyond it.
        const auto reader = banks.readLock();
        const auto& bankList = banks.read(reader);
        for (int b = 0; b < bankList.getNumProgramBanks(); ++b)
        {
            const auto* bank = bankList.getProgramBank(b);
            if (bank == nullptr || bank->getName() == defaultName)
                continue;
            for (int p = 0; p < bank->getNumPrograms(); ++p)
            {
                const auto* program = bank->getProgram(p);
                if (program == nullptr || program->getName() == defaultName)
                    continue;
                auto* row = allRows->createNewChildElement("item");
                row->setAttribute("PresetName", program->getName().toJuceString().unquoted());
                row->setAttribute("Folder", bank->getName().toJuceString().unquoted());
                // The last argument must equal the attribute name of the "Profile / Trace" column,
                // or that column would find no value in the row.
                UserPresetRows::addDescriptiveColumns(*row, *program, processor, "ProfileTrace");
                row->setAttribute("Favourite", program->isFavourited() ? 1 : 0);
            }
        }
    }
    applyFilter(true, true);
}

// Derives the visible rows afresh from the full list, then sorts, updates the table and restores
// the selection, in that order. The two flags only affect the filter lists: force and
// dropSelections are passed on to rebuildFilterValues().
void UserPresetBrowserComponent::applyFilter(bool force, bool dropSelections)
{
    if (allRows == nullptr)
        return;
    const bool anySelection = filterPanel->hasActiveSelection();
    visibleRows = std::make_unique<juce::XmlElement>("data");
    // Matching rows are copied because each XML list owns and deletes its children; moving a row
    // would take it out of the full list for later passes.
    for (const auto* row : allRows->getChildIterator())
        if (matchesSearch(*row, searchText) && (!anySelection || passesFilters(*row, *filterPanel)))
            visibleRows->addChildElement(new juce::XmlElement(*row));
    // The fresh copy is in bank order, so the header's current sort has to be applied again. A
    // sort id of 0 means unsorted.
    if (header->getSortColumnId() > 0)
        sortRows(header->getSortColumnId(), header->isSortedForwards());
    // The table must know the new row count before a row can be selected.
    table.updateContent();
    selectPresetRow(rememberedFolder, rememberedPreset, false);
    repaint();
    // The lists are refreshed while they can be seen. While hidden, they are refreshed only if a
    // forced pass drops selections and there were some; otherwise onVisibilityChanged() catches up
    // later.
    if ((isVisible() && filterShown) || (force && dropSelections && anySelection))
        rebuildFilterValues(force, dropSelections);
}

// Refills the filter lists from the visible rows, so they offer values that still occur under the
// current search and selections. With no visible rows the lists stay as they are instead of being
// emptied. The addValue() calls must lie between the begin and end calls, with the same flags.
void UserPresetBrowserComponent::rebuildFilterValues(bool force, bool dropSelections)
{
    if (visibleRows == nullptr || visibleRows->getNumChildElements() == 0)
        return;
    filterPanel->beginValueUpdate(force, dropSelections);
    for (const auto* row : visibleRows->getChildIterator())
        for (const int id : filterColumnIds)
            filterPanel->addValue(id, row->getStringAttribute(getAttributeName(id)), force, dropSelections, true);
    filterPanel->endValueUpdate(force, dropSelections);
}

// Reorders the visible rows in place, so a caller must update the table and reselect afterwards:
// the same row number may now mean another preset. The preset name is handed over as a further key
// beside the sorted column.
void UserPresetBrowserComponent::sortRows(int columnId, bool forwards)
{
    if (columnId <= 0 || visibleRows == nullptr || visibleRows->getNumChildElements() < 2)
        return;
    sortBrowserRows(*visibleRows, getAttributeName(columnId), getAttributeName(Id::presetName), forwards ? 1 : -1);
}

void UserPresetBrowserComponent::clearFiltersAndSearch()
{
    if (searchText.isNotEmpty())
    {
        previousSearchText = searchText;
        searchText.clear();
        // The stored text is already empty and the box is set without a change message, so the
        // filter runs once, at the end of this method.
        searchBox.setText({}, false);
    }
    filterPanel->resetAllSelections();
    applyFilter(false, false);
}

// Selects the first row with this folder and name; without a match nothing stays selected. The
// names are remembered even if there are no rows yet, which lets a later applyFilter() or sort
// find the same preset at its new position.
void UserPresetBrowserComponent::selectPresetRow(const juce::String& folderName, const juce::String& name, bool clear)
{
    rememberedFolder = folderName;
    rememberedPreset = name;
    if (visibleRows == nullptr || visibleRows->getNumChildElements() == 0)
        return;
    // Clearing runs applyFilter(), which calls this method again with clear set to false, so the
    // nesting stops after one level. The visible rows are replaced on the way, so the search below
    // must start after it.
    if (clear)
        clearFiltersAndSearch();
    table.deselectAllRows();
    int row = 0;
    for (const auto* item : visibleRows->getChildIterator())
    {
        if (item->getStringAttribute("Folder") == folderName && item->getStringAttribute("PresetName") == name)
        {
            TableBrowserControls::selectRowAlone(table, row);
            return;
        }
        ++row;
    }
}

juce::String UserPresetBrowserComponent::getRowValue(int row, int columnId) const
{
    if (visibleRows == nullptr)
        return {};
    // A row number past the end gives a null child and so an empty string, which lets table
    // callbacks pass row numbers without a check of their own.
    if (const auto* item = visibleRows->getChildElement(row))
        return item->getStringAttribute(getAttributeName(columnId));
    return {};
}

// Looks up a preset by its names in the live banks and describes it while the read lock is held.
// The indices in the result describe the banks at that moment, so use them at once and do not
// store them.
std::optional<Ferrox::ProgramFavouriteMarks::Found>
UserPresetBrowserComponent::findMarks(const juce::String& bankName, const juce::String& programName) const
{
    const auto reader = banks.readLock();
    const auto& bankList = banks.read(reader);
    const int bankIndex = bankList.indexOfProgramBank(Ferrox::String(bankName));
    auto* bank = bankIndex >= 0 ? bankList.getProgramBank(bankIndex) : nullptr;
    // A missing bank gives a program index of -1, and the test on that index below keeps the null
    // bank from being used.
    const int programIndex = bank != nullptr ? bank->indexOfProgram(Ferrox::String(programName)) : -1;
    return Ferrox::ProgramFavouriteMarks::describe(programIndex >= 0 ? bank->getProgram(programIndex) : nullptr,
                                                   bankIndex, programIndex);
}

// The optional result as plain indices: both are -1 when nothing was found.
bool UserPresetBrowserComponent::findProgram(const juce::String& bankName, const juce::String& programName,
                                             int& bankIndex, int& programIndex) const
{
    const auto found = findMarks(bankName, programName);
    bankIndex = found ? found->bankIndex : -1;
    programIndex = found ? found->programIndex : -1;
    return found.has_value();
}

//==============================================================================
void UserPresetBrowserComponent::loadRow(int row)
{
    if (row < 0 || row >= getNumRows())
        return;
    // The names are captured by value, not the row number: the rows may be sorted or filtered
    // while the question is open, and the number would then mean another preset.
    const auto folderName = getRowValue(row, Id::folder);
    const auto name = getRowValue(row, Id::presetName);
    const auto load = [this, folderName, name]
    {
        // Looked up only now, as the banks may have changed since the double click or while the
        // question was open. If the preset is gone, nothing is loaded but the table is still
        // refreshed.
        int b = -1, p = -1;
        (void)findProgram(folderName, name, b, p);
        if (b >= 0 && p >= 0)
            processor.loadBankProgram(b, p);
        afterLoad();
    };

    // Called on the spot so that the read scope ends with it; neither the load nor the alert runs
    // with the scope still open.
    const auto unsaved = [this]
    {
        auto& application = processor.getAudioApplication();
        const Ferrox::juce_ext::ProgramReadScope reader(application);
        const auto* current = application.findCurrentProgram(reader);
        return current != nullptr && current->isUnsaved();
    }();
    if (!unsaved)
    {
        load();
        return;
    }
    auto* parent = Ferrox::findEnclosingEditor(this);
    if (parent == nullptr)
        parent = getTopLevelComponent();
    // The alert returns at once and answers later. By then the browser may be deleted, and load
    // uses a plain this, so the pointer has to be tested before anything else in the callback.
    juce::Component::SafePointer<UserPresetBrowserComponent> self(this);
    showConfirmAlert(juce::MessageBoxIconType::NoIcon, tr("Warning"),
                     tr("The current My Preset is not saved and will be discarded, do you wish to continue?"), tr("OK"),
                     tr("Cancel"), parent,
                     juce::ModalCallbackFunction::create(
                         [self, load](int result)
                         {
                             if (self == nullptr)
                                 return;
                             // Result 1 is the OK button. Any other result leaves the current
                             // program alone and only refreshes the table.
                             if (result == 1)
                                 load();
                             else
                                 self->afterLoad();
                         }),
                     nullptr);
}

// The current program may have changed, so the cell components are configured again and the text
// is repainted in the matching colour.
void UserPresetBrowserComponent::afterLoad()
{
    table.updateContent();
    table.repaint();
    heartHover.refresh();
}

// Lays the columns out in units of one eighth of the width. At 1200 pixels a unit is 150: Notes
// gets 450, Preset Type and Profile / Trace 199 (199.5 cut down), Instrument and Gain Type 99, the
// favourite column 20 and the others 150. The columns add up to about twice the browser's width.
void UserPresetBrowserComponent::restoreFactoryColumns()
{
    const double b = getWidth() * 0.125;
    header->removeAllBrowserColumns();
    for (const int id : factoryOrder)
    {
        double width = b;
        if (id == Id::notes)
            width = 3.0 * b;
        else if (id == Id::presetType || id == Id::profileTrace)
            width = 1.33 * b;
        else if (id == Id::instrument || id == Id::gainType)
            width = 0.66 * b;
        else if (id == Id::favourite)
            width = getColumnAutoSizeWidth(id);
        header->addBrowserColumn(id, getTitles()[id - 1], (int)width, kindOf(id));
    }
}

// The same settings the constructor falls back on when it restores the columns.
TableSettings* UserPresetBrowserComponent::getDefaultTableSettings()
{
    return processor.getUserPresetTableSettings();
}

void UserPresetBrowserComponent::showSaveError(const juce::String& message)
{
    showErrorBox(message);
}

void UserPresetBrowserComponent::showErrorBox(const juce::String& message)
{
    auto* parent = Ferrox::findEnclosingEditor(this);
    if (parent == nullptr)
        parent = getTopLevelComponent();
    showMessageAlert(juce::MessageBoxIconType::WarningIcon, tr("Error"), message, tr("OK"), parent, nullptr, nullptr);
}

//==============================================================================
void UserPresetBrowserComponent::refreshAll()
{
    // Builds the rows once; while they exist, later refreshes keep them. Until the load state is 2
    // the table stays empty.
    if (allRows == nullptr && processor.getLoadAllState() == 2)
        buildRows();
    // Only the button's look is brought into line; no notification is sent, so this does not count
    // as a click.
    filterToggle.setToggleState(filterShown, juce::dontSendNotification);
    table.setVisible(true);
    randomButton.setVisible(true);
    filterToggle.setVisible(true);
    searchBox.setVisible(true);
    resetButton.setVisible(filterPanel->hasActiveSelection());
    filterViewport.setVisible(filterShown);
    if (reselectPending)
    {
        {
            // The names are copied to strings inside this block, so the lock is released before
            // the table is touched.
            const auto reader = banks.readLock();
            const auto* bank = banks.read(reader).getCurrentProgramBank();
            const auto* program = bank != nullptr ? bank->getCurrentProgram() : nullptr;
            rememberedFolder = bank != nullptr ? bank->getName().toJuceString() : juce::String();
            rememberedPreset = program != nullptr ? program->getName().toJuceString() : juce::String();
        }
        selectPresetRow(rememberedFolder, rememberedPreset, false);
        // Done once per reset, so that later refreshes do not move the selection away from the row
        // the user chose.
        reselectPending = false;
    }
}

// Compares names with the current program, not positions, so it holds under every sort and filter.
// A program that is not null implies a bank that is not null, which is why the bank is used
// without a test of its own. It takes the read lock on each call.
bool UserPresetBrowserComponent::isCurrentRow(int row) const
{
    const auto reader = banks.readLock();
    const auto* bank = banks.read(reader).getCurrentProgramBank();
    const auto* program = bank != nullptr ? bank->getCurrentProgram() : nullptr;
    return program != nullptr && getRowValue(row, Id::folder) == bank->getName().toJuceString() &&
           getRowValue(row, Id::presetName) == program->getName().toJuceString();
}

void UserPresetBrowserComponent::onVisibilityChanged()
{
    // applyFilter() may have skipped the lists while the browser was hidden, so they are filled
    // now; the second argument keeps the user's selections.
    if (isVisible() && filterShown)
        rebuildFilterValues(true, false);
}

// Uses the filter panel, so in the constructor it has to come after setUpControls().
void UserPresetBrowserComponent::updateTheme()
{
    applyTableTheme();
    table.updateContent();
    filterPanel->updateListColours();
    repaint();
}

void UserPresetBrowserComponent::onResized()
{
    layOutTable(nullptr);
}

//==============================================================================
void UserPresetBrowserComponent::paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    auto& laf = BrevantLookAndFeel::getInstance();
    // The favourite column has no text here; its mark is drawn by the component from
    // refreshComponentForCell(). The divider is painted for both kinds.
    if (columnId != Id::favourite)
        TableBrowserTheme::paintCellText(g, getRowValue(row, columnId),
                                         isCurrentRow(row) ? laf.getAccentColour() : laf.getTextColour(), width,
                                         height);
    TableBrowserTheme::paintCellDivider(g, evenRowColour, width, height);
}

// The table hands over the cell's old component, which must be either returned or deleted here.
// Text columns need none, so one left from another use is deleted.
juce::Component* UserPresetBrowserComponent::refreshComponentForCell(int row, int columnId, bool,
                                                                     juce::Component* existing)
{
    if (columnId != Id::favourite)
    {
        delete existing;
        return nullptr;
    }
    auto* cell = dynamic_cast<PresetBrowserUtils::FavouriteColumnComponent*>(existing);
    if (cell == nullptr)
    {
        delete existing;
        cell = new PresetBrowserUtils::FavouriteColumnComponent(*this);
    }
    // Configured on every call, because a reused component may now stand for a different row. The
    // source is passed as -1 since the favourite methods of this class ignore it.
    cell->configure(-1, getRowValue(row, Id::folder), getRowValue(row, Id::presetName), isCurrentRow(row));
    return cell;
}

void UserPresetBrowserComponent::cellClicked(int row, int, const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown())
        return;
    auto* navigation = findParentComponentOfClass<LibraryNavigation>();
    if (navigation == nullptr)
        return;
    int b = -1, p = -1;
    // The menu works on bank positions, so the names are looked up first; a preset that no longer
    // exists opens no menu.
    if (findProgram(getRowValue(row, Id::folder), getRowValue(row, Id::presetName), b, p))
        navigation->showMyPresetsMenuForItem(b, p);
}

void UserPresetBrowserComponent::sortOrderChanged(int newSortColumnId, bool isForwards)
{
    if (getNumRows() == 0)
        return;
    // Sorting has already changed the order of the visible rows, so bank order can only come back
    // by copying them again from the full list.
    if (newSortColumnId == 0)
    {
        applyFilter(false, false);
        return;
    }
    sortRows(newSortColumnId, isForwards);
    table.updateContent();
    selectPresetRow(rememberedFolder, rememberedPreset, false);
    repaint();
}

int UserPresetBrowserComponent::getColumnAutoSizeWidth(int columnId)
{
    if (columnId == Id::favourite)
        return 20;
    // The header may not have a height yet, in which case the fixed header height is used for the
    // measurement.
    return TableBrowserTheme::fitWidth(getTitles()[columnId - 1], getAttributeName(columnId), visibleRows.get(),
                                       header->getHeight() > 0 ? header->getHeight() : headerHeight);
}

bool UserPresetBrowserComponent::keyPressed(const juce::KeyPress& key, juce::Component* origin)
{
    // Unlike the other browsers, a typed character is taken even before the rows exist.
    const auto character = key.getTextCharacter();
    // Applies to printable characters other than a space that come from the table or something
    // inside it; returning true marks the key as handled.
    if (visibleRows == nullptr && character != ' ' && juce::CharacterFunctions::isPrintable(character) &&
        (origin == &table || table.isParentOf(origin)))
        return true;
    // The key handling works on the sorted column's text, or on Folder when nothing is sorted.
    const int sortColumn = header->getSortColumnId();
    // Stepping loads through loadRow(), so the question about an unsaved program applies there
    // too.
    return TableBrowserControls::handleTableKey(
        key, origin, table, visibleRows.get(), getAttributeName(sortColumn > 0 ? sortColumn : (int)Id::folder),
        [this](bool next)
        { TableBrowserControls::stepSelection(table, getNumRows(), next, [this](int row) { loadRow(row); }); });
}

void UserPresetBrowserComponent::setFavourite(int, juce::String bankName, juce::String programName, bool favourite,
                                              bool notify)
{
    // Only the flag is written, with no change message: the rows keep their old mark until they are rebuilt.
    constexpr int noChangeMessage = 0;
    const bool stored =
        favouriteMarks.store(&processor.getUserPresetManager(), bankName, programName, favourite, noChangeMessage,
                             [this](const juce::String& message) { showErrorBox(message); });
    // Listeners hear of the change only if it was stored and the caller asked for it.
    if (stored && notify)
        sendActionMessage(InterfaceConstants::FavouritePresetsChangedActionMessage);
}

bool UserPresetBrowserComponent::isFavourite(int, juce::String bankName, juce::String programName)
{
    return favouriteMarks.isFavourite(bankName, programName);
}

bool UserPresetBrowserComponent::canChangeFavourite(int, juce::String bankName, juce::String programName)
{
    return favouriteMarks.canChange(bankName, programName);
}
