/*
 * Shows the traces of the trace manager's banks as a table that can be searched, filtered, sorted
 * and loaded from. buildRows() copies the banks into allRows, applyFilter() derives visibleRows
 * from it, and painting, loading and favourite marks work on visibleRows and look the trace up
 * again by folder and name. loadTarget narrows the rows to the types a slot takes and decides the
 * kind passed on when a row is loaded. The remembered folder and trace names carry the selection
 * across refilters and sorts, where row numbers change. Search, columns and filter state outlive
 * the component in the processor's session.
 */
#include "views/library/NeuralTraceBrowserComponent.h"

#include "content/NeuralTraceManager.h"
#include "content/ProgramManager.h"
#include "editor/BrevantLookAndFeel.h"
#include "editor/InterfaceConstants.h"
#include "editor/LibraryEditorInterface.h"
#include "framework/MetadataKeys.h"
#include "framework/ProgramBank.h"
#include "views/programs/PackBrowserRows.h"
#include "views/programs/PresetBrowserUtils.h"
#include "views/programs/TableBrowserControls.h"
#include "views/programs/TableBrowserTheme.h"

namespace
{
using Browser = NeuralTraceBrowserComponent;

const juce::String& attributeOf(int columnId)
{
    return Browser::getColumns().getAttributeName(columnId);
}

// Lists the columns that get a filter list; trace name, notes and favourite have none.
// rebuildFilterValues() names the same nine ids, so a column added here needs adding there as well
// or its list stays empty.
std::vector<BrowserFilterComponent::Column> filterColumns()
{
    std::vector<BrowserFilterComponent::Column> columns;
    for (const int id : { Browser::folder, Browser::user, Browser::instrument, Browser::traceType, Browser::gainType,
                          Browser::stomp, Browser::amplifier, Browser::cabinet, Browser::microphone })
        columns.emplace_back(id, Browser::getColumns().getTitle(id));
    return columns;
}

juce::String metadataText(const Ferrox::Program& program, const char* key)
{
    return LibraryBrowserTable::metadataText(program, key);
}

// Matches whole strings, so a type such as "Cab" or an empty one counts as neither amp nor stomp.
// buildRows() uses this for anyAmpTrace.
bool isAmpType(const juce::String& type)
{
    return type == "Amp" || type == "Amp + Cab" || type == "Stomp + Amp" || type == "Stomp + Amp + Cab";
}

/** Slots 1..3 take "Stomp" traces; the library (0) and the follow-up target (5) send a stomp trace to slot 1. */
int loadKindFor(int target, const juce::String& type)
{
    if (target == 0 || target == 5)
        return type == "Stomp" ? 1 : 4;
    // Other targets pass through whatever the type is: target 2 gives 2, while target 0 gives 1
    // for "Stomp" and 4 for "Amp + Cab".
    return target;
}
} // namespace

NeuralTraceBrowserComponent::TableHeader::TableHeader(NeuralTraceBrowserComponent& browser)
    : BrowserTableHeader(browser)
{
}

const LibraryBrowserTable& NeuralTraceBrowserComponent::getColumns()
{
    // Built on the first call and shared by every browser instance, so the layout must not depend
    // on one browser's state.
    static const LibraryBrowserTable columns { LibraryBrowserTable::Layout {
        { "Trace Name", "Folder", "User", "Trace Type", "Instrument", "Amplifier", "Cabinet", "Microphone", "Stomp",
          "Gain Type", "Notes", "Favourite" },
        favourite,
        traceName,
        { favourite, traceName, folder, user, instrument, traceType, gainType, stomp, amplifier, cabinet, microphone,
          notes },
        [](int id)
        {
            switch (id)
            {
                case notes:
                    return 3.0;
                case traceType:
                    return 0.75;
                case user:
                case instrument:
                case gainType:
                    return 0.66;
                default:
                    return 1.0;
            }
        },
        11 } };
    return columns;
}

NeuralTraceBrowserComponent::NeuralTraceBrowserComponent(TraceBrowserProcessor& traceProcessor)
    : LibraryTableBrowser(traceProcessor.getAudioApplication(), "NeuralTraceBrowser", favourite)
    , processor(traceProcessor)
    , messageLabel("messageLabel")
{
    // The search texts are restored before setUpControls(), which hands searchText to the search
    // box.
    auto& session = processor.getTraceBrowserSession();
    searchText = session.searchText;
    previousSearchText = session.previousSearchText;
    onError = [](const juce::String& message)
    { juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, "Error", message); };

    auto panel = std::make_unique<BrowserFilterComponent>(filterColumns(), this, processor.getTraceFilterSettings(),
                                                           &session.filterLists);
    auto tableHeader = std::make_unique<TableHeader>(*this);
    // Keeps a typed pointer before ownership moves on to the table. The destructor can still use
    // it, because the table is a base class member and outlives this class's destructor body.
    header = tableHeader.get();
    setUpControls(std::move(panel), session.filterShown, std::move(tableHeader), "Load random Trace",
                  [this]
                  {
                      if (auto* editor = processor.getActiveLibraryEditor())
                          editor->toggleTraceBrowser(0, true);
                  });

    TableBrowserTheme::setUpMessageLabel(messageLabel);
    addAndMakeVisible(table);
    addChildComponent(messageLabel);
    TableBrowserTheme::setUpTable(table, rowHeight, headerHeight);

    TableBrowserControls::excludeGenericCabinets(*filterPanel, cabinet);
    enableResizeHelper(baseWidth, baseHeight);
    // No rows exist yet: visibleRows stays null until buildRows() has run, so getNumRows() answers
    // 0 to the updateContent() in here. It has to follow setUpControls(), which sets the
    // attachedHeader that theming dereferences.
    updateTheme();
    getColumns().buildColumns(*header, &session.columns, processor.getTraceTableSettings(), getWidth());
    setOpaque(true);
}

NeuralTraceBrowserComponent::~NeuralTraceBrowserComponent()
{
    auto& session = processor.getTraceBrowserSession();
    // The state is written while the header and its columns still exist.
    TableBrowserControls::storeSession(session, *header, filterShown, searchText, previousSearchText);
    session.loadTarget = loadTarget;
    table.removeMouseListener(this);
    // The table belongs to the base class and is destroyed after this part of the object. Without
    // detaching, it could call model methods whose overrides are already gone.
    table.setModel(nullptr);
}

// Looks a trace up by bank and program name and returns null when either is unknown. The index
// outputs are written only on success, so callers start them at -1, and either may be null when
// the caller needs just the program.
const Ferrox::Program* NeuralTraceBrowserComponent::findProgram(const juce::String& folderName, const juce::String& trace,
                                                          int* bankIndex, int* programIndex) const
{
    auto& traces = processor.getTraceManager();
    const auto reader = traces.readBanks();
    auto& banks = traces.getAggregator(reader);
    const int a = banks.indexOfProgramBank(Ferrox::String(folderName));
    auto* bank = a >= 0 ? banks.getProgramBank(a) : nullptr;
    const int j = bank != nullptr ? bank->indexOfProgram(Ferrox::String(trace)) : -1;
    if (j < 0)
        return nullptr;
    if (bankIndex != nullptr)
        *bankIndex = a;
    if (programIndex != nullptr)
        *programIndex = j;
    return bank->getProgram(j);
}

void NeuralTraceBrowserComponent::selectTrace(const juce::String& traceUuid, bool clear)
{
    if (traceUuid.isNotEmpty())
    {
        juce::String folderName, name;
        bool found = false;
        {
            // The inner block ends the bank read before selectTraceRow() runs, because that can
            // refresh cells, and isCurrentRow() then starts a read of its own. The names are
            // therefore copied out as strings.
            auto& traces = processor.getTraceManager();
            const auto reader = traces.readBanks();
            auto& banks = traces.getAggregator(reader);
            for (int a = 0; a < banks.getNumProgramBanks() && !found; ++a)
            {
                const auto* bank = banks.getProgramBank(a);
                for (int j = 0; j < bank->getNumPrograms(); ++j)
                {
                    const auto* program = bank->getProgram(j);
                    if (program != nullptr && metadataText(*program, Ferrox::MetadataKeys::traceUuid) == traceUuid)
                    {
                        folderName = bank->getName().toJuceString();
                        name = program->getName().toJuceString();
                        found = true;
                        break;
                    }
                }
            }
        }
        if (found)
        {
            selectTraceRow(folderName, name, clear);
            return;
        }
    }
    // Reached when the uuid is empty or no program carries it. Without `clear`, the search and
    // filters stay and just the selection goes.
    if (clear)
    {
        if (searchText.isNotEmpty())
        {
            previousSearchText = searchText;
            searchText.clear();
            searchBox.setText({}, false);
        }
        filterPanel->resetAllSelections();
        applyFilter(false, false);
    }
    // Must come last: applyFilter() above selects the remembered trace again if its row is
    // visible.
    table.deselectAllRows();
}

void NeuralTraceBrowserComponent::selectTraceRow(const juce::String& folderName, const juce::String& trace, bool clear)
{
    // Stored even when there are no rows or none matches, so a later applyFilter() can select the
    // trace once it appears. applyFilter() passes these very members in, which makes this a
    // harmless self-assignment.
    rememberedFolder = folderName;
    rememberedTrace = trace;
    if (visibleRows == nullptr)
        return;
    // This replaces visibleRows through applyFilter(), so the search for the row has to follow it.
    // applyFilter() calls back into this method with `clear` false, which ends the recursion after
    // one level.
    if (clear)
        clearFiltersAndSearch(false);
    table.deselectAllRows();
    int row = 0;
    for (const auto* item : visibleRows->getChildIterator())
    {
        if (item->getStringAttribute(attributeOf(folder)) == folderName &&
            item->getStringAttribute(attributeOf(traceName)) == trace)
        {
            TableBrowserControls::selectRowAlone(table, row);
            return;
        }
        ++row;
    }
}

// With `refresh` false the rows keep matching the old target until the next applyFilter(), though
// loadRow() already uses the new one.
void NeuralTraceBrowserComponent::setLoadTarget(int target, bool refresh)
{
    if (target == loadTarget)
        return;
    loadTarget = target;
    if (refresh)
        applyFilter(true, true);
}

void NeuralTraceBrowserComponent::resetView()
{
    // Leaves the choice of selection to the next refreshAll(), which takes the manager's current
    // trace. The names are emptied so that the refilter below does not bring the old selection
    // back.
    reselectPending = true;
    rememberedFolder.clear();
    rememberedTrace.clear();
    loadTarget = 0;
    if (searchText.isNotEmpty())
    {
        previousSearchText = searchText;
        searchText.clear();
        // The false suppresses the change message, so the box does not start a search of its own;
        // searchText is already empty and the refilter below covers it.
        searchBox.setText({}, false);
    }
    filterPanel->resetAllSelections();
    applyFilter(false, false);
}

void NeuralTraceBrowserComponent::clearFiltersAndSearch(bool resetTarget)
{
    if (resetTarget)
        loadTarget = 0;
    if (searchText.isNotEmpty())
    {
        previousSearchText = searchText;
        searchText.clear();
        searchBox.setText({}, false);
    }
    filterPanel->resetAllSelections();
    applyFilter(false, false);
}

// Reads every bank again and replaces allRows, leaving out banks and programs named "Default". The
// two flags record which types exist regardless of search and filters, for refreshAll() to choose
// between the table and the message.
void NeuralTraceBrowserComponent::buildRows()
{
    allRows = std::make_unique<juce::XmlElement>("data");
    anyAmpTrace = false;
    anyStompTrace = false;
    static constexpr std::pair<int, const char*> metadataColumns[] = {
        { traceType, Ferrox::MetadataKeys::traceType },
        { instrument, Ferrox::MetadataKeys::traceInstrumentType },
        { amplifier, Ferrox::MetadataKeys::traceAmplifier },
        { cabinet, Ferrox::MetadataKeys::traceCabinet },
        { microphone, Ferrox::MetadataKeys::traceMicrophone },
        { stomp, Ferrox::MetadataKeys::traceStomp },
        { gainType, Ferrox::MetadataKeys::traceGainType },
        { notes, Ferrox::MetadataKeys::traceNotes }
    };
    {
        auto& traces = processor.getTraceManager();
        const auto reader = traces.readBanks();
        auto& banks = traces.getAggregator(reader);
        for (int a = 0; a < banks.getNumProgramBanks(); ++a)
        {
            const auto* bank = banks.getProgramBank(a);
            if (bank->getName() == Ferrox::String("Default"))
                continue;
            for (int j = 0; j < bank->getNumPrograms(); ++j)
            {
                const auto* program = bank->getProgram(j);
                if (program == nullptr || program->getName() == Ferrox::String("Default"))
                    continue;
                auto* row = allRows->createNewChildElement("item");
                // Names stay as they are: rows are looked up by them.
                row->setAttribute(attributeOf(traceName), program->getName().toJuceString());
                row->setAttribute(attributeOf(folder), bank->getName().toJuceString());
                auto userName = PackBrowserRows::unquote(metadataText(*program, Ferrox::MetadataKeys::traceUserName));
                // The placeholder is stored in the row itself, so it is shown like a name and also
                // offered as a value in the user filter list.
                row->setAttribute(attributeOf(user), userName.isEmpty() ? juce::String("Unknown Username") : userName);
                for (const auto& [id, key] : metadataColumns)
                    row->setAttribute(attributeOf(id), PackBrowserRows::unquote(metadataText(*program, key)));
                row->setAttribute(attributeOf(favourite), program->isFavourited() ? 1 : 0);

                // Read back from the row rather than the program, so the comparison sees the text
                // without its quotes.
                const auto type = row->getStringAttribute(attributeOf(traceType));
                anyAmpTrace = anyAmpTrace || isAmpType(type);
                anyStompTrace = anyStompTrace || type == "Stomp";
            }
        }
    }
    // Runs after the bank read has ended, as it refreshes the table and can lead to new reads from
    // isCurrentRow().
    applyFilter(true, true);
}

// Decides by trace type whether a row suits the current target. A "Stomp + Amp" row is refused for
// targets 1 to 3, which want exactly "Stomp", and admitted for 5; for 4 it depends on whether the
// manager counts the type as merged.
bool NeuralTraceBrowserComponent::admitsRow(const juce::XmlElement& row) const
{
    const auto type = row.getStringAttribute(attributeOf(traceType));
    switch (loadTarget)
    {
        case 1:
        case 2:
        case 3:
            return type == "Stomp";
        case 4:
            return type != "Stomp" && !NeuralTraceManager::isMergedTraceType(type);
        case 5:
            return type != "Stomp";
        default:
            return true;
    }
}

void NeuralTraceBrowserComponent::applyFilter(bool force, bool dropSelections)
{
    if (allRows == nullptr)
        return;
    const bool anySelection = filterPanel->hasActiveSelection();
    std::function<bool(const juce::XmlElement&)> admits;
    // Left empty for target 0, where admitsRow() would accept every row anyway.
    if (loadTarget != 0)
        admits = [this](const juce::XmlElement& row) { return admitsRow(row); };
    visibleRows = getColumns().filterRows(
        *allRows, searchText, anySelection, [this](int columnId) { return filterPanel->getSelectedValues(columnId); },
        admits, header->getSortColumnId(), header->isSortedForwards());
    // The table has to learn the new row count before a row is selected in it.
    table.updateContent();
    selectTraceRow(rememberedFolder, rememberedTrace, false);
    repaint();
    // Lists nobody can see are not refilled; toggleFilter() and onVisibilityChanged() catch up
    // later. The exception is a forced drop with an active selection: buildRows() passes (true,
    // true) and reaches the lists even when hidden, while a search passes (true, false) and does
    // not.
    if ((isVisible() && filterShown) || (force && dropSelections && anySelection))
        rebuildFilterValues(force, dropSelections);
}

// Refills the filter lists from the visible rows, not from all of them, so they offer values that
// the current search and target leave over. With no visible rows it returns early and the lists
// keep the values they had.
void NeuralTraceBrowserComponent::rebuildFilterValues(bool force, bool dropSelections)
{
    if (visibleRows == nullptr || visibleRows->getNumChildElements() == 0)
        return;
    filterPanel->beginValueUpdate(force, dropSelections);
    for (const auto* row : visibleRows->getChildIterator())
        for (const int id : { user, folder, traceType, instrument, amplifier, cabinet, microphone, stomp, gainType })
            filterPanel->addValue(id, row->getStringAttribute(attributeOf(id)), force, dropSelections, true);
    filterPanel->endValueUpdate(force, dropSelections);
}

void NeuralTraceBrowserComponent::sortRows(int columnId, bool forwards)
{
    // Reorders visibleRows in place and leaves allRows alone, so a refilter can rebuild the
    // unsorted rows.
    if (visibleRows != nullptr)
        getColumns().sortRows(*visibleRows, columnId, forwards);
}

juce::String NeuralTraceBrowserComponent::getRowValue(int row, int columnId) const
{
    if (visibleRows == nullptr)
        return {};
    // Children form a linked list, so the cost grows with the row number; a row past the end gives
    // null and thus an empty string.
    if (const auto* item = visibleRows->getChildElement(row))
        return item->getStringAttribute(attributeOf(columnId));
    return {};
}

void NeuralTraceBrowserComponent::loadRow(int row)
{
    if (visibleRows == nullptr || row < 0 || row >= visibleRows->getNumChildElements())
        return;
    if (auto* editor = processor.getActiveLibraryEditor())
        editor->loadProgramWithConfirmation(getRowValue(row, folder), getRowValue(row, traceName),
                                            loadKindFor(loadTarget, getRowValue(row, traceType)));
    // Loading can change which trace is current, so the cells are configured and painted again to
    // move the accent colour and the heart's current state.
    table.updateContent();
    table.repaint();
    heartHover.refresh();
}

void NeuralTraceBrowserComponent::selectAdjacentRow(bool next)
{
    TableBrowserControls::stepSelection(table, getNumRows(), next, [this](int row) { loadRow(row); });
}

void NeuralTraceBrowserComponent::restoreFactoryColumns()
{
    getColumns().addFactoryColumns(*header, getWidth());
}

TableSettings* NeuralTraceBrowserComponent::getDefaultTableSettings()
{
    return processor.getTraceTableSettings();
}

void NeuralTraceBrowserComponent::showSaveError(const juce::String& message)
{
    if (onError)
        onError(message);
}

void NeuralTraceBrowserComponent::showControls(bool show)
{
    messageLabel.setVisible(!show);
    table.setVisible(show);
    randomButton.setVisible(show);
    filterToggle.setVisible(show);
    searchBox.setVisible(show);
    // Showing the controls does not by itself reveal the reset button or the filter viewport: each
    // also needs its own condition, an active selection or an opened filter.
    resetButton.setVisible(show && filterPanel->hasActiveSelection());
    filterViewport.setVisible(show && filterShown);
}

void NeuralTraceBrowserComponent::refreshAll()
{
    // Rows are built here once; while allRows exists, later calls skip this, and new bank content
    // needs a direct buildRows().
    if (allRows == nullptr && processor.getTraceRegistrationState() == 2)
        buildRows();
    filterToggle.setToggleState(filterShown, juce::dontSendNotification);

    // With target 4 and nothing but "Stomp" traces loaded, anyAmpTrace is false and the message
    // replaces the table. Targets 0 and 5 are not checked, so any row at all is enough for them.
    const bool noneForTarget =
        (loadTarget == 4 && !anyAmpTrace) || (loadTarget >= 1 && loadTarget <= 3 && !anyStompTrace);
    const bool show = allRows != nullptr && allRows->getNumChildElements() > 0 && !noneForTarget;
    if (!show)
        messageLabel.setText("Add Traces here using the Tracer or the Pelivo...", juce::dontSendNotification);
    showControls(show);

    if (reselectPending)
    {
        rememberedFolder.clear();
        rememberedTrace.clear();
        {
            auto& traces = processor.getTraceManager();
            const auto reader = traces.readBanks();
            if (const auto* bank = traces.getAggregator(reader).getCurrentProgramBank())
            {
                rememberedFolder = bank->getName().toJuceString();
                if (const auto* program = bank->getCurrentProgram())
                    rememberedTrace = program->getName().toJuceString();
            }
        }
        // If the rows are not built yet this just remembers the names, and the applyFilter() at
        // the end of buildRows() selects the row later. That is why the pending flag can be
        // cleared either way.
        selectTraceRow(rememberedFolder, rememberedTrace, false);
        reselectPending = false;
    }
}

// Compares names, not indices, because a row's number says nothing about its place in the banks.
// It runs for each painted text cell, and the reader is held until the names have been compared.
bool NeuralTraceBrowserComponent::isCurrentRow(int row) const
{
    auto& traces = processor.getTraceManager();
    const auto reader = traces.readBanks();
    const auto* bank = traces.getAggregator(reader).getCurrentProgramBank();
    const auto* program = bank != nullptr ? bank->getCurrentProgram() : nullptr;
    return program != nullptr && getRowValue(row, folder) == bank->getName().toJuceString() &&
           getRowValue(row, traceName) == program->getName().toJuceString();
}

void NeuralTraceBrowserComponent::onVisibilityChanged()
{
    // Refilters done while the browser was hidden skipped the lists, so they are brought up to
    // date when it appears, keeping the selections.
    if (isVisible() && filterShown)
        rebuildFilterValues(true, false);
}

void NeuralTraceBrowserComponent::updateTheme()
{
    // Comes first because it sets evenRowColour and oddRowColour, which the repaint below uses for
    // row backgrounds and cell dividers.
    applyTableTheme();
    messageLabel.setColour(juce::Label::textColourId, BrevantLookAndFeel::getInstance().getTextColour());
    table.updateContent();
    filterPanel->updateListColours();
    repaint();
}

void NeuralTraceBrowserComponent::onResized()
{
    layOutTable(&messageLabel);
}

void NeuralTraceBrowserComponent::paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    auto& laf = BrevantLookAndFeel::getInstance();
    // The favourite column gets no text, as refreshComponentForCell() puts a heart component
    // there; the divider is drawn in every column.
    if (columnId != favourite)
        TableBrowserTheme::paintCellText(g, getRowValue(row, columnId),
                                         isCurrentRow(row) ? laf.getAccentColour() : laf.getTextColour(), width,
                                         height);
    TableBrowserTheme::paintCellDivider(g, evenRowColour, width, height);
}

// The table owns what is returned and gives up `existing`, so it must be either returned or
// deleted here. Components are reused as the list scrolls, which is why a kept heart is still
// configured for its new row.
juce::Component* NeuralTraceBrowserComponent::refreshComponentForCell(int row, int columnId, bool,
                                                                      juce::Component* existing)
{
    if (columnId != favourite)
    {
        delete existing;
        return nullptr;
    }
    auto* cell = dynamic_cast<PresetBrowserUtils::FavouriteColumnComponent*>(existing);
    if (cell == nullptr)
    {
        // The cast gives null both for no component and for one of another type; deleting null
        // does nothing.
        delete existing;
        cell = new PresetBrowserUtils::FavouriteColumnComponent(*this);
    }
    cell->configure(-1, getRowValue(row, folder), getRowValue(row, traceName), isCurrentRow(row));
    return cell;
}

void NeuralTraceBrowserComponent::cellClicked(int row, int, const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown())
        return;
    int bankIndex = -1, programIndex = -1;
    // The menu needs bank and program indices, and filtering and sorting break their link with the
    // row: the top row may be program 7 of bank 2.
    if (findProgram(getRowValue(row, folder), getRowValue(row, traceName), &bankIndex, &programIndex) == nullptr)
        return;
    if (auto* editor = processor.getActiveLibraryEditor())
        editor->showTraceItemMenu(bankIndex, programIndex);
}

void NeuralTraceBrowserComponent::sortOrderChanged(int newSortColumnId, bool isForwards)
{
    if (getNumRows() == 0)
        return;
    // Column 0 means no sort column, so the rows are rebuilt from allRows instead of being sorted.
    if (newSortColumnId == 0)
    {
        applyFilter(false, false);
        return;
    }
    sortRows(newSortColumnId, isForwards);
    table.updateContent();
    // The table selects by row number, so after the reorder the remembered trace has to be found
    // again at its new place.
    selectTraceRow(rememberedFolder, rememberedTrace, false);
    repaint();
}

int NeuralTraceBrowserComponent::getColumnAutoSizeWidth(int columnId)
{
    if (columnId == favourite)
        return LibraryBrowserTable::favouriteColumnWidth;
    return TableBrowserTheme::fitWidth(getColumns().getHeaderTitle(columnId), attributeOf(columnId), visibleRows.get(),
                                       header->getHeight() > 0 ? header->getHeight() : headerHeight);
}

void NeuralTraceBrowserComponent::actionListenerCallback(const juce::String& message)
{
    const bool next = message == InterfaceConstants::NextNeuralAmpTrace;
    if (!next && message != InterfaceConstants::PreviousNeuralAmpTrace)
        return;
    // Stepping by message works on the follow-up target. The refilter shows the rows for it and
    // selects the remembered trace again if it is among them, so the step starts from there.
    if (loadTarget != 5)
    {
        loadTarget = 5;
        applyFilter(true, true);
    }
    selectAdjacentRow(next);
}

bool NeuralTraceBrowserComponent::keyPressed(const juce::KeyPress& key, juce::Component* origin)
{
    const int sortColumn = header->getSortColumnId();
    return TableBrowserControls::handleTableKey(key, origin, table, visibleRows.get(),
                                                attributeOf(sortColumn > 0 ? sortColumn : folder),
                                                [this](bool next) { selectAdjacentRow(next); });
}

void NeuralTraceBrowserComponent::setFavourite(int, juce::String bankName, juce::String programName, bool favouriteMark,
                                               bool notify)
{
    // The index argument is ignored: like isFavourite() and canChangeFavourite(), this finds the
    // trace by its names, and an unknown one is left alone without an error.
    int bankIndex = -1, programIndex = -1;
    if (findProgram(bankName, programName, &bankIndex, &programIndex) == nullptr)
        return;
    // Only the flag is written: unsaved edits of the trace stay in memory, read-only traces are refused.
    const auto result = processor.getTraceManager().storeFavouriteFlag(bankIndex, programIndex, favouriteMark, 0);
    if (result.failed())
    {
        showSaveError(result.getErrorMessage());
        table.updateContent(); // the heart shows the stored mark again
        return;
    }
    // Reached only after a successful store, so listeners are not told of a mark that was refused.
    if (notify)
        sendActionMessage(InterfaceConstants::FavouritePresetsChangedActionMessage);
}

bool NeuralTraceBrowserComponent::isFavourite(int, juce::String bankName, juce::String programName)
{
    const auto* program = findProgram(bankName, programName);
    return program != nullptr && program->isFavourited();
}

bool NeuralTraceBrowserComponent::canChangeFavourite(int, juce::String bankName, juce::String programName)
{
    const auto* program = findProgram(bankName, programName);
    // False for a read-only trace and for one that is no longer in the banks.
    return program != nullptr && !program->isReadOnly();
}
