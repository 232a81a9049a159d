#pragma once

#include "framework/GuardedProgramBanks.h"
#include "framework/ProgramBankAggregator.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <optional>

/** Keeps the banks of a program bank aggregator in step with a folder tree: one sub-folder of the root folder
    per bank, one file "<program name>.<extension>" of program JSON (UTF-8) per program. Bank index -1 stands for
    the root folder itself.

    Every operation checks first and writes to disk before it changes the banks in memory, so a failed operation
    leaves the banks as they were (except a folder rename that fails while rewriting its programs, which leaves
    folder and bank under the new name). Failures come back as a juce::Result whose message is shown to the
    user; the item kind ("Preset", "Trace") is the word those messages use. Name clashes ignore letter case.
    Names from users are one file name: separators, control characters, "." and ".." are refused, so nothing is
    written or deleted outside the root folder. Files are written to a temporary file and then renamed over
    the target, so a failed write keeps the old file.

    Notifications are posted to the message thread (notify mode 1: content changed; 2: changed with every hint
    -1; 3: changed with the given hints; anything else: nothing) and delivered there to the listeners; a manager
    deleted before delivery is simply skipped.

    Every operation that changes the banks, selects or reverts, or reads the current program to copy it, holds
    the banks' writer scope throughout (GuardedProgramBanks::lock()): the owner application's parameter worker
    stores values into the current program, and must neither store into a program being removed nor have a
    value land in a program being left. A reader holds the banks' reader scope (readBanks()) for as long as it
    keeps what it read (getAggregator(reader), getProgramFile(reader, ...)): a host may restore a state, which
    replaces programs, on a thread of its own.

    Threading: @messageThread (the trace manager also calls it from its registration thread while it owns the
    banks alone). The banks are owned by the derived class or the owner application.
*/
class ProgramManager
{
public:
    /** Receives the posted notifications on the message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** Rebuild the tree, select (selectBank, selectProgram), mark (markBank, markProgram) and, unless
            openState is -1, open (non-zero) or close (zero) the selected item; -1 is "no item". */
        virtual void programManagerChanged(int selectBank, int selectProgram, int markBank, int markProgram,
                                           int openState) = 0;

        /** The rows of the banks must be reloaded. */
        virtual void programManagerContentChanged() = 0;
    };

    /** Carries programManagerChanged to every listener of its manager. */
    class ChangeMessage : public juce::CallbackMessage
    {
    public:
        ChangeMessage(ProgramManager& manager, int selectBank, int selectProgram, int markBank, int markProgram,
                      int openState);
        void messageCallback() override;

    private:
        std::shared_ptr<ProgramManager*> manager;
        int values[5];
    };

    /** Carries programManagerContentChanged to every listener of its manager. */
    class ContentChangedMessage : public juce::CallbackMessage
    {
    public:
        explicit ContentChangedMessage(ProgramManager& manager);
        void messageCallback() override;

    private:
        std::shared_ptr<ProgramManager*> manager;
    };

    using Clipboard = std::unique_ptr<Ferrox::Program>;

    /** @param fileExtension extension of program files, without the dot
        @param itemKind the word of the messages: "Preset" or "Trace" */
    ProgramManager(Ferrox::juce_ext::GuardedProgramBanks& banks, const juce::File& rootFolder,
                   const juce::String& fileExtension, const juce::String& itemKind);
    virtual ~ProgramManager();

    //==============================================================================
    /** Called by saveProgram() on the new program before it is written. */
    virtual void prepareNewProgram(Ferrox::Program& program);
    /** Called by saveProgram() after a successful write. */
    virtual void programSaved();
    /** Called by saveProgram() and overwriteProgram() on the program about to be written. */
    virtual void prepareProgramForStorage(Ferrox::Program& program);

    /** Makes a bank current when it is not already (force has no effect here). */
    virtual void selectProgramBank(int index, bool force);
    /** Looks the bank up ignoring case and selects it when found. */
    virtual void selectProgramBank(const juce::String& name, bool force);
    /** Makes a program of the current bank current, unless it already is and force is false. */
    virtual void selectProgram(int index, bool force);
    /** Looks the program up in the current bank ignoring case and selects it when found. */
    virtual void selectProgram(const juce::String& name, bool force);

    /** The holder of copied settings; the base's is one per process and starts empty. */
    virtual Clipboard& getSettingsClipboard();

    //==============================================================================
    /** Bank -1 gives the root folder, program -1 the bank folder; otherwise the program's file. Read while
        `reader` (from readBanks()) is held. */
    [[nodiscard]] juce::File getProgramFile(const Ferrox::juce_ext::ProgramReadScope& reader, int bankIndex,
                                            int programIndex) const;
    juce::File getProgramFile(const Ferrox::juce_ext::ProgramReadScope&& reader, int bankIndex,
                              int programIndex) const = delete;

    [[nodiscard]] juce::Result createFolder(const juce::String& name, int notifyMode);
    [[nodiscard]] juce::Result renameFolder(int bankIndex, const juce::String& newName);
    [[nodiscard]] juce::Result deleteFolder(int bankIndex);
    [[nodiscard]] juce::Result saveProgram(const Ferrox::Program& source, const juce::String& name, int bankIndex,
                                           bool replaceCurrent, int notifyMode);
    /** saveProgram() of the current program as it is when the save runs, every value set before it included. */
    [[nodiscard]] juce::Result saveCurrentProgramAs(const juce::String& name, int bankIndex, bool replaceCurrent,
                                                    int notifyMode);
    [[nodiscard]] juce::Result overwriteProgram(int bankIndex, int programIndex, int notifyMode);
    [[nodiscard]] juce::Result renameItem(int bankIndex, int programIndex, const juce::String& newName, int notifyMode);
    [[nodiscard]] juce::Result moveItem(int sourceBankIndex, int programIndex, int destinationBankIndex,
                                        int notifyMode);
    [[nodiscard]] juce::Result deleteProgram(int bankIndex, int programIndex);
    /** Writes only the favourite flag: the file gets the program's stored values with the new flag, while the
        program in memory keeps its unsaved edits and its modified flag. A program not stored yet takes the flag
        in memory only (its save writes it). Read-only programs are refused; a failed write changes nothing. */
    [[nodiscard]] juce::Result storeFavouriteFlag(int bankIndex, int programIndex, bool favourite, int notifyMode);

    /** Writes bytes into a temporary sibling and renames it over the file, new files included; the old file
        survives a failure. Without replace, the bytes follow the file's old contents. The failure message names
        the file. */
    [[nodiscard]] static juce::Result writeProgramFile(const juce::File& file, const juce::MemoryBlock& bytes,
                                                       bool replace);

    /** Posts a notification (see the class description for the modes). @anyThread */
    void postChangeMessage(int notifyMode, int selectBank, int selectProgram, int markBank, int markProgram,
                           int openState);

    /** Switches the current bank (exact name comparison), reverting the current program first. */
    void setCurrentFolder(const juce::String& bankName);
    /** Discards the current program's unsaved edits and re-selects it. */
    void revertCurrentProgram();

    void copySettings(Clipboard& holder);
    void pasteSettings(Clipboard& holder);
    [[nodiscard]] static bool hasCopiedSettings(const Clipboard& holder) { return holder != nullptr; }

    void addListener(Listener* listener) { listeners.add(listener); }
    void removeListener(Listener* listener) { listeners.remove(listener); }

    /** A copy of a program made under the banks' writer scope, none when there is no such program. Read the
        values of a program the parameter worker may be writing (the current one) only through such a copy. */
    [[nodiscard]] std::optional<Ferrox::Program> copyProgram(int bankIndex, int programIndex) const;

    /** The banks, read without a scope (GuardedProgramBanks::read()): only for the views that keep them. */
    [[nodiscard]] const Ferrox::ProgramBankAggregator& getAggregator() const noexcept { return banks.read(); }
    /** The banks, for reading while `reader` (from readBanks()) is held, which no writer changes meanwhile. */
    [[nodiscard]] const Ferrox::ProgramBankAggregator&
    getAggregator(const Ferrox::juce_ext::ProgramReadScope& reader) const
    {
        return banks.read(reader);
    }
    const Ferrox::ProgramBankAggregator&
    getAggregator(const Ferrox::juce_ext::ProgramReadScope&& reader) const = delete;
    /** The banks' reader scope: the owner application's writer lock, held for reading. */
    [[nodiscard]] Ferrox::juce_ext::ProgramReadScope readBanks() const { return banks.readLock(); }
    /** The banks, for changing while `scope` (from lockBanks()) is held. */
    [[nodiscard]] Ferrox::ProgramBankAggregator& getAggregator(Ferrox::juce_ext::ProgramWriteScope& scope)
    {
        return banks.write(scope);
    }
    Ferrox::ProgramBankAggregator& getAggregator(const Ferrox::juce_ext::ProgramWriteScope& scope) = delete;
    /** The banks' writer scope: the owner application's writer lock, every value posted before it stored. */
    [[nodiscard]] Ferrox::juce_ext::ProgramWriteScope lockBanks() const { return banks.lock(); }
    [[nodiscard]] const juce::File& getRootFolder() const noexcept { return rootFolder; }
    [[nodiscard]] const juce::String& getItemKind() const noexcept { return itemKind; }

    /** Ok for a name that is one plain file name; otherwise a failure naming what is refused. `what` starts the
        message ("Folder", "Preset"). An empty name is refused too. */
    [[nodiscard]] static juce::Result checkName(const juce::String& name, const juce::String& what);

protected:
    /** True after construction; the trace manager clears it so deletions select "Default" instead. */
    bool selectNeighbourOnDelete = true;

private:
    // The helpers below read the banks they are given, which the caller took under a scope it holds.
    [[nodiscard]] Ferrox::Program* getCurrentProgram(Ferrox::juce_ext::ProgramWriteScope& scope);
    [[nodiscard]] static bool isCurrent(const Ferrox::ProgramBankAggregator& aggregator, int bankIndex,
                                        int programIndex);
    [[nodiscard]] juce::File getBankFolder(const Ferrox::ProgramBankAggregator& aggregator, int bankIndex) const;
    [[nodiscard]] juce::File fileOf(const Ferrox::ProgramBankAggregator& aggregator, int bankIndex,
                                    int programIndex) const;
    [[nodiscard]] juce::File programFileIn(const juce::File& folder, const juce::String& name) const;
    /** The program's bytes, after reverting a copy of it when it is the current one. */
    [[nodiscard]] juce::Result writeCopy(const Ferrox::Program& copy, const juce::File& file) const;
    [[nodiscard]] juce::String permissionsMessage(const juce::String& action, const juce::File& folder) const;
    [[nodiscard]] static juce::Result deleteFolderInside(const juce::File& folder, const juce::File& root);

    Ferrox::juce_ext::GuardedProgramBanks& banks;
    juce::File rootFolder;
    juce::String fileExtension;
    juce::String itemKind;
    juce::ListenerList<Listener> listeners;
    // Posted messages hold this; the destructor (message thread) clears it, so late messages do nothing.
    std::shared_ptr<ProgramManager*> self;

    JUCE_DECLARE_NON_COPYABLE(ProgramManager)
};
