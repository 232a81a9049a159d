#pragma once

#include "content/ProgramManager.h"
#include "editor/AutoScalingMixin.h"
#include "editor/FileOpener.h"
#include "editor/MenuTypingHold.h"
#include "views/programs/ProgramManagerDialog.h"
#include "views/programs/ProgramManagerTreeView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The panel in which the user organises their programs on disk: one folder per bank of a ProgramManager, a
    table of programs under each open folder, a tool-bar of four buttons and context menus. It never writes to
    disk itself; every change goes through the manager, whose posted notification rebuilds the tree.
    Dialogs and message boxes are asynchronous; their completion steps do nothing once the panel is gone, and
    they re-resolve their folder and program by name, so a rebuild in between never redirects them.
    A base class: subclasses supply loading, the columns and their own menu entries (ids below 0x4000).
    @messageThread */
class ProgramManagerComponent : public AutoScalingMixin<juce::Component>,
                                public ProgramManagerTreeViewItem::Listener,
                                public juce::ActionListener,
                                public ProgramManager::Listener,
                                public juce::Button::Listener,
                                public juce::ActionBroadcaster,
                                public ProgramManagerTreeViewTableItemDataInterface
{
public:
    enum MenuIds
    {
        newFolderId = 0x4000,
        saveToFolderId,
        renameId,
        deleteId,
        duplicateId,
        revealId,
        saveId,
        revertId,
        copySettingsId,
        pasteSettingsId,
        closeAllFoldersId,
        openFullBrowserId,
        /** Move sub-menu entries: this + the destination bank index. */
        moveToFolderBaseId = 0x100000,
        /** "Save To Folder..." sub-menu entries: this + the destination bank index. */
        saveToFolderBaseId = 0x200000
    };

    ProgramManagerComponent();
    ~ProgramManagerComponent() override;

    void initialiseTree(ProgramManager* manager, const Ferrox::ProgramBankAggregator* bankList,
                        const juce::File& rootFolder, const juce::String& programFileExtension,
                        const juce::String& kindName, const juce::String& treeName);

    /** The context menu of a row, as showPopupMenuForItem shows it. */
    [[nodiscard]] juce::PopupMenu createPopupMenuForItem(int bankIndex, int programIndex, bool withInfoHeader,
                                                         bool withGeneralItems);
    void showPopupMenuForItem(int bankIndex, int programIndex, bool withInfoHeader, bool withGeneralItems);
    /** Acts on a menu result (0 = dismissed), then passes it to handleExtraMenuResult. */
    void handleMenuResult(int result, int bankIndex, int programIndex);

    bool createFolder(const juce::String& name, bool askForName);
    /** Saves `program` into the folder, or, when it is null, the current program as it is when the save runs (after
        the name dialog, when one is asked for), every value set before the save included. */
    bool saveProgramToFolder(const Ferrox::Program* program, int bankIndex, const juce::String& suggestedName,
                             bool askForName, bool useDisplayKindName, bool loadAfterSave, bool makeCurrent);
    void saveCurrentProgram();
    void saveProgram(int bankIndex, int programIndex);
    void deleteFolder(int bankIndex);
    void deleteProgram(int bankIndex, int programIndex);
    void renameFolder(int bankIndex);
    void renameProgram(int bankIndex, int programIndex);

    [[nodiscard]] juce::File getItemFile(int bankIndex, int programIndex) const;
    /** Banks not named exactly "Default", except the excluded one, in natural case-blind name order. */
    [[nodiscard]] juce::Array<int> getFolderIndices(int excludedBankIndex) const;
    [[nodiscard]] int getNumSelectedRows() const;
    [[nodiscard]] juce::TreeViewItem* getSelectedRow(int index) const;

    void refreshCurrentProgramState(bool force);
    void refreshTree(int selectBank, int selectProgram, int revealBank, int revealProgram, int openState);

    void setRevertEnabled(bool enabled) { revertEnabled = enabled; }
    void setCopyPasteSettingsEnabled(bool enabled) { copyPasteSettingsEnabled = enabled; }
    void setSaveWhenDefaultAllowed(bool allowed) { saveWhenDefaultAllowed = allowed; }
    void setSaveUnmodifiedAllowed(bool allowed) { saveUnmodifiedAllowed = allowed; }
    void setNewProgramFromScratch(bool fromScratch) { newProgramFromScratch = fromScratch; }
    void setDisplayKindName(const juce::String& name);
    void setMultiSelectEnabled(bool enabled);

    //==============================================================================
    [[nodiscard]] ProgramManagerTreeView* getTree() noexcept { return tree.get(); }
    [[nodiscard]] juce::DrawableButton& getToolBarButton(int index) { return *buttons[index]; }
    /** The open name dialog or question box, or null. */
    [[nodiscard]] ProgramManagerDialog* getCurrentDialog() noexcept { return dialog.get(); }
    /** The open "Error" box, or null. */
    [[nodiscard]] ProgramManagerDialog* getErrorBox() noexcept { return errorBox.get(); }
    /** The message text of the last box opened (error box or question). */
    [[nodiscard]] const juce::String& getLastBoxMessage() const noexcept { return lastBoxMessage; }
    [[nodiscard]] const juce::String& getKindName() const noexcept { return kindName; }
    [[nodiscard]] const juce::String& getDisplayKindName() const noexcept { return displayKindName; }
    [[nodiscard]] int getSelectedBankIndex() const noexcept { return selectedBank; }

    /** Shows a non-empty error text in the "Error" box; nothing for an empty one. */
    void showErrorBox(const juce::String& message);

    /** Shows a file or folder in the file manager; the "Error" box says where it is when no program shows it. */
    void revealItem(const juce::File& file);

    //==============================================================================
    // ProgramManagerTreeViewTableItemDataInterface (the columns and rows are the subclasses' part)
    juce::String getCurrentBankName() override;
    juce::String getCurrentProgramName() override;
    juce::String getBankName(int bankIndex) override;
    int getProgramIndex(int bankIndex, juce::String name) override;
    int getSelectedProgramBankIndex() override { return selectedProgramBank; }
    int getSelectedProgramIndex() override { return selectedProgram; }

    // ProgramManagerTreeViewItem::Listener
    void itemClicked(int bankIndex, int programIndex, const juce::MouseEvent& event, bool onMenuDots) override;
    void itemDoubleClicked(int bankIndex, int programIndex, const juce::MouseEvent* event) override;
    void itemSelectionChanged(int bankIndex, int programIndex, bool isNowSelected) override;

    void resized() override;
    void mouseDown(const juce::MouseEvent& event) override;
    void visibilityChanged() override;

protected:
    virtual void loadProgram(int bankIndex, int programIndex) = 0;
    virtual void openFullBrowser() = 0;
    virtual void selectionChanged(int /*bankIndex*/, int /*programIndex*/) {}
    virtual void programListChanged() {}
    virtual void programManagerReloaded() {}
    [[nodiscard]] virtual Ferrox::Program createNewProgram();
    [[nodiscard]] virtual bool mustSaveAsNew(int /*bankIndex*/, int /*programIndex*/) { return false; }
    virtual void addRootMenuItems(juce::PopupMenu&) {}
    virtual void addFolderMenuItems(juce::PopupMenu&, int /*bankIndex*/) {}
    virtual void addCurrentProgramMenuItems(juce::PopupMenu&, bool /*withGeneralItems*/) {}
    virtual void addProgramMenuItems(juce::PopupMenu&, bool /*withGeneralItems*/, int /*bankIndex*/,
                                     int /*programIndex*/)
    {
    }
    virtual void handleExtraMenuResult(int /*itemId*/, int /*bankIndex*/, int /*programIndex*/) {}
    virtual void programStateChanged() {}

    [[nodiscard]] ProgramManager* getProgramManager() noexcept { return programManager; }
    [[nodiscard]] const Ferrox::ProgramBankAggregator* getBankList() noexcept { return bankList; }
    [[nodiscard]] const Ferrox::Program* getProgram(int bankIndex, int programIndex) const;
    [[nodiscard]] const Ferrox::Program* getCurrentProgram() const;

    /** Opens an OK/Cancel question box; `onOk` runs only when it ends with OK and the panel still exists. */
    void askOkCancel(const juce::String& title, const juce::String& message, std::function<void()> onOk);
    /** Shows a box modally over the top-level component, replacing the current one; `onFinish` gets its result
        while the panel and that box exist. */
    void showDialog(std::unique_ptr<ProgramManagerDialog> window, std::function<void(int)> onFinish);

private:
    // ProgramManager::Listener
    void programManagerChanged(int selectBank, int selectProgram, int markBank, int markProgram,
                               int openState) override;
    void programManagerContentChanged() override;
    void actionListenerCallback(const juce::String& message) override;
    void buttonClicked(juce::Button* button) override;

    void addProgramFromButton(int bankIndex);
    void rebuildToolTips();
    void addGeneralItems(juce::PopupMenu& menu);
    [[nodiscard]] juce::String revealItemText() const;
    [[nodiscard]] bool isPlaceholder(const Ferrox::Program* program) const;
    [[nodiscard]] bool isCurrentProgram(int bankIndex, int programIndex) const;
    /** The name dialog: OK hands the trimmed, checked text to `onName` while the panel exists. */
    void openNameDialog(const juce::String& title, const juce::String& message, const juce::String& fieldName,
                        const juce::String& initialText, const juce::StringArray& folderChoices, int shownChoice,
                        std::function<void(const juce::String& name, int choice)> onName);
    void askToDelete(const juce::String& title, const juce::String& itemName, bool notStored,
                     std::function<void()> onConfirmed);
    [[nodiscard]] juce::String freeName(const juce::File& folder, const juce::String& suggestion) const;

    ProgramManager* programManager = nullptr;
    const Ferrox::ProgramBankAggregator* bankList = nullptr;
    juce::File rootFolder;
    juce::String programFileExtension;
    std::unique_ptr<ProgramManagerTreeView> tree;
    int selectedBank = -1, selectedProgramIndexInRow = -1;
    int selectedProgramBank = -1, selectedProgram = -1;
    bool revertEnabled = true;
    bool copyPasteSettingsEnabled = true;
    bool saveWhenDefaultAllowed = true;
    bool saveUnmodifiedAllowed = false;
    bool newProgramFromScratch = false;
    juce::OwnedArray<juce::DrawableButton> buttons;
    juce::String kindName;
    juce::String displayKindName;
    bool displayKindNameSet = false;
    std::unique_ptr<ProgramManagerDialog> dialog;
    std::unique_ptr<ProgramManagerDialog> errorBox;
    juce::String lastBoxMessage;
    /** Shows items in the file manager; says so in the error box when none does. */
    FileOpener revealOpener;
    /** Keeps what is typed after a menu choice for the name dialog the choice opens. */
    MenuTypingHold menuTyping { *this };
    bool initialised = false;
};
