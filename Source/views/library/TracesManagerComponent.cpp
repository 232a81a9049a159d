/*
 * Fills and serves a tree of trace folders: its rows, favourite marks, menus, metadata editing and
 * uploads. The base component owns the tree and calls the overrides here, while initialise()
 * supplies the processor, which holds the trace manager, tracer and uploader, and the editor used
 * for navigation. Menu results arrive in handleExtraMenuResult and go on to editing, batch editing
 * or uploading. Those steps may wait for a dialog, so edits carry names across the wait and look
 * the indices up again, whereas uploads carry copies of the programs.
 */
#include "views/library/TracesManagerComponent.h"

#include "content/NeuralTraceManager.h"
#include "editor/BrevantFonts.h"
#include "editor/BrevantLookAndFeel.h"
#include "editor/InterfaceConstants.h"
#include "editor/LibraryNavigation.h"
#include "framework/MetadataKeys.h"
#include "framework/ProgramBank.h"
#include "online/BrevantMarivoProgram.h"
#include "views/library/UserPresetRows.h"
#include "views/programs/ProgramManagerDialog.h"

#include <utility>

namespace
{
// ProgramManager notify modes: 1 posts a content reload.
constexpr int notifyReloaded = 1;

juce::String tr(const juce::String& text)
{
    return juce::translate(text);
}

// Exact match on the name, used for folder names and trace names alike.
bool isDefault(const Ferrox::String& name)
{
    return name == Ferrox::String("Default");
}

juce::String traceType(const Ferrox::Program& program)
{
    return UserPresetRows::metadataText(program, Ferrox::MetadataKeys::traceType);
}

/** The columns that show a trace's metadata as it is stored, in the order they are set. */
constexpr std::pair<int, const char*> metadataColumns[] = {
    { TracesManagerComponent::traceTypeColumn, Ferrox::MetadataKeys::traceType },
    { TracesManagerComponent::instrumentColumn, Ferrox::MetadataKeys::traceInstrumentType },
    { TracesManagerComponent::amplifierColumn, Ferrox::MetadataKeys::traceAmplifier },
    { TracesManagerComponent::cabinetColumn, Ferrox::MetadataKeys::traceCabinet },
    { TracesManagerComponent::microphoneColumn, Ferrox::MetadataKeys::traceMicrophone },
    { TracesManagerComponent::stompColumn, Ferrox::MetadataKeys::traceStomp },
    { TracesManagerComponent::gainTypeColumn, Ferrox::MetadataKeys::traceGainType },
    { TracesManagerComponent::notesColumn, Ferrox::MetadataKeys::traceNotes }
};

// The copies are shared pointers, so the upload callbacks can capture a whole list by value
// without duplicating the programs in it.
LibraryUploader::ProgramPtr uploadCopy(const Ferrox::Program& trace)
{
    auto copy = std::make_shared<Ferrox::BrevantMarivoProgram>(trace);
    // The favourite mark is the user's own; the stored trace keeps it.
    copy->getProgram().setFavourited(false);
    return copy;
}
} // namespace

// Sets options of the base class and nothing else; the tree, processor and editor come with
// initialise().
TracesManagerComponent::TracesManagerComponent(const juce::String& componentName)
{
    setName(componentName);
    setRevertEnabled(false);
    setCopyPasteSettingsEnabled(false);
    setSaveWhenDefaultAllowed(false);
    setSaveUnmodifiedAllowed(true);
    setNewProgramFromScratch(true);
    setDisplayKindName("Merged Trace");
}

TracesManagerComponent::~TracesManagerComponent() = default;

// Both pointers are kept without ownership, so the processor and the editor must outlive their use
// here. A null editor is allowed: the methods that navigate test for it.
void TracesManagerComponent::initialise(LibraryProcessor& owner, LibraryNavigation* editorNavigation)
{
    processor = &owner;
    editor = editorNavigation;
    // May be null, which uploadToPelivo takes to mean that the staff question is not offered.
    userSearch = owner.getUploader().makeStaffUploadPicker();
    auto& traces = owner.getTraceManager();
    initialiseTree(&traces, &traces.getAggregator(), owner.getTracerTracesFolder(), owner.getTraceFileExtension(),
                   "Trace", {});
    // Set after the tree is built, so a list change reported during the build repaints this view
    // but does not make the other browsers rebuild.
    ready = true;
    repaint();
}

const LibraryBrowserTable& TracesManagerComponent::getColumns()
{
    // Built at the first call and shared by all later ones. The titles and the id list run in
    // parallel, eleven each, so a new column needs an entry at the same position in both.
    static const LibraryBrowserTable columns { LibraryBrowserTable::Layout {
        { "Favourite", "Name", "User", "Trace Type", "Instrument", "Amplifier", "Cabinet", "Microphone", "Stomp",
          "Gain Type", "Notes" },
        favouriteColumn,
        nameColumn,
        { favouriteColumn, nameColumn, userColumn, traceTypeColumn, instrumentColumn, amplifierColumn, cabinetColumn,
          microphoneColumn, stompColumn, gainTypeColumn, notesColumn },
        [](int) { return 1.0; } } };
    return columns;
}

//==============================================================================
const Ferrox::Program* TracesManagerComponent::findTrace(const juce::String& folderName, const juce::String& traceName,
                                                         int& folderIndex, int& traceIndex)
{
    // The indices found hold only as long as the banks do not change, so callers look a trace up
    // right before using them.
    return LibraryBrowserTable::findProgram(getBankList(), folderName, traceName, folderIndex, traceIndex);
}

bool TracesManagerComponent::isMerged(int folderIndex, int traceIndex) const
{
    const auto* trace = getProgram(folderIndex, traceIndex);
    // A trace that no longer exists counts as not merged.
    return trace != nullptr && NeuralTraceManager::isMergedTraceType(traceType(*trace));
}

void TracesManagerComponent::setFavourite(int, juce::String folderName, juce::String traceName, bool favourite,
                                          bool notify)
{
    // The posted reload rebuilds the trace and favourites browsers' rows; the tree itself stays.
    const bool stored = favouriteMarks.store(getProgramManager(), folderName, traceName, favourite, notifyReloaded,
                                             [this](const juce::String& message) { showErrorBox(message); });
    // A failed write sends no change message, so listeners do not react to a mark that was never
    // stored.
    if (stored && notify)
        sendActionMessage(InterfaceConstants::FavouritePresetsChangedActionMessage);
}

bool TracesManagerComponent::isFavourite(int, juce::String folderName, juce::String traceName)
{
    return favouriteMarks.isFavourite(folderName, traceName);
}

bool TracesManagerComponent::canChangeFavourite(int, juce::String folderName, juce::String traceName)
{
    return favouriteMarks.canChange(folderName, traceName);
}

void TracesManagerComponent::fillRows(int folderIndex, juce::XmlElement& rows)
{
    auto* banks = getBankList();
    if (banks == nullptr || folderIndex < 0 || folderIndex >= banks->getNumProgramBanks())
        return;
    const auto* bank = banks->getProgramBank(folderIndex);
    // The "Default" folder gets no rows at all; in other folders just the trace of that name is
    // left out.
    if (bank == nullptr || isDefault(bank->getName()))
        return;
    for (int i = 0; i < bank->getNumPrograms(); ++i)
    {
        const auto* trace = bank->getProgram(i);
        // Skipped traces make row positions differ from trace indices: a bank of Default, A, B
        // yields two rows, with A in row 0 although its index is 1.
        if (trace == nullptr || isDefault(trace->getName()))
            continue;
        const auto text = [trace](const char* key) { return UserPresetRows::metadataText(*trace, key); };
        const auto& columns = getColumns();
        auto* row = rows.createNewChildElement("item");
        // Stored as 1 or 0, unlike the text of the metadata columns.
        row->setAttribute(columns.getAttributeName(favouriteColumn), trace->isFavourited() ? 1 : 0);
        // Drops a quotation mark at either end of the name, for the row alone; the program keeps
        // its stored name.
        row->setAttribute(columns.getAttributeName(nameColumn), trace->getName().toJuceString().unquoted());
        // The placeholder lives in the row only. Because of it the user column is set here and not
        // through metadataColumns, whose values are copied unchanged.
        const auto userName = text(Ferrox::MetadataKeys::traceUserName);
        row->setAttribute(columns.getAttributeName(userColumn),
                          userName.isEmpty() ? juce::String("Unknown Username") : userName);
        // Each id in metadataColumns must also be in getColumns(), which supplies the attribute
        // name the value is stored under.
        for (const auto& [id, key] : metadataColumns)
            row->setAttribute(columns.getAttributeName(id), text(key));
    }
}

//==============================================================================
void TracesManagerComponent::loadProgram(int folderIndex, int traceIndex)
{
    auto* banks = getBankList();
    const auto* bank = banks != nullptr ? banks->getProgramBank(folderIndex) : nullptr;
    const auto* trace = bank != nullptr ? bank->getProgram(traceIndex) : nullptr;
    // Covers a missing list, folder or trace in one test, since each lookup above yields null when
    // the one before it did.
    if (trace == nullptr || editor == nullptr)
        return;
    // Only the name and type are read: the parameter worker writes the current trace's values.
    const int kind = traceType(*trace) == "Stomp" ? 1 : 4;
    // The trace is handed over by folder and trace name, not by index. The last argument is 1 for
    // the stored type "Stomp" and 4 for everything else, including a trace without a type.
    editor->loadProgramWithConfirmation(bank->getName().toJuceString(), trace->getName().toJuceString(), kind);
}

void TracesManagerComponent::openFullBrowser()
{
    if (editor == nullptr)
        return;
    editor->showTraceBrowser(true, 0, true);
    editor->hideLibraryTabs();
}

void TracesManagerComponent::programListChanged()
{
    // Repaints even before the view is ready, because the hint in paint() depends on whether the
    // tree is empty.
    repaint();
    if (!ready || editor == nullptr)
        return;
    // The trace and favourites browsers hold rows of their own, which would go stale after a
    // change to the list here.
    editor->rebuildTraceBrowserRows();
    editor->rebuildFavouritesBrowserRows();
}

Ferrox::Program TracesManagerComponent::createNewProgram()
{
    // Before initialise() there is no processor to build a merged trace from, so the base class
    // supplies the program.
    if (processor == nullptr)
        return ProgramManagerComponent::createNewProgram();
    return processor->buildMergedTraceProgram();
}

bool TracesManagerComponent::mustSaveAsNew(int folderIndex, int traceIndex)
{
    // Saving over a trace in place is left to merged traces. Any other type, and an index pair
    // without a trace, has to be saved under a new name.
    return !isMerged(folderIndex, traceIndex);
}

//==============================================================================
void TracesManagerComponent::addFolderMenuItems(juce::PopupMenu& menu, int folderIndex)
{
    // "Default" is every folder's template, never a trace of its own: batch edits and uploads leave it out.
    const auto* bank = getBankList() != nullptr ? getBankList()->getProgramBank(folderIndex) : nullptr;
    int traces = 0;
    for (int i = 0; bank != nullptr && i < bank->getNumPrograms(); ++i)
        if (const auto* trace = bank->getProgram(i); trace != nullptr && !isDefault(trace->getName()))
            ++traces;
    // A folder holding Default and one trace counts 1, so both items are shown disabled; a second
    // trace enables them. A single trace can still be uploaded from its own menu.
    const bool several = traces > 1;
    menu.addItem(batchEditId, tr("Batch Edit Metadata"), several);
    menu.addItem(uploadId, tr("Upload to Discover"), several);
}

void TracesManagerComponent::addProgramMenuItems(juce::PopupMenu& menu, bool, int folderIndex, int traceIndex)
{
    // The current program is counted on top of the selected rows, in step with batchEditMetadata,
    // which collects both. One selected row plus a current program makes 2, and the menu then
    // shrinks to the batch edit.
    int selected = getNumSelectedRows();
    if (getSelectedProgramIndex() >= 0)
        ++selected;
    if (selected > 1)
    {
        menu.addItem(batchEditId, tr("Batch Edit Metadata"));
        return;
    }
    menu.addItem(editTraceId, isMerged(folderIndex, traceIndex) ? tr("Edit Metadata") : tr("Edit ") + getKindName());
    menu.addItem(uploadId, tr("Upload to Discover"));
}

void TracesManagerComponent::handleExtraMenuResult(int itemId, int folderIndex, int traceIndex)
{
    // Folder and trace menus share the upload and batch ids. The upload tells them apart by a
    // trace index of -1; the batch edit ignores both indices and reads the tree's selection.
    switch (itemId)
    {
        case editTraceId:
            editTrace(folderIndex, traceIndex);
            break;
        case uploadId:
            uploadToPelivo(folderIndex, traceIndex);
            break;
        case batchEditId:
            batchEditMetadata();
            break;
        default:
            break;
    }
}

//==============================================================================
void TracesManagerComponent::confirmDiscardingPendingTrace(std::function<void()> then)
{
    // Without a processor the continuation is dropped, which is why the callbacks passed in use
    // the processor without testing it.
    if (processor == nullptr)
        return;
    if (!processor->getTracer().hasPendingTrace())
    {
        // With nothing pending the continuation runs at once, inside this call; otherwise it waits
        // for the answer. Callers must therefore be correct in both cases and do nothing after
        // this call that relies on the outcome.
        then();
        return;
    }
    askOkCancel(tr("Warning"),
                tr("The Tracer contains an unsaved Trace that will be discarded. Do you wish to continue?"),
                std::move(then));
}

void TracesManagerComponent::editTrace(int folderIndex, int traceIndex)
{
    auto* banks = getBankList();
    const auto* bank = banks != nullptr ? banks->getProgramBank(folderIndex) : nullptr;
    const auto* trace = bank != nullptr ? bank->getProgram(traceIndex) : nullptr;
    if (trace == nullptr)
        return;
    // The question is asynchronous: the trace is found again by name once it is answered.
    const auto folderName = bank->getName().toJuceString();
    const auto traceName = trace->getName().toJuceString();
    confirmDiscardingPendingTrace(
        [this, folderName, traceName]
        {
            // Fresh indices: those the menu supplied may point to another trace by now.
            int f = -1, t = -1;
            if (findTrace(folderName, traceName, f, t) == nullptr)
            {
                // A trace removed or renamed while the question was open ends the edit here,
                // before the tracer is touched.
                juce::Logger::writeToLog("My Traces: '" + traceName + "' is gone; not edited");
                return;
            }
            // Read before the tracer loads the trace, while the indices are known to be good. The
            // result picks the first argument of openTracer: 2 for a merged trace, 1 for any
            // other.
            const bool merged = isMerged(f, t);
            processor->getTracer().loadTraceForEditing(f, t);
            if (editor != nullptr)
                editor->openTracer(merged ? 2 : 1, { { f, t } });
        });
}

void TracesManagerComponent::batchEditMetadata()
{
    auto* banks = getBankList();
    auto* tree = getTree();
    if (banks == nullptr || tree == nullptr)
        return;

    // Taken by name now, resolved again after the question, so a rebuild in between cannot shift them.
    std::vector<std::pair<juce::String, juce::String>> named;
    // Adds each trace of a folder except Default, so selecting a folder of Default, A and B
    // contributes A and B.
    const auto addFolder = [&](int folderIndex)
    {
        if (const auto* bank = banks->getProgramBank(folderIndex))
            for (int i = 0; i < bank->getNumPrograms(); ++i)
                if (const auto* trace = bank->getProgram(i); trace != nullptr && !isDefault(trace->getName()))
                    named.emplace_back(bank->getName().toJuceString(), trace->getName().toJuceString());
    };
    // The root is skipped because it stands for neither a folder nor a trace; rows of another item
    // type fail the cast and are passed over.
    for (int i = 0; i < getNumSelectedRows(); ++i)
        if (auto* item = dynamic_cast<ProgramManagerTreeViewItem*>(getSelectedRow(i));
            item != nullptr && !item->isRoot())
        {
            // A program index of -1 marks a folder row, which is expanded into its traces; any
            // other row adds its own trace.
            if (item->getProgramIndex() == -1)
                addFolder(item->getBankIndex());
            else if (const auto* trace = getProgram(item->getBankIndex(), item->getProgramIndex()))
                named.emplace_back(getBankName(item->getBankIndex()), trace->getName().toJuceString());
        }
    // The current program is kept apart from the selected rows and is added last. With folder A, B
    // selected and C current, the list is A, B, C.
    if (const auto* trace = getProgram(getSelectedProgramBankIndex(), getSelectedProgramIndex()))
        named.emplace_back(getBankName(getSelectedProgramBankIndex()), trace->getName().toJuceString());

    confirmDiscardingPendingTrace(
        [this, named]
        {
            std::vector<LibraryNavigation::TraceRef> traces;
            // Names that no longer resolve are left out and the rest keep their order, so one
            // deleted trace does not stop the batch.
            for (const auto& [folderName, traceName] : named)
            {
                int f = -1, t = -1;
                if (findTrace(folderName, traceName, f, t) != nullptr)
                    traces.emplace_back(f, t);
            }
            if (editor != nullptr)
                editor->openTracer(3, traces);
        });
}

void TracesManagerComponent::uploadToPelivo(int folderIndex, int traceIndex)
{
    auto* banks = getBankList();
    const auto* bank = banks != nullptr ? banks->getProgramBank(folderIndex) : nullptr;
    if (bank == nullptr || processor == nullptr)
        return;

    // The copies are made now: what the user confirms is what was there when they asked.
    juce::String name;
    std::vector<LibraryUploader::ProgramPtr> programs;
    // An index of -1 means the whole folder: the folder gives the name shown in the question and
    // each trace but Default is copied. Otherwise the list holds exactly one copy.
    if (traceIndex == -1)
    {
        name = bank->getName().toJuceString();
        for (int i = 0; i < bank->getNumPrograms(); ++i)
            if (const auto* trace = bank->getProgram(i); trace != nullptr && !isDefault(trace->getName()))
                programs.push_back(uploadCopy(*trace));
    }
    else
    {
        const auto* trace = bank->getProgram(traceIndex);
        if (trace == nullptr)
            return;
        name = trace->getName().toJuceString();
        programs.push_back(uploadCopy(*trace));
    }

    const bool folder = traceIndex == -1;
    // Staff may upload a single trace in another user's name or hidden; everyone else confirms the upload.
    if (folder || userSearch == nullptr)
    {
        confirmUpload(name, std::move(programs), folder);
        return;
    }
    // The account check answers through a callback that may come after this view is gone, so the
    // callback tests the pointer before it uses any member.
    juce::Component::SafePointer<TracesManagerComponent> self(this);
    // The editor is known here only as a navigation interface, so it is cast to a component to act
    // as parent. A null editor or a failed cast gives null, and this view takes its place for the
    // check.
    auto* parent = dynamic_cast<juce::Component*>(editor);
    processor->getUploader().checkStaffAccount(parent != nullptr ? parent : this,
                                               [self, name, programs](bool staff)
                                               {
                                                   if (self == nullptr)
                                                       return;
                                                   // front() is valid because folders were sent to
                                                   // confirmUpload above and a single trace puts one
                                                   // copy in the list.
                                                   if (staff)
                                                       self->askStaffUpload(programs.front());
                                                   else
                                                       self->confirmUpload(name, programs, false);
                                               });
}

void TracesManagerComponent::confirmUpload(const juce::String& name, std::vector<LibraryUploader::ProgramPtr> programs,
                                           bool folder)
{
    askOkCancel(tr("Upload"), tr("Are you sure you want to upload '") + name + tr("' to Discover?"),
                [this, name, programs, folder]
                {
                    auto* parent = dynamic_cast<juce::Component*>(editor);
                    // The flag picks the uploader call, so false must come with one program in the
                    // list. A single upload made here is not hidden and names no other user, hence
                    // false and nullopt.
                    if (folder)
                        processor->getUploader().uploadFolder(name, programs, parent);
                    else
                        processor->getUploader().uploadProgram(programs.front(), parent, false, std::nullopt);
                });
}

// Needs the user picker to exist; uploadToPelivo ensures that by taking the plain confirmation
// when it is null.
void TracesManagerComponent::askStaffUpload(LibraryUploader::ProgramPtr program)
{
    auto box = std::make_unique<ProgramManagerDialog>(tr("Impersonate and/or hide trace"), juce::String());
    userSearch->setHideTraceVisible(true);
    // The picker is passed by reference and stays a member, so the result callback can still read
    // it.
    box->addCustomComponent(*userSearch);
    // Return belongs to the user search; only a click uploads.
    box->addButton(tr("Upload"), 1, juce::KeyPress());
    box->addButton(tr("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    showDialog(std::move(box),
               [this, program](int result)
               {
                   // 1 is the Upload button's result; Cancel and Escape give 0 and upload nothing.
                   if (result != 1)
                       return;
                   // The hide option and the user are read when the dialog is answered, so they
                   // are the choices in force at the click.
                   processor->getUploader().uploadProgram(program, dynamic_cast<juce::Component*>(editor),
                                                          userSearch->isHideTraceSelected(),
                                                          userSearch->getSelectedUserId());
               });
}

//==============================================================================
void TracesManagerComponent::paint(juce::Graphics& g)
{
    // The base paints first so that the hint lands on top of its background.
    ProgramManagerComponent::paint(g);
    auto* tree = getTree();
    // The hint needs an initialised view whose tree has no root or a root without children. One
    // folder is enough to suppress it, even if that folder has no traces.
    if (!ready || tree == nullptr || (tree->getRootItem() != nullptr && tree->getRootItem()->getNumSubItems() > 0))
        return;
    auto& laf = BrevantLookAndFeel::getInstance();
    g.setColour(laf.getTextColour(true));
    // The text scales with the view: at a height of 600 it is 24 high.
    g.setFont(juce::Font(juce::FontOptions(getInterRegularTypeface()).withHeight((float)getHeight() * 0.04f)));
    g.drawFittedText(tr("Add Traces here using the\nTracer or Discover..."), getLocalBounds(),
                     juce::Justification::centred, 2, 1.0f);
}
