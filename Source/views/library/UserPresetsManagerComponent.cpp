/*
 * Connects the generic program manager panel to the user's preset banks, the library processor and
 * the editor's browsers. Rows are built by fillRows(), and loads go through loadProgram(), which
 * may ask first, and then loadNow(). List and state changes are passed on to the editor, which may
 * be null. Menu entries are added by two methods, and their ids come back to
 * handleExtraMenuResult(), which runs undo or redo or builds a MIDI-learn request. Wherever an
 * action may run later than the click, presets are identified by bank and program name rather than
 * by index.
 */
#include "views/library/UserPresetsManagerComponent.h"

#include "editor/InterfaceConstants.h"
#include "editor/LibraryNavigation.h"
#include "framework/AudioApplication.h"
#include "framework/MidiBinding.h"
#include "views/library/UserPresetRows.h"

namespace
{
// ProgramManager notify modes: 1 posts a content reload.
constexpr int notifyReloaded = 1;

juce::String tr(const juce::String& text)
{
    return juce::translate(text);
}
} // namespace

UserPresetsManagerComponent::UserPresetsManagerComponent() = default;

UserPresetsManagerComponent::~UserPresetsManagerComponent() = default;

void UserPresetsManagerComponent::initialise(LibraryProcessor& owner, LibraryNavigation* editorNavigation)
{
    processor = &owner;
    editor = editorNavigation;
    initialiseTree(&owner.getUserPresetManager(), &owner.getUserPresetManager().getAggregator(),
                   owner.getUserPresetsFolder(), owner.getUserPresetFileExtension(), "Preset", {});
    // Set last: a programListChanged() that arrives while the tree is being set up returns without
    // rebuilding the browsers' rows.
    ready = true;
}

const juce::StringArray& UserPresetsManagerComponent::getTitles()
{
    static const juce::StringArray titles {
        "Favourite",  "Name",      "Preset Type", "Artist / User", "Artist / User Preset",
        "Instrument", "Amplifier", "Cabinet",     "Microphone",    "Stomp",
        "Gain Type",  "Guitar",    "Pickup",      "Notes"
    };
    return titles;
}

//==============================================================================
const Ferrox::Program* UserPresetsManagerComponent::findProgram(const juce::String& bankName, const juce::String& programName,
                                                          int& bankIndex, int& programIndex)
{
    // Each step runs only if the one before succeeded. When the bank exists but the program does
    // not, bankIndex is valid while programIndex is -1 and the result is null, so callers test the
    // returned pointer and not bankIndex.
    auto* banks = getBankList();
    bankIndex = banks != nullptr ? banks->indexOfProgramBank(Ferrox::String(bankName)) : -1;
    auto* bank = bankIndex >= 0 ? banks->getProgramBank(bankIndex) : nullptr;
    programIndex = bank != nullptr ? bank->indexOfProgram(Ferrox::String(programName)) : -1;
    return programIndex >= 0 ? bank->getProgram(programIndex) : nullptr;
}

void UserPresetsManagerComponent::setFavourite(int, juce::String bankName, juce::String programName, bool favourite,
                                               bool notify)
{
    // Only the flag is written: an edited preset's unsaved changes must not reach its file behind the user's back.
    const bool stored = favouriteMarks.store(getProgramManager(), bankName, programName, favourite, notifyReloaded,
                                             [this](const juce::String& message) { showErrorBox(message); });
    // A refused or failed write sends no message, so listeners hear only of marks that were
    // stored.
    if (stored && notify)
        sendActionMessage(InterfaceConstants::FavouritePresetsChangedActionMessage);
}

bool UserPresetsManagerComponent::isFavourite(int, juce::String bankName, juce::String programName)
{
    return favouriteMarks.isFavourite(bankName, programName);
}

bool UserPresetsManagerComponent::canChangeFavourite(int, juce::String bankName, juce::String programName)
{
    return favouriteMarks.canChange(bankName, programName);
}

void UserPresetsManagerComponent::fillRows(int bankIndex, juce::XmlElement& rows)
{
    auto* banks = getBankList();
    if (banks == nullptr || processor == nullptr || bankIndex < 0 || bankIndex >= banks->getNumProgramBanks())
        return;
    const auto* bank = banks->getProgramBank(bankIndex);
    // A bank named "Default" contributes no rows, and neither does a program of that name in
    // another bank.
    if (bank == nullptr || bank->getName() == Ferrox::String("Default"))
        return;
    for (int i = 0; i < bank->getNumPrograms(); ++i)
    {
        // Skipped programs leave no gap, so a row's position is not its program index: with
        // "Default" at index 0, the program at index 1 gives the first row added here.
        const auto* program = bank->getProgram(i);
        if (program == nullptr || program->getName() == Ferrox::String("Default"))
            continue;
        auto* row = rows.createNewChildElement("item");
        row->setAttribute("Name", program->getName().toJuceString().unquoted());
        UserPresetRows::addDescriptiveColumns(*row, *program, *processor, "ArtistUserPreset");
        row->setAttribute("Favourite", program->isFavourited() ? 1 : 0);
    }
}

//==============================================================================
void UserPresetsManagerComponent::loadProgram(int bankIndex, int programIndex)
{
    // Asks only when a current program exists and is unsaved; otherwise the load runs at once with
    // the given indices.
    const auto* current = getCurrentProgram();
    if (current != nullptr && current->isUnsaved())
    {
        // The indices stay valid only if nothing was rebuilt meanwhile: the box re-resolves them by name.
        auto* bank = getBankList()->getProgramBank(bankIndex);
        const auto* program = bank != nullptr ? bank->getProgram(programIndex) : nullptr;
        if (program == nullptr)
            return;
        // The names are taken now because the answer comes through a callback, when the program
        // pointer and both indices may no longer match the banks.
        const auto bankName = bank->getName().toJuceString();
        const auto programName = program->getName().toJuceString();
        // The kind name is part of the text being looked up, so a translation needs an entry for
        // the complete sentence.
        askOkCancel(tr("Warning"),
                    tr("Current " + getKindName() + " is not saved and will be discarded, do you wish to continue?"),
                    [this, bankName, programName]
                    {
                        int b = -1, p = -1;
                        if (findProgram(bankName, programName, b, p) == nullptr)
                        {
                            juce::Logger::writeToLog("My Presets: '" + programName + "' is gone; nothing loaded");
                            return;
                        }
                        // Uses the freshly resolved indices, not the ones passed to loadProgram(),
                        // which may point at another preset by now.
                        loadNow(b, p, true);
                    });
        return;
    }
    loadNow(bankIndex, programIndex, false);
}

void UserPresetsManagerComponent::loadNow(int bankIndex, int programIndex, bool rebuildTree)
{
    if (processor == nullptr)
        return;
    processor->loadBankProgram(bankIndex, programIndex);
    // A load confirmed in the box refreshes the whole tree; a direct load only updates the folder
    // highlight, and does nothing here when there is no tree.
    if (rebuildTree)
        refreshTree(-1, -1, -1, -1, -1);
    else if (auto* tree = getTree())
        tree->updateCurrentFolderHighlight();
    // Comes after the load, so the editor updates itself for the newly loaded program.
    programStateChanged();
}

void UserPresetsManagerComponent::openFullBrowser()
{
    if (editor == nullptr)
        return;
    editor->showUserPresetBrowser(true, true);
    editor->hideLibraryTabs();
}

void UserPresetsManagerComponent::programListChanged()
{
    // Without an editor there are no browsers to refresh. Both browsers are rebuilt, because a
    // changed preset list can affect the favourites as well.
    if (!ready || editor == nullptr)
        return;
    editor->rebuildUserPresetBrowserRows();
    editor->rebuildFavouritesBrowserRows();
}

void UserPresetsManagerComponent::programStateChanged()
{
    if (editor != nullptr)
        editor->updateForCurrentProgram();
}

//==============================================================================
void UserPresetsManagerComponent::addCurrentProgramMenuItems(juce::PopupMenu& menu, bool)
{
    if (processor == nullptr)
        return;
    // Each entry is enabled only while the history has a step in its direction; the ids are
    // handled in handleExtraMenuResult().
    auto& history = processor->getAudioApplication().undoRedoHandler;
    menu.addItem(undoId, tr("Undo"), history.canUndo());
    menu.addItem(redoId, tr("Redo"), history.canRedo());
}

void UserPresetsManagerComponent::addProgramMenuItems(juce::PopupMenu& menu, bool, int, int)
{
    // Only the part before the kind name is translated; the kind name is appended as it stands.
    menu.addItem(learnNextId, tr("MIDI Learn - Next ") + getKindName());
    menu.addItem(learnPreviousId, tr("MIDI Learn - Previous ") + getKindName());
    menu.addItem(learnThisId, tr("MIDI Learn - This ") + getKindName());
}

void UserPresetsManagerComponent::handleExtraMenuResult(int itemId, int bankIndex, int programIndex)
{
    // Undo and redo act at once and return. The three learn entries fill in the request and break
    // out of the switch, to be armed by the single call at the end. Any other id returns without
    // effect.
    if (processor == nullptr)
        return;
    auto& app = processor->getAudioApplication();
    Ferrox::MidiLearnRequest request;
    request.scope = 1;
    request.min = 0.0f;
    request.max = 1.0f;
    switch (itemId)
    {
        case undoId:
            app.undoRedoHandler.undo();
            return;
        case redoId:
            app.undoRedoHandler.redo();
            return;
        case learnPreviousId:
            request.target = presetPreviousTarget;
            break;
        case learnNextId:
            request.target = presetNextTarget;
            break;
        case learnThisId:
        {
            Ferrox::Array<Ferrox::NamedVariant> members;
            {
                // The inner block ends the reader scope before the learn is requested. The bank
                // and program pointers are used only inside it, so keep any further reads of them
                // within these braces.
                const Ferrox::juce_ext::ProgramReadScope reader(app);
                auto* bank = app.getProgramBankAggregator(reader).getProgramBank(bankIndex);
                const auto* program = bank != nullptr ? bank->getProgram(programIndex) : nullptr;
                // If the preset is gone by now, the method returns and no learn is armed.
                if (program == nullptr)
                    return;
                // The request names the preset by bank and program name, so the learned action
                // does not depend on positions in the bank list.
                members.add(Ferrox::NamedVariant(Ferrox::String("Bank"), Ferrox::Variant(bank->getName())));
                members.add(Ferrox::NamedVariant(Ferrox::String("Preset"), Ferrox::Variant(program->getName())));
            }
            request.target = presetUserSelectedTarget;
            request.data = Ferrox::Variant(members);
            break;
        }
        default:
            return;
    }
    // The application arms the learn for a request exactly as startMidiLearn() does, without a binding to replace.
    app.midiLearnRequested(request);
}
