/*
 * Gathers favourites from three sources, the installed packs, the trace banks and the user banks,
 * into one searchable table. buildRows writes them as XML items into allRows, applyFilter derives
 * visibleRows from these, and the table's callbacks read visibleRows by row number. A row keeps no
 * pointer to its preset: its folder, name and preset type texts identify it, and loading or
 * showing it looks it up again. The kind numbers are 0 for a pack preset, 1 for a user preset and
 * 2 for a trace. Favourite marks belong to the browser of each kind, to which changes are passed
 * on.
 */
#include "views/library/FavouritesBrowserComponent.h"

#include "editor/BrevantLookAndFeel.h"
#include "editor/InterfaceConstants.h"
#include "editor/LibraryEditorInterface.h"
#include "framework/MetadataKeys.h"
#include "framework/ProgramBank.h"
#include "framework/ProgramBankAggregator.h"
#include "views/programs/PackBrowserRows.h"
#include "views/programs/PresetBrowserUtils.h"
#include "views/programs/TableBrowserControls.h"
#include "views/programs/TableBrowserTheme.h"

namespace
{
using Browser = FavouritesBrowserComponent;

// The columns that get a filter list; preset name, notes and favourite have none. The constructor
// creates the lists from this array and rebuildFilterValues fills them from it, so the two stay in
// step.
constexpr int filterColumnIds[] = { Browser::packFolder,   Browser::presetType, Browser::artistUser,
                                    Browser::profileTrace, Browser::instrument, Browser::gainType,
                                    Browser::amplifier,    Browser::cabinet,    Browser::microphone,
                                    Browser::stomp,        Browser::guitar,     Browser::pickup };

// The XML attribute under which a row stores a column's text. Writing, reading and filtering rows
// must use this same name, or the cell comes out empty.
const juce::String& attributeOf(int columnId)
{
    return Browser::getColumns().getAttributeName(columnId);
}

juce::String metadataText(const Ferrox::Program& program, const char* key)
{
    return LibraryBrowserTable::metadataText(program, key);
}

bool hasKey(const Ferrox::Program& program, const char* key)
{
    return program.hasMetadata(Ferrox::String(key));
}

/** The descriptive columns of a pack preset: gain type, stomp and instrument only with "TraceInstrumentType". */
void addPackDescription(juce::XmlElement& row, const Ferrox::Program& preset)
{
    // These columns are written even when the preset lacks the key, unlike the three below.
    static constexpr std::pair<int, const char*> always[] = {
        { Browser::amplifier, Ferrox::MetadataKeys::traceAmplifier },
        { Browser::cabinet, Ferrox::MetadataKeys::traceCabinet },
        { Browser::microphone, Ferrox::MetadataKeys::traceMicrophone },
        { Browser::guitar, Ferrox::MetadataKeys::traceGuitar },
        { Browser::pickup, Ferrox::MetadataKeys::tracePickup },
        { Browser::notes, Ferrox::MetadataKeys::traceNotes }
    };
    for (const auto& [id, key] : always)
        row.setAttribute(attributeOf(id), PackBrowserRows::unquote(metadataText(preset, key)));
    // The instrument key decides for all three columns: without it, pedals and gain type stay
    // unset even if the preset has them.
    if (hasKey(preset, Ferrox::MetadataKeys::traceInstrumentType))
    {
        row.setAttribute(attributeOf(Browser::instrument),
                         PackBrowserRows::unquote(metadataText(preset, Ferrox::MetadataKeys::traceInstrumentType)));
        row.setAttribute(attributeOf(Browser::stomp),
                         PackBrowserRows::unquote(metadataText(preset, Ferrox::MetadataKeys::tracePedals)));
        row.setAttribute(attributeOf(Browser::gainType),
                         PackBrowserRows::unquote(metadataText(preset, Ferrox::MetadataKeys::traceGainType)));
    }
}

/** The descriptive columns of a trace or of a preset built on traces. */
void addTraceDescription(juce::XmlElement& row, const Ferrox::Program& program)
{
    // Guitar and pickup are not among these keys, so such rows have no attribute for them and
    // those cells read as empty text.
    static constexpr std::pair<int, const char*> keys[] = {
        { Browser::instrument, Ferrox::MetadataKeys::traceInstrumentType },
        { Browser::amplifier, Ferrox::MetadataKeys::traceAmplifier },
        { Browser::cabinet, Ferrox::MetadataKeys::traceCabinet },
        { Browser::microphone, Ferrox::MetadataKeys::traceMicrophone },
        { Browser::stomp, Ferrox::MetadataKeys::traceStomp },
        { Browser::gainType, Ferrox::MetadataKeys::traceGainType },
        { Browser::notes, Ferrox::MetadataKeys::traceNotes }
    };
    for (const auto& [id, key] : keys)
        row.setAttribute(attributeOf(id), PackBrowserRows::unquote(metadataText(program, key)));
}

juce::String userOrUnknown(const Ferrox::Program& program)
{
    const auto user = PackBrowserRows::unquote(metadataText(program, Ferrox::MetadataKeys::traceUserName));
    return user.isEmpty() ? juce::String("Unknown Username") : user;
}

const Ferrox::Program* findIn(const Ferrox::ProgramBank* bank, const juce::String& name)
{
    // Accepts a null bank, so callers can pass on a failed bank lookup directly; a missing bank
    // and a missing name both give null.
    if (bank == nullptr)
        return nullptr;
    const int j = bank->indexOfProgram(Ferrox::String(name));
    return j >= 0 ? bank->getProgram(j) : nullptr;
}
} // namespace

FavouritesBrowserComponent::TableHeader::TableHeader(FavouritesBrowserComponent& browser)
    : BrowserTableHeader(browser)
{
}

const LibraryBrowserTable& FavouritesBrowserComponent::getColumns()
{
    // Built once, on first use, and shared by all instances and by the static helpers above.
    static const LibraryBrowserTable columns { LibraryBrowserTable::Layout {
        { "Preset Name", "Pack / Folder", "Preset Type", "Artist / User", "Profile / Trace", "Instrument", "Amplifier",
          "Cabinet", "Microphone", "Stomp", "Gain Type", "Guitar", "Pickup", "Notes", "Favourite" },
        favourite,
        presetName,
        { favourite, presetName, packFolder, presetType, artistUser, profileTrace, instrument, gainType, amplifier,
          cabinet, microphone, stomp, guitar, pickup, notes },
        [](int id)
        {
            switch (id)
            {
                case notes:
                    return 3.0;
                case presetType:
                case profileTrace:
                    return 1.33;
                case instrument:
                case gainType:
                    return 0.66;
                default:
                    return 1.0;
            }
        },
        14 } };
    return columns;
}

FavouritesBrowserComponent::FavouritesBrowserComponent(FavouritesBrowserProcessor& favouritesProcessor)
    : LibraryTableBrowser(favouritesProcessor.getAudioApplication(), "FavouritesBrowserComponent", favourite)
    , processor(favouritesProcessor)
    , traceBanks(&favouritesProcessor.getTraceBanks())
    , userBanks(&favouritesProcessor.getUserBanks())
    , messageLabel("messageLabel")
{
    // The search text of the last session is restored before any rows exist, so the first
    // applyFilter already uses it.
    auto& session = processor.getFavouritesBrowserSession();
    searchText = session.searchText;
    previousSearchText = session.previousSearchText;
    onError = [](const juce::String& message)
    { juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, "Error", message); };

    std::vector<BrowserFilterComponent::Column> lists;
    for (const int id : filterColumnIds)
        lists.emplace_back(id, getColumns().getTitle(id));
    auto panel = std::make_unique<BrowserFilterComponent>(
        std::move(lists), this, processor.getFavouritesFilterSettings(), &session.filterLists);
    auto tableHeader = std::make_unique<TableHeader>(*this);
    // The header is moved away in the next call, so the plain pointer used throughout the class
    // has to be taken now.
    header = tableHeader.get();
    setUpControls(std::move(panel), session.filterShown, std::move(tableHeader), "Load random preset",
                  [this]
                  {
                      if (auto* editor = processor.getActiveLibraryEditor())
                          editor->toggleFavouritesBrowser(true);
                  });

    TableBrowserTheme::setUpMessageLabel(messageLabel);
    addAndMakeVisible(table);
    addChildComponent(messageLabel);
    TableBrowserTheme::setUpTable(table, rowHeight, headerHeight);

    TableBrowserControls::excludeGenericPickups(*filterPanel, pickup);
    TableBrowserControls::excludeGenericCabinets(*filterPanel, cabinet);
    enableResizeHelper(baseWidth, baseHeight);
    // Needs the filter panel, which exists only after setUpControls has run.
    updateTheme();
    getColumns().buildColumns(*header, &session.columns, processor.getFavouritesTableSettings(), getWidth());
    setOpaque(true);
}

FavouritesBrowserComponent::~FavouritesBrowserComponent()
{
    // The session is saved first, while the header still holds the columns. The next browser's
    // constructor reads it back.
    TableBrowserControls::storeSession(processor.getFavouritesBrowserSession(), *header, filterShown, searchText,
                                       previousSearchText);
    table.removeMouseListener(this);
    // The table must not ask this object for rows or cells once its destruction goes on.
    table.setModel(nullptr);
}

juce::String FavouritesBrowserComponent::getAttributeName(int columnId, bool title) const
{
    return title ? getColumns().getHeaderTitle(columnId) : attributeOf(columnId);
}

void FavouritesBrowserComponent::resetView()
{
    // The remembered row is forgotten before the filters are cleared, because clearing ends in
    // applyFilter, which would select that row again.
    rememberedBank.clear();
    rememberedPreset.clear();
    clearFiltersAndSearch();
}

void FavouritesBrowserComponent::buildRows()
{
    // Starts from an empty list each time, so a preset that is no longer a favourite loses its row
    // here.
    allRows = std::make_unique<juce::XmlElement>("data");

    for (int packIndex = 0; packIndex < processor.getNumPacks(); ++packIndex)
    {
        const auto names = processor.getFavouritePresetNames(packIndex);
        if (names.isEmpty())
            continue;
        const auto* bank = processor.getPackBank(packIndex);
        for (const auto& name : names)
        {
            const auto* preset = findIn(bank, name);
            // A favourite whose pack has no bank, or whose name the bank does not hold, gets no
            // row.
            if (preset == nullptr)
                continue;
            const auto pack = processor.getPackName(packIndex);
            auto* row = allRows->createNewChildElement("item");
            row->setAttribute(attributeOf(presetName), preset->getName().toJuceString());
            row->setAttribute(attributeOf(packFolder), pack);
            // More than a display text: getRowKind later classifies the row by this column, and
            // loading and the row menu depend on the result.
            row->setAttribute(attributeOf(presetType), InterfaceConstants::FavouriteKindTexts[0]);
            row->setAttribute(attributeOf(artistUser), pack);
            addPackDescription(*row, *preset);
            // The mark of a pack preset is asked from the pack browser through ownerOf, so it is 0
            // while no editor is active. Bank programs carry their own flag instead.
            row->setAttribute(attributeOf(favourite), isFavourite(0, pack, preset->getName().toJuceString()) ? 1 : 0);
        }
    }

    for (auto* banks : { traceBanks, userBanks })
        for (int a = 0; a < banks->getNumProgramBanks(); ++a)
        {
            const auto* bank = banks->getProgramBank(a);
            // Both a bank named "Default" and, further down, a program of that name in another
            // bank are left out, even if marked as favourites.
            if (bank->getName() == Ferrox::String("Default"))
                continue;
            for (int j = 0; j < bank->getNumPrograms(); ++j)
            {
                const auto* program = bank->getProgram(j);
                if (program != nullptr && program->isFavourited() && program->getName() != Ferrox::String("Default"))
                    addPresetRow(*program, bank->getName().toJuceString(), banks == traceBanks);
            }
        }

    rowsDirty = false;
    // Clears nothing by itself, but lets the filter lists drop selections along with the old
    // values, since the rows may have changed.
    applyFilter(true, true);
}

void FavouritesBrowserComponent::addPresetRow(const Ferrox::Program& program, const juce::String& bankName,
                                              bool fromTraceBanks)
{
    auto* row = allRows->createNewChildElement("item");
    row->setAttribute(attributeOf(presetName), program.getName().toJuceString());
    row->setAttribute(attributeOf(packFolder), bankName);
    if (fromTraceBanks)
    {
        // The trace type is appended to the kind text, and loadRow cuts it off again to choose how
        // to load. Changing this format breaks both that and getRowKind.
        row->setAttribute(attributeOf(presetType), InterfaceConstants::FavouriteKindTexts[2] +
                                                       metadataText(program, Ferrox::MetadataKeys::traceType));
        row->setAttribute(attributeOf(artistUser), userOrUnknown(program));
        addTraceDescription(*row, program);
    }
    else if (metadataText(program, Ferrox::MetadataKeys::profileReference).isEmpty())
    {
        // Without a profile reference the user preset describes itself, from its own trace
        // metadata. With one, the branch below takes names from the profile and the description
        // from the pack.
        row->setAttribute(attributeOf(presetType), InterfaceConstants::FavouriteKindTexts[1]);
        row->setAttribute(attributeOf(artistUser), userOrUnknown(program));
        row->setAttribute(attributeOf(profileTrace),
                          PackBrowserRows::unquote(metadataText(program, Ferrox::MetadataKeys::traceName)));
        addTraceDescription(*row, program);
    }
    else
    {
        const auto pack = metadataText(program, Ferrox::MetadataKeys::profilePack);
        const auto profile = metadataText(program, Ferrox::MetadataKeys::profileName);
        row->setAttribute(attributeOf(presetType), InterfaceConstants::FavouriteKindTexts[1]);
        row->setAttribute(attributeOf(artistUser), PackBrowserRows::unquote(pack));
        row->setAttribute(attributeOf(profileTrace), PackBrowserRows::unquote(profile));
        // The descriptive columns come from the pack preset it was saved from, when that is still installed.
        const int packIndex = processor.indexOfPack(pack);
        // A pack index below 0 skips the lookup. Without the pack or its preset the row is still
        // listed, just without the descriptive columns.
        if (const auto* preset = packIndex >= 0 ? findIn(processor.getPackBank(packIndex), profile) : nullptr)
            addPackDescription(*row, *preset);
    }
    row->setAttribute(attributeOf(favourite), program.isFavourited() ? 1 : 0);
}

int FavouritesBrowserComponent::getRowKind(int row) const
{
    // -1 stands for "no such row". Callers rely on it: loading does nothing, the menu stays empty
    // and showRowInLibrary returns.
    if (visibleRows == nullptr || row < 0 || row >= visibleRows->getNumChildElements())
        return -1;
    const auto type = getRowValue(row, presetType);
    return InterfaceConstants::classifyFavourite(type, type);
}

void FavouritesBrowserComponent::applyFilter(bool force, bool dropSelections)
{
    if (allRows == nullptr)
        return;
    // Taken before filtering, as it both switches the column filters on and decides below whether
    // a hidden panel must be rebuilt.
    const bool anySelection = filterPanel->hasActiveSelection();
    visibleRows = getColumns().filterRows(
        *allRows, searchText, anySelection, [this](int columnId) { return filterPanel->getSelectedValues(columnId); },
        {}, header->getSortColumnId(), header->isSortedForwards());
    // The table has to learn the new row count before a row is selected by number.
    table.updateContent();
    selectPresetRow(rememberedBank, rememberedPreset, false);
    repaint();
    // A hidden panel is normally left alone and refilled when the browser is shown. The exception
    // is a forced update that drops selections while some are active: after buildRows, for
    // instance, a hidden panel must not go on filtering by values that have disappeared.
    if ((isVisible() && filterShown) || (force && dropSelections && anySelection))
        rebuildFilterValues(force, dropSelections);
}

void FavouritesBrowserComponent::rebuildFilterValues(bool force, bool dropSelections)
{
    // With no visible rows the lists keep their old values, so a filter combination without
    // matches can still be undone in the panel.
    if (visibleRows == nullptr || visibleRows->getNumChildElements() == 0)
        return;
    filterPanel->beginValueUpdate(force, dropSelections);
    // The values come from the visible rows, not from allRows, so the lists reflect the current
    // search and filters. Each addValue call must lie between beginValueUpdate and endValueUpdate.
    for (const auto* row : visibleRows->getChildIterator())
        for (const int id : filterColumnIds)
            filterPanel->addValue(id, row->getStringAttribute(attributeOf(id)), force, dropSelections, true);
    filterPanel->endValueUpdate(force, dropSelections);
}

void FavouritesBrowserComponent::sortRows(int columnId, bool forwards)
{
    // Reorders the visible rows alone; allRows keeps the order in which it was built.
    if (visibleRows != nullptr)
        getColumns().sortRows(*visibleRows, columnId, forwards);
}

void FavouritesBrowserComponent::clearFiltersAndSearch()
{
    if (searchText.isNotEmpty())
    {
        // The dropped text is kept as the previous search, which the destructor stores with the
        // session. An empty search does not overwrite it.
        previousSearchText = searchText;
        searchText.clear();
        // Set without notification, since the filter is applied once at the end of this method.
        searchBox.setText({}, false);
    }
    filterPanel->resetAllSelections();
    applyFilter(false, false);
}

void FavouritesBrowserComponent::selectPresetRow(const juce::String& bank, const juce::String& preset, bool clear)
{
    // Remembered before anything can return, so a preset named before the rows exist, or hidden by
    // a filter, is selected as soon as a later applyFilter finds it.
    rememberedBank = bank;
    rememberedPreset = preset;
    if (visibleRows == nullptr)
        return;
    // Clearing replaces visibleRows and comes back here through applyFilter with clear set to
    // false, so it does not recurse further. The loop below must therefore start after it.
    if (clear)
        clearFiltersAndSearch();
    table.deselectAllRows();
    int row = 0;
    for (const auto* item : visibleRows->getChildIterator())
    {
        if (item->getStringAttribute(attributeOf(packFolder)) == bank &&
            item->getStringAttribute(attributeOf(presetName)) == preset)
        {
            // The position among the XML children is the table's row number. The first match wins
            // if folder and name occur twice.
            TableBrowserControls::selectRowAlone(table, row);
            return;
        }
        ++row;
    }
}

juce::String FavouritesBrowserComponent::getRowValue(int row, int columnId) const
{
    if (visibleRows == nullptr)
        return {};
    // A row number past the end gives null and so an empty text, which lets the cell painters skip
    // their own check.
    if (const auto* item = visibleRows->getChildElement(row))
        return item->getStringAttribute(attributeOf(columnId));
    return {};
}

void FavouritesBrowserComponent::loadRow(int row)
{
    if (visibleRows == nullptr || row < 0 || row >= visibleRows->getNumChildElements())
        return;
    const auto bank = getRowValue(row, packFolder);
    const auto program = getRowValue(row, presetName);
    switch (getRowKind(row))
    {
        case 0:
            processor.loadPackPreset(bank, program, 0, 1);
            break;
        case 1:
            loadUserPreset(bank, program);
            break;
        case 2:
            if (auto* editor = processor.getActiveLibraryEditor())
            {
                // Takes the part after the kind text: if that part is "Stomp" the program is
                // loaded with 1, with any other trace type, or none, with 4.
                const auto type = getRowValue(row, presetType)
                                      .fromFirstOccurrenceOf(InterfaceConstants::FavouriteKindTexts[2], false, false);
                editor->loadProgramWithConfirmation(bank, program, type == "Stomp" ? 1 : 4);
            }
            break;
        default:
            break;
    }
    // Runs at once, even if loadUserPreset has just opened its question; the answer then triggers
    // it a second time.
    afterLoad();
}

void FavouritesBrowserComponent::afterLoad()
{
    table.updateContent();
    table.repaint();
    heartHover.refresh();
}

void FavouritesBrowserComponent::loadUserPreset(const juce::String& bankName, const juce::String& programName)
{
    // Looked up again by name when the question is answered: the banks may change while it is open.
    auto find = [this, bankName, programName]() -> std::pair<int, int>
    {
        const int b = userBanks->indexOfProgramBank(Ferrox::String(bankName));
        const auto* bank = b >= 0 ? userBanks->getProgramBank(b) : nullptr;
        const int p = bank != nullptr ? bank->indexOfProgram(Ferrox::String(programName)) : -1;
        return { b, p };
    };
    // A preset that has disappeared since the rows were built is not worth a question, so nothing
    // happens.
    if (const auto [b, p] = find(); b < 0 || p < 0)
        return;

    const auto* currentBank = userBanks->getCurrentProgramBank();
    const auto* current = currentBank != nullptr ? currentBank->getCurrentProgram() : nullptr;
    // With no current program, or one without unsaved changes, there is nothing to lose and the
    // preset loads directly.
    if (current == nullptr || !current->isUnsaved())
    {
        const auto [b, p] = find();
        processor.loadBankProgram(b, p);
        return;
    }

    juce::Component::SafePointer<FavouritesBrowserComponent> safe(this);
    auto* parent = getTopLevelComponent();
    juce::AlertWindow::showAsync(
        juce::MessageBoxOptions()
            .withIconType(juce::MessageBoxIconType::NoIcon)
            .withTitle("Warning")
            .withMessage("The current My Preset is not saved and will be discarded, do you wish to continue?")
            .withButton("OK")
            .withButton("Cancel")
            .withAssociatedComponent(parent),
        [safe, find](int result)
        {
            // This test must come first: find uses the browser's own this pointer, which is valid
            // only while the browser exists.
            if (safe == nullptr)
                return;
            // Any result other than 1 leaves the current preset as it is. Even with 1, a preset
            // that was removed in the meantime is not loaded.
            if (result == 1)
                if (const auto [b, p] = find(); b >= 0 && p >= 0)
                    safe->processor.loadBankProgram(b, p);
            safe->afterLoad();
        });
}

void FavouritesBrowserComponent::selectAdjacentRow(bool next)
{
    // Stepping also loads: the row reached is passed to loadRow, so moving through the table
    // changes the current preset.
    TableBrowserControls::stepSelection(table, getNumRows(), next, [this](int row) { loadRow(row); });
}

juce::PopupMenu FavouritesBrowserComponent::createRowMenu(int row) const
{
    // Holds at most one entry, the browser that fits the row's kind; a row of unknown kind gives
    // an empty menu.
    juce::PopupMenu menu;
    switch (getRowKind(row))
    {
        case 0:
            menu.addItem(showInPackBrowser, "Show in Artist Expansion Browser");
            break;
        case 2:
            menu.addItem(showInTraceBrowser, "Show in My Traces Browser");
            break;
        case 1:
            menu.addItem(showInUserPresetBrowser, "Show in My Presets Browser");
            break;
        default:
            break;
    }
    return menu;
}

void FavouritesBrowserComponent::showRowInLibrary(int menuItem, int row)
{
    auto* editor = processor.getActiveLibraryEditor();
    // The row is checked again here because the menu is answered later, when the rows may have
    // become fewer.
    if (editor == nullptr || getRowKind(row) < 0)
        return;
    const auto bank = getRowValue(row, packFolder);
    const auto program = getRowValue(row, presetName);
    switch (menuItem)
    {
        case showInPackBrowser:
        {
            const int packIndex = processor.indexOfPack(bank);
            // If the pack is no longer installed, the browser on screen stays as it is.
            if (packIndex < 0)
                return;
            // The pack browser is opened on this pack before the row is selected in it; the two
            // cases below keep the same order.
            editor->getPresetListBrowser().showPackBrowserForPack(bank.toStdString(),
                                                                  processor.getPackPresets(packIndex));
            editor->selectPackPresetRow(bank, program, true);
            break;
        }
        case showInTraceBrowser:
            editor->showTraceBrowser(true, 0, false);
            editor->selectTraceRow(bank, program, true);
            break;
        case showInUserPresetBrowser:
            editor->showUserPresetBrowser(true, false);
            editor->selectUserPresetRow(bank, program, true);
            break;
        default:
            break;
    }
}

void FavouritesBrowserComponent::restoreFactoryColumns()
{
    getColumns().addFactoryColumns(*header, getWidth());
}

TableSettings* FavouritesBrowserComponent::getDefaultTableSettings()
{
    return processor.getFavouritesTableSettings();
}

void FavouritesBrowserComponent::showSaveError(const juce::String& message)
{
    if (onError)
        onError(message);
}

void FavouritesBrowserComponent::showControls(bool show)
{
    messageLabel.setVisible(!show);
    table.setVisible(show);
    randomButton.setVisible(show);
    filterToggle.setVisible(show);
    searchBox.setVisible(show);
    // The reset button needs an active filter selection besides show, and the filter panel needs
    // its toggle on.
    resetButton.setVisible(show && filterPanel->hasActiveSelection());
    filterViewport.setVisible(show && filterShown);
}

void FavouritesBrowserComponent::refreshAll()
{
    // Builds the rows the first time only. Rows that are merely outdated are rebuilt by
    // onVisibilityChanged.
    if (allRows == nullptr)
        buildRows();
    filterToggle.setToggleState(filterShown, juce::dontSendNotification);
    // Counts allRows, not the visible ones: a search without matches shows an empty table with its
    // controls, so it can be changed, while the message is kept for having no favourites at all.
    const bool show = allRows != nullptr && allRows->getNumChildElements() > 0;
    if (!show)
        messageLabel.setText("No presets have been favorited", juce::dontSendNotification);
    showControls(show);
}

void FavouritesBrowserComponent::onVisibilityChanged()
{
    if (!isVisible())
        return;
    // applyFilter skips the lists while the browser is hidden, so they are brought up to date
    // here. Selections are kept.
    if (filterShown)
        rebuildFilterValues(true, false);
    // Set by setFavourite: presets whose heart was switched off leave the table when it is next
    // shown, not under the user's mouse.
    if (rowsDirty)
        buildRows();
    if (header->getSortColumnId() == 0)
    {
        // Unsorted tables show the rows by folder, then name, without a sort mark.
        sortRows(packFolder, true);
        table.updateContent();
        repaint();
    }
}

void FavouritesBrowserComponent::updateTheme()
{
    applyTableTheme();
    messageLabel.setColour(juce::Label::textColourId, BrevantLookAndFeel::getInstance().getTextColour());
    table.updateContent();
    filterPanel->updateListColours();
    repaint();
}

void FavouritesBrowserComponent::onResized()
{
    layOutTable(&messageLabel);
}

void FavouritesBrowserComponent::paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    // The favourite column has a component of its own, so only its divider is painted here; its
    // stored 1 or 0 never appears as text.
    if (columnId != favourite)
        TableBrowserTheme::paintCellText(g, getRowValue(row, columnId),
                                         BrevantLookAndFeel::getInstance().getTextColour(), width, height);
    TableBrowserTheme::paintCellDivider(g, evenRowColour, width, height);
}

juce::Component* FavouritesBrowserComponent::refreshComponentForCell(int row, int columnId, bool,
                                                                     juce::Component* existing)
{
    // The table hands over ownership of the existing component: it must be either returned or
    // deleted, otherwise it leaks.
    if (columnId != favourite)
    {
        delete existing;
        return nullptr;
    }
    auto* cell = dynamic_cast<PresetBrowserUtils::FavouriteColumnComponent*>(existing);
    // A null pointer also lands here, when the cell had no component yet; deleting null does
    // nothing.
    if (cell == nullptr)
    {
        delete existing;
        cell = new PresetBrowserUtils::FavouriteColumnComponent(*this);
    }
    // The table reuses cells for other rows as it scrolls and sorts, so the cell is given its
    // row's kind, folder and name on every call.
    cell->configure(getRowKind(row), getRowValue(row, packFolder), getRowValue(row, presetName), false);
    return cell;
}

void FavouritesBrowserComponent::cellClicked(int row, int, const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown())
        return;
    createRowMenu(row).showMenuAsync(juce::PopupMenu::Options(), makeRowMenuCallback(row));
}

std::function<void(int)> FavouritesBrowserComponent::makeRowMenuCallback(int row)
{
    // The menu is answered asynchronously, possibly after the browser has been deleted.
    juce::Component::SafePointer<FavouritesBrowserComponent> safe(this);
    return [safe, row](int result)
    {
        // A result of 0 means the menu was closed without a choice.
        if (safe != nullptr && result > 0)
            safe->showRowInLibrary(result, row);
    };
}

void FavouritesBrowserComponent::sortOrderChanged(int newSortColumnId, bool isForwards)
{
    if (getNumRows() == 0)
        return;
    // Column 0 means that no column is sorted. Sorting has already reordered visibleRows, so the
    // rows are derived afresh from allRows.
    if (newSortColumnId == 0)
    {
        applyFilter(false, false);
        return;
    }
    sortRows(newSortColumnId, isForwards);
    table.updateContent();
    // Sorting moves the presets to other row numbers while the table selects by number, so the
    // remembered preset is looked up again.
    selectPresetRow(rememberedBank, rememberedPreset, false);
    repaint();
}

int FavouritesBrowserComponent::getColumnAutoSizeWidth(int columnId)
{
    if (columnId == favourite)
        return LibraryBrowserTable::favouriteColumnWidth;
    // Measures the visible rows, so the width depends on the current filter. Before the first
    // layout the header has no height and the constant stands in.
    return TableBrowserTheme::fitWidth(getColumns().getHeaderTitle(columnId), attributeOf(columnId), visibleRows.get(),
                                       header->getHeight() > 0 ? header->getHeight() : headerHeight);
}

void FavouritesBrowserComponent::actionListenerCallback(const juce::String& message)
{
    // Rebuilds at once, visible or not, when favourites change elsewhere; other messages are
    // ignored.
    if (InterfaceConstants::isFavouritesChangedMessage(message))
        buildRows();
}

bool FavouritesBrowserComponent::keyPressed(const juce::KeyPress& key, juce::Component* origin)
{
    // Key handling works on the texts of the sorted column, or on the folder column when nothing
    // is sorted.
    const int sortColumn = header->getSortColumnId();
    return TableBrowserControls::handleTableKey(key, origin, table, visibleRows.get(),
                                                attributeOf(sortColumn > 0 ? sortColumn : packFolder),
                                                [this](bool next) { selectAdjacentRow(next); });
}

// Maps a row kind to the browser that keeps its favourite marks. The result is null without an
// active editor or for an unknown kind such as -1, so every caller has to test it.
BrowserInterface* FavouritesBrowserComponent::ownerOf(int kind) const
{
    auto* editor = processor.getActiveLibraryEditor();
    if (editor == nullptr)
        return nullptr;
    switch (kind)
    {
        case 0:
            return editor->getPackBrowser();
        case 1:
            return editor->getUserPresetBrowser();
        case 2:
            return editor->getTraceBrowser();
        default:
            return nullptr;
    }
}

void FavouritesBrowserComponent::setFavourite(int kind, juce::String bankName, juce::String programName,
                                              bool favouriteMark, bool)
{
    if (processor.getActiveLibraryEditor() == nullptr)
        return;
    // The owner makes the change; this browser stores no mark itself. The index is passed as -1
    // and the preset is named by its bank and program names.
    if (auto* owner = ownerOf(kind))
        owner->setFavourite(-1, bankName, programName, favouriteMark, false);
    // The row stays, its heart switched, until the rows are built again; a refused change shows the stored mark.
    rowsDirty = true;
    // Makes the table refresh its cells while the row itself stays in place.
    table.updateContent();
}

bool FavouritesBrowserComponent::isFavourite(int kind, juce::String bankName, juce::String programName)
{
    // Without an owner the preset counts as not marked, which is also what buildRows stores for
    // pack rows in that case.
    auto* owner = ownerOf(kind);
    return owner != nullptr && owner->isFavourite(-1, bankName, programName);
}

bool FavouritesBrowserComponent::canChangeFavourite(int kind, juce::String bankName, juce::String programName)
{
    // Without an owner the answer is no, in line with setFavourite, which would have nobody to
    // pass the change to.
    auto* owner = ownerOf(kind);
    return owner != nullptr && owner->canChangeFavourite(-1, bankName, programName);
}
