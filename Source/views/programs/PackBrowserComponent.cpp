/*
 * Shows the presets of one pack or of all packs in a table with filters, search, sorting, ratings
 * and favourites. The refresh step follows the processor's load state and, once data is there,
 * builds the full row set as XML; filtering derives the visible rows from it, and the table
 * callbacks read those. Selection is remembered by pack and preset name, because row numbers
 * change with each filter or sort. Rating and favourite changes mark the rows and the all-packs
 * cache as stale, and a later rebuild picks them up. Search text, column layout and filter
 * visibility come from the processor's session and are written back on destruction.
 */
#include "views/programs/PackBrowserComponent.h"

#include "editor/BrevantLookAndFeel.h"
#include "editor/BrowserNavigation.h"
#include "editor/InterfaceConstants.h"
#include "editor/ThemeImageSource.h"
#include "framework/MetadataKeys.h"
#include "framework/ProgramBank.h"
#include "views/programs/BrowserRowSort.h"
#include "views/programs/PackBrowserColumns.h"
#include "views/programs/PackBrowserRows.h"
#include "views/programs/PackRatingsStore.h"
#include "views/programs/PresetBrowserUtils.h"
#include "views/programs/TableBrowserControls.h"
#include "views/programs/TableBrowserTheme.h"

#include <cmath>

namespace
{
namespace Columns = PackBrowserColumns;

// Computed during static initialisation through a function in another source file, which works
// because the titles it reads are constexpr data, ready before any dynamic initialisation.
const juce::String packAttribute = Columns::getAttributeName(Columns::pack);
const juce::String presetAttribute = Columns::getAttributeName(Columns::preset);

// The order of this list is the order handed to the filter panel, not the table's order. Preset,
// notes, gain level and favourite have no filter list.
std::vector<BrowserFilterComponent::Column> filterColumns()
{
    std::vector<BrowserFilterComponent::Column> columns;
    for (const int id : { Columns::pack, Columns::instrument, Columns::gainType, Columns::amplifier, Columns::cabinet,
                          Columns::microphone, Columns::stomp, Columns::guitar, Columns::pickup, Columns::myRating })
        columns.emplace_back(id, Columns::getTitle(id));
    return columns;
}

juce::String metadataText(const Ferrox::Program& program, const char* key)
{
    return program.getMetadata(Ferrox::String(key)).toString().toJuceString();
}

/** The program's fields in the order of a pack index row. */
juce::StringArray programFields(const Ferrox::Program& program)
{
    // The order is a contract with buildRows, which reads index 0 as the preset and index 1 as the
    // bank. Eight basic fields come first and four extra ones follow. The list has twelve entries
    // even if the program lacks the extra metadata, so its length cannot tell the two cases apart.
    juce::StringArray fields { program.getName().toJuceString(),
                               program.getBankName().toJuceString(),
                               metadataText(program, Ferrox::MetadataKeys::traceAmplifier),
                               metadataText(program, Ferrox::MetadataKeys::traceCabinet),
                               metadataText(program, Ferrox::MetadataKeys::traceMicrophone),
                               metadataText(program, Ferrox::MetadataKeys::traceGuitar),
                               metadataText(program, Ferrox::MetadataKeys::tracePickup),
                               metadataText(program, Ferrox::MetadataKeys::traceNotes) };
    fields.add(metadataText(program, Ferrox::MetadataKeys::traceInstrumentType));
    fields.add(metadataText(program, Ferrox::MetadataKeys::traceGainType));
    fields.add(metadataText(program, Ferrox::MetadataKeys::traceGainLevel));
    fields.add(metadataText(program, Ferrox::MetadataKeys::tracePedals));
    return fields;
}

} // namespace

PackBrowserComponent::TableHeader::TableHeader(PackBrowserComponent& browser)
    : BrowserTableHeader(browser)
{
}

PackBrowserComponent::PackBrowserComponent(PackBrowserProcessor& browserProcessor, BrowserMode browserMode)
    : AudioApplicationEditor(browserProcessor.getAudioApplication(), "PackBrowserComponent")
    , processor(browserProcessor)
    , mode(browserMode)
    , loadingAnimation(std::make_unique<FilmStripAnimation>(2000.0f, ThemeImageSource::getImage("AnimationLoading.png"),
                                                            24, true, "loadingAnimation"))
    , loadingLabel("loadingLabel")
    , messageLabel("messageLabel")
{
    auto& session = processor.getPackBrowserSession();
    searchText = session.searchText;
    previousSearchText = session.previousSearchText;
    onError = [](const juce::String& message)
    { juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, "Error", message); };

    filterPanel = std::make_unique<BrowserFilterComponent>(filterColumns(), this, processor.getPresetFilterSettings(),
                                                           &session.filterLists);
    TableBrowserControls::setUpFilterViewport(filterViewport, *filterPanel);
    filterShown = session.filterShown;

    auto tableHeader = std::make_unique<TableHeader>(*this);
    // The raw pointer is taken before the unique_ptr is moved away, since tableHeader is null
    // afterwards. The header member does not own the object.
    header = tableHeader.get();
    TableBrowserControls::attachTable(table, std::move(tableHeader), *this, *this, *this);
    addChildComponent(filterViewport);
    filterViewport.setVisible(filterShown);

    closeButton.setTooltip("Close browser view");
    closeButton.setSize(18, 18);
    closeButton.onClick = [this]
    {
        if (auto* navigation = findParentComponentOfClass<BrowserNavigation>())
            navigation->togglePackBrowser();
    };
    addAndMakeVisible(closeButton);

    TableBrowserTheme::setUpToolButtons(randomButton, filterToggle, resetButton, "Load random preset");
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

    loadingLabel.setSize(800, 72);
    loadingLabel.setJustificationType(juce::Justification::centredTop);
    loadingLabel.setText("Fetching the traces of all packs. This can take a while,\nplease be patient...",
                         juce::dontSendNotification);
    TableBrowserTheme::setUpMessageLabel(messageLabel);
    addAndMakeVisible(*loadingAnimation);
    addAndMakeVisible(loadingLabel);
    addAndMakeVisible(table);
    addChildComponent(messageLabel);

    TableBrowserTheme::setUpTable(table, rowHeight, headerHeight);

    TableBrowserControls::excludeGenericPickups(*filterPanel, Columns::pickup);
    TableBrowserControls::excludeGenericCabinets(*filterPanel, Columns::cabinet);
    enableResizeHelper(baseWidth, baseHeight);
    updateTheme();
    // Factory widths and the widths of columns missing from a stored layout derive from getWidth()
    // at this moment, so the component needs its size by now.
    Columns::buildColumns(*header, &session.columns, processor.getPresetTableSettings(), getWidth());
    setOpaque(true);
}

PackBrowserComponent::~PackBrowserComponent()
{
    // The session is stored first, while the header still exists and holds the user's column
    // layout. The table is then detached from this object, which serves as its model and mouse
    // listener, before the members are destroyed.
    TableBrowserControls::storeSession(processor.getPackBrowserSession(), *header, filterShown, searchText,
                                       previousSearchText);
    table.removeMouseListener(this);
    table.setModel(nullptr);
}

// Does nothing when all packs are already shown, so a repeated call keeps the rows, filters and
// search. Otherwise the mode is changed first and the next refreshAll does the loading.
void PackBrowserComponent::showAllPacks()
{
    if (mode == BrowserMode::AllPacks)
        return;
    mode = BrowserMode::AllPacks;
    resetView();
}

void PackBrowserComponent::setSearchText(const juce::String& text)
{
    // Passing false keeps the box from announcing the change, so the search runs once, through the
    // direct call below.
    searchBox.setText(text, false);
    applySearchText(text);
}

void PackBrowserComponent::showPack(const juce::String& name)
{
    // An empty or unknown name leaves the current view untouched. There is no such shortcut for
    // the pack already on show: asking for it again starts a fresh load cycle.
    if (name.isEmpty() || processor.indexOfPack(name) < 0)
        return;
    packName = name;
    table.deselectAllRows();
    mode = BrowserMode::SinglePack;
    resetView();
}

// Sets flags and clears state, but builds no rows itself. With loadDone false, the next refreshAll
// goes through the load states again, and reselectPending makes it look up the current preset. The
// remembered names are emptied so that the rebuild does not select a row from the previous view.
void PackBrowserComponent::resetView()
{
    reselectPending = true;
    loadDone = false;
    rememberedPack.clear();
    rememberedPreset.clear();
    clearFiltersAndSearch();
}

juce::String PackBrowserComponent::currentPack() const
{
    return processor.getCurrentProfilePack();
}

juce::String PackBrowserComponent::currentPreset() const
{
    return processor.getCurrentProfileName();
}

// Loading and message displays are hidden whatever the argument. That is why showMessage and
// showLoading call this with false first and then reveal their own part: at most one of table,
// loading display and message is left showing.
void PackBrowserComponent::showControls(bool show)
{
    loadingAnimation->setVisible(false);
    loadingLabel.setVisible(false);
    messageLabel.setVisible(false);
    table.setVisible(show);
    randomButton.setVisible(show);
    filterToggle.setVisible(show);
    searchBox.setVisible(show);
    resetButton.setVisible(show && filterPanel->hasActiveSelection());
    filterViewport.setVisible(show && filterShown);
}

void PackBrowserComponent::showMessage(const juce::String& text)
{
    showControls(false);
    messageLabel.setText(text, juce::dontSendNotification);
    messageLabel.setVisible(true);
}

void PackBrowserComponent::showLoading(bool withLabel)
{
    showControls(false);
    loadingAnimation->setVisible(true);
    loadingAnimation->advance();
    loadingLabel.setVisible(withLabel);
}

// Works as a state machine that has to be called repeatedly. A call that finds nothing loaded
// requests the load, later calls show the loading display, and the call that finds the data builds
// the rows. Loaded, failed and outdated are final and set loadDone, so further calls skip the load
// part until resetView clears the flag.
void PackBrowserComponent::refreshAll()
{
    filterToggle.setToggleState(filterShown, juce::dontSendNotification);
    const auto pack = currentPack();
    const auto preset = currentPreset();
    if (!loadDone)
    {
        loadingLabel.setVisible(false);
        // An explicitly chosen pack takes precedence over the pack of the current profile. The
        // index matters in single-pack mode only.
        const int index = processor.indexOfPack(packName.isNotEmpty() ? packName : pack);
        using State = PackBrowserProcessor::LoadState;
        if (mode == BrowserMode::AllPacks)
        {
            switch (processor.getIndexesState())
            {
                case State::notLoaded:
                    processor.requestIndexesLoad();
                    break;
                case State::loading:
                    showLoading(true);
                    break;
                case State::loaded:
                    showControls(true);
                    packName = pack;
                    buildRows();
                    loadDone = true;
                    break;
                case State::failed:
                    showMessage("An error has occurred when trying to fetch the Presets list.\nPlease try to reinstall "
                                "your Profile Packs and reload your project.\nIf the problem persists, contact the "
                                "support.");
                    loadDone = true;
                    break;
                case State::needsNewerVersion:
                    showMessage("This operation requires an updated " + processor.getProductName() +
                                " version.\nPlease update to the latest version and reload your project.\nIf the "
                                "problem persists, contact the support.");
                    loadDone = true;
                    break;
            }
        }
        else
        {
            // A pack that cannot be found has a negative index; it is treated as failed here, so
            // neither the state query nor the load request sees that index.
            const auto state = index < 0 ? State::failed : processor.getPackState(index);
            switch (state)
            {
                case State::notLoaded:
                    processor.requestPackLoad(index);
                    break;
                case State::loading:
                    showLoading(false);
                    break;
                case State::loaded:
                    showControls(true);
                    // The bank must be set before buildRows, which reads its programs; without a
                    // bank getNumRows also reports no rows in this mode.
                    packBank = processor.getPackBank(index);
                    packName = pack;
                    buildRows();
                    loadDone = true;
                    break;
                case State::failed:
                    showMessage("An error has occurred when trying to load the selected Preset Pack.\nPlease try to "
                                "reinstall it and reload your project.\nIf the problem persists, contact the support.");
                    loadDone = true;
                    break;
                case State::needsNewerVersion:
                    showMessage("This Preset Pack needs an updated " + processor.getProductName() +
                                " version to be loaded.\nPlease update to the latest version and reload your "
                                "project.\nIf the problem persists, contact the support.");
                    loadDone = true;
                    break;
            }
        }
    }
    // This runs even if no rows exist yet. selectPresetRow then merely remembers the names, and
    // the applyFilter call at the end of a later buildRows selects the row.
    if (reselectPending)
    {
        rememberedPack = pack;
        rememberedPreset = preset;
        selectPresetRow(rememberedPack, rememberedPreset, false);
        reselectPending = false;
    }
}

// Fills allRows from the pack indexes or from the loaded bank, then filters. With no packs it
// returns early, leaving the old rows and the dirty flag as they are.
void PackBrowserComponent::buildRows()
{
    if (processor.getNumPacks() == 0)
        return;
    auto& ratings = processor.getRatingsStore();
    if (mode == BrowserMode::AllPacks)
    {
        int indexed = 0;
        for (int i = 0; i < processor.getNumPacks(); ++i)
            if (processor.isIndexLoaded(i))
                ++indexed;
        // The cache is rebuilt when the number of loaded indexes has changed, when a rating or
        // favourite was edited, or when there is no cache yet. If it was built with three indexes
        // and a fourth has loaded since, 4 differs from 3 and all rows are made anew.
        if (indexed != indexedPackCount || cacheDirty || allPacksCache == nullptr)
        {
            indexedPackCount = indexed;
            allPacksCache = std::make_unique<juce::XmlElement>("data");
            for (int i = 0; i < processor.getNumPacks(); ++i)
            {
                if (!processor.isIndexLoaded(i))
                    continue;
                const auto index = processor.getPackIndex(i);
                if (index.isEmpty())
                    continue;
                // The pack's first row decides for the whole pack: twelve fields mean that
                // instrument, gain type, gain level and pedals are present, eight mean they are
                // not. The empty index was skipped above, so element 0 exists.
                const bool extra = index.getReference(0).size() > 8;
                for (const auto& fields : index)
                {
                    const auto preset = fields[0];
                    const auto bank = fields[1];
                    PackBrowserRows::addIndexRow(*allPacksCache, fields, extra,
                                                 ratings.getRating(Ferrox::String(bank), Ferrox::String(preset)),
                                                 isFavourite(-1, bank, preset));
                }
            }
            cacheDirty = false;
        }
        // A deep copy, so changes to allRows cannot reach the cache, which may serve several
        // builds.
        allRows = std::make_unique<juce::XmlElement>(*allPacksCache);
    }
    else
    {
        allRows = std::make_unique<juce::XmlElement>("data");
        // Without a bank allRows stays an empty element rather than null, so applyFilter still
        // runs and clears the visible rows.
        if (packBank != nullptr)
            for (int i = 0; i < packBank->getNumPrograms(); ++i)
            {
                const auto* program = packBank->getProgram(i);
                if (program == nullptr)
                    continue;
                const auto fields = programFields(*program);
                const bool extra = program->hasMetadata(Ferrox::String(Ferrox::MetadataKeys::traceInstrumentType));
                PackBrowserRows::addIndexRow(*allRows, fields, extra,
                                             ratings.getRating(Ferrox::String(fields[1]), Ferrox::String(fields[0])),
                                             isFavourite(-1, fields[1], fields[0]));
            }
    }
    applyFilter(true, true);
    rowsDirty = false;
}

// Starts from allRows each time, so loosening a filter or shortening the search brings rows back.
// The visible rows are replaced as a whole, which discards any in-place sorting; the header's
// current sort column and direction are therefore passed along.
void PackBrowserComponent::applyFilter(bool force, bool dropSelections)
{
    if (allRows == nullptr)
        return;
    const bool anySelection = filterPanel->hasActiveSelection();
    const int sortColumn = header->getSortColumnId();
    visibleRows = PackBrowserRows::filterRows(
        *allRows, searchText, anySelection, [this](int columnId) { return filterPanel->getSelectedValues(columnId); },
        sortColumn, header->isSortedForwards());
    // The table has to learn the new row count before a row is selected by its number in the new
    // list.
    table.updateContent();
    selectPresetRow(rememberedPack, rememberedPreset, false);
    repaint();
    // Value lists are normally refreshed only while they can be seen. A forced pass that drops
    // selections does it even when hidden, provided something is selected, since the selections
    // may name values the new rows no longer have. A search with the panel hidden skips this, and
    // toggleFilter catches up when the panel opens.
    if ((isVisible() && filterShown) || (force && dropSelections && anySelection))
        rebuildFilterValues(force, dropSelections);
}

// Collects the values from the visible rows, not from all rows, so the panel offers what the
// current search and filters leave. The addValue calls must stay between beginValueUpdate and
// endValueUpdate, with the same two flags throughout.
void PackBrowserComponent::rebuildFilterValues(bool force, bool dropSelections)
{
    if (visibleRows == nullptr)
        return;
    filterPanel->beginValueUpdate(force, dropSelections);
    const auto instrument = Columns::getAttributeName(Columns::instrument);
    for (const auto* row : visibleRows->getChildIterator())
    {
        for (const int id : { Columns::pack, Columns::amplifier, Columns::cabinet, Columns::microphone, Columns::guitar,
                              Columns::pickup, Columns::myRating })
            filterPanel->addValue(id, row->getStringAttribute(Columns::getAttributeName(id)), force, dropSelections,
                                  true);
        // Rows from packs without the extra fields lack these attributes. Reading them would give
        // empty strings, so the test keeps blank entries out of the three lists.
        if (row->hasAttribute(instrument))
            for (const int id : { Columns::instrument, Columns::stomp, Columns::gainType })
                filterPanel->addValue(id, row->getStringAttribute(Columns::getAttributeName(id)), force, dropSelections,
                                      true);
    }
    filterPanel->endValueUpdate(force, dropSelections);
}

// Reorders the visible rows in place and leaves the table untouched, so the caller has to update
// the table and restore the selection. Fewer than two rows need no sorting, and column ids of 0 or
// below mean that no sort is set. The preset attribute is handed over as the second key.
void PackBrowserComponent::sortRows(int columnId, bool forwards)
{
    if (columnId <= 0 || visibleRows == nullptr || visibleRows->getNumChildElements() < 2)
        return;
    sortBrowserRows(*visibleRows, Columns::getAttributeName(columnId), presetAttribute, forwards ? 1 : -1);
}

void PackBrowserComponent::applySearchText(const juce::String& text)
{
    const auto trimmed = text.trim();
    // The trimmed texts are compared, so typing a space after "amp" does not start another filter
    // pass.
    if (trimmed == searchText)
        return;
    searchText = trimmed;
    applyFilter(true, false);
}

// Changes state without refiltering; resetView relies on the next refreshAll for that. Filter
// selections are reset on every call, but while firstResetDone is unset the search text is left
// alone, which lets the text restored from the session survive the first reset. Later calls move a
// non-empty text to previousSearchText before clearing it.
void PackBrowserComponent::clearFiltersAndSearch()
{
    filterPanel->resetAllSelections();
    if (!firstResetDone)
    {
        firstResetDone = true;
        return;
    }
    if (searchText.isNotEmpty())
    {
        previousSearchText = searchText;
        searchText.clear();
        searchBox.setText({}, false);
    }
}

void PackBrowserComponent::selectPresetRow(const juce::String& pack, const juce::String& preset, bool clearFilters)
{
    // The names are stored before the null check, so a request made before the rows exist is
    // honoured once they are built.
    rememberedPack = pack;
    rememberedPreset = preset;
    if (visibleRows == nullptr)
        return;
    if (clearFilters)
        clearFiltersAndSearch();
    table.deselectAllRows();
    int row = 0;
    // The position among the XML children is the table's row number, so the counter must advance
    // for each child. The first row matching both names wins. If none matches, nothing stays
    // selected and the table scrolls to the top.
    for (const auto* item : visibleRows->getChildIterator())
    {
        if (item->getStringAttribute(packAttribute) == pack && item->getStringAttribute(presetAttribute) == preset)
        {
            TableBrowserControls::selectRowAlone(table, row);
            return;
        }
        ++row;
    }
    table.scrollToEnsureRowIsOnscreen(0);
}

// Missing rows and a row past the end both give an empty string, so callers need no check of their
// own there. The lookup goes through XML child access by index, which walks the children from the
// first, so its cost grows with the row number.
juce::String PackBrowserComponent::getRowValue(int row, int columnId) const
{
    if (visibleRows == nullptr)
        return {};
    if (const auto* item = visibleRows->getChildElement(row))
        return item->getStringAttribute(Columns::getAttributeName(columnId));
    return {};
}

void PackBrowserComponent::loadRow(int row)
{
    processor.loadPackPreset(getRowValue(row, Columns::pack), getRowValue(row, Columns::preset), 0, 1);
    // Which row counts as current follows from the processor's profile, so loading changes the
    // colours of two rows. Updating the content reconfigures the rating and favourite cells, and
    // the repaint redraws the cells that are painted directly.
    table.updateContent();
    table.repaint();
    heartHover.refresh();
}

void PackBrowserComponent::loadRandomRow()
{
    // Chooses among the visible rows, so search and filters narrow the draw. The guard is needed
    // because nextInt takes a range above zero; it returns 0 to n - 1, which are valid row
    // numbers.
    const int n = getNumRows();
    if (n < 1)
        return;
    const int row = juce::Random::getSystemRandom().nextInt(n);
    processor.loadPackPreset(getRowValue(row, Columns::pack), getRowValue(row, Columns::preset), 0, 1);
    TableBrowserControls::selectRowAlone(table, row);
    table.repaint();
}

// With a row selected, stepping follows the visible order, including filters and sorting. Without
// one, the processor steps by itself and the navigation is told, since no row of this table leads
// the move. A negative result from adjacentRow means there is no row to go to, and nothing is
// loaded.
void PackBrowserComponent::selectAdjacentRow(bool next)
{
    const int selected = table.getSelectedRow(0);
    if (selected < 0)
    {
        processor.stepPackPreset(next);
        if (auto* navigation = findParentComponentOfClass<BrowserNavigation>())
            navigation->updateForCurrentProgram();
        return;
    }
    const int row = PackBrowserRows::adjacentRow(selected, getNumRows(), next);
    if (row < 0)
        return;
    loadRow(row);
    TableBrowserControls::selectRowAlone(table, row);
}

// Loading must come before saving, because the navigation saves whatever program is current. The
// name is read up front from the clicked row; "Crunch" is saved as "My Crunch Preset". Without a
// BrowserNavigation parent the preset is loaded but not saved.
void PackBrowserComponent::saveToMyPresets(int row)
{
    const auto preset = getRowValue(row, Columns::preset);
    loadRow(row);
    if (auto* navigation = findParentComponentOfClass<BrowserNavigation>())
    {
        navigation->showLibraryTab(0);
        navigation->saveCurrentProgramToMyPresets("My " + preset + " Preset");
    }
}

void PackBrowserComponent::restoreFactoryColumns()
{
    Columns::addFactoryColumns(*header, getWidth());
}

TableSettings* PackBrowserComponent::getDefaultTableSettings()
{
    return processor.getPresetTableSettings();
}

void PackBrowserComponent::showSaveError(const juce::String& message)
{
    if (onError)
        onError(message);
}

int PackBrowserComponent::getRowRating(int row) const
{
    return processor.getRatingsStore().getRating(Ferrox::String(getRowValue(row, Columns::pack)),
                                                 Ferrox::String(getRowValue(row, Columns::preset)));
}

void PackBrowserComponent::setRowRating(int row, int rating)
{
    const auto stored = RatingColumnComponent::applyRating(
        processor.getRatingsStore(), getRowValue(row, Columns::pack), getRowValue(row, Columns::preset), rating,
        [this](const juce::String& message) { showSaveError(message); });
    // The XML rows still hold the old rating, so both row sets are marked stale instead of being
    // rebuilt under the user's pointer. The stars ask the ratings store directly and are right at
    // once, while filtering and sorting by rating use the old value until the next buildRows.
    rowsDirty = true;
    cacheDirty = true;
    if (stored != rating)
        table.updateContent(); // the stars show the stored rating again
}

bool PackBrowserComponent::isCurrentRow(int row) const
{
    // Both names have to match, as two packs may contain presets of the same name.
    return getRowValue(row, Columns::pack) == currentPack() && getRowValue(row, Columns::preset) == currentPreset();
}

juce::Colour PackBrowserComponent::rowBackground(int row, bool selected) const
{
    return TableBrowserTheme::rowBackground(row, selected, evenRowColour, oddRowColour);
}

// The layout depends on filterShown, so it is redone after the flag changes. The value lists may
// be out of date, because applyFilter normally skips them while the panel is hidden; they are
// refilled here without dropping selections.
void PackBrowserComponent::toggleFilter()
{
    filterShown = !filterShown;
    filterViewport.setVisible(filterShown);
    onResized();
    if (isVisible() && filterShown)
        rebuildFilterValues(true, false);
}

void PackBrowserComponent::onVisibilityChanged()
{
    // Catches up on value lists that were not refreshed while the browser itself was hidden.
    if (isVisible() && filterShown)
        rebuildFilterValues(true, false);
}

// Needs the header and the filter panel to exist, so the constructor calls it after creating both.
// Rating cells receive their colour when they are configured, so the content is updated in
// addition to the repaint.
void PackBrowserComponent::updateTheme()
{
    auto& laf = BrevantLookAndFeel::getInstance();
    const auto colours =
        TableBrowserTheme::applyTheme(closeButton, randomButton, filterToggle, resetButton, searchBox, *header);
    evenRowColour = colours.first;
    oddRowColour = colours.second;
    loadingLabel.setColour(juce::Label::textColourId, laf.getTextColour());
    messageLabel.setColour(juce::Label::textColourId, laf.getTextColour());
    table.updateContent();
    filterPanel->updateListColours();
    repaint();
}

void PackBrowserComponent::onResized()
{
    TableBrowserTheme::layOut(*this, baseWidth, baseHeight, filterShown, closeButton, randomButton, filterToggle,
                              resetButton, searchBox, filterViewport, table, &messageLabel);
    filterPanel->setTopLeftPosition(0, 0);
    // The loading animation is drawn at half size; its centre is given in its own, scaled coordinates.
    const double scale = getResizeHelper() != nullptr ? getResizeHelper()->getScaleFactor() : 1.0;
    const auto centre = juce::Point<int>(getWidth() / 2, getHeight() / 2);
    loadingAnimation->setTransform(juce::AffineTransform::scale((float)(scale * 0.5)));
    // Dividing by the transform's factor cancels it out: in a browser 1000 wide at scale 1, the
    // centre is set to x = 1000, which the factor 0.5 brings back to 500 on screen.
    loadingAnimation->setCentrePosition(juce::roundToInt(centre.x / (scale * 0.5)),
                                        juce::roundToInt(centre.y / (scale * 0.5)));
    loadingLabel.setSize(juce::roundToInt(800 * scale), juce::roundToInt(72 * scale));
    // The label's centre lies one label height below the browser's centre. At scale 1.5 the label
    // is 1200 by 108, and its centre is 108 lower than the middle.
    loadingLabel.setCentrePosition(centre.x, centre.y + juce::roundToInt(72 * scale));
}

void PackBrowserComponent::paint(juce::Graphics& g)
{
    g.fillAll(BrevantLookAndFeel::getInstance().getBackgroundColour());
}

void PackBrowserComponent::mouseMove(const juce::MouseEvent& event)
{
    heartHover.mouseMove(event);
}

void PackBrowserComponent::mouseExit(const juce::MouseEvent&)
{
    heartHover.mouseExit();
}

// In single-pack mode rows left from an earlier view do not count while no bank is set, so the
// table appears empty.
int PackBrowserComponent::getNumRows()
{
    if (visibleRows == nullptr || (mode == BrowserMode::SinglePack && packBank == nullptr))
        return 0;
    return visibleRows->getNumChildElements();
}

void PackBrowserComponent::paintRowBackground(juce::Graphics& g, int row, int, int, bool selected)
{
    g.fillAll(rowBackground(row, selected));
}

// Draws a gain level as a rising meter and other values as text. A gain level of "Unknown" falls
// through to the text branch. Rating and favourite cells get no text, since
// refreshComponentForCell supplies components for them; the divider is drawn for all columns.
void PackBrowserComponent::paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool selected)
{
    auto& laf = BrevantLookAndFeel::getInstance();
    const auto colour = isCurrentRow(row) ? laf.getAccentColour() : laf.getTextColour();
    const auto value = getRowValue(row, columnId);
    const auto w = (float)width;
    const auto h = (float)height;
    if (columnId == Columns::gainLevel && !value.equalsIgnoreCase("Unknown"))
    {
        const auto background = rowBackground(row, selected);
        const juce::Rectangle<float> box(0.07f * w, 0.1f * h, w - 0.14f * w, h - 0.2f * h);
        g.setColour(colour.withAlpha(0.2f));
        g.fillRect(box);
        // The value is rounded to a whole step and scaled to a fraction: 7.4 becomes 7, then 0.7,
        // and 70 percent of the box is filled. Values above 10 are capped at the full width by the
        // jmin below; text that is no number reads as 0 and leaves the faint box alone.
        const float level = (float)std::round(value.getDoubleValue()) * 0.1f;
        if (level > 0.0f)
        {
            g.setColour(colour);
            g.fillRect(box.withWidth(juce::jmin(1.0f, level) * box.getWidth()));
        }
        // The upper left half of the box is painted over in the row's background, leaving a shape
        // that grows from nothing at the left to full height at the right. This must follow both
        // fills, and it needs the background of this very row, selection included, to stay
        // invisible.
        g.setColour(background);
        juce::Path wedge;
        wedge.addTriangle(box.getX(), box.getY(), box.getX(), box.getBottom() - 1.0f, box.getRight(), box.getY());
        g.fillPath(wedge);
        g.drawLine(box.getX(), box.getY(), box.getX(), box.getBottom(), 1.0f);
        g.drawLine(box.getX(), box.getY(), box.getRight(), box.getY(), 1.0f);
        // Nine background lines at every tenth of the width cut the wedge into ten bars, so a
        // level of 7 lights seven of them.
        for (int k = 1; k <= 9; ++k)
        {
            const float x = box.getX() + box.getWidth() * 0.1f * (float)k;
            g.drawLine(x, 0.0f, x, h - 1.0f, 2.0f);
        }
    }
    else if (columnId != Columns::myRating && columnId != Columns::favourite)
    {
        TableBrowserTheme::paintCellText(g, value, colour, width, height);
    }
    TableBrowserTheme::paintCellDivider(g, evenRowColour, width, height);
}

// The table hands over ownership of the existing component, so each path either returns it or
// deletes it. The casts give null for a null pointer as well as for a component of another type,
// and deleting null does nothing. Reused cells may have served another row, which is why they are
// configured on each call.
juce::Component* PackBrowserComponent::refreshComponentForCell(int row, int columnId, bool, juce::Component* existing)
{
    auto& laf = BrevantLookAndFeel::getInstance();
    const bool current = isCurrentRow(row);
    if (columnId == Columns::myRating)
    {
        auto* cell = dynamic_cast<RatingColumnComponent*>(existing);
        if (cell == nullptr)
        {
            delete existing;
            cell = new RatingColumnComponent(*this);
        }
        cell->configure(row, getRowRating(row), current ? laf.getAccentColour() : laf.getTextColour());
        return cell;
    }
    if (columnId == Columns::favourite)
    {
        auto* cell = dynamic_cast<PresetBrowserUtils::FavouriteColumnComponent*>(existing);
        if (cell == nullptr)
        {
            delete existing;
            cell = new PresetBrowserUtils::FavouriteColumnComponent(*this);
        }
        cell->configure(-1, getRowValue(row, Columns::pack), getRowValue(row, Columns::preset), current);
        return cell;
    }
    // The remaining columns are drawn by paintCell alone, so a component left over from another
    // column is removed.
    delete existing;
    return nullptr;
}

void PackBrowserComponent::cellClicked(int row, int, const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown())
        return;
    juce::PopupMenu menu;
    menu.addItem(1, "Save to My Presets");
    // The menu answers later, when the browser may already be gone. The safe pointer turns null in
    // that case, and the callback then does nothing; dismissing the menu gives 0 and is ignored
    // too.
    juce::Component::SafePointer<PackBrowserComponent> safe(this);
    menu.showMenuAsync(juce::PopupMenu::Options(),
                       [safe, row](int result)
                       {
                           if (result == 1 && safe != nullptr)
                               safe->saveToMyPresets(row);
                       });
}

void PackBrowserComponent::cellDoubleClicked(int row, int, const juce::MouseEvent&)
{
    loadRow(row);
}

// There are three ways to a new order. Column 0 means unsorted, so the rows are derived again from
// allRows. Stale rows are rebuilt first, so that sorting by rating or favourite sees the latest
// edits, and that path already applies the header's sort. Otherwise the visible rows are sorted in
// place and the selection is found again by name.
void PackBrowserComponent::sortOrderChanged(int newSortColumnId, bool isForwards)
{
    if (getNumRows() == 0)
        return;
    if (newSortColumnId == 0)
    {
        applyFilter(false, false);
        return;
    }
    if (rowsDirty)
    {
        buildRows();
        return;
    }
    sortRows(newSortColumnId, isForwards);
    table.updateContent();
    selectPresetRow(rememberedPack, rememberedPreset, false);
    repaint();
}

// Fixed columns keep their width whatever they contain. For the others the header's height is
// passed to the fitting, with the default height standing in while the header has none.
int PackBrowserComponent::getColumnAutoSizeWidth(int columnId)
{
    if (const int fixed = Columns::getFixedWidth(columnId); fixed > 0)
        return fixed;
    return TableBrowserTheme::fitWidth(Columns::getHeaderTitle(columnId), Columns::getAttributeName(columnId),
                                       visibleRows.get(), header->getHeight() > 0 ? header->getHeight() : headerHeight);
}

void PackBrowserComponent::selectedRowsChanged(int)
{
    heartHover.refresh();
}

void PackBrowserComponent::returnKeyPressed(int lastRowSelected)
{
    loadRow(lastRowSelected);
}

void PackBrowserComponent::listWasScrolled()
{
    // Scrolling moves other rows under a resting mouse pointer, so the hover state is refreshed as
    // after a selection change. The argument is ignored, and -1 is just a placeholder.
    selectedRowsChanged(-1);
}

void PackBrowserComponent::actionListenerCallback(const juce::String& message)
{
    if (message == InterfaceConstants::NextProfile)
        selectAdjacentRow(true);
    else if (message == InterfaceConstants::PreviousProfile)
        selectAdjacentRow(false);
}

bool PackBrowserComponent::keyPressed(const juce::KeyPress& key, juce::Component* origin)
{
    const int sortColumn = header->getSortColumnId();
    // The key handler works with the attribute the table is sorted by, and with the pack name
    // while no sort column is set. The adjacent-row callback gives keyboard stepping the same
    // behaviour as the next and previous actions.
    return TableBrowserControls::handleTableKey(key, origin, table, visibleRows.get(),
                                                sortColumn > 0 ? Columns::getAttributeName(sortColumn) : packAttribute,
                                                [this](bool next) { selectAdjacentRow(next); });
}

void PackBrowserComponent::selectionChanged(int, const juce::StringArray&)
{
    // Updates the reset button only; the rows are refiltered from listTouched.
    resetButton.setVisible(filterPanel->hasActiveSelection());
}

void PackBrowserComponent::listTouched(int columnId)
{
    // The panel is told which list changed before the refilter, because that pass may refill the
    // panel's value lists.
    filterPanel->setLastChangedColumn(columnId);
    applyFilter(false, false);
}

// A bank that is not a known pack is ignored, so nothing is stored or announced. The visible rows
// keep their old favourite attribute until the next rebuild, for which both stale flags are set.
// The index argument plays no part: presets are identified by bank and program name.
void PackBrowserComponent::setFavourite(int, juce::String bankName, juce::String programName, bool favourite,
                                        bool notify)
{
    if (processor.indexOfPack(bankName) < 0)
        return;
    processor.setPresetFavourite(bankName, programName, favourite);
    rowsDirty = true;
    cacheDirty = true;
    if (notify)
        sendActionMessage(InterfaceConstants::FavouritePresetsChangedActionMessage);
}

// Called for each row during buildRows as well as by cells, so an unknown bank simply counts as
// not favourite and does not interrupt the build.
bool PackBrowserComponent::isFavourite(int, juce::String bankName, juce::String programName)
{
    if (processor.indexOfPack(bankName) < 0)
        return false;
    return processor.isPresetFavourite(bankName, programName);
}
