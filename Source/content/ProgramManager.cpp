/*
 * Carries out the folder and program edits of a preset store, keeping the banks in memory in step
 * with a root folder that holds one folder per bank and one JSON file per program. An edit takes
 * the bank lock, checks its arguments, works on the disk and the banks, and posts a message that
 * tells the listeners later. Saving, renaming and moving a program write the file before the banks
 * change, so a failed write leaves the banks as they were. Methods call each other with the lock
 * held, so it has to be re-entrant.
 */
#include "content/ProgramManager.h"

#include "core/JSON.h"
#include "core/WholeFile.h"
#include "framework/ApplicationDescriptor.h"

namespace
{

juce::String toJuce(const Ferrox::String& text)
{
    return text.toJuceString();
}

juce::MemoryBlock programToBytes(const Ferrox::Program& program)
{
    Ferrox::Variant object(Ferrox::Variant::Type::object);
    program.writeToJSON(object);
    const Ferrox::String text = Ferrox::JSON::toString(object);
    // The block copies the bytes, which is needed because the text they come from ends with this
    // function.
    return juce::MemoryBlock(text.toUTF8(), (size_t)text.getNumBytes());
}

} // namespace

//==============================================================================
ProgramManager::ChangeMessage::ChangeMessage(ProgramManager& m, int selectBank, int selectProgram, int markBank,
                                             int markProgram, int openState)
    : manager(m.self)
    , values { selectBank, selectProgram, markBank, markProgram, openState }
{
}

// The manager is reached through the shared slot, not directly. A message delivered after the
// manager is gone finds null there and does nothing.
void ProgramManager::ChangeMessage::messageCallback()
{
    if (auto* m = *manager)
        m->listeners.call([this](Listener& l)
                          { l.programManagerChanged(values[0], values[1], values[2], values[3], values[4]); });
}

ProgramManager::ContentChangedMessage::ContentChangedMessage(ProgramManager& m)
    : manager(m.self)
{
}

// Uses the same slot check as ChangeMessage but carries no indexes, so listeners learn only that
// something changed.
void ProgramManager::ContentChangedMessage::messageCallback()
{
    if (auto* m = *manager)
        m->listeners.call([](Listener& l) { l.programManagerContentChanged(); });
}

//==============================================================================
ProgramManager::ProgramManager(Ferrox::juce_ext::GuardedProgramBanks& guarded, const juce::File& root,
                               const juce::String& extension, const juce::String& kind)
    : banks(guarded)
    , rootFolder(root)
    , fileExtension(extension)
    , itemKind(kind)
    , self(std::make_shared<ProgramManager*>(this))
{
}

// The slot is emptied rather than freed, since messages still waiting in the queue may look at it.
ProgramManager::~ProgramManager()
{
    *self = nullptr;
}

// These three hooks do nothing here. saveProgram() runs both prepare hooks before it writes the
// file and programSaved() once the program is in its bank; overwriteProgram() and
// storeFavouriteFlag() run only prepareProgramForStorage().
void ProgramManager::prepareNewProgram(Ferrox::Program&) {}
void ProgramManager::programSaved() {}
void ProgramManager::prepareProgramForStorage(Ferrox::Program&) {}

void ProgramManager::selectProgramBank(int index, bool)
{
    auto scope = banks.lock();
    auto& aggregator = banks.write(scope);
    if (aggregator.getCurrentProgramBankIndex() != index)
        aggregator.setCurrentProgramBankIndex(index);
}

// The lock spans the lookup and the selection, so the index cannot go stale between them. An
// unknown name leaves the selection alone.
void ProgramManager::selectProgramBank(const juce::String& name, bool force)
{
    auto scope = banks.lock();
    auto& aggregator = banks.write(scope);
    const int index = aggregator.indexOfProgramBank(Ferrox::String(name));
    if (index >= 0)
        selectProgramBank(index, force);
}

// With force, the current index is set again. revertCurrentProgram() and pasteSettings() depend on
// this to have a program selected anew after its values changed in place.
void ProgramManager::selectProgram(int index, bool force)
{
    auto scope = banks.lock();
    auto& aggregator = banks.write(scope);
    auto* bank = aggregator.getCurrentProgramBank();
    if (bank == nullptr || (!force && bank->getCurrentProgramIndex() == index))
        return;
    bank->setCurrentProgramIndex(index);
}

void ProgramManager::selectProgram(const juce::String& name, bool force)
{
    auto scope = banks.lock();
    auto& aggregator = banks.write(scope);
    auto* bank = aggregator.getCurrentProgramBank();
    if (bank == nullptr)
        return;
    const int index = bank->indexOfProgram(Ferrox::String(name));
    if (index >= 0)
        selectProgram(index, force);
}

// One clipboard shared by every manager in the process, so settings copied in one can be pasted in
// another. It holds null until the first copySettings().
ProgramManager::Clipboard& ProgramManager::getSettingsClipboard()
{
    static Clipboard holder;
    return holder;
}

//==============================================================================
juce::Result ProgramManager::checkName(const juce::String& name, const juce::String& what)
{
    // Names become folder and file names under the root, so a name must stay a single path
    // component.
    if (name.isEmpty())
        return juce::Result::fail(what + " name cannot be empty");

    // As path components these two mean the folder itself and its parent, so a bank with such a
    // name would point at or above the root.
    bool refused = name == "." || name == "..";
    // "Lead/Clean" is refused for its separator, while "Lead..." passes because only the exact
    // names "." and ".." are reserved.
    for (auto c : name)
        refused = refused || c == '/' || c == '\\' || c < 0x20 || c == 0x7f;

    if (refused)
        return juce::Result::fail(what + " name cannot contain '/', '\\' or control characters, nor be '.' or '..'");
    return juce::Result::ok();
}

juce::Result ProgramManager::deleteFolderInside(const juce::File& folder, const juce::File& root)
{
    // Bank folders are direct children of the root; anything else is never deleted recursively.
    if (folder.getParentDirectory() != root || folder == root)
        return juce::Result::fail("Folder is outside the root folder: " + folder.getFullPathName());
    // A missing folder counts as deleted, so a bank that has no folder on disk can still be
    // removed.
    if (!folder.exists())
        return juce::Result::ok();
    return folder.deleteRecursively() ? juce::Result::ok() : juce::Result::fail(folder.getFullPathName());
}

// The pointer leads into the guarded banks, so use it only while the scope is held, and not after
// a call that may remove the program. Null when there is no current bank or program.
Ferrox::Program* ProgramManager::getCurrentProgram(Ferrox::juce_ext::ProgramWriteScope& scope)
{
    auto* bank = banks.write(scope).getCurrentProgramBank();
    return bank != nullptr ? bank->getCurrentProgram() : nullptr;
}

// Returns a copy made under the lock, which the caller can keep using after the lock is released.
std::optional<Ferrox::Program> ProgramManager::copyProgram(int bankIndex, int programIndex) const
{
    auto scope = banks.lock();
    const auto* bank = banks.write(scope).getProgramBank(bankIndex);
    const auto* program = bank != nullptr ? bank->getProgram(programIndex) : nullptr;
    if (program == nullptr)
        return std::nullopt;
    return *program;
}

// Both indexes have to match, as each bank keeps a current program index of its own. With program
// 5 of bank 2 current, bank 1 and program 5 gives false.
bool ProgramManager::isCurrent(const Ferrox::ProgramBankAggregator& aggregator, int bankIndex, int programIndex)
{
    const auto* bank = aggregator.getCurrentProgramBank();
    return bank != nullptr && aggregator.getCurrentProgramBankIndex() == bankIndex &&
           bank->getCurrentProgramIndex() == programIndex;
}

// An unknown index yields the root folder itself, which deleteFolderInside() refuses to delete.
juce::File ProgramManager::getBankFolder(const Ferrox::ProgramBankAggregator& aggregator, int bankIndex) const
{
    const auto* bank = aggregator.getProgramBank(bankIndex);
    return bank != nullptr ? rootFolder.getChildFile(toJuce(bank->getName())) : rootFolder;
}

// The extension is kept without its dot: "Lead" with extension "abc" gives "Lead.abc". As the name
// decides the path, renaming a program means moving its file.
juce::File ProgramManager::programFileIn(const juce::File& folder, const juce::String& name) const
{
    return folder.getChildFile(name + "." + fileExtension);
}

// For callers that hold only a read scope; the edits in this class go to fileOf() with the
// aggregator from their write scope.
juce::File ProgramManager::getProgramFile(const Ferrox::juce_ext::ProgramReadScope& reader, int bankIndex,
                                          int programIndex) const
{
    return fileOf(banks.read(reader), bankIndex, programIndex);
}

// Falls back one level at a time: an unknown program gives the bank's folder, an unknown bank the
// root. The edits therefore check their indexes before they use the result as a file.
juce::File ProgramManager::fileOf(const Ferrox::ProgramBankAggregator& aggregator, int bankIndex,
                                  int programIndex) const
{
    const auto* bank = aggregator.getProgramBank(bankIndex);
    if (bank == nullptr)
        return rootFolder;
    const auto* program = bank->getProgram(programIndex);
    const juce::File folder = getBankFolder(aggregator, bankIndex);
    return program != nullptr ? programFileIn(folder, toJuce(program->getName())) : folder;
}

juce::Result ProgramManager::writeCopy(const Ferrox::Program& copy, const juce::File& file) const
{
    return writeProgramFile(file, programToBytes(copy), true);
}

juce::String ProgramManager::permissionsMessage(const juce::String& action, const juce::File& folder) const
{
    return "Error while " + action + " the " + itemKind + ".\nPlease check your user permissions for the folder:\n" +
           folder.getFullPathName();
}

juce::Result ProgramManager::writeProgramFile(const juce::File& file, const juce::MemoryBlock& bytes, bool replace)
{
    const auto failure = juce::Result::fail("Error writing file: " + file.getFullPathName());

    // Every write, a new file's included, goes to a temporary sibling that is renamed over the file only when
    // every byte reached it, so a crash never leaves a half-written program. Appending rewrites the old bytes.
    juce::MemoryBlock contents;
    // When appending, the old content is loaded first, so 10 old bytes and 4 new ones are written
    // as 14. A file that does not exist yet starts empty, but one that cannot be read stops the
    // write, as its content would be lost.
    if (!replace && file.existsAsFile() && !file.loadFileAsData(contents))
        return failure;
    contents.append(bytes.getData(), bytes.getSize());

    const Ferrox::File target(Ferrox::String::fromJuceString(file.getFullPathName()));
    return Ferrox::replaceFileWithData(target, contents.getData(), (std::int64_t)contents.getSize()).ok
               ? juce::Result::ok()
               : failure;
}

void ProgramManager::postChangeMessage(int mode, int selectBank, int selectProgram, int markBank, int markProgram,
                                       int openState)
{
    // Mode 1 reports changed content, mode 2 a change with -1 in all five values, mode 3 the given
    // indexes; other modes stay silent. The posted message belongs to the message queue and is
    // delivered later, so listeners do not run inside the edit that posted it.
    switch (mode)
    {
        case 1:
            (new ContentChangedMessage(*this))->post();
            break;
        case 2:
            (new ChangeMessage(*this, -1, -1, -1, -1, -1))->post();
            break;
        case 3:
            (new ChangeMessage(*this, selectBank, selectProgram, markBank, markProgram, openState))->post();
            break;
        default:
            break;
    }
}

//==============================================================================
juce::Result ProgramManager::createFolder(const juce::String& name, int mode)
{
    // Held to the end, so no other holder of the lock can add a bank of the same name between the
    // check and the insertion, or shift the index that is posted.
    auto scope = banks.lock();
    auto& aggregator = banks.write(scope);
    if (name.isEmpty())
        return juce::Result::fail("Folder name cannot be empty");
    if (auto r = checkName(name, "Folder"); r.failed())
        return r;
    // Checked before the disk is touched, so a clash leaves no folder behind.
    if (aggregator.containsProgramBank(Ferrox::String(name)))
        return juce::Result::fail("A folder named '" + name +
                                  "' already exists, please remove it and try again or choose another name.");

    if (!rootFolder.isDirectory())
        if (auto r = rootFolder.createDirectory(); r.failed())
            return r;
    if (auto r = rootFolder.getChildFile(name).createDirectory(); r.failed())
        return r;

    // The new bank takes the current bank's descriptor, or the aggregator's own when there is no
    // current bank or it has none.
    const auto* current = aggregator.getCurrentProgramBank();
    const auto* currentProgram = getCurrentProgram(scope);
    const auto* descriptor = current != nullptr && current->getApplicationDescriptor() != nullptr
                                 ? current->getApplicationDescriptor()
                                 : &aggregator.getApplicationDescriptor();
    // The bank starts with a program named "Default" built from the current program, so the sound
    // in use carries over. That program is not written to disk here.
    if (currentProgram != nullptr)
        aggregator.addOrReplaceProgramBank(
            Ferrox::ProgramBank(Ferrox::String(name), Ferrox::Program("Default", *currentProgram), *descriptor), false);
    else
        aggregator.addOrReplaceProgramBank(Ferrox::ProgramBank(Ferrox::String(name), *descriptor), false);

    // Looked up again after the insertion, because the aggregator decides where the bank goes.
    const int i = aggregator.indexOfProgramBank(Ferrox::String(name));
    postChangeMessage(mode, i, -1, i, -1, -1);
    return juce::Result::ok();
}

juce::Result ProgramManager::renameFolder(int b, const juce::String& newName)
{
    auto scope = banks.lock();
    auto& aggregator = banks.write(scope);
    auto* bank = aggregator.getProgramBank(b);
    if (bank == nullptr)
        return juce::Result::fail("Folder not found");
    // A name that differs only in case counts as unchanged. Where the file system ignores case,
    // "Lead" and "lead" are one folder, and the copy and delete below would work on the same
    // files.
    if (toJuce(bank->getName()).equalsIgnoreCase(newName))
        return juce::Result::ok();
    if (bank->isReadOnly())
        return juce::Result::fail("Bank is read-only");
    if (newName.isEmpty())
        return juce::Result::fail("Folder name cannot be empty");
    if (auto r = checkName(newName, "Folder"); r.failed())
        return r;
    if (aggregator.containsProgramBank(Ferrox::String(newName)))
        return juce::Result::fail("A folder named '" + newName +
                                  "' already exists.\nPlease remove it and try again or choose another name.");

    const juce::File oldFolder = getBankFolder(aggregator, b);
    const juce::File newFolder = rootFolder.getChildFile(newName);
    // A bank without a folder gets an empty one, so that the copy below has a source.
    if (!oldFolder.isDirectory())
        (void)oldFolder.createDirectory();
    // Copied first and deleted afterwards, so a failed copy leaves the old folder and the bank's
    // name in place.
    if (!oldFolder.copyDirectoryTo(newFolder))
        return juce::Result::fail("Error renaming folder");
    (void)deleteFolderInside(oldFolder, rootFolder);

    // Has to come before the loop: fileOf() builds each path from the bank's name, and the old
    // folder has just been deleted.
    bank->rename(Ferrox::String(newName));

    for (int j = 0; j < bank->getNumPrograms(); ++j)
    {
        const auto* program = bank->getProgram(j);
        // The "Default" program is skipped, so renaming a folder writes no file for it.
        if (program->getName() == Ferrox::String("Default"))
            continue;
        Ferrox::Program copy(*program);
        // The current program may carry edits that were not saved. Only the copy is reset, so the
        // file gets the stored values and the edits stay in memory.
        if (isCurrent(aggregator, b, j))
            copy.resetToDefaults(true);
        const juce::File file = fileOf(aggregator, b, j);
        if (writeCopy(copy, file).failed())
            return juce::Result::fail(permissionsMessage("saving", file.getParentDirectory()));
    }

    postChangeMessage(3, b, -1, b, -1, -1);
    return juce::Result::ok();
}

juce::Result ProgramManager::deleteFolder(int a)
{
    auto scope = banks.lock();
    auto& aggregator = banks.write(scope);
    const auto* bank = aggregator.getProgramBank(a);
    if (bank == nullptr)
        return juce::Result::fail("Folder not found");
    if (bank->isReadOnly())
        return juce::Result::fail("Bank is read-only");

    // The disk comes first: if the folder cannot be deleted, the bank stays in the list and the
    // user can try again.
    const juce::File folder = getBankFolder(aggregator, a);
    if (deleteFolderInside(folder, rootFolder).failed())
        return juce::Result::fail("Error deleting the folder.\nPlease check your user permissions for the folder:\n" +
                                  folder.getFullPathName());

    // The selection moves away while the old indexes still hold, so the bank being removed is no
    // longer the current one.
    if (aggregator.getCurrentProgramBankIndex() == a)
    {
        // These are indexes from before the removal: deleting bank 3 selects bank 2, and deleting
        // bank 0 selects bank 1.
        if (selectNeighbourOnDelete)
            selectProgramBank(a < 1 ? 1 : a - 1, true);
        else
            selectProgramBank(juce::String("Default"), true);
    }
    aggregator.removeProgramBank(a);

    // Read after the removal, so listeners get the index that is valid in the shortened list.
    postChangeMessage(3, aggregator.getCurrentProgramBankIndex(), -1, -1, -1, -1);
    return juce::Result::ok();
}

juce::Result ProgramManager::saveProgram(const Ferrox::Program& source, const juce::String& name, int a,
                                         bool replaceCurrent, int mode)
{
    auto scope = banks.lock();
    auto& aggregator = banks.write(scope);
    if (name.isEmpty())
        return juce::Result::fail(itemKind + " name cannot be empty");
    if (auto r = checkName(name, itemKind); r.failed())
        return r;
    auto* bank = aggregator.getProgramBank(a);
    if (bank == nullptr)
        return juce::Result::fail("Folder not found");
    // An existing program is not overwritten here; replacing one in place is the job of
    // overwriteProgram().
    if (bank->containsProgram(Ferrox::String(name)))
        return juce::Result::fail("A " + itemKind + " named '" + name + "' already exists in '" +
                                  toJuce(bank->getName()) +
                                  "'. Please remove it and try again or choose another name or folder.");

    // The new program is built and written before the banks change: the source may be the current program,
    // which replace-current removes, and a failed write must leave the banks as they were.
    Ferrox::Program program(Ferrox::String(name), source);
    // The source may be a read-only program. The flags are set anew so that the saved copy can be
    // edited, renamed and deleted.
    program.setReadOnly(false);
    program.setCopyable(true);
    program.setModified(true);
    program.setBank(bank->getName(), aggregator.getApplicationDescriptor().getVersionNumber());
    // Both hooks run before storeDefaults() and the write, so whatever they change ends up in the
    // file and in the values a later reset returns to.
    prepareNewProgram(program);
    prepareProgramForStorage(program);
    program.storeDefaults();

    const juce::File folder = getBankFolder(aggregator, a);
    (void)folder.createDirectory();
    if (writeCopy(program, programFileIn(folder, name)).failed())
        return juce::Result::fail(permissionsMessage("saving", folder));

    // Only a current program that was never saved is removed, as the new program takes its place.
    // From here on the source may be gone, so the code below uses the program built above.
    if (replaceCurrent)
        if (auto* current = aggregator.getCurrentProgramBank();
            current != nullptr && getCurrentProgram(scope) != nullptr && getCurrentProgram(scope)->isUnsaved())
            current->removeCurrentProgram();

    // Makes the target bank current. If that is a change, the program left behind is reset, so its
    // edits live on only in the new program.
    setCurrentFolder(toJuce(bank->getName()));
    // Looks up the current program again, as the two steps above may have changed it, and drops
    // its edits as well.
    if (replaceCurrent)
        if (auto* current = getCurrentProgram(scope))
            current->resetToDefaults(true);
    bank->addOrReplaceProgram(program, replaceCurrent);
    programSaved();

    // Found by name after the insertion, since the removal above may have shifted the positions in
    // this bank.
    const int i = bank->indexOfProgram(Ferrox::String(name));
    postChangeMessage(mode, a, i, a, i, -1);
    return juce::Result::ok();
}

juce::Result ProgramManager::saveCurrentProgramAs(const juce::String& name, int a, bool replaceCurrent, int mode)
{
    // One scope for the copy and the save: nothing posted after the copy lands in the program being replaced.
    auto scope = banks.lock();
    const auto* current = getCurrentProgram(scope);
    if (current == nullptr)
        return juce::Result::fail(itemKind + " not found");
    // A copy rather than a reference, because saveProgram() may remove the current program while
    // it runs.
    const Ferrox::Program source(*current);
    return saveProgram(source, name, a, replaceCurrent, mode);
}

juce::Result ProgramManager::overwriteProgram(int a, int j, int mode)
{
    auto scope = banks.lock();
    auto& aggregator = banks.write(scope);
    auto* bank = aggregator.getProgramBank(a);
    auto* stored = bank != nullptr ? bank->getProgram(j) : nullptr;
    if (stored == nullptr)
        return juce::Result::fail(itemKind + " not found");
    if (stored->isReadOnly())
        return juce::Result::fail(itemKind + " is read-only");

    Ferrox::Program copy(*stored);
    copy.setBank(bank->getName(), aggregator.getApplicationDescriptor().getVersionNumber());
    prepareProgramForStorage(copy);
    // Brings what the storage hook changed back into the bank, so memory and file hold the same
    // values.
    stored->copyValuesFrom(copy);

    const juce::File file = fileOf(aggregator, a, j);
    (void)file.getParentDirectory().createDirectory();
    // On failure the defaults and the unsaved flag are left alone, so the program still counts as
    // edited and can be saved again.
    if (writeCopy(copy, file).failed())
        return juce::Result::fail(permissionsMessage("saving", file.getParentDirectory()));

    // Only now do the written values become the ones a reset returns to.
    stored->storeDefaults();
    stored->setUnsaved(false);
    postChangeMessage(mode, a, j, a, j, -1);
    return juce::Result::ok();
}

juce::Result ProgramManager::storeFavouriteFlag(int a, int j, bool favourite, int mode)
{
    auto scope = banks.lock();
    auto& aggregator = banks.write(scope);
    auto* bank = aggregator.getProgramBank(a);
    auto* stored = bank != nullptr ? bank->getProgram(j) : nullptr;
    if (stored == nullptr)
        return juce::Result::fail(itemKind + " not found");
    if (stored->isReadOnly())
        return juce::Result::fail(itemKind + " is read-only");

    // Favouriting marks a program modified; the flag alone is no edit of the sound.
    const bool wasModified = stored->isModified();
    // A program that was never saved gets the flag in memory only, so marking it creates no file.
    if (!stored->isUnsaved())
    {
        Ferrox::Program copy(*stored);
        // Resetting the copy keeps unsaved edits out of the file: it receives the stored values
        // plus the new flag, while the program in the bank keeps its edits.
        copy.resetToDefaults(false);
        copy.setFavourited(favourite);
        copy.setBank(bank->getName(), aggregator.getApplicationDescriptor().getVersionNumber());
        prepareProgramForStorage(copy);

        const juce::File file = fileOf(aggregator, a, j);
        if (writeCopy(copy, file).failed())
            return juce::Result::fail(permissionsMessage("saving", file.getParentDirectory()));
    }
    stored->setFavourited(favourite);
    stored->setModified(wasModified);
    postChangeMessage(mode, a, j, a, j, -1);
    return juce::Result::ok();
}

juce::Result ProgramManager::renameItem(int a, int j, const juce::String& newName, int mode)
{
    auto scope = banks.lock();
    auto& aggregator = banks.write(scope);
    auto* bank = aggregator.getProgramBank(a);
    auto* stored = bank != nullptr ? bank->getProgram(j) : nullptr;
    if (stored == nullptr)
        return juce::Result::fail(itemKind + " not found");
    // As with folders, a change of case alone is treated as no change and ends in success, even
    // for a read-only program.
    if (toJuce(stored->getName()).equalsIgnoreCase(newName))
        return juce::Result::ok();
    if (stored->isReadOnly())
        return juce::Result::fail(itemKind + " is read-only");
    if (newName.isEmpty())
        return juce::Result::fail(itemKind + " name cannot be empty");
    if (auto r = checkName(newName, itemKind); r.failed())
        return r;
    if (bank->containsProgram(Ferrox::String(newName)))
        return juce::Result::fail("A " + itemKind + " named '" + newName +
                                  "' already exists.\nPlease remove it and try again or choose another name.");

    // Taken before the rename, because fileOf() would give the new path afterwards.
    const juce::File oldFile = fileOf(aggregator, a, j);
    const juce::File folder = oldFile.getParentDirectory();
    (void)folder.createDirectory();
    Ferrox::Program copy(*stored);
    // Renaming must not save unsaved edits of the current program, so only its stored values go
    // into the new file.
    if (isCurrent(aggregator, a, j))
        copy.resetToDefaults(true);
    copy.setName(Ferrox::String(newName));
    if (writeCopy(copy, programFileIn(folder, newName)).failed())
        return juce::Result::fail(permissionsMessage("renaming", folder));

    stored->setName(Ferrox::String(newName));
    // The old file goes last. If the process stops before this point, both files exist, but the
    // program is never without one.
    oldFile.deleteFile();
    postChangeMessage(mode, a, j, a, j, -1);
    return juce::Result::ok();
}

juce::Result ProgramManager::moveItem(int s, int j, int d, int mode)
{
    auto scope = banks.lock();
    auto& aggregator = banks.write(scope);
    auto* source = aggregator.getProgramBank(s);
    auto* destination = aggregator.getProgramBank(d);
    auto* stored = source != nullptr ? source->getProgram(j) : nullptr;
    if (stored == nullptr || destination == nullptr)
        return juce::Result::fail(itemKind + " not found");
    const juce::String name = toJuce(stored->getName());
    // This also refuses a move within one bank, because the program is then found in its own
    // folder.
    if (destination->containsProgram(stored->getName()))
        return juce::Result::fail("A " + itemKind + " named '" + name +
                                  "' already exists in the destination folder.\nPlease rename it and try again.");
    if (stored->isReadOnly())
        return juce::Result::fail(itemKind + " is read-only");

    const juce::File oldFile = fileOf(aggregator, s, j);
    const juce::File folder = getBankFolder(aggregator, d);
    (void)folder.createDirectory();
    // Remembered now, because the selection below moves to the destination and the same question
    // would then get another answer.
    const bool wasCurrent = isCurrent(aggregator, s, j);
    Ferrox::Program copy(*stored);
    if (wasCurrent)
        copy.resetToDefaults(true);
    copy.setBank(destination->getName(), aggregator.getApplicationDescriptor().getVersionNumber());
    if (writeCopy(copy, programFileIn(folder, name)).failed())
        return juce::Result::fail("Error while moving the " + itemKind +
                                  ".\nPlease check your user permissions for the folder:\n" + folder.getFullPathName());

    // Both this flag and the copy into the destination are taken before setCurrentFolder() resets
    // the program in the source bank. The moved program therefore keeps its unsaved edits, while
    // the file above holds the stored values.
    const bool wasModified = stored->isModified();
    destination->addOrReplaceProgram(*stored, false);
    if (wasCurrent)
    {
        setCurrentFolder(toJuce(destination->getName()));
        selectProgram(name, true);
        // Sets the modified mark again after the selection, so that edits carried along still show
        // as unsaved.
        if (wasModified)
            if (auto* current = getCurrentProgram(scope))
                current->setModified(true);
    }

    // Removed only after its last use, as the stored pointer leads into this bank. The index is
    // still valid, because the program was added to a different bank.
    source->removeProgram(j);
    oldFile.deleteFile();

    const int i = destination->indexOfProgram(Ferrox::String(name));
    postChangeMessage(mode, d, i, d, i, -1);
    return juce::Result::ok();
}

juce::Result ProgramManager::deleteProgram(int a, int j)
{
    auto scope = banks.lock();
    auto& aggregator = banks.write(scope);
    auto* bank = aggregator.getProgramBank(a);
    auto* stored = bank != nullptr ? bank->getProgram(j) : nullptr;
    if (stored == nullptr)
        return juce::Result::fail(itemKind + " not found");
    if (stored->isReadOnly())
        return juce::Result::fail(itemKind + " is read-only");

    const juce::File file = fileOf(aggregator, a, j);
    // A program without a file can be deleted too. If an existing file cannot be deleted, the
    // program stays in the bank, so the list does not hide a file that is still there.
    if (file.existsAsFile() && !file.deleteFile())
        return juce::Result::fail("Error deleting the " + itemKind +
                                  ".\nPlease check your user permissions for the folder:\n" +
                                  file.getParentDirectory().getFullPathName());

    if (isCurrent(aggregator, a, j))
    {
        // Indexes from before the removal, as in deleteFolder(): deleting program 4 selects 3, and
        // deleting program 0 selects 1.
        if (selectNeighbourOnDelete)
            selectProgram(j < 1 ? 1 : j - 1, false);
        else
            selectProgram(juce::String("Default"), false);
    }
    bank->removeProgram(j);

    // Names only the current bank and gives -1 for the program, so no index from before the
    // removal reaches the listeners.
    postChangeMessage(3, aggregator.getCurrentProgramBankIndex(), -1, -1, -1, -1);
    return juce::Result::ok();
}

//==============================================================================
void ProgramManager::setCurrentFolder(const juce::String& bankName)
{
    auto scope = banks.lock();
    auto& aggregator = banks.write(scope);
    const auto* bank = aggregator.getCurrentProgramBank();
    // Returning early keeps the edits of the current program when its bank is already the current
    // one.
    if (bank != nullptr && toJuce(bank->getName()) == bankName)
        return;
    // Must happen before the switch: afterwards getCurrentProgram() would return the program of
    // the new bank.
    if (auto* current = getCurrentProgram(scope))
        current->resetToDefaults(true);
    selectProgramBank(bankName, false);
}

void ProgramManager::revertCurrentProgram()
{
    auto scope = banks.lock();
    auto& aggregator = banks.write(scope);
    auto* current = getCurrentProgram(scope);
    if (current == nullptr)
        return;
    current->resetToDefaults(true);
    // The index has not changed, so without force selectProgram() would return at once and the
    // restored values would not be selected again.
    selectProgram(aggregator.getCurrentProgramBank()->getCurrentProgramIndex(), true);
}

void ProgramManager::copySettings(Clipboard& holder)
{
    auto scope = banks.lock();
    const auto* current = getCurrentProgram(scope);
    if (current == nullptr)
        return;
    // An existing clipboard program is reused and only takes over the values; the first copy
    // creates it. Without a current program the earlier content stays.
    if (holder != nullptr)
        holder->copyValuesFrom(*current);
    else
        holder = std::make_unique<Ferrox::Program>(*current);
}

void ProgramManager::pasteSettings(Clipboard& holder)
{
    auto scope = banks.lock();
    auto& aggregator = banks.write(scope);
    auto* current = getCurrentProgram(scope);
    if (holder == nullptr || current == nullptr)
        return;
    // The paste changes the current program in memory only. Its file stays as it is until the
    // program is saved, and the forced selection that follows applies the new values under the
    // same index.
    current->copyValuesFrom(*holder);
    selectProgram(aggregator.getCurrentProgramBank()->getCurrentProgramIndex(), true);
}
