/*
 * Turns the text of a search box into a popup tree of results grouped by section. Each edit
 * queries the search provider at once and, for a long enough text, starts a timer whose callback
 * launches a web search. Results are stored per section by setSectionResults, which then rebuilds
 * the whole tree. Tree items are therefore short-lived, while sectionRows, sectionWeights and
 * expandedGroups carry the state from one rebuild to the next. The component is modal while
 * results show, and closeResults undoes all of this.
 */
#include "views/search/GlobalSearchComponent.h"

#include "content/BrevantResourceLoader.h"
#include "editor/BrevantFonts.h"
#include "editor/SearchRowOrder.h"
#include "online/ui/WebSearchJob.h"

namespace Ferrox
{

GlobalSearchComponent::GlobalSearchComponent(int widthToUse, MarivoManager* managerToUse,
                                             MarivoPluginInterface::PluginProcessorInterface* processorToUse,
                                             juce::Component* assistantPopup, std::string componentName)
    : width(widthToUse)
    , manager(managerToUse)
    , processor(processorToUse)
    , mixAssistantPopup(assistantPopup)
    , tree("Search Results List", this)
{
    setName(juce::String::fromUTF8(componentName.c_str()));

    tree.setRootItemVisible(false);
    tree.setDefaultOpenness(true);
    // The tree listens to its own nested children, so it also hears mouse events that land on row
    // components. The destructor removes this registration.
    tree.addMouseListener(&tree, true);
    popup = std::make_unique<MyPopUpComponent>(this, backgroundColour);
    popup->setAlwaysOnTop(true);
    // Clicks on the bare popup pass through, while its children still receive theirs.
    popup->setInterceptsMouseClicks(false, true);
    filterBar = std::make_unique<FilterBarComponent>(this, accentColour, backgroundColour, panelColour, textColour,
                                                     secondaryColour);
    // Added hidden: rebuildResultsTree shows the bar once there is a section to filter.
    popup->addChildComponent(*filterBar);
    popup->addAndMakeVisible(tree);
    setInterceptsMouseClicks(false, true);
    addAndMakeVisible(textBox);
    addChildComponent(*popup);

    textBox.addListener(this);
    textBox.addKeyListener(this);
    tree.addKeyListener(this);
    textBox.setBorder(juce::BorderSize<int>(0, 2, 0, 0));
    textBox.setJustification(juce::Justification::centredLeft);
    textBox.setLookAndFeel(&lookAndFeel);
    tree.setLookAndFeel(&lookAndFeel);
    textBox.getProperties().set("MenuIsOpen", "false");

    auto& resources = BrevantResourceLoader::getInstance();
    const auto icon = resources.getDrawable("IconSearch.svg");
    const auto clear = resources.getDrawable("IconReset.svg");
    textBox.setIcon(icon.get(), juce::Colours::black);
    textBox.setClearButton(clear.get(), juce::Colours::black);
    textBox.setFont(juce::Font(juce::FontOptions(getInterBoldTypeface())));
    textBox.setIconSizeProportion(0.5f);
    textBox.setClearButtonSizeProportion(0.5f);
    textBox.setFontHeightProportion(0.522f);

    textBox.onClear = [this] { closeResults(); };
    textBox.onFocusGained = [this](juce::Component::FocusChangeType cause)
    {
        // Focus gained by keyboard or by code, as in focusTextBoxAtEnd, does not count as a click
        // on the box.
        if (cause == juce::Component::focusChangedByMouseClick && onSearchBoxClicked)
            onSearchBoxClicked(cause);
    };
    textBox.onTextChange = [this]
    {
        if (mixAssistantPopup != nullptr)
            mixAssistantPopup->setVisible(false);
    };

    // Hands the colour members back in as they stand, so their initial values reach the child
    // widgets. This needs popup and filterBar, so it comes after both are made.
    setLayout(accentColour, backgroundColour, panelColour, textColour, secondaryColour, false);
    // Starts at the height of the box alone; rebuildResultsTree adds the room for the popup.
    setBaseSize(width, boxHeight);
}

GlobalSearchComponent::~GlobalSearchComponent()
{
    stopTimer();
    // Focus leaving a child while the members go would call focusOfChildComponentChanged on a half-destroyed
    // component: let it leave now, while everything still exists.
    if (hasKeyboardFocus(true))
        giveAwayKeyboardFocus();
    if (isCurrentlyModal(false))
        exitModalState(0);
    textBox.removeListener(this);
    textBox.removeKeyListener(this);
    tree.removeKeyListener(this);
    tree.removeMouseListener(&tree);
    // The tree holds only a plain pointer to the root, so it is detached before rootItem is freed.
    tree.setRootItem(nullptr);
    rootItem.reset();
    // Both widgets point to the lookAndFeel member without owning it, so the pointers are cleared
    // before the members are destroyed.
    textBox.setLookAndFeel(nullptr);
    tree.setLookAndFeel(nullptr);
    lastWebItem.reset();
}

void GlobalSearchComponent::setLayout(juce::Colour accent, juce::Colour background, juce::Colour panel,
                                      juce::Colour text, juce::Colour secondary, bool repaintNow)
{
    accentColour = accent;
    backgroundColour = background;
    panelColour = panel;
    textColour = text;
    secondaryColour = secondary;

    popup->setBackgroundColour(background);
    filterBar->setColours(accent, background, panel, text, secondary, repaintNow);
    lookAndFeel.setPlusMinusBoxColour(text);
    lookAndFeel.setSeparatorColour(secondary);
    textBox.setPlaceholderText("Quick search...");
    textBox.setPlaceholderColour(text);
    textBox.setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    textBox.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    textBox.setColour(juce::TextEditor::backgroundColourId, background);
    textBox.setColour(juce::TextEditor::textColourId, text);
    textBox.setColour(juce::TextEditor::highlightedTextColourId, accent);
    textBox.setColour(juce::TextEditor::highlightColourId, panel);
    textBox.setColour(juce::CaretComponent::caretColourId, accent.withAlpha(0.5f));
    textBox.setColour(IconTextEditor::iconFocusedColourId, accent);
    textBox.setColour(IconTextEditor::iconColourId, text);
    textBox.setColour(IconTextEditor::clearButtonColourId, text);
    tree.setColour(juce::TreeView::backgroundColourId, background);
    // Alpha 0 hides the selection background that the tree would paint itself.
    tree.setColour(juce::TreeView::selectedItemBackgroundColourId, panel.withAlpha(0.0f));
    if (repaintNow)
    {
        popup->repaint();
        repaint();
    }
}

void GlobalSearchComponent::closeResults()
{
    popup->setVisible(false);
    // This only detaches the items. rootItem keeps them until the next rebuild replaces it.
    tree.setRootItem(nullptr);
    expandedGroups.clear();
    // The false suppresses the change message. Otherwise textEditorTextChanged would run and
    // rebuild the tree, which opens the popup again.
    textBox.setText({}, false);
    sectionRows.clear();
    sectionWeights.clear();
    if (isCurrentlyModal(false))
        exitModalState(0);
    textBox.getProperties().set("MenuIsOpen", "false");
    textBox.repaint();
    setBaseSize(width, boxHeight);
}

void GlobalSearchComponent::requestItemUpdate()
{
    currentQuery = normaliseSearchText(textBox.getText());
    requestSectionResults(searchProvider, currentQuery, *this);
}

void GlobalSearchComponent::performWebSearch(const std::string& query)
{
    if (manager == nullptr)
        return;
    // Set before the search starts, so timerCallback launches no second one until the answer has
    // cleared it.
    webSearchInFlight = true;
    startWebSearchFor<GlobalSearchComponent>(*this, *manager, query,
                                             [](GlobalSearchComponent& component, WebSearchAnswer answer)
                                             {
                                                 component.webSearchInFlight = false;
                                                 component.setSectionResults(discoverSection, std::move(answer.rows),
                                                                             0.0);
                                             });
}

void GlobalSearchComponent::runWebItemAction(const MarivoEntity& entity)
{
    if (manager != nullptr)
        startWebItemSave(lastWebItem, *this, entity, marivoMainComponent, processor);
}

// Replaces whatever the section held before. An empty list still leaves an entry in sectionRows,
// which keeps the filter bar visible, but the rebuild gives that section no header.
void GlobalSearchComponent::setSectionResults(std::string section, std::vector<GlobalSearchResultRow> rows,
                                              double weight)
{
    sortSearchRows(rows);
    sectionRows[section] = std::move(rows);
    sectionWeights[section] = weight;
    rebuildResultsTree();
}

void GlobalSearchComponent::setOnSearchBoxClicked(std::function<void(juce::Component::FocusChangeType)> callback)
{
    onSearchBoxClicked = std::move(callback);
}

void GlobalSearchComponent::focusOfChildComponentChanged(juce::Component::FocusChangeType cause)
{
    if (cause == juce::Component::focusChangedDirectly)
        giveAwayKeyboardFocus();
    // The true includes focus held by a child, so this check closes the results only when neither
    // the box nor the tree nor another child has it.
    if (!hasKeyboardFocus(true))
        closeResults();
}

// Reached when the user clicks outside the component while it is modal, which it is as long as
// results show.
void GlobalSearchComponent::inputAttemptWhenModal()
{
    closeResults();
}

void GlobalSearchComponent::textEditorTextChanged(juce::TextEditor&)
{
    // Groups opened for the previous text start collapsed again.
    expandedGroups.clear();
    // Web rows found for the old text go at once instead of staying until a new answer arrives.
    // This call also rebuilds the tree and opens the popup, even before any result is there.
    setSectionResults(discoverSection, {}, 0.0);
    requestItemUpdate();
    auto query = normaliseSearchText(textBox.getText());
    // The length is that of the normalised text and not of what was typed.
    if (query.size() >= minWebQueryBytes && manager != nullptr && marivoMainComponent != nullptr)
    {
        pendingWebQuery = std::move(query);
        // Starting a running timer again resets its countdown, so the web search waits until
        // typing has paused for webSearchDelayMs.
        startTimer(webSearchDelayMs);
    }
}

void GlobalSearchComponent::textEditorReturnKeyPressed(juce::TextEditor&)
{
    // The root is hidden, so row 0 is the first section header. It is null when the list is empty,
    // and focus then stays in the box.
    auto* first = tree.getItemOnRow(0);
    if (first == nullptr)
        return;
    tree.grabKeyboardFocus();
    first->setSelected(true, true, juce::sendNotification);
    tree.scrollToKeepItemVisible(first);
}

void GlobalSearchComponent::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    closeResults();
}

void GlobalSearchComponent::focusTextBoxAtEnd()
{
    textBox.grabKeyboardFocus();
    textBox.moveCaretToEnd();
}

bool GlobalSearchComponent::keyPressed(const juce::KeyPress& key, juce::Component* originator)
{
    if (originator == &textBox && key == juce::KeyPress::downKey)
    {
        // The down key enters the list exactly as Return does.
        textEditorReturnKeyPressed(textBox);
        return true;
    }
    if (originator == &tree)
    {
        if (key == juce::KeyPress::escapeKey)
        {
            focusTextBoxAtEnd();
            return true;
        }
        if (key == juce::KeyPress::upKey)
        {
            auto* selected = tree.getSelectedItem(0);
            // Up leaves the list only from its top row. On other rows the method returns false and
            // the tree moves the selection itself.
            if (selected != nullptr && selected == tree.getItemOnRow(0))
            {
                focusTextBoxAtEnd();
                return true;
            }
        }
    }
    return false;
}

void GlobalSearchComponent::timerCallback()
{
    // When the text differs or a search is still running, the timer is left on and checks again
    // after the next interval. A query typed during a slow search is thus sent once that search
    // has answered.
    if (normaliseSearchText(textBox.getText()) == pendingWebQuery && !webSearchInFlight)
    {
        stopTimer();
        performWebSearch(pendingWebQuery);
    }
}

std::unique_ptr<MyTreeViewItem> GlobalSearchComponent::makeItem(int kind, std::string title, std::string tag,
                                                                std::function<void()> action, double score)
{
    return std::make_unique<MyTreeViewItem>(kind, std::move(title), std::move(tag), std::move(action), this,
                                            accentColour, panelColour, textColour, secondaryColour, score);
}

void GlobalSearchComponent::rebuildResultsTree()
{
    // Detached first, because the next line frees the old items while the tree would still point
    // to them.
    tree.setRootItem(nullptr);
    rootItem = makeItem(MyTreeViewItem::root, {}, {}, {}, 0.0);

    filterBar->setVisible(!sectionRows.empty());
    if (!sectionRows.empty())
        filterBar->updateSections(sectionRows);
    // Read after updateSections, so the choice is taken from the bar's current sections. An empty
    // string means no filter.
    const auto selected = filterBar->getSelectedSection();

    MyTreeViewItem::Order order;
    for (const auto& [section, rows] : sectionRows)
    {
        if ((!selected.empty() && selected != section) || rows.empty())
            continue;
        // release() hands the header over to its parent item, which deletes it; the plain pointer
        // stays usable while the tree is built.
        auto* header = makeItem(MyTreeViewItem::sectionHeader, section, {}, {}, sectionWeights[section]).release();
        rootItem->addSubItemSorted(order, header);
        // This identifier is the key into expandedGroups, so it has to come out the same after a
        // rebuild for an opened group to stay open.
        const auto headerId = header->getItemIdentifierString();
        const bool headerExpanded = isGroupExpanded(headerId);
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            const auto& row = rows[i];
            header->setScore(std::max(header->getScore(), row.score));
            // A collapsed section shows two rows. With five, i = 0 and 1 are added, then i = 2
            // adds "Show 3 more" and ends the loop; with exactly two, no such row appears.
            if (i >= 2 && !headerExpanded)
            {
                // Appended without sorting, so it stays below the two rows.
                header->addSubItem(makeItem(MyTreeViewItem::showMore,
                                            "Show " + std::to_string(rows.size() - 2) + " more", {}, {}, -1.0)
                                       .release());
                break;
            }
            auto* result = makeItem(MyTreeViewItem::resultRow, row.title.toStdString(), row.tag.toStdString(),
                                    row.action, row.score)
                               .release();
            header->addSubItemSorted(order, result);
            if (row.children.empty())
                continue;
            const bool rowExpanded = isGroupExpanded(result->getItemIdentifierString());
            for (std::size_t j = 0; j < row.children.size(); ++j)
            {
                const auto& child = row.children[j];
                // The same limit applies to the children of a row: four of them give two sub-rows
                // and "Show 2 more". Here the text is passed as the tag and the title is left
                // empty.
                if (j >= 2 && !rowExpanded)
                {
                    result->addSubItem(makeItem(MyTreeViewItem::showMore, {},
                                                "Show " + std::to_string(row.children.size() - 2) + " more", {}, -1.0)
                                           .release());
                    break;
                }
                result->addSubItemSorted(order, makeItem(MyTreeViewItem::subRow, child.title.toStdString(),
                                                         child.tag.toStdString(), child.action, child.score)
                                                    .release());
            }
        }
    }

    // Attached only now that all items are in place.
    tree.setRootItem(rootItem.get());
    popup->setVisible(true);
    setBaseSize(width, boxHeight + popupGap + popupHeight + (filterBar->isVisible() ? filterBarHeight : 0));
    // Called directly, because the new items need a layout even when the height is the same as
    // before.
    resized();
    popup->repaint();
    textBox.repaint();
    // Skipped if already modal, since a rebuild happens on each edit and each arriving answer. The
    // last argument keeps the component from being deleted when the modal state ends.
    if (!isCurrentlyModal(true))
        enterModalState(true, nullptr, false);
}

// Takes the identifier by value, because the rebuild deletes the item that asked for the
// expansion.
void GlobalSearchComponent::expandGroup(juce::String groupIdentifier)
{
    auto* viewport = tree.getViewport();
    const auto viewPosition = viewport != nullptr ? viewport->getViewPosition() : juce::Point<int>();
    const auto suspender = tree.suspendMouseListening();
    // Saved before the rebuild discards the items. The false leaves out the scroll position, which
    // viewPosition holds separately.
    const auto openness = tree.getOpennessState(false);
    expandedGroups[groupIdentifier.toStdString()] = true;
    rebuildResultsTree();
    if (openness != nullptr)
        tree.restoreOpennessState(*openness, false);
    // Comes last, since the position can only be reached once the rows are back and open.
    if (viewport != nullptr)
        viewport->setViewPosition(viewPosition);
}

bool GlobalSearchComponent::isGroupExpanded(juce::String groupIdentifier) const
{
    // Uses find, so asking about an unknown group adds no entry; such a group counts as collapsed.
    const auto found = expandedGroups.find(groupIdentifier.toStdString());
    return found != expandedGroups.end() && found->second;
}

void GlobalSearchComponent::resized()
{
    const int W = getBaseWidth();
    const int H = getBaseHeight();
    setChildBounds(textBox, (int)((float)W * textBoxXProportion), 0, (int)((float)W * textBoxWidthProportion),
                   boxHeight);
    // The popup is sized before its base width and height are read below for its own children.
    if (popup->isVisible())
        setChildBounds(*popup, 0, boxHeight + popupGap, W, H - boxHeight - popupGap);
    const int popupW = popup->getBaseWidth();
    const int popupH = popup->getBaseHeight();
    if (filterBar->isVisible())
        popup->setChildBounds(*filterBar, 0, 0, popupW, filterBarHeight);
    if (tree.isVisible())
    {
        const int y = filterBar->isVisible() ? filterBarHeight : 0;
        // The tree starts under the filter bar when that shows, and stops popupCornerRadius above
        // the popup's bottom edge.
        popup->setChildBounds(tree, treeLeftInset, y, popupW - treeLeftInset, popupH - popupCornerRadius - y);
    }
    if (rootItem != nullptr)
        rootItem->treeHasChanged();
    // The tree takes its indent in real pixels, so the scale is applied by hand and the fraction
    // dropped: a base indent of 15 at scale 1.5 would give 22.
    tree.setIndentSize((int)(treeIndent * getScale()));
}

} // namespace Ferrox
