/*
 * Answers a quick-search query with sections of result rows for artist packs, user presets and
 * user traces. Every section follows the same path: candidate entries are gathered,
 * filterSearchRows() reduces them to scored lines, and buildRows() turns those lines into groups
 * with children and attaches an action to each row. Item actions hold names instead of indices, so
 * the item is looked up when the row is chosen and not when the search ran. The application's
 * banks are read inside a ProgramReadScope that ends before a preset is loaded or a question is
 * shown.
 */
#include "views/programs/LocalSearchProvider.h"

#include "editor/ChildAlerts.h"
#include "editor/LocalSearchNavigation.h"
#include "editor/PresetListBrowserInterface.h"
#include "framework/AudioApplication.h"
#include "framework/MetadataKeys.h"
#include "framework/Program.h"
#include "framework/ProgramBank.h"
#include "framework/ProgramBankAggregator.h"
#include "views/programs/ProgramViewsProcessor.h"

namespace
{
// Compared exactly, case included: a bank or program called "default" is still indexed.
const juce::String placeholderName { "Default" };

// A null value becomes empty text, so callers can treat "not set" and "set to nothing" alike.
juce::String metadataText(const Ferrox::Program& program, const char* key)
{
    const auto& value = program.getMetadata(Ferrox::String(key));
    return value.isNull() ? juce::String() : value.toString().toJuceString();
}

// Each key adds a space first, which keeps neighbouring values from running together; an empty
// value leaves just the space.
void appendKeys(juce::String& text, const Ferrox::Program& program, std::initializer_list<const char*> keys)
{
    for (const auto* key : keys)
        text << " " << metadataText(program, key);
}

// Selects which metadata collect() adds; the walk over banks and programs is the same for both
// kinds.
enum class CandidateKind
{
    preset,
    trace
};

void appendPresetMetadata(juce::String& text, const Ferrox::Program& program, ProgramViewsProcessor& processor)
{
    // Without a profile reference the preset carries its descriptive keys itself. With one, they
    // are read from the pack preset it refers to, found by pack name and preset name.
    if (metadataText(program, Ferrox::MetadataKeys::profileReference).isEmpty())
    {
        appendKeys(text, program,
                   { Ferrox::MetadataKeys::traceName, Ferrox::MetadataKeys::traceType,
                     Ferrox::MetadataKeys::traceUserName, Ferrox::MetadataKeys::traceInstrumentType,
                     Ferrox::MetadataKeys::traceAmplifier, Ferrox::MetadataKeys::traceCabinet,
                     Ferrox::MetadataKeys::traceMicrophone, Ferrox::MetadataKeys::traceStomp,
                     Ferrox::MetadataKeys::traceGainType, Ferrox::MetadataKeys::traceNotes });
        return;
    }

    const auto packName = metadataText(program, Ferrox::MetadataKeys::profilePack);
    const auto presetName = metadataText(program, Ferrox::MetadataKeys::profileName);
    // Added before the pack is looked up, so the preset can still be found by these two names when
    // the pack or its preset is gone.
    text << " " << packName << " " << presetName;
    const auto* bank = processor.findPackBank(packName);
    if (bank == nullptr)
        return;
    const int index = bank->indexOfProgram(Ferrox::String(presetName));
    if (index < 0)
        return;
    const auto& packPreset = *bank->getProgram(index);
    appendKeys(text, packPreset,
               { Ferrox::MetadataKeys::traceAmplifier, Ferrox::MetadataKeys::traceCabinet,
                 Ferrox::MetadataKeys::traceMicrophone, Ferrox::MetadataKeys::traceGuitar,
                 Ferrox::MetadataKeys::tracePickup, Ferrox::MetadataKeys::traceNotes });
    // The instrument type decides for all three keys: when the pack preset lacks it, gain type and
    // pedals are left out as well.
    if (packPreset.hasMetadata(Ferrox::String(Ferrox::MetadataKeys::traceInstrumentType)))
        appendKeys(text, packPreset,
                   { Ferrox::MetadataKeys::traceInstrumentType, Ferrox::MetadataKeys::traceGainType,
                     Ferrox::MetadataKeys::tracePedals });
}

// Makes one entry per program. Bank "Live" with program "Clean Lead" gives the search text "live
// clean lead", followed by the metadata if asked for. The strings are copied into the entries, so
// the result stays usable after the caller has stopped reading the banks.
std::vector<SearchIndexEntry> collect(ProgramViewsProcessor& processor, const Ferrox::ProgramBankAggregator& banks,
                                      bool withMetadata, CandidateKind kind)
{
    std::vector<SearchIndexEntry> entries;
    for (int b = 0; b < banks.getNumProgramBanks(); ++b)
    {
        const auto& bank = *banks.getProgramBank(b);
        const auto bankName = bank.getName().toJuceString();
        // Skips the whole bank with all its programs, whatever they are called.
        if (bankName == placeholderName)
            continue;
        for (int p = 0; p < bank.getNumPrograms(); ++p)
        {
            const auto& program = *bank.getProgram(p);
            const auto programName = program.getName().toJuceString();
            if (programName == placeholderName)
                continue;
            juce::String text = bankName + " " + programName;
            if (withMetadata)
            {
                if (kind == CandidateKind::trace)
                    appendKeys(text, program,
                               { Ferrox::MetadataKeys::traceUserName, Ferrox::MetadataKeys::traceType,
                                 Ferrox::MetadataKeys::traceInstrumentType, Ferrox::MetadataKeys::traceAmplifier,
                                 Ferrox::MetadataKeys::traceCabinet, Ferrox::MetadataKeys::traceMicrophone,
                                 Ferrox::MetadataKeys::traceStomp, Ferrox::MetadataKeys::traceGainType,
                                 Ferrox::MetadataKeys::traceNotes });
                else
                    appendPresetMetadata(text, program, processor);
            }
            // Only the search text is lower-cased. The two names keep their case because they are
            // shown in the rows and used to find the program again.
            entries.emplace_back(bankName, programName, text.toLowerCase());
        }
    }
    return entries;
}

/** Group rows with their item rows from filtered lines; `itemAction` makes an item's action, `skipEmptyItems`
    drops the pack's own entry (its line has no name). */
template <typename GroupAction, typename ItemAction>
std::vector<GlobalSearchResultRow> buildRows(const std::vector<SearchMatch>& lines, const juce::String& tag,
                                             bool skipEmptyItems, GroupAction groupAction, ItemAction itemAction)
{
    // Relies on the order of the lines: a group line comes first and the item lines after it
    // belong to it, up to the next group line.
    std::vector<GlobalSearchResultRow> rows;
    for (const auto& line : lines)
    {
        if (line.isGroup)
        {
            // The text goes into the title of a group row, with the section's tag beside it. Child
            // rows below leave the title empty and put "group item" in the second field instead.
            rows.push_back({ line.text, tag, groupAction(line.text), true, line.score, {} });
            continue;
        }
        // An item line ahead of any group line has no row to hang on and is dropped.
        if (rows.empty() || (skipEmptyItems && line.text.isEmpty()))
            continue;
        // The reference is used up within this pass; a later push to `rows` may move the groups
        // and would leave it dangling.
        auto& group = rows.back();
        group.children.push_back(
            { {}, group.title + " " + line.text, itemAction(group.title, line.text), false, line.score, {} });
    }
    return rows;
}

/** The index of a bank and of a program in it, both compared ignoring case; -1s when either is gone. */
std::pair<int, int> findProgram(const Ferrox::ProgramBankAggregator& banks, const juce::String& bankName,
                                const juce::String& programName)
{
    const int bankIndex = banks.indexOfProgramBank(Ferrox::String(bankName));
    if (bankIndex < 0)
        return { -1, -1 };
    const int programIndex = banks.getProgramBank(bankIndex)->indexOfProgram(Ferrox::String(programName));
    // A missing program resets the bank index too: bank 2 without the program gives { -1, -1 },
    // not { 2, -1 }. Callers can therefore test the program index alone.
    return { programIndex < 0 ? -1 : bankIndex, programIndex };
}

void loadUserPreset(ProgramViewsProcessor& processor, LocalSearchNavigation& editor, const juce::String& folder,
                    const juce::String& preset)
{
    // The lambda limits the read scope to the lookup, so it has ended when loadBankProgram() runs.
    // The indices are fetched right before use because they can shift when banks change.
    const auto [bankIndex, programIndex] = [&]
    {
        auto& application = processor.getAudioApplication();
        const Ferrox::juce_ext::ProgramReadScope reader(application);
        return findProgram(application.getProgramBankAggregator(reader), folder, preset);
    }();
    // The preset was removed or renamed after the search, so the current program stays.
    if (programIndex < 0)
        return;
    processor.loadBankProgram(bankIndex, programIndex);
    // Comes after the load, so that the editor shows the new program.
    editor.updateForCurrentProgram();
}
} // namespace

std::vector<SearchIndexEntry> collectPresetSearchCandidates(ProgramViewsProcessor& processor,
                                                            const Ferrox::ProgramBankAggregator& banks, bool withMetadata)
{
    return collect(processor, banks, withMetadata, CandidateKind::preset);
}

std::vector<SearchIndexEntry> collectTraceSearchCandidates(ProgramViewsProcessor& processor,
                                                           const Ferrox::ProgramBankAggregator& banks, bool withMetadata)
{
    return collect(processor, banks, withMetadata, CandidateKind::trace);
}

std::vector<GlobalSearchResultRow> getArtistPackSearchResults(const juce::String& query,
                                                              ProgramViewsProcessor& processor,
                                                              LocalSearchNavigation& editor,
                                                              const SearchScorerFactory& scorerFactory)
{
    // The processor hands over pack entries ready for filtering, so this section needs no
    // collect() pass.
    const auto lines = filterSearchRows(processor.copyPackSearchEntries(), query, scorerFactory);
    return buildRows(
        lines, "(Artist Expansions)", true,
        [&processor, &editor](const juce::String& pack) -> std::function<void()>
        {
            // The action outlives this function. The pack name is therefore captured by value,
            // while the processor and the editor are held by reference and must still exist when
            // the row is chosen.
            return [&processor, &editor, pack]
            {
                // The pack may have gone since the search; then the row does nothing.
                if (processor.findPackBank(pack) == nullptr)
                    return;
                // Without a preset list browser there is nowhere to show the pack, and the click
                // is ignored.
                if (auto* browser = editor.getPresetListBrowser())
                    browser->showPackBrowserForPack(pack.toStdString(), processor.getPackPresets(pack));
            };
        },
        [&processor, &editor](const juce::String& pack, const juce::String& preset) -> std::function<void()>
        {
            return [&processor, &editor, pack, preset]
            {
                processor.loadPackPreset(pack, preset, 0, 1);
                editor.updateForCurrentProgram();
            };
        });
}

std::vector<GlobalSearchResultRow> getUserPresetsSearchResults(const juce::String& query,
                                                               ProgramViewsProcessor& processor,
                                                               LocalSearchNavigation& editor,
                                                               const SearchScorerFactory& scorerFactory)
{
    // The read scope covers gathering the candidates only. Scoring runs afterwards on the copied
    // strings, so it does not prolong the read.
    const auto candidates = [&]
    {
        auto& application = processor.getAudioApplication();
        const Ferrox::juce_ext::ProgramReadScope reader(application);
        return collectPresetSearchCandidates(processor, application.getProgramBankAggregator(reader), true);
    }();
    const auto lines = filterSearchRows(candidates, query, scorerFactory);
    return buildRows(
        lines, "(My Presets)", false,
        [&editor](const juce::String&) -> std::function<void()>
        { return [&editor] { editor.showUserPresetBrowser(true, true); }; },
        [&processor, &editor](const juce::String& folder, const juce::String& preset) -> std::function<void()>
        {
            return [&processor, &editor, folder, preset]
            {
                // Both answers are taken inside one read scope and kept as plain flags, so that
                // the scope has closed before anything is loaded or asked.
                bool found = false;
                bool unsaved = false;
                {
                    auto& application = processor.getAudioApplication();
                    const Ferrox::juce_ext::ProgramReadScope reader(application);
                    found = findProgram(application.getProgramBankAggregator(reader), folder, preset).second >= 0;
                    const auto* current = application.findCurrentProgram(reader);
                    // Having no current program counts as nothing to lose, so no question is
                    // asked.
                    unsaved = current != nullptr && current->isUnsaved();
                }
                // Checked before the question, so that the user is not asked to discard changes
                // for a preset that no longer exists.
                if (!found)
                    return;
                if (!unsaved)
                {
                    // Finds the preset by name once more, since the lookup above kept only whether
                    // it exists.
                    loadUserPreset(processor, editor, folder, preset);
                    return;
                }
                auto* parent = editor.getAlertParent();
                // With no parent for the alert the question cannot be put, and the unsaved preset
                // is kept.
                if (parent == nullptr)
                    return;
                // The editor may close while the question is open: then the answer does nothing.
                juce::Component::SafePointer<juce::Component> safeParent(parent);
                (void)showConfirmAlert(juce::MessageBoxIconType::WarningIcon, "Warning",
                                       "The current My Preset is not saved and will be discarded, do you wish to "
                                       "continue?",
                                       "OK", "Cancel", parent,
                                       juce::ModalCallbackFunction::create(
                                           [safeParent, &processor, &editor, folder, preset](int result)
                                           {
                                               // Any result other than 1 keeps the current preset.
                                               // Because the answer can come much later,
                                               // loadUserPreset() searches for the names again and
                                               // does nothing if the preset has vanished meanwhile.
                                               if (result == 1 && safeParent != nullptr)
                                                   loadUserPreset(processor, editor, folder, preset);
                                           }),
                                       nullptr);
            };
        });
}

std::vector<GlobalSearchResultRow> getUserTracesSearchResults(const juce::String& query,
                                                              ProgramViewsProcessor& processor,
                                                              LocalSearchNavigation& editor,
                                                              const SearchScorerFactory& scorerFactory)
{
    auto& banks = processor.getTraceBanks();
    // The candidates are a temporary that lives until filterSearchRows() returns; `lines` is what
    // the rows are built from.
    const auto lines = filterSearchRows(collectTraceSearchCandidates(processor, banks, true), query, scorerFactory);
    return buildRows(
        lines, "(My Traces)", false,
        [&editor](const juce::String&) -> std::function<void()>
        { return [&editor] { editor.showTraceBrowser(true, 0, true); }; },
        [&processor, &editor](const juce::String& folder, const juce::String& trace) -> std::function<void()>
        {
            return [&processor, &editor, folder, trace]
            {
                // The banks are fetched again and searched by name, as they may differ from those
                // the search saw.
                auto& traceBanks = processor.getTraceBanks();
                const auto [bankIndex, programIndex] = findProgram(traceBanks, folder, trace);
                if (programIndex < 0)
                    return;
                const auto& program = *traceBanks.getProgramBank(bankIndex)->getProgram(programIndex);
                // Only the exact text "Stomp" gives 1; every other type, a missing one included,
                // gives 4.
                const int kind = metadataText(program, Ferrox::MetadataKeys::traceType) == "Stomp" ? 1 : 4;
                editor.loadProgramWithConfirmation(folder, trace, kind);
            };
        });
}

// The one scorer factory serves all three sections, so their matches are scored in the same way.
LocalSearchProvider::LocalSearchProvider(ProgramViewsProcessor& p, LocalSearchNavigation& e,
                                         SearchScorerFactory factory)
    : processor(p)
    , editor(e)
    , scorerFactory(std::move(factory))
{
}

void LocalSearchProvider::runLocalSearch(const juce::String& query, SectionCallback callback, bool packsOnly)
{
    // Moving the callback into a local destroys it, with all it captured, when this function
    // returns. A by-value parameter may live on until the end of the caller's full expression.
    const auto report = std::move(callback);
    // Each section is searched and reported before the next search starts, so the callback sees
    // the packs first and runs within this call.
    report("Artist Expansions", getArtistPackSearchResults(query, processor, editor, scorerFactory),
           artistExpansionsWeight);
    // With `packsOnly` the other two sections are neither searched nor reported, not even as empty
    // ones.
    if (!packsOnly)
    {
        report("My Presets", getUserPresetsSearchResults(query, processor, editor, scorerFactory), myPresetsWeight);
        report("My Traces", getUserTracesSearchResults(query, processor, editor, scorerFactory), myTracesWeight);
    }
}
