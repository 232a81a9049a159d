/*
 * Shows filter lists side by side, one per column, and lets the user reorder, resize, hide and
 * reset them by mouse and menu. `lists` holds the order of shown and hidden lists alike, and
 * layoutLists() turns it into bounds and into this component's width. mouseDown() records a press
 * on a header, dragStep() turns it into a resize or a move with a floating image, and mouseUp()
 * finishes it. The constructor restores the arrangement from the remembered layout or the
 * defaults, and the destructor writes it back to the remembered layout. Filter values are passed
 * through to the list of their column.
 */
#include "views/programs/BrowserFilterComponent.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// Width in pixels of the strip at a header's right edge where a press resizes and a double click
// fits the width.
constexpr int edgeWidth = 5;
// How far, in pixels, the pointer may go above or below the component before a move is cancelled.
constexpr int dragBand = 50;
} // namespace

//==============================================================================
BrowserFilterComponent::DragOverlayComp::DragOverlayComp(juce::Image overlayImage)
    : image(std::move(overlayImage))
{
    // The image has to float above the lists, and it lets the mouse through so that events reach
    // the components beneath it.
    setAlwaysOnTop(true);
    setInterceptsMouseClicks(false, false);
}

void BrowserFilterComponent::DragOverlayComp::paint(juce::Graphics& g)
{
    g.drawImage(image, getLocalBounds().toFloat());
}

//==============================================================================
BrowserFilterComponent::BrowserFilterComponent(std::vector<Column> filterColumns,
                                               BrowserFilterListComponent::Listener* listener,
                                               BrowserFilterComponentSettings* defaultSettings,
                                               Layout* rememberedLayout)
    : columns(std::move(filterColumns))
    , defaults(defaultSettings)
    , remembered(rememberedLayout)
{
    using ListSettings = BrowserFilterComponentSettings::ListSettings;
    const int numColumns = (int)columns.size();

    std::vector<ListSettings> records;
    // The remembered layout is used if it knows the first column, and it then wins over the
    // defaults for every column. The defaults are consulted only when it does not, so the two
    // sources are never mixed.
    const bool fromRemembered = remembered != nullptr && !columns.empty() && remembered->containsKey(columns[0].first);
    const bool fromDefaults = !fromRemembered && defaults != nullptr && !defaults->isEmpty();
    for (int i = 0; i < numColumns; ++i)
    {
        const int id = columns[(size_t)i].first;
        ListSettings record { id, i, BrowserFilterListComponent::defaultWidth, true };
        const ListSettings* stored = nullptr;
        if (fromRemembered)
        {
            if (auto* entry = remembered->findEntry(id))
                stored = &entry->value;
        }
        else if (fromDefaults)
        {
            stored = defaults->getListSettings(id);
        }
        if (stored != nullptr)
            record = { id, stored->index, stored->width, stored->visible };
        else if (fromRemembered || fromDefaults)
            record.index = numColumns; // unnamed columns follow the stored ones, in column order
        records.push_back(record);
    }
    // The stable sort keeps equal indices in column order. Example with three columns: stored
    // indices 1 for the first and 0 for the third, none for the second, give 1, 3, 0, so the lists
    // appear as third, first, second.
    std::stable_sort(records.begin(), records.end(),
                     [](const ListSettings& a, const ListSettings& b) { return a.index < b.index; });

    for (const auto& record : records)
    {
        auto* list = lists.add(new BrowserFilterListComponent(record.id, getColumnTitle(record.id), {}));
        // Width and shown state are set before the listener is added, so restoring them does not
        // reach it.
        list->setListWidth(record.width, false);
        list->setShown(record.visible, false);
        if (listener != nullptr)
            list->addListener(listener);
        addChildComponent(list);
        list->setVisible(record.visible);
    }

    // Registers for the events of all nested children, since presses land on the headers inside
    // the lists and not on this component. The mouse handlers therefore work from
    // event.eventComponent.
    addMouseListener(this, true);
    int width = 0;
    for (auto* list : lists)
        if (list->isShown())
            width += list->getListWidth();
    setSize(width, initialHeight);
    updateListColours();
    // A default that callers can replace; reportError() drops the message if the function is
    // empty.
    onError = [](const juce::String& message)
    { juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, "Error", message); };
}

BrowserFilterComponent::~BrowserFilterComponent()
{
    removeMouseListener(this);
    // Must run before lists.clear(), as order, width and shown state are read from the lists. The
    // layout is held by pointer, so it has to outlive this component.
    if (remembered != nullptr)
        for (int i = 0; i < lists.size(); ++i)
            remembered->put(lists[i]->getColumnId(),
                            { lists[i]->getColumnId(), i, lists[i]->getListWidth(), lists[i]->isShown() });
    overlay.reset();
    lists.clear();
}

//==============================================================================
void BrowserFilterComponent::addExcludedValue(int columnId, const juce::String& text)
{
    if (auto* list = getList(columnId, false))
        list->addExcludedValue(text);
}

void BrowserFilterComponent::beginValueUpdate(bool force, bool dropSelections)
{
    for (auto* list : lists)
        list->beginValueUpdate(force, dropSelections);
}

// The unnamed flag is not used: a list receives only the force and split flags. A value for an
// unknown column is dropped.
void BrowserFilterComponent::addValue(int columnId, const juce::String& text, bool force, bool, bool split)
{
    if (auto* list = getList(columnId, false))
        list->addValue(text, force, split);
}

void BrowserFilterComponent::endValueUpdate(bool force, bool dropSelections)
{
    for (auto* list : lists)
        list->endValueUpdate(force, dropSelections);
}

bool BrowserFilterComponent::hasActiveSelection() const
{
    // Hidden lists count too, so a selection stays active after its list has been hidden.
    return std::any_of(lists.begin(), lists.end(), [](auto* list) { return !list->getSelectedValues().isEmpty(); });
}

juce::StringArray BrowserFilterComponent::getSelectedValues(int columnId) const
{
    if (auto* list = getList(columnId, false))
        return list->getSelectedValues();
    return {};
}

void BrowserFilterComponent::resetAllSelections()
{
    for (auto* list : lists)
        list->clearSelection(false);
}

void BrowserFilterComponent::updateListColours()
{
    for (auto* list : lists)
        list->updateColours();
}

void BrowserFilterComponent::setLastChangedColumn(int columnId)
{
    // Every list is updated, so at most the matching one stays marked; an id without a list clears
    // all marks.
    for (auto* list : lists)
        list->setLastChanged(list->getColumnId() == columnId);
}

//==============================================================================
juce::String BrowserFilterComponent::getColumnTitle(int columnId) const
{
    for (const auto& [id, title] : columns)
        if (id == columnId)
            return title;
    return {};
}

int BrowserFilterComponent::getListIndex(int columnId, bool onlyShown) const
{
    // The result is a position among all lists, hidden ones included. With onlyShown, a hidden
    // list gives -1, but the hidden lists before a shown one still count.
    for (int i = 0; i < lists.size(); ++i)
        if (lists[i]->getColumnId() == columnId)
            return !onlyShown || lists[i]->isShown() ? i : -1;
    return -1;
}

BrowserFilterListComponent* BrowserFilterComponent::getList(int columnId, bool onlyShown) const
{
    const int index = getListIndex(columnId, onlyShown);
    return index >= 0 ? lists[index] : nullptr;
}

void BrowserFilterComponent::moveList(int columnId, int position)
{
    const int from = getListIndex(columnId, false);
    if (from < 0)
        return;
    // Positions outside the range go to the nearest end: with four lists, 9 becomes 3. The list is
    // known to exist here, so the upper limit is at least 0.
    position = juce::jlimit(0, lists.size() - 1, position);
    if (from == position)
        return;
    lists.move(from, position);
    layoutLists();
    repaint();
}

void BrowserFilterComponent::setListWidth(int columnId, int width)
{
    auto* list = getList(columnId, true);
    if (list == nullptr)
        return;
    // Limited before the comparison, so dragging on beyond the minimum or maximum does not lay out
    // the lists again.
    width = juce::jlimit(BrowserFilterListComponent::minimumWidth, BrowserFilterListComponent::maximumWidth, width);
    if (width == list->getListWidth())
        return;
    list->setListWidth(width, false);
    layoutLists();
    repaint();
}

void BrowserFilterComponent::resizeListToFit(int columnId)
{
    if (auto* list = getList(columnId, true))
        setListWidth(columnId, list->getIdealWidth());
}

//==============================================================================
juce::PopupMenu BrowserFilterComponent::buildMenu() const
{
    // The last shown list has its entry disabled, so the menu cannot hide every list.
    int shownCount = 0;
    for (auto* list : lists)
        shownCount += list->isShown() ? 1 : 0;

    juce::PopupMenu menu;
    // Column ids double as menu item ids. They must differ from the command ids used below and
    // from 0, which means the menu was dismissed.
    for (auto* list : lists)
        menu.addItem(list->getColumnId(), getColumnTitle(list->getColumnId()), !(list->isShown() && shownCount == 1),
                     list->isShown());
    menu.addSeparator();
    menu.addItem(resizeToFitItem, "Resize column to fit");
    menu.addItem(resizeAllToFitItem, "Resize all to fit");
    menu.addSeparator();
    menu.addItem(restoreFactoryItem, "Restore factory settings");
    menu.addSeparator();
    menu.addItem(saveDefaultsItem, "Save as default settings");
    return menu;
}

void BrowserFilterComponent::showMenu()
{
    auto menu = buildMenu();
    // The menu answers later, when this component may already be deleted; the weak reference is
    // null by then and the result is ignored.
    juce::WeakReference<BrowserFilterComponent> weakThis(this);
    menu.showMenuAsync(juce::PopupMenu::Options().withMousePosition(),
                       [weakThis](int result)
                       {
                           if (weakThis != nullptr && result != 0)
                               weakThis->handleMenuResult(result);
                       });
}

void BrowserFilterComponent::handleMenuResult(int itemId)
{
    switch (itemId)
    {
        case saveDefaultsItem:
        {
            if (defaults == nullptr)
                return;
            Ferrox::Result saved = Ferrox::Result::success();
            for (int i = 0; i < lists.size(); ++i)
                saved = defaults->setListSettings(
                    { lists[i]->getColumnId(), i, lists[i]->getListWidth(), lists[i]->isShown() },
                    i == lists.size() - 1);
            if (!saved.ok)
                reportError(juce::String(saved.message.toUTF8()));
            return;
        }
        case restoreFactoryItem:
            for (auto* list : lists)
            {
                list->setShown(true, true);
                list->setListWidth(BrowserFilterListComponent::defaultWidth, true);
            }
            // Filling the positions from the left leaves the earlier ones untouched. With columns
            // A, B, C and lists in the order C, A, B, moving A to 0 gives A, C, B, and moving B to
            // 1 gives A, B, C.
            for (int i = 0; i < (int)columns.size(); ++i)
                moveList(columns[(size_t)i].first, i);
            // moveList() returns early for a list already in place, so restored widths and shown
            // states need this layout of their own.
            layoutLists();
            return;
        case resizeToFitItem:
            resizeListToFit(columnUnderMouse);
            return;
        case resizeAllToFitItem:
            for (auto* list : lists)
                if (list->isShown())
                    resizeListToFit(list->getColumnId());
            return;
        default:
            // Other ids are columns to show or hide. The search includes hidden lists, or a hidden
            // one could not be brought back.
            if (auto* list = getList(itemId, false))
            {
                list->setShown(!list->isShown(), true);
                layoutLists();
            }
            return;
    }
}

void BrowserFilterComponent::reportError(const juce::String& message)
{
    if (onError)
        onError(message);
}

//==============================================================================
BrowserFilterListComponent* BrowserFilterComponent::listOfComponent(juce::Component* component) const
{
    // Climbs from the event's component to the first enclosing list, stopping at this component. A
    // list that is not one of ours gives null.
    for (; component != nullptr && component != this; component = component->getParentComponent())
        if (auto* list = dynamic_cast<BrowserFilterListComponent*>(component))
            return lists.contains(list) ? list : nullptr;
    return nullptr;
}

void BrowserFilterComponent::updateColumnUnderMouse(const juce::MouseEvent& event)
{
    auto* list = listOfComponent(event.eventComponent);
    // 0 stands for no column, here as in resizingColumn and draggingColumn, so a column id must
    // not be 0.
    columnUnderMouse = list != nullptr ? list->getColumnId() : 0;
}

void BrowserFilterComponent::mouseMove(const juce::MouseEvent& event)
{
    updateColumnUnderMouse(event);
}

void BrowserFilterComponent::mouseEnter(const juce::MouseEvent& event)
{
    updateColumnUnderMouse(event);
}

void BrowserFilterComponent::mouseDown(const juce::MouseEvent& event)
{
    // Cleared first, so a press outside a header leaves nothing for dragStep() to act on, and
    // mouseUp() then just updates the hovered column.
    pressActive = false;
    headerPressed = false;
    pressedHeader = nullptr;
    auto* header = dynamic_cast<BrowserFilterListComponent::HeaderComponent*>(event.eventComponent);
    if (header == nullptr)
        return;

    pressActive = true;
    headerPressed = true;
    pressedHeader = header;
    pressPosition = event.getEventRelativeTo(this).getPosition();
    resizingColumn = 0;
    draggingColumn = 0;
    // A header 120 wide takes presses from x = 115 onwards as a resize; anything further left can
    // become a move.
    pressedOnEdge = event.getEventRelativeTo(header).x >= header->getWidth() - edgeWidth;
    header->setResizing(pressedOnEdge);

    if (columnUnderMouse != 0)
    {
        // The distance from the list's left side to the pointer, which dragStep() subtracts to
        // keep the image under the grabbed point.
        if (auto* list = getList(columnUnderMouse, false))
            dragOffset = pressPosition.x - list->getX();
        if (event.mods.isRightButtonDown())
            showMenu();
    }
}

void BrowserFilterComponent::beginDrag(const juce::MouseEvent& event)
{
    if (draggingColumn != 0)
        return;
    auto* list = listOfComponent(event.eventComponent);
    if (list == nullptr || !list->isShown())
        return;

    draggingColumn = list->getColumnId();
    // Kept so that leaving the drag band can put the list back where it started.
    dragStartPosition = getListIndex(draggingColumn, false);
    // The picture must be taken while the list is still visible; it is hidden below, and endDrag()
    // makes it visible again.
    auto snapshot = createComponentSnapshot(list->getBounds(), true, 2.0f);
    snapshot.multiplyAllAlphas(0.8f);
    overlay = std::make_unique<DragOverlayComp>(snapshot);
    addAndMakeVisible(*overlay);
    overlay->setBounds(list->getBounds());
    list->setVisible(false);
}

void BrowserFilterComponent::endDrag(int position)
{
    // The move comes before draggingColumn is cleared because it needs the id. Afterwards
    // `position` is the index of the dragged list, which is the one made visible again below.
    if (draggingColumn != 0)
        moveList(draggingColumn, position);
    draggingColumn = 0;
    overlay.reset();
    if (juce::isPositiveAndBelow(position, lists.size()))
        lists[position]->setVisible(true);
    layoutLists();
    repaint();
}

void BrowserFilterComponent::dragStep(const juce::MouseEvent& event)
{
    if (!headerPressed)
        return;
    const auto pos = event.getEventRelativeTo(this).getPosition();

    // The first movement away from the press point decides between resizing and moving. Once
    // either column id is set, later events continue that gesture; the right button starts
    // neither.
    if (resizingColumn == 0 && draggingColumn == 0 && pos != pressPosition && !event.mods.isRightButtonDown())
    {
        overlay.reset();
        if (pressedOnEdge)
        {
            if (auto* list = listOfComponent(event.eventComponent))
            {
                resizingColumn = list->getColumnId();
                startingWidth = list->getListWidth();
            }
        }
        else
        {
            beginDrag(event);
        }
    }

    if (resizingColumn != 0)
    {
        // Computed from the width at the press and not from the last step, so limiting does not
        // add up to an offset. A list 120 wide, pressed at x = 300 and dragged to 330, becomes 150
        // before the limits apply.
        setListWidth(resizingColumn, startingWidth + pos.x - pressPosition.x);
        return;
    }
    if (draggingColumn == 0 || overlay == nullptr)
        return;

    if (pos.y < -dragBand || pos.y >= getHeight() + dragBand)
    {
        endDrag(dragStartPosition);
        return;
    }

    overlay->setVisible(true);
    // The image stays inside the component; the inner jmax keeps the upper limit from going
    // negative when the image is wider than the component.
    const int x = juce::jlimit(0, juce::jmax(0, getWidth() - overlay->getWidth()), pos.x - dragOffset);
    overlay->setBounds(x, 0, overlay->getWidth(), getHeight());

    const int count = lists.size();
    // Each pass moves the list by at most one position and lays out the lists again, so the next
    // pass measures new bounds. A fast drag can thus cross several lists in one event, and the
    // count bounds the passes.
    for (int step = 0; step < count; ++step)
    {
        const int d = getListIndex(draggingColumn, false);
        auto* moved = lists[d];
        int target = d;
        // Compares with the nearest shown list on the left. With three lists 100 wide, dragging
        // the middle one until the image spans 40 to 140 gives 40 < 60, so it moves left; at 60 to
        // 160, 60 < 40 fails and it stays.
        if (d >= 1)
        {
            for (int p = d - 1; p >= 0; --p)
            {
                if (lists[p]->isShown())
                {
                    if (std::abs(lists[p]->getX() - overlay->getX()) <
                        std::abs(overlay->getRight() - moved->getRight()))
                        target = d - 1;
                    break;
                }
            }
        }
        // The mirrored test to the right, starting from the target found above. Dragging the first
        // of those lists to 60 to 160 gives 40 < 60, and it moves one place right.
        if (target < count - 1)
        {
            for (int n = target + 1; n < count; ++n)
            {
                if (lists[n]->isShown())
                {
                    if (std::abs(overlay->getRight() - lists[n]->getRight()) <
                        std::abs(overlay->getX() - lists[target]->getX()))
                        target = target + 1;
                    break;
                }
            }
        }
        if (target == d)
            break;
        moveList(draggingColumn, target);
    }
}

void BrowserFilterComponent::mouseDrag(const juce::MouseEvent& event)
{
    dragStep(event);
}

void BrowserFilterComponent::mouseUp(const juce::MouseEvent& event)
{
    if (!pressActive)
    {
        updateColumnUnderMouse(event);
        return;
    }
    // Applies the release position once more, in case the pointer moved after the last drag event.
    dragStep(event);
    resizingColumn = 0;
    if (pressedOnEdge && pressedHeader != nullptr)
        pressedHeader->setResizing(false);
    pressedOnEdge = false;
    pressedHeader = nullptr;
    headerPressed = false;
    layoutLists();
    repaint();
    // The list is already in its place, so endDrag() moves nothing here and just removes the image
    // and shows the list again.
    if (draggingColumn != 0)
        endDrag(getListIndex(draggingColumn, false));
    updateColumnUnderMouse(event);
    pressActive = false;
}

void BrowserFilterComponent::mouseDoubleClick(const juce::MouseEvent& event)
{
    // event.x is relative to the component that was clicked, so the strip is measured at that
    // component's own right edge.
    if (event.eventComponent == nullptr || event.x < event.eventComponent->getWidth() - edgeWidth)
        return;
    if (columnUnderMouse != 0)
        resizeListToFit(columnUnderMouse);
}

void BrowserFilterComponent::resized()
{
    layoutLists();
}

void BrowserFilterComponent::layoutLists()
{
    int x = 0;
    const int listHeight = juce::jmax(0, getHeight() - listHeightInset);
    for (auto* list : lists)
    {
        if (!list->isShown())
            continue;
        list->setBounds(x, 0, list->getListWidth(), listHeight);
        x += list->getListWidth();
    }
    // Changing the width calls resized() and so this method again; the second run finds x equal to
    // the width and stops. Hiding a 100 wide list out of three leaves a component 200 wide.
    if (x != getWidth())
        setSize(x, getHeight());
}
