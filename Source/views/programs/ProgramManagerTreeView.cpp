/*
 * Shows program banks as a tree with a hidden root, one folder row per bank and a single table
 * item under each folder. rebuild replaces all items from the bank list and carries open folders,
 * selection and scroll position over; the scrolling waits for handleAsyncUpdate, when the new rows
 * can be laid out. Items are found again by a path made of their unique names, so getUniqueName,
 * folderPath and findItem must agree. Rows pass clicks and selection on to listeners with their
 * bank index, which differs from their sorted position in the tree.
 */
#include "views/programs/ProgramManagerTreeView.h"

#include "editor/BrevantLookAndFeel.h"
#include "editor/ThemeImageSource.h"
#include "views/programs/ProgramManagerTreeViewTableComponent.h"

#include <algorithm>
#include <vector>

namespace
{
/** Side margin of the folder and table panels, as a fraction of the row width. */
constexpr float panelMargin = 0.022501323f;
const juce::Colour panelFill(0xff2b2b2b);

int owningTreeWidth(const juce::TreeViewItem& item)
{
    if (auto* tree = item.getOwnerView())
        return tree->getWidth();
    // A negative width tells the JUCE tree to stretch the item over the available space.
    return -1;
}

juce::String toJuce(const Ferrox::String& text)
{
    return text.toJuceString();
}
} // namespace

//==============================================================================
ProgramManagerTreeViewItem::ProgramManagerTreeViewItem(int bank, int program, const juce::String& itemName,
                                                       bool isCurrentFolder, bool isEmpty)
    : bankIndex(bank)
    , programIndex(program)
    , name(itemName)
    , currentFolder(isCurrentFolder)
    , empty(isEmpty)
{
}

ProgramManagerTreeViewItem::~ProgramManagerTreeViewItem() = default;

juce::String ProgramManagerTreeViewItem::getUniqueName() const
{
    // The name is part of the lookup path and of the saved open state, so changing its form here
    // means changing folderPath too.
    if (isRoot())
        return Ferrox::ProgramBankAggregator::treeRootIdentifier;
    return juce::String(Ferrox::ProgramBankAggregator::bankItemPrefix) + name;
}

int ProgramManagerTreeViewItem::getItemWidth() const
{
    return owningTreeWidth(*this);
}

int ProgramManagerTreeViewItem::getItemHeight() const
{
    if (auto* tree = dynamic_cast<ProgramManagerTreeView*>(getOwnerView()))
        return tree->getFolderRowHeight();
    // Fallback for an item that is not in a ProgramManagerTreeView, for instance before it is
    // attached.
    return 20;
}

void ProgramManagerTreeViewItem::setCurrentFolder(bool isCurrent)
{
    currentFolder = isCurrent;
    repaintItem();
}

bool ProgramManagerTreeViewItem::isOnMenuDots(juce::Point<int> position) const noexcept
{
    // Tests against the area stored by the last paintItem, so the clickable spot follows the
    // painted row size. Left and top edges count as inside, right and bottom edges do not.
    const auto p = position.toFloat();
    return p.x >= dotsArea.getX() && p.y >= dotsArea.getY() && p.x < dotsArea.getRight() && p.y < dotsArea.getBottom();
}

void ProgramManagerTreeViewItem::paintItem(juce::Graphics& g, int width, int height)
{
    const auto& laf = BrevantLookAndFeel::getInstance();
    const auto w = (float)width;
    const auto h = (float)height;
    const auto m = w * panelMargin;
    const bool folder = !isRoot();

    if (folder)
    {
        g.setColour(panelFill);
        g.fillRoundedRectangle(m, 0.095f * h, w - 2.0f * m, 0.81f * h, 4.0f);
        // An open folder gets a square lower half that reaches the bottom of the row, so its panel
        // joins the table below without a gap. At a height of 40 the closed panel spans 3.8 to
        // 36.2, and the open one continues to 40.
        if (isOpen() && !empty)
            g.fillRect(m, 0.5f * h, w - 2.0f * m, 0.5f * h);
    }

    juce::Colour colour = laf.getTextColour(true);
    // Empty is tested first, so a current folder that is also empty is dimmed and not shown in the
    // accent colour.
    if (empty)
        colour = colour.withAlpha(BrevantLookAndFeel::getInactiveIconAlpha());
    else if (currentFolder)
        colour = laf.getAccentColour(true);

    const auto x0 = (float)(int)(0.01f * w);
    auto tx = x0;
    if (folder)
    {
        const bool open = isOpen();
        if (auto icon = ThemeImageSource::getDrawable(open ? "IconFolderOpen.svg" : "IconFolder.svg"))
        {
            // The tint replaces black only, so a folder icon must be drawn in black to follow the
            // row's state.
            icon->replaceColour(juce::Colours::black, colour);
            const auto side = 0.48f * h;
            // The closed icon is inset a little more than the open one: at a height of 40 the
            // square of 19.2 shrinks to 11.2 when closed and 13.2 when open.
            const auto area = juce::Rectangle<float>(x0 + m, 0.26f * h, side, side).reduced((open ? 0.075f : 0.1f) * h);
            icon->drawWithin(g, area, juce::RectanglePlacement::centred, 1.0f);
            tx = x0 + m + side + x0;
        }
    }

    g.setColour(colour);
    auto font = juce::Font(juce::FontOptions(0.35f * h));
    if (folder)
        font = font.boldened();
    g.setFont(font);
    g.drawText(name, juce::Rectangle<float>(tx, 0.0f, w, h), juce::Justification::centredLeft, true);

    const auto s = 0.46f * h;
    // Kept as a member because isOnMenuDots needs it later. For a row of 400 by 50 it starts near
    // x = 366 and is 23 wide.
    dotsArea = { w - m - 0.5f * h, 0.27f * h, s, s };
    const auto q = 0.2f * s;
    g.setColour(juce::Colours::white);
    // The three offsets fill the area exactly: the last dot starts at 0.8 s and is 0.2 s high.
    for (const auto offset : { 0.0f, 0.4f * s, 0.8f * s })
        g.fillEllipse(dotsArea.getCentreX() - 0.5f * q, dotsArea.getY() + offset, q, q);
}

void ProgramManagerTreeViewItem::itemClicked(const juce::MouseEvent& event)
{
    const bool onDots = isOnMenuDots(event.getPosition());
    // A right click or a press on the dots leaves the folder as it is. The toggle comes before the
    // listener call, so listeners see the new open state.
    if (!event.mods.isRightButtonDown() && !onDots)
        setOpen(!isOpen());
    listeners.call([&](Listener& l) { l.itemClicked(bankIndex, programIndex, event, onDots); });
}

void ProgramManagerTreeViewItem::itemDoubleClicked(const juce::MouseEvent& event)
{
    listeners.call([&](Listener& l) { l.itemDoubleClicked(bankIndex, programIndex, &event); });
}

void ProgramManagerTreeViewItem::itemSelectionChanged(bool isNowSelected)
{
    listeners.call([&](Listener& l) { l.itemSelectionChanged(bankIndex, programIndex, isNowSelected); });
}

//==============================================================================
ProgramManagerTreeViewTableItem::ProgramManagerTreeViewTableItem(juce::ActionBroadcaster* broadcaster,
                                                                 ProgramManagerTreeViewTableItemDataInterface* data,
                                                                 int bank)
    : tableBroadcaster(broadcaster)
    , dataInterface(data)
    , bankIndex(bank)
{
}

ProgramManagerTreeViewTableItem::~ProgramManagerTreeViewTableItem() = default;

juce::String ProgramManagerTreeViewTableItem::getUniqueName() const
{
    // findItem builds the same text from the bank's own name, so the data interface must return
    // that name unchanged or the table is not found.
    return juce::String(Ferrox::ProgramBankAggregator::programTablePrefix) + dataInterface->getBankName(bankIndex);
}

int ProgramManagerTreeViewTableItem::getItemWidth() const
{
    return owningTreeWidth(*this);
}

int ProgramManagerTreeViewTableItem::getItemHeight() const
{
    // The table takes no space until createItemComponent has counted some rows.
    if (rowCount <= 0)
        return 0;
    return rowCount * tableRowHeight + 2 * tableOutlineThickness + tableHeaderHeight + 20;
}

std::unique_ptr<juce::Component> ProgramManagerTreeViewTableItem::createItemComponent()
{
    auto table = std::make_unique<ProgramManagerTreeViewTableComponent>(tableBroadcaster, dataInterface, bankIndex);
    // The item's listeners are copied to the component here, so one added to the item later does
    // not reach a component that already exists. rebuild adds its listener right after creating
    // the item.
    listeners.call([&](ProgramManagerTreeViewItem::Listener& l) { table->addListener(&l); });
    // A new component knows no selection, so the selected program is restored from the data
    // interface.
    table->selectProgramRow(dataInterface->getSelectedProgramBankIndex(), dataInterface->getSelectedProgramIndex(),
                            true);
    // The height depends on the row count and the header, which are known once the table exists.
    // The tree is laid out again only when the count differs; creating the component again with
    // the same count then causes no further layout.
    if (table->getNumRows() != rowCount)
    {
        rowCount = table->getNumRows();
        tableHeaderHeight = table->getTable().getHeaderHeight();
        treeHasChanged();
    }
    return table;
}

void ProgramManagerTreeViewTableItem::paintItem(juce::Graphics& g, int width, int height)
{
    const auto w = (float)width;
    const auto h = (float)height;
    const auto m = w * panelMargin;
    g.setColour(panelFill);
    // The square upper half continues the folder's panel; the rounded shape drawn next closes it
    // at the bottom.
    g.fillRect(m, 0.0f, w - 2.0f * m, 0.5f * h);
    g.fillRoundedRectangle(m, 0.0f, w - 2.0f * m, h, 4.0f);
}

//==============================================================================
ProgramManagerTreeView::ProgramManagerTreeView(const Ferrox::ProgramBankAggregator* banks,
                                               ProgramManagerTreeViewItem::Listener* listener,
                                               juce::ActionBroadcaster* broadcaster,
                                               ProgramManagerTreeViewTableItemDataInterface* data,
                                               const juce::String& name)
    : juce::TreeView(name)
    , bankList(banks)
    , itemListener(listener)
    , tableBroadcaster(broadcaster)
    , dataInterface(data)
{
    // With the root hidden and no indent, the folders appear as the top level at the full width.
    // The stock open/close buttons go too, since a click on the row toggles it.
    setRootItemVisible(false);
    setIndentSize(0);
    setOpenCloseButtonsVisible(false);
    getViewport()->setScrollBarsShown(true, false);
    setColour(juce::TreeView::selectedItemBackgroundColourId,
              BrevantLookAndFeel::getInstance().getTransparentColour(true));
}

ProgramManagerTreeView::~ProgramManagerTreeView()
{
    // The pending update goes first because it uses item pointers. The tree view does not own its
    // root, so it must let go of it before the items are deleted.
    cancelPendingUpdate();
    setRootItem(nullptr);
    root.reset();
}

juce::String ProgramManagerTreeView::folderPath(const juce::String& bankName)
{
    return juce::String("/") + Ferrox::ProgramBankAggregator::treeRootIdentifier + "/" +
           Ferrox::ProgramBankAggregator::bankItemPrefix + bankName;
}

void ProgramManagerTreeView::rebuild(int selectBank, int selectProgram, int revealBank, int revealProgram,
                                     int openState)
{
    // Both pointers refer to items that are deleted below, so they are cleared before anything can
    // use them.
    currentFolderItem = nullptr;
    itemToReveal = nullptr;

    std::unique_ptr<juce::XmlElement> openness;
    if (root != nullptr)
    {
        // The state is read while the old items are still attached. It is taken without the scroll
        // position, which is stored separately and applied in handleAsyncUpdate.
        openness = getOpennessState(false);
        savedScrollPosition = getViewport()->getViewPositionY();
    }

    setRootItem(nullptr);
    root = std::make_unique<ProgramManagerTreeViewItem>(-1, -1, "Programs", false, false);

    std::vector<int> order;
    // The bank named exactly "Default" gets no folder, so looking it up later finds nothing.
    for (int i = 0; i < bankList->getNumProgramBanks(); ++i)
        if (auto* bank = bankList->getProgramBank(i); bank != nullptr && toJuce(bank->getName()) != "Default")
            order.push_back(i);
    // Natural order ignores case and compares numbers by value: "Bank 2" comes before "bank 10".
    // Names that compare equal stay in bank order.
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b)
                     {
                         return toJuce(bankList->getProgramBank(a)->getName())
                                    .compareNatural(toJuce(bankList->getProgramBank(b)->getName()), false) < 0;
                     });

    for (const int m : order)
    {
        const auto* bank = bankList->getProgramBank(m);
        const bool current = m == bankList->getCurrentProgramBankIndex();
        // A bank with 0 or 1 programs is marked empty, one with 2 is not. The parent item takes
        // ownership of the folder, as the folder does of its table.
        auto* folder =
            new ProgramManagerTreeViewItem(m, -1, toJuce(bank->getName()), current, bank->getNumPrograms() < 2);
        folder->addListener(itemListener);
        root->addSubItem(folder);
        if (current)
            currentFolderItem = folder;
        auto* table = new ProgramManagerTreeViewTableItem(tableBroadcaster, dataInterface, m);
        table->addListener(itemListener);
        folder->addSubItem(table);
    }

    setRootItem(root.get());

    if (openness != nullptr)
    {
        // Folders are matched by unique name, so one that was renamed does not get its open state
        // back from here.
        restoreOpennessState(*openness, true);
        triggerAsyncUpdate();
    }
    else
    {
        savedScrollPosition = -1;
    }

    // This runs after the restore so that a requested selection replaces the old one.
    if (selectBank != -1 || selectProgram != -1)
        selectItem(selectBank, selectProgram, juce::sendNotification);

    if (revealBank != -1 || revealProgram != -1)
    {
        itemToReveal = findItem(revealBank, revealProgram);
        if (itemToReveal != nullptr)
            triggerAsyncUpdate();
    }

    // Comes after selectItem, which opens the folder it selects, so an open state of 0 still
    // closes it. -1 means leave as is; without a selected bank nothing is found and nothing
    // changes.
    if (openState != -1)
        if (auto* item = findItem(selectBank, selectProgram))
            item->setOpen(openState != 0);
}

juce::TreeViewItem* ProgramManagerTreeView::findItem(int bank, int program) const
{
    if (bank == -1 || root == nullptr)
        return nullptr;
    const auto* b = bankList->getProgramBank(bank);
    if (b == nullptr)
        return nullptr;
    auto path = folderPath(toJuce(b->getName()));
    // Any program index other than -1 leads to the bank's table item, since programs have no tree
    // items of their own. For a bank "A" the path is the folder's path, a slash, the table prefix
    // and "A".
    if (program != -1)
        path << "/" << Ferrox::ProgramBankAggregator::programTablePrefix << toJuce(b->getName());
    return findItemFromIdentifierString(path);
}

void ProgramManagerTreeView::selectItem(int bank, int program, juce::NotificationType notification)
{
    auto* item = findItem(bank, program);
    // When the wanted item does not exist, the first folder in sorted order is selected instead,
    // without being opened. A tree without folders keeps its state.
    if (item == nullptr && root != nullptr && root->getNumSubItems() > 0)
    {
        root->getSubItem(0)->setSelected(true, true, notification);
        return;
    }
    if (item == nullptr)
        return;
    item->setSelected(true, true, notification);
    if (item->getNumSubItems() > 0)
        item->setOpen(true);
}

void ProgramManagerTreeView::updateCurrentFolderHighlight()
{
    if (currentFolderItem != nullptr)
        currentFolderItem->setCurrentFolder(false);
    // Null when the current bank has no folder; then no row is highlighted.
    currentFolderItem = dynamic_cast<ProgramManagerTreeViewItem*>(findItem(bankList->getCurrentProgramBankIndex(), -1));
    if (currentFolderItem != nullptr)
        currentFolderItem->setCurrentFolder(true);
}

bool ProgramManagerTreeView::isAnyFolderOpen() const
{
    if (root == nullptr)
        return false;
    for (int i = 0; i < root->getNumSubItems(); ++i)
        if (root->getSubItem(i)->isOpen())
            return true;
    return false;
}

void ProgramManagerTreeView::closeAllFolders()
{
    if (root == nullptr)
        return;
    for (int i = 0; i < root->getNumSubItems(); ++i)
        root->getSubItem(i)->setOpen(false);
}

bool ProgramManagerTreeView::hasFolderAmongSeveralSelected() const
{
    // One selected folder alone gives false: the answer concerns mixed or multiple selections.
    if (!isMultiSelectEnabled() || getNumSelectedItems() <= 1)
        return false;
    for (int i = 0; i < getNumSelectedItems(); ++i)
        if (auto* item = dynamic_cast<ProgramManagerTreeViewItem*>(getSelectedItem(i));
            item != nullptr && !item->isRoot())
            return true;
    return false;
}

void ProgramManagerTreeView::setItemHeight(int height)
{
    // An unchanged height skips the new layout of the whole tree.
    if (height == folderRowHeight)
        return;
    folderRowHeight = height;
    if (root != nullptr)
        root->treeHasChanged();
}

bool ProgramManagerTreeView::keyPressed(const juce::KeyPress& key)
{
    if (key == juce::KeyPress::returnKey)
    {
        if (root == nullptr)
            return false;
        // Return toggles the first selected item if it is a folder. The key counts as used even
        // when it is not, so the base class does not see it.
        if (auto* folder = dynamic_cast<ProgramManagerTreeViewItem*>(getSelectedItem(0));
            folder != nullptr && !folder->isRoot())
            folder->setOpen(!folder->isOpen());
        return true;
    }
    return juce::TreeView::keyPressed(key);
}

void ProgramManagerTreeView::mouseDown(const juce::MouseEvent& event)
{
    // Clicks on rows reach the rows; only presses on the empty tree area arrive here.
    if (event.mods.isRightButtonDown() && event.eventComponent == this)
        sendActionMessage(backgroundPopupMessage);
    juce::TreeView::mouseDown(event);
}

void ProgramManagerTreeView::handleAsyncUpdate()
{
    auto* viewport = getViewport();
    // The old scroll position is restored first, so a reveal that needs another position has the
    // last word.
    if (savedScrollPosition >= 0)
    {
        viewport->setViewPosition(0, savedScrollPosition);
        savedScrollPosition = -1;
    }
    if (itemToReveal != nullptr && itemToReveal->getParentItem() != nullptr)
    {
        // The parent must be open before the position is read, because an item in a closed folder
        // has no place in the layout.
        itemToReveal->getParentItem()->setOpen(true);
        const auto area = itemToReveal->getItemPosition(false);
        const int y = area.getY();
        const int h = area.getHeight();
        const int v = viewport->getViewPositionY();
        const int viewHeight = viewport->getViewHeight();
        // Scrolls only when part of the item is outside the view, and then centres it. An item at
        // y = 600 with height 100 in a view of 400 gives 600 + 50 - 200 = 450.
        if (y < v || y + h > v + viewHeight)
            viewport->setViewPosition(0, y + h / 2 - viewHeight / 2);
    }
    itemToReveal = nullptr;
}
