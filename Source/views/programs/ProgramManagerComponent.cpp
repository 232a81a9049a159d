/*
 * Drives a browser panel for programs kept in folders on disk: four buttons, a tree and popup
 * menus turn clicks into calls on a program manager, which carries out the file operations.
 * initialiseTree has to run first, since the tree, the manager and the bank list come from it.
 * Actions that need a name or a confirmation go through a box, whose completion step calls the
 * manager; the manager's listener callbacks then refresh the tree. Items are addressed by bank and
 * program index, -1 meaning none, and are looked up again by name once a box has closed.
 */
#include "views/programs/ProgramManagerComponent.h"

#include "editor/BrevantLookAndFeel.h"
#include "editor/ItemNames.h"
#include "editor/ThemeImageSource.h"
#include "views/programs/ProgramManagerTreeViewTableComponent.h"

#include <algorithm>
#include <optional>

namespace
{
// Notify modes of ProgramManager: 1 posts a content reload, 3 a rebuild with the operation's hints.
constexpr int notifyReloaded = 1;
constexpr int notifyRebuild = 3;

// The position in both arrays is the button's index in buttons. The tooltips, the enabling in
// refreshCurrentProgramState, the dispatch in buttonClicked and the left-to-right order in resized
// depend on it, so a new or moved entry means changing those places too, as well as the count of 4
// in the constructor.
constexpr const char* buttonNames[] = { "AddFolder", "AddProgram", "SaveProgram", "CurrentProgramOptions" };
constexpr const char* buttonIcons[] = { "IconAddFolder.svg", "IconAddFile.svg", "IconSave.svg", "IconFile.svg" };

// JUCE returns the text unchanged when the current language has no mapping for it. Callers often
// join a kind name into the text first, so the lookup key is the finished sentence, not the
// fragment.
juce::String tr(const juce::String& text)
{
    return juce::translate(text);
}

juce::String toJuce(const Ferrox::String& text)
{
    return text.toJuceString();
}

/** Typed names must be one portable file name: refused are path separators, the characters Windows forbids,
    control characters, "." and "..". Empty names are left to the manager's own message. */
juce::String nameProblem(const juce::String& name, const juce::String& what)
{
    if (name.isEmpty())
        return {};
    // Only the exact names "." and ".." are refused here; ".abc" passes. The loop can turn the
    // flag on but not off again, so one bad character is enough: "a/b" is refused because of its
    // second character.
    bool refused = name == "." || name == "..";
    for (auto c : name)
        refused = refused || c < 0x20 || c == 0x7f || juce::String("/\\<>:\"|?*").containsChar(c);
    if (!refused)
        return {};
    return what + tr(" name cannot contain '/', '\\', '<', '>', ':', '\"', '|', '?', '*' or control characters, "
                     "nor be '.' or '..'");
}

// Recolours the black parts of the icon with the theme's text colour, so parts drawn in another
// colour keep it. When the icon cannot be loaded the button keeps the images it had.
void setButtonIcon(juce::DrawableButton& button, const juce::String& iconName)
{
    const auto& laf = BrevantLookAndFeel::getInstance();
    auto normal = ThemeImageSource::getDrawable(iconName);
    if (normal == nullptr)
        return;
    // Copied before the recolouring: once black has been replaced in the normal image, a copy
    // would have no black left for the faded colour to replace.
    auto disabled = normal->createCopy();
    normal->replaceColour(juce::Colours::black, laf.getTextColour(true));
    disabled->replaceColour(juce::Colours::black,
                            laf.getTextColour(true).withAlpha(BrevantLookAndFeel::getInactiveIconAlpha()));
    // The button makes its own copies of the drawables, so the two local ones may end with this
    // function. The null arguments are the over and down images, for which the button falls back
    // to the normal one.
    button.setImages(normal.get(), nullptr, nullptr, disabled.get());
}
} // namespace

//==============================================================================
ProgramManagerComponent::ProgramManagerComponent()
{
    for (int i = 0; i < 4; ++i)
    {
        auto* button = buttons.add(new juce::DrawableButton(buttonNames[i], juce::DrawableButton::ImageFitted));
        button->setEdgeIndent(0);
        setButtonIcon(*button, buttonIcons[i]);
        button->addListener(this);
        addAndMakeVisible(button);
    }
    // The kind names still have their initial values here; initialiseTree and setDisplayKindName
    // build the tooltips again when the names change.
    rebuildToolTips();
}

// Both listener registrations are withdrawn before anything is destroyed, so neither the manager
// nor the tree calls into a half-destroyed panel. The manager is not owned but is used here, so it
// has to outlive the panel.
ProgramManagerComponent::~ProgramManagerComponent()
{
    if (programManager != nullptr)
        programManager->removeListener(this);
    if (tree != nullptr)
        tree->removeActionListener(this);
    dialog.reset();
    errorBox.reset();
    buttons.clear();
    tree.reset();
}

// Connects the panel to its data and builds the tree. It may be called again: the old
// registrations are taken off first and the old tree is replaced. manager and banks must be
// non-null and stay valid while the panel uses them, as plain pointers are kept. extension comes
// without its dot, since getItemFile adds one.
void ProgramManagerComponent::initialiseTree(ProgramManager* manager, const Ferrox::ProgramBankAggregator* banks,
                                             const juce::File& root, const juce::String& extension,
                                             const juce::String& kind, const juce::String& treeName)
{
    if (programManager != nullptr)
        programManager->removeListener(this);
    programManager = manager;
    bankList = banks;
    rootFolder = root;
    programFileExtension = extension;
    kindName = kind;
    // A name given through setDisplayKindName wins over the kind, whichever of the two calls comes
    // first.
    if (!displayKindNameSet)
        displayKindName = kind;
    rebuildToolTips();

    // Has to happen while the old tree still exists, as the assignment below destroys it.
    if (tree != nullptr)
        tree->removeActionListener(this);
    tree = std::make_unique<ProgramManagerTreeView>(bankList, this, this, this, treeName);
    tree->addActionListener(this);
    addAndMakeVisible(*tree);
    programManager->addListener(this);

    // The current folder becomes the selected row, program -1 standing for the folder itself, and
    // the current program is the item to reveal. With bank 2 and program 5 the call is rebuild(2,
    // -1, 2, 5, -1); without a current bank object the program falls back to -1.
    const int currentBank = bankList->getCurrentProgramBankIndex();
    const auto* bank = bankList->getProgramBank(currentBank);
    const int currentProgram = bank != nullptr ? bank->getCurrentProgramIndex() : -1;
    tree->rebuild(currentBank, -1, currentBank, currentProgram, -1);
    programListChanged();
    // Must be set before resized(), which gives the tree no bounds until the flag is up. Button
    // clicks and refreshCurrentProgramState are ignored up to this point as well.
    initialised = true;
    resized();
}

void ProgramManagerComponent::setDisplayKindName(const juce::String& name)
{
    displayKindName = name;
    displayKindNameSet = true;
    rebuildToolTips();
}

// The setting goes to the tree that exists now and is not remembered, so it has no effect before
// initialiseTree and must be given again after another initialiseTree has made a new tree.
void ProgramManagerComponent::setMultiSelectEnabled(bool enabled)
{
    if (tree != nullptr)
        tree->setMultiSelectEnabled(enabled);
}

// Has to run after a change to either name, because the buttons store the finished text. The two
// save tips use the display name, the options tip the kind name.
void ProgramManagerComponent::rebuildToolTips()
{
    buttons[0]->setTooltip(tr("Create a new folder"));
    buttons[1]->setTooltip(tr("Save as new " + displayKindName + " in current folder"));
    buttons[2]->setTooltip(tr("Save current " + displayKindName));
    buttons[3]->setTooltip(tr("View current " + kindName + " info / options"));
}

//==============================================================================
const Ferrox::Program* ProgramManagerComponent::getProgram(int bankIndex, int programIndex) const
{
    // A missing bank list and a missing folder both give null, and callers test for that. The
    // pointer refers to an item in the bank list, so code that waits for a dialog keeps the names
    // instead and looks the item up again.
    if (bankList == nullptr)
        return nullptr;
    auto* bank = bankList->getProgramBank(bankIndex);
    return bank != nullptr ? bank->getProgram(programIndex) : nullptr;
}

const Ferrox::Program* ProgramManagerComponent::getCurrentProgram() const
{
    if (bankList == nullptr)
        return nullptr;
    auto* bank = bankList->getCurrentProgramBank();
    return bank != nullptr ? bank->getCurrentProgram() : nullptr;
}

// The name alone decides, so any program called "Default" counts, including the one
// createNewProgram returns here. Rename, move, duplicate, delete and plain save are then disabled.
// A null program is not a placeholder, so callers have to check for null separately.
bool ProgramManagerComponent::isPlaceholder(const Ferrox::Program* program) const
{
    return program != nullptr && toJuce(program->getName()) == "Default";
}

// The folder has to match first, because each bank holds a current program index of its own: index
// 3 may be current in bank 0 and in bank 1, but only the one in the current bank counts.
bool ProgramManagerComponent::isCurrentProgram(int bankIndex, int programIndex) const
{
    if (bankList == nullptr || bankIndex != bankList->getCurrentProgramBankIndex())
        return false;
    auto* bank = bankList->getProgramBank(bankIndex);
    return bank != nullptr && bank->getCurrentProgramIndex() == programIndex;
}

// Source of the program to save when newProgramFromScratch is set. The name given here is not the
// one it is saved under: the typed name is passed to the manager separately.
Ferrox::Program ProgramManagerComponent::createNewProgram()
{
    return Ferrox::Program("", 0, "Default");
}

juce::String ProgramManagerComponent::getCurrentBankName()
{
    auto* bank = bankList != nullptr ? bankList->getCurrentProgramBank() : nullptr;
    return bank != nullptr ? toJuce(bank->getName()) : juce::String();
}

juce::String ProgramManagerComponent::getCurrentProgramName()
{
    auto* program = getCurrentProgram();
    return program != nullptr ? toJuce(program->getName()) : juce::String();
}

juce::String ProgramManagerComponent::getBankName(int bankIndex)
{
    auto* bank = bankList != nullptr ? bankList->getProgramBank(bankIndex) : nullptr;
    return bank != nullptr ? toJuce(bank->getName()) : juce::String();
}

int ProgramManagerComponent::getProgramIndex(int bankIndex, juce::String name)
{
    auto* bank = bankList != nullptr ? bankList->getProgramBank(bankIndex) : nullptr;
    return bank != nullptr ? bank->indexOfProgram(Ferrox::String(name)) : -1;
}

// Turns an index pair into a path: (-1, any) is the root folder, (2, -1) the folder of bank 2, and
// (2, 5) the file of program 5 in that folder. A missing bank or program gives an empty File, for
// which exists() and existsAsFile() are false, so the menu entry for revealing it is greyed out.
// The path is built from names and is not checked against the disk.
juce::File ProgramManagerComponent::getItemFile(int bankIndex, int programIndex) const
{
    if (bankIndex == -1)
        return rootFolder;
    auto* bank = bankList != nullptr ? bankList->getProgramBank(bankIndex) : nullptr;
    if (bank == nullptr)
        return {};
    const auto folder = rootFolder.getChildFile(toJuce(bank->getName()));
    if (programIndex == -1)
        return folder;
    auto* program = bank->getProgram(programIndex);
    if (program == nullptr)
        return {};
    return folder.getChildFile(toJuce(program->getName()) + "." + programFileExtension);
}

// Lists the folders that can be a target for a move or save, leaving out "Default" and
// excludedBankIndex; -1 leaves out nothing more. The values are bank indices in display order, not
// positions: the banks "Default", "Folder 10", "Folder 2" give {2, 1}. The menus add these values
// to an id base, so they must remain real bank indices.
juce::Array<int> ProgramManagerComponent::getFolderIndices(int excludedBankIndex) const
{
    juce::Array<int> indices;
    if (bankList == nullptr)
        return indices;
    for (int i = 0; i < bankList->getNumProgramBanks(); ++i)
        if (i != excludedBankIndex && toJuce(bankList->getProgramBank(i)->getName()) != "Default")
            indices.add(i);
    // Natural order, ignoring case, puts "Folder 2" before "Folder 10". Names that compare equal
    // keep their bank order because the sort is stable.
    std::stable_sort(indices.begin(), indices.end(),
                     [this](int a, int b)
                     {
                         return toJuce(bankList->getProgramBank(a)->getName())
                                    .compareNatural(toJuce(bankList->getProgramBank(b)->getName()), false) < 0;
                     });
    return indices;
}

int ProgramManagerComponent::getNumSelectedRows() const
{
    return tree != nullptr ? tree->getNumSelectedItems() : 0;
}

juce::TreeViewItem* ProgramManagerComponent::getSelectedRow(int index) const
{
    if (tree == nullptr || index < 0 || index >= tree->getNumSelectedItems())
        return nullptr;
    return tree->getSelectedItem(index);
}

//==============================================================================
void ProgramManagerComponent::refreshCurrentProgramState(bool force)
{
    // isShowing() also needs the parents to be visible, so a hidden panel skips the work unless
    // force is set. Before initialiseTree even force does nothing, which is why bankList and tree
    // are used below without null checks.
    if (!initialised || (!force && !isShowing()))
        return;
    if (bankList->getCurrentProgramBankIndex() >= bankList->getNumProgramBanks())
        return;

    auto* program = getCurrentProgram();
    if (isVisible() && program != nullptr)
    {
        // Save needs a writable program that is not the placeholder and is modified, unsaved, or
        // covered by saveUnmodifiedAllowed. A stored, unmodified program therefore has Save greyed
        // out unless that option is on. createPopupMenuForItem repeats this condition for its own
        // Save entry, so a change here belongs there too.
        const bool placeholder = isPlaceholder(program);
        buttons[2]->setEnabled(!program->isReadOnly() && !placeholder &&
                               (program->isModified() || program->isUnsaved() || saveUnmodifiedAllowed));
        buttons[1]->setEnabled(saveWhenDefaultAllowed || !placeholder);
        buttons[3]->setEnabled(!placeholder);
    }

    if ((getCurrentBankName() == "Default" || isPlaceholder(program)) && tree->hasCurrentFolderItem())
        tree->updateCurrentFolderHighlight();
}

// Does nothing until there is a tree. programListChanged comes after the rebuild, so it finds the
// new rows.
void ProgramManagerComponent::refreshTree(int selectBank, int selectProgram, int revealBank, int revealProgram,
                                          int openState)
{
    if (tree == nullptr)
        return;
    tree->rebuild(selectBank, selectProgram, revealBank, revealProgram, openState);
    programListChanged();
}

void ProgramManagerComponent::programManagerChanged(int selectBank, int selectProgram, int markBank, int markProgram,
                                                    int openState)
{
    refreshTree(selectBank, selectProgram, markBank, markProgram, openState);
}

void ProgramManagerComponent::programManagerContentChanged()
{
    programManagerReloaded();
}

//==============================================================================
void ProgramManagerComponent::resized()
{
    const int baseWidth = getBaseWidth();
    const int baseHeight = getBaseHeight();
    // d counts the places from the right end of the row: the first visible button is centred at
    // 1044 minus 0.09 of the base width, the second at 1044 minus 0.06, and so on. A hidden button
    // skips the decrement, so the next one takes its place and no gap is left.
    int d = 3;
    for (auto* button : buttons)
    {
        setChildSize(*button, 22, 22);
        if (!button->isVisible())
            continue;
        setChildCentrePosition(*button, (int)(1044.0 - d * 0.03 * baseWidth), (int)(0.05 * baseHeight));
        --d;
    }
    if (initialised && tree != nullptr)
    {
        tree->setItemHeight((int)(getScale() * 51));
        // t is 4.3 % of the base height, so the tree starts at 8.6 % and fills the rest: with a
        // base height of 1000, t is 43, the top edge 86 and the height 914.
        const double t = baseHeight * 0.02 * 2.15;
        setChildBounds(*tree, 12, (int)(2 * t), baseWidth - 24, (int)(baseHeight - 2 * t));
        tree->getViewport()->setScrollBarThickness((int)(getScale() * 10));
    }
}

void ProgramManagerComponent::mouseDown(const juce::MouseEvent& event)
{
    // The eventComponent test leaves out clicks that came from a child. The tree reports clicks on
    // its own empty area through actionListenerCallback, which opens the same menu.
    if (event.mods.isRightButtonDown() && event.eventComponent == this)
        showPopupMenuForItem(-1, -1, false, true);
}

void ProgramManagerComponent::visibilityChanged()
{
    if (isVisible())
        sendActionMessage(ProgramManagerTreeViewTableComponent::parentVisibleMessage);
}

void ProgramManagerComponent::actionListenerCallback(const juce::String& message)
{
    if (message == ProgramManagerTreeView::backgroundPopupMessage)
        showPopupMenuForItem(-1, -1, false, true);
}

void ProgramManagerComponent::itemClicked(int bankIndex, int programIndex, const juce::MouseEvent& event,
                                          bool onMenuDots)
{
    if (event.mods.isRightButtonDown() || onMenuDots)
        showPopupMenuForItem(bankIndex, programIndex, false, true);
}

void ProgramManagerComponent::itemDoubleClicked(int bankIndex, int programIndex, const juce::MouseEvent*)
{
    // A folder row carries program index -1, so a double click on it loads nothing.
    if (bankIndex == -1 || programIndex == -1)
        return;
    loadProgram(bankIndex, programIndex);
    openFullBrowser();
}

// Keeps two records with different lifetimes. selectedBank and selectedProgramIndexInRow follow
// the selected row and go back to -1 on a deselection, while selectedProgramBank and
// selectedProgram hold the last selected program, even after a folder has been selected instead.
void ProgramManagerComponent::itemSelectionChanged(int bankIndex, int programIndex, bool isNowSelected)
{
    if (!isNowSelected)
    {
        selectedBank = -1;
        selectedProgramIndexInRow = -1;
        return;
    }
    if (programIndex != -1)
    {
        selectedProgramBank = bankIndex;
        selectedProgram = programIndex;
        sendActionMessage(ProgramManagerTreeViewTableComponent::selectionChangedMessage);
    }
    // A folder may not be part of a multiple selection, so the selection is cut down to the row
    // just chosen. dontSendNotification keeps setSelected from reporting that row here a second
    // time.
    if (tree != nullptr && tree->hasFolderAmongSeveralSelected())
    {
        tree->clearSelectedItems();
        if (auto* item = tree->findItem(bankIndex, programIndex))
            item->setSelected(true, true, juce::dontSendNotification);
    }
    // The same row reported twice in succession calls selectionChanged once. A deselection in
    // between resets the pair to -1, and the next report goes through again.
    if (bankIndex != selectedBank || programIndex != selectedProgramIndexInRow)
    {
        selectedBank = bankIndex;
        selectedProgramIndexInRow = programIndex;
        selectionChanged(bankIndex, programIndex);
    }
}

//==============================================================================
void ProgramManagerComponent::buttonClicked(juce::Button* button)
{
    if (!initialised)
        return;
    if (button == buttons[0])
        createFolder({}, true);
    else if (button == buttons[1])
        addProgramFromButton(selectedBank != -1 ? selectedBank : bankList->getDefaultProgramBankIndex(true));
    else if (button == buttons[2])
        saveCurrentProgram();
    else if (button == buttons[3])
    {
        // The options button opens the menu for the current program, not for the row selected in
        // the tree, and adds the info header.
        const int bank = bankList->getCurrentProgramBankIndex();
        auto* b = bankList->getProgramBank(bank);
        showPopupMenuForItem(bank, b != nullptr ? b->getCurrentProgramIndex() : -1, true, true);
    }
}

// Asks for a name and saves either a fresh program or the current one. A null program handed on
// means the current program as it is when the dialog is confirmed, so a missing current program is
// an error only when no fresh one is used.
void ProgramManagerComponent::addProgramFromButton(int bankIndex)
{
    auto* current = getCurrentProgram();
    if (!newProgramFromScratch && current == nullptr)
    {
        showErrorBox(tr(kindName + " not found"));
        return;
    }
    // Holds the fresh program for the length of the call. saveProgramToFolder copies it for the
    // dialog, so this local may end while the dialog is still open.
    const auto scratch = newProgramFromScratch ? std::optional(createNewProgram()) : std::nullopt;
    const auto word = newProgramFromScratch ? displayKindName : kindName;
    saveProgramToFolder(scratch ? &*scratch : nullptr, bankIndex, "New " + word, true, newProgramFromScratch, false,
                        true);
}

//==============================================================================
juce::String ProgramManagerComponent::revealItemText() const
{
#if JUCE_MAC
    return tr("Show in Finder");
#else
    return tr("Show in Explorer");
#endif
}

void ProgramManagerComponent::addGeneralItems(juce::PopupMenu& menu)
{
    menu.addSeparator();
    menu.addItem(openFullBrowserId, tr("Open Full Browser"));
    menu.addItem(closeAllFoldersId, tr("Close All Folders"), tree != nullptr && tree->isAnyFolderOpen());
}

// Builds one of three menus: for the empty area when b and p are both -1, for a folder when p
// alone is -1, and for a program otherwise. With several rows selected, the entries here that act
// on a single program, such as rename, move and save, are left out. handleMenuResult decodes the
// ids.
juce::PopupMenu ProgramManagerComponent::createPopupMenuForItem(int b, int p, bool withInfoHeader,
                                                                bool withGeneralItems)
{
    juce::PopupMenu menu;
    const int n = getNumSelectedRows();
    auto* current = getCurrentProgram();
    const bool currentIsPlaceholder = isPlaceholder(current);

    // The header lines are disabled, so their negative ids cannot come back as a choice. The
    // placeholder and an unsaved program get no header.
    if (withInfoHeader && current != nullptr && !currentIsPlaceholder && !current->isUnsaved())
    {
        menu.addItem(-1, tr("Current " + kindName + " Info"), false);
        menu.addItem(-2, tr("Folder: ") + getCurrentBankName(), false);
        menu.addItem(-3, tr(kindName + ": ") + getCurrentProgramName(), false);
        menu.addSeparator();
    }

    if (p == -1 && b == -1)
    {
        menu.addItem(newFolderId, tr("New Folder"));
        menu.addItem(revealId, revealItemText(), rootFolder.exists());
        menu.addSeparator();
        addRootMenuItems(menu);
        addGeneralItems(menu);
        return menu;
    }

    if (p == -1)
    {
        menu.addItem(saveToFolderId, tr("Save To Folder"), saveWhenDefaultAllowed || !currentIsPlaceholder);
        menu.addSeparator();
        menu.addItem(renameId, tr("Rename"));
        menu.addItem(deleteId, tr("Delete"));
        menu.addItem(revealId, revealItemText(), getItemFile(b, -1).exists());
        menu.addSeparator();
        addFolderMenuItems(menu, b);
        addGeneralItems(menu);
        return menu;
    }

    auto* program = getProgram(b, p);
    // Rename, move, duplicate and delete are shown but greyed out for the placeholder and for an
    // unsaved program.
    const bool real = program != nullptr && !isPlaceholder(program) && !program->isUnsaved();
    if (n <= 1)
    {
        menu.addItem(renameId, tr("Rename"), real);
        juce::PopupMenu move;
        // The target folder is coded into the id: bank 4 becomes moveToFolderBaseId + 4, and
        // handleMenuResult subtracts the base again. The program's own folder is excluded here,
        // whereas the save submenu further down passes -1 and so lists it too.
        for (const int folder : getFolderIndices(b))
            move.addItem(moveToFolderBaseId + folder, getBankName(folder));
        menu.addSubMenu(tr("Move " + kindName + " To..."), move, real);
        menu.addItem(duplicateId, tr("Duplicate"), real);
        menu.addItem(deleteId, tr("Delete"), real);
        menu.addItem(revealId, revealItemText(), getItemFile(b, p).existsAsFile());
    }
    if (isCurrentProgram(b, p) && program != nullptr)
    {
        if (n <= 1)
        {
            menu.addSeparator();
            menu.addItem(saveId, tr("Save"),
                         !program->isReadOnly() && !isPlaceholder(program) &&
                             (program->isModified() || program->isUnsaved() || saveUnmodifiedAllowed));
            juce::PopupMenu saveTo;
            for (const int folder : getFolderIndices(-1))
                saveTo.addItem(saveToFolderBaseId + folder, getBankName(folder));
            menu.addSubMenu(tr("Save To Folder..."), saveTo);
            menu.addSeparator();
            if (revertEnabled)
                menu.addItem(revertId, tr("Revert"), program->isModified());
            if (copyPasteSettingsEnabled && programManager != nullptr)
            {
                menu.addItem(copySettingsId, tr("Copy Settings"));
                menu.addItem(pasteSettingsId, tr("Paste Settings"),
                             ProgramManager::hasCopiedSettings(programManager->getSettingsClipboard()));
            }
        }
        menu.addSeparator();
        addCurrentProgramMenuItems(menu, withGeneralItems);
    }
    menu.addSeparator();
    addProgramMenuItems(menu, withGeneralItems, b, p);
    if (withGeneralItems && n <= 1)
        addGeneralItems(menu);
    return menu;
}

void ProgramManagerComponent::showPopupMenuForItem(int b, int p, bool withInfoHeader, bool withGeneralItems)
{
    auto menu = createPopupMenuForItem(b, p, withInfoHeader, withGeneralItems);
    const auto options = juce::PopupMenu::Options().withStandardItemHeight(
        (int)(getScale() * BrevantLookAndFeel::getPopupMenuItemHeight()));
    // The choice arrives in a later callback, when the panel may already have been deleted, hence
    // the SafePointer and its test before handleMenuResult is called.
    juce::Component::SafePointer<ProgramManagerComponent> self(this);
    menuTyping.showMenu(std::move(menu), options,
                        [self, b, p](int result)
                        {
                            if (self != nullptr)
                                self->handleMenuResult(result, b, p);
                        });
}

// Carries out a menu choice. The id ranges are tested from the top down, save targets, then move
// targets, then single commands, so saveToFolderBaseId must be the higher base and the bank
// indices must stay below the distance between the two bases; otherwise a move would be read as a
// save. An id of saveToFolderBaseId + 2 saves to bank 2.
void ProgramManagerComponent::handleMenuResult(int result, int b, int p)
{
    const bool isProgram = p != -1;
    if (result >= saveToFolderBaseId)
    {
        auto* current = getCurrentProgram();
        if (newProgramFromScratch || current != nullptr)
        {
            const auto scratch = newProgramFromScratch ? std::optional(createNewProgram()) : std::nullopt;
            saveProgramToFolder(scratch ? &*scratch : nullptr, result - saveToFolderBaseId, getCurrentProgramName(),
                                true, newProgramFromScratch, false, true);
        }
    }
    else if (result >= moveToFolderBaseId)
    {
        if (programManager != nullptr)
            showErrorBox(programManager->moveItem(b, p, result - moveToFolderBaseId, notifyRebuild).getErrorMessage());
    }
    else
        switch (result)
        {
            case newFolderId:
                createFolder({}, true);
                break;
            case saveToFolderId:
                addProgramFromButton(b);
                break;
            case renameId:
                isProgram ? renameProgram(b, p) : renameFolder(b);
                break;
            case deleteId:
                isProgram ? deleteProgram(b, p) : deleteFolder(b);
                break;
            // The last two flags are off: the copy is neither loaded nor made current, so the user
            // stays on the program in use. The name of the row is the suggestion, which
            // saveProgramToFolder turns into a free one.
            case duplicateId:
                // A copy under the writer scope: the row may be the current program, which the worker writes.
                if (const auto program = programManager != nullptr ? programManager->copyProgram(b, p) : std::nullopt;
                    isProgram && program.has_value())
                    saveProgramToFolder(&*program, b, toJuce(program->getName()), true, false, false, false);
                break;
            case revealId:
                revealItem(getItemFile(b, p));
                break;
            case saveId:
                saveCurrentProgram();
                break;
            case revertId:
                if (programManager != nullptr)
                {
                    programManager->revertCurrentProgram();
                    programStateChanged();
                }
                break;
            case copySettingsId:
                if (programManager != nullptr)
                    programManager->copySettings(programManager->getSettingsClipboard());
                break;
            case pasteSettingsId:
                if (programManager != nullptr)
                {
                    programManager->pasteSettings(programManager->getSettingsClipboard());
                    programStateChanged();
                }
                break;
            case closeAllFoldersId:
                if (tree != nullptr)
                    tree->closeAllFolders();
                break;
            case openFullBrowserId:
                openFullBrowser();
                break;
            default:
                break;
        }
    // Runs for each result, including those handled above and the 0 of a dismissed menu, so its
    // code has to ignore ids that are not its own.
    handleExtraMenuResult(result, b, p);
}

//==============================================================================
void ProgramManagerComponent::showDialog(std::unique_ptr<ProgramManagerDialog> window,
                                         std::function<void(int)> onFinish)
{
    // Opening a box replaces the previous one; its completion step then finds nothing to do.
    dialog = std::move(window);
    // As a child of the top-level component the box is centred on the whole window and not clipped
    // to this panel. Ownership stays with dialog, so the last argument of enterModalState tells
    // JUCE not to delete the box when it is dismissed.
    auto* parent = getTopLevelComponent();
    parent->addChildComponent(*dialog);
    dialog->setCentrePosition(parent->getLocalBounds().getCentre());
    juce::Component::SafePointer<ProgramManagerComponent> self(this);
    juce::Component::SafePointer<ProgramManagerDialog> box(dialog.get());
    dialog->enterModalState(dialog->isShowing(),
                            juce::ModalCallbackFunction::create(
                                [self, box, onFinish](int result)
                                {
                                    // By the time the answer comes, the panel or the box may have
                                    // been deleted, or another box may have taken its place in
                                    // dialog. The answer is dropped in these cases.
                                    if (self == nullptr || box == nullptr || self->dialog.get() != box.getComponent())
                                        return;
                                    // Hidden before onFinish, because onFinish may open the next
                                    // box, as askToDelete does, and that deletes this one. Nothing
                                    // after the call may rely on the box.
                                    box->setVisible(false);
                                    onFinish(result);
                                }),
                            false);
}

void ProgramManagerComponent::revealItem(const juce::File& file)
{
    // The opener is a member: its answer never comes after this panel has gone.
    revealOpener.reveal(file, [this, file] { showErrorBox(FileOpener::notShownMessage(file)); });
}

// Errors have a member of their own, so showing one from a dialog's completion step does not
// delete that dialog while the step is still running. A second error replaces the first.
void ProgramManagerComponent::showErrorBox(const juce::String& message)
{
    // Callers pass on a result's message without testing for success first, so an empty message
    // means there is nothing to report.
    if (message.isEmpty())
        return;
    lastBoxMessage = message;
    errorBox = std::make_unique<ProgramManagerDialog>(tr("Error"), message);
    errorBox->addButton(tr("OK"), 1, juce::KeyPress(juce::KeyPress::returnKey));
    auto* parent = getTopLevelComponent();
    parent->addChildComponent(*errorBox);
    errorBox->setCentrePosition(parent->getLocalBounds().getCentre());
    juce::Component::SafePointer<ProgramManagerDialog> box(errorBox.get());
    errorBox->enterModalState(errorBox->isShowing(),
                              juce::ModalCallbackFunction::create(
                                  [box](int)
                                  {
                                      if (box != nullptr)
                                          box->setVisible(false);
                                  }),
                              false);
}

// Returns at once; onOk runs later, and only for result 1. Cancel and the Escape key give 0, which
// ends without a callback.
void ProgramManagerComponent::askOkCancel(const juce::String& title, const juce::String& message,
                                          std::function<void()> onOk)
{
    lastBoxMessage = message;
    auto box = std::make_unique<ProgramManagerDialog>(title, message);
    box->addButton(tr("OK"), 1, juce::KeyPress(juce::KeyPress::returnKey));
    box->addButton(tr("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    showDialog(std::move(box),
               [onOk](int result)
               {
                   if (result == 1)
                       onOk();
               });
}

// Asks for a name, and for a folder when folderChoices is not empty. onName is called later with
// the trimmed name and the chosen position in folderChoices, or -1 when no list was shown; the
// position is not a bank index, so the caller has to map it back. After a refused name the error
// box appears and onName is not called, so the action must be started again.
void ProgramManagerComponent::openNameDialog(const juce::String& title, const juce::String& message,
                                             const juce::String& fieldName, const juce::String& initialText,
                                             const juce::StringArray& folderChoices, int shownChoice,
                                             std::function<void(const juce::String&, int)> onName)
{
    auto box = std::make_unique<ProgramManagerDialog>(title, message);
    box->addTextEditor(fieldName, initialText);
    if (!folderChoices.isEmpty())
    {
        box->addComboBox("BankIndex", folderChoices);
        box->getComboBoxComponent("BankIndex")->setSelectedItemIndex(shownChoice, juce::dontSendNotification);
    }
    box->addButton(tr("OK"), 1, juce::KeyPress(juce::KeyPress::returnKey));
    box->addButton(tr("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    // Usable in the completion step because showDialog runs that step only after checking that the
    // panel and this very box still exist. The captured this relies on the same check.
    auto* rawBox = box.get();
    // The field name also selects the wording of the error: "BankName" makes it a folder name,
    // anything else a program name.
    const bool isFolder = fieldName == "BankName";
    showDialog(std::move(box),
               [this, rawBox, fieldName, isFolder, onName](int result)
               {
                   if (result != 1)
                       return;
                   const auto name = trimItemName(rawBox->getTextEditorContents(fieldName));
                   int choice = -1;
                   if (auto* combo = rawBox->getComboBoxComponent("BankIndex"))
                       choice = combo->getSelectedItemIndex();
                   if (const auto problem = nameProblem(name, isFolder ? tr("Folder") : tr(kindName));
                       problem.isNotEmpty())
                   {
                       showErrorBox(problem);
                       return;
                   }
                   onName(name, choice);
               });
    // Has to follow showDialog: before that call, dialog is still the previous box or null.
    dialog->focusTextEditor(fieldName);
}

// Looks at the disk, not at the bank list: a suggestion that is already taken gets a number in
// brackets. It fills the text field only; the name the user confirms does not pass through here.
juce::String ProgramManagerComponent::freeName(const juce::File& folder, const juce::String& suggestion) const
{
    return folder.getNonexistentChildFile(suggestion, {}, true).getFileName();
}

// With askForName the work is done in the dialog's completion step, so the return value is false
// even if the folder is created later. True means the folder was created directly under the given
// name.
bool ProgramManagerComponent::createFolder(const juce::String& name, bool askForName)
{
    if (programManager == nullptr)
        return false;
    if (askForName)
    {
        openNameDialog(tr("Create New Folder"), tr("Enter the new folder name:"), "BankName",
                       freeName(rootFolder, "New Folder"), {}, -1,
                       [this](const juce::String& typed, int)
                       { showErrorBox(programManager->createFolder(typed, notifyRebuild).getErrorMessage()); });
        return false;
    }
    const auto result = programManager->createFolder(name, notifyRebuild);
    showErrorBox(result.getErrorMessage());
    return result.wasOk();
}

void ProgramManagerComponent::renameFolder(int bankIndex)
{
    // A folder that is not found has an empty name and ends the method here. The name is kept for
    // the completion step instead of the index, because the list can be rebuilt while the dialog
    // is open and folder 3 may be folder 2 by then.
    const auto bankName = getBankName(bankIndex);
    if (programManager == nullptr || bankName.isEmpty())
        return;
    openNameDialog(tr("Rename Folder"), tr("Enter the new folder name:"), "BankName", bankName, {}, -1,
                   [this, bankName](const juce::String& typed, int)
                   {
                       const int b = bankList->indexOfProgramBank(Ferrox::String(bankName));
                       if (b < 0)
                       {
                           juce::Logger::writeToLog("Rename skipped: folder '" + bankName + "' is gone");
                           return;
                       }
                       showErrorBox(programManager->renameFolder(b, typed).getErrorMessage());
                   });
}

void ProgramManagerComponent::renameProgram(int bankIndex, int programIndex)
{
    auto* program = getProgram(bankIndex, programIndex);
    if (programManager == nullptr || program == nullptr)
        return;
    // Both names are copied before the dialog opens, as the program pointer may no longer be valid
    // when the user confirms. If one of them is not found then, the rename is logged and dropped
    // instead of hitting whatever now has the old index.
    const auto bankName = getBankName(bankIndex);
    const auto programName = toJuce(program->getName());
    openNameDialog(tr("Rename " + kindName), tr("Enter the new " + kindName + " name:"), "ProgramName", programName, {},
                   -1,
                   [this, bankName, programName](const juce::String& typed, int)
                   {
                       const int b = bankList->indexOfProgramBank(Ferrox::String(bankName));
                       const int p = getProgramIndex(b, programName);
                       if (b < 0 || p < 0)
                       {
                           juce::Logger::writeToLog("Rename skipped: '" + bankName + "/" + programName + "' is gone");
                           return;
                       }
                       showErrorBox(programManager->renameItem(b, p, typed, notifyRebuild).getErrorMessage());
                   });
}

// Saves into a folder, either through a name dialog or directly under suggestedName. A null
// program stands for the current one, taken at the moment of saving. True is returned only for a
// direct save that succeeded; with askForName the outcome is not known yet and the result is
// false.
bool ProgramManagerComponent::saveProgramToFolder(const Ferrox::Program* program, int bankIndex,
                                                  const juce::String& suggestedName, bool askForName,
                                                  bool useDisplayKindName, bool loadAfterSave, bool makeCurrent)
{
    if (programManager == nullptr)
        return false;
    const auto bankName = getBankName(bankIndex);
    // Callers may pass whatever index they have, -1 included: an unknown folder and "Default" are
    // turned down here with a message.
    if (bankIndex == -1 || bankName.isEmpty() || bankName == "Default")
    {
        showErrorBox(tr("No folder selected. Please create or open a folder."));
        return false;
    }
    const auto folder = rootFolder.getChildFile(bankName);
    // A bank can be in the list while its directory is missing on disk, so the directory is
    // created before the save.
    if (!folder.isDirectory())
        (void)folder.createDirectory();

    if (askForName)
    {
        const auto word = useDisplayKindName ? displayKindName : kindName;
        // folders and choices run in parallel. With folders {3, 1, 2} and bankIndex 1 the dialog
        // preselects position 1, and the completion step turns the chosen position back into a
        // name through choices.
        const auto folders = getFolderIndices(-1);
        juce::StringArray choices;
        for (const int f : folders)
            choices.add(getBankName(f));
        // The extension takes part in the search for a free file name and is cut off again for the
        // text field.
        const auto suggestion = folder.getNonexistentChildFile(suggestedName, "." + programFileExtension, true)
                                    .getFileNameWithoutExtension();
        // A given program is copied now: the row it came from may change while the dialog is open.
        auto copy = program != nullptr ? std::make_shared<Ferrox::Program>(*program) : nullptr;
        openNameDialog(tr("Add New " + word), tr("Enter the new " + word + " name:"), "ProgramName", suggestion,
                       choices, folders.indexOf(bankIndex),
                       [this, copy, choices, loadAfterSave, makeCurrent](const juce::String& typed, int choice)
                       {
                           // The folder is re-resolved by name: a rebuild may have moved the indices meanwhile.
                           const auto targetName = choices[juce::jmax(0, choice)];
                           const int target = bankList->indexOfProgramBank(Ferrox::String(targetName));
                           if (target < 0)
                           {
                               juce::Logger::writeToLog("Save skipped: folder '" + targetName + "' is gone");
                               return;
                           }
                           const auto result =
                               copy != nullptr
                                   ? programManager->saveProgram(*copy, typed, target, makeCurrent, notifyRebuild)
                                   : programManager->saveCurrentProgramAs(typed, target, makeCurrent, notifyRebuild);
                           showErrorBox(result.getErrorMessage());
                           if (result.wasOk() && loadAfterSave)
                               loadProgram(target, getProgramIndex(target, typed));
                       });
        return false;
    }

    // On this path suggestedName is used as it stands, without the search for a free name or the
    // character check of the dialog, so the caller has to supply a suitable one.
    const auto result =
        program != nullptr ? programManager->saveProgram(*program, suggestedName, bankIndex, makeCurrent, notifyRebuild)
                           : programManager->saveCurrentProgramAs(suggestedName, bankIndex, makeCurrent, notifyRebuild);
    showErrorBox(result.getErrorMessage());
    if (result.wasOk() && loadAfterSave)
        loadProgram(bankIndex, getProgramIndex(bankIndex, suggestedName));
    return result.wasOk();
}

void ProgramManagerComponent::saveCurrentProgram()
{
    if (bankList == nullptr)
        return;
    const int b = bankList->getCurrentProgramBankIndex();
    auto* bank = bankList->getProgramBank(b);
    saveProgram(b, bank != nullptr ? bank->getCurrentProgramIndex() : -1);
}

// Overwrites the item in place, or opens the name dialog when mustSaveAsNew asks for it, the
// program is the placeholder or its folder is "Default". The manager supplies a copy to work on;
// an index of -1 or a program it cannot copy ends in the not-found message.
void ProgramManagerComponent::saveProgram(int bankIndex, int programIndex)
{
    const auto source = bankIndex == -1 || programIndex == -1 || programManager == nullptr
                            ? std::nullopt
                            : programManager->copyProgram(bankIndex, programIndex);
    if (!source.has_value())
    {
        showErrorBox(tr(kindName + " not found"));
        return;
    }
    if (mustSaveAsNew(bankIndex, programIndex) || isPlaceholder(&*source) || getBankName(bankIndex) == "Default")
    {
        const auto program = newProgramFromScratch ? createNewProgram() : *source;
        const auto word = newProgramFromScratch ? displayKindName : kindName;
        // The current program is saved as it is when the name is confirmed, not as it was when the dialog opened.
        const bool saveCurrent = !newProgramFromScratch && isCurrentProgram(bankIndex, programIndex);
        saveProgramToFolder(saveCurrent ? nullptr : &program, bankIndex, "New " + word, true, newProgramFromScratch,
                            false, true);
        return;
    }
    // An overwrite adds, removes or renames no row, so a content reload is requested instead of
    // the rebuild used for saving under a new name.
    showErrorBox(programManager->overwriteProgram(bankIndex, programIndex, notifyReloaded).getErrorMessage());
}

// Asks once, or twice when notStored is set, the second box warning that the unsaved program will
// be discarded. notStored is decided by the caller before the first box opens and is not read
// again.
void ProgramManagerComponent::askToDelete(const juce::String& title, const juce::String& itemName, bool notStored,
                                          std::function<void()> onConfirmed)
{
    const auto kind = kindName;
    askOkCancel(title, tr("Are you sure you want to delete '") + itemName + "'?",
                [this, notStored, kind, onConfirmed]
                {
                    if (!notStored)
                    {
                        onConfirmed();
                        return;
                    }
                    // This second box opens from within the completion step of the first and
                    // replaces it in dialog, so what it needs was captured by value and not read
                    // from the first box.
                    askOkCancel(tr("Warning"),
                                tr("Current " + kind + " is not saved and will be discarded, do you wish to continue?"),
                                onConfirmed);
                });
}

void ProgramManagerComponent::deleteFolder(int bankIndex)
{
    auto* bank = bankList != nullptr ? bankList->getProgramBank(bankIndex) : nullptr;
    if (bank == nullptr || programManager == nullptr)
        return;
    const auto bankName = toJuce(bank->getName());
    auto* current = bank->getCurrentProgram();
    // The extra warning depends on the current program of this folder, not on each program in it.
    askToDelete(tr("Delete Folder"), bankName, current != nullptr && current->isUnsaved(),
                [this, bankName]
                {
                    // Looked up again by name, as in renameFolder: after a rebuild the old index
                    // could belong to a different folder, which would then be deleted.
                    const int b = bankList->indexOfProgramBank(Ferrox::String(bankName));
                    if (b < 0)
                    {
                        juce::Logger::writeToLog("Delete skipped: folder '" + bankName + "' is gone");
                        return;
                    }
                    const auto result = programManager->deleteFolder(b);
                    if (result.failed())
                    {
                        showErrorBox(result.getErrorMessage());
                        return;
                    }
                    // Reached only after a successful deletion; a failure leaves the highlight and
                    // the state as they were.
                    tree->updateCurrentFolderHighlight();
                    programStateChanged();
                });
}

void ProgramManagerComponent::deleteProgram(int bankIndex, int programIndex)
{
    auto* program = getProgram(bankIndex, programIndex);
    if (program == nullptr || programManager == nullptr)
        return;
    const auto bankName = getBankName(bankIndex);
    const auto programName = toJuce(program->getName());
    // isUnsaved() is read now, while the pointer is known to be good; the completion step works
    // with the two names alone.
    askToDelete(tr("Delete " + kindName), programName, program->isUnsaved(),
                [this, bankName, programName]
                {
                    // The program is searched inside the folder found by name, so one of the same
                    // name in another folder is not touched. If either is missing, the fact is
                    // logged and nothing is deleted.
                    const int b = bankList->indexOfProgramBank(Ferrox::String(bankName));
                    const int p = getProgramIndex(b, programName);
                    if (b < 0 || p < 0)
                    {
                        juce::Logger::writeToLog("Delete skipped: '" + bankName + "/" + programName + "' is gone");
                        return;
                    }
                    const auto result = programManager->deleteProgram(b, p);
                    if (result.failed())
                    {
                        showErrorBox(result.getErrorMessage());
                        return;
                    }
                    // The deleted program may have been the current one, so the tree's mark for
                    // the current folder is updated and programStateChanged is called.
                    tree->updateCurrentFolderHighlight();
                    programStateChanged();
                });
}
