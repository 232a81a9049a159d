/*
 * Shows a titled grid of item components that it owns, with optional buttons, a text for the empty
 * state and a spinner. Items are attached as hidden children; updateRowVisibility() then shows
 * those within the grid's limit, and resized() places them. A change to the item list is followed
 * by both calls, except in clearItems(), which leaves them to a later setItems(). The order of the
 * list is the order on screen, row by row.
 */
#include "views/exchange/SingleCollectionFeature.h"

#include "editor/BrevantFonts.h"
#include "views/exchange/ArtistPackItems.h"
#include "views/exchange/MarivoItemBase.h"
#include "views/exchange/MarivoMainComponent.h"
#include "views/exchange/ScaledRectangle.h"

#include <algorithm>

namespace Ferrox
{

namespace
{
constexpr int tileWidth = 342;
constexpr int tileHeight = 73;
constexpr int rowStep = 76;
constexpr int titleHeight = 28;

juce::String textOf(const std::string& text)
{
    return juce::String::fromUTF8(text.c_str());
}
} // namespace

// Negative row counts become 0, which hides all items. The column count is at least 1 because
// resized() divides by it.
SingleCollectionFeature::SingleCollectionFeature(MarivoMainComponent& main, std::string title, int rows, int columns,
                                                 Items items, std::optional<int> collectionId,
                                                 std::function<void()> onShowAll,
                                                 std::function<void()> onOpenInBrowser, std::string emptyText)
    : mMain(&main)
    , mButtonLookAndFeel(PelivoDiscoverBrowserButtonLookAndFeel::getInstance())
    , mCollectionTitleLabel(textOf(title), textOf(title))
    , mEmptyLabel(textOf(emptyText), textOf(emptyText))
    , mItems(std::move(items))
    , mRows(juce::jmax(0, rows))
    , mColumns(juce::jmax(1, columns))
    , mMaxItems(mRows * mColumns)
    , mCollectionId(collectionId)
{
    // Null entries are dropped on entry, here and in setItems(), so the loops elsewhere
    // dereference items without a test.
    mItems.erase(std::remove(mItems.begin(), mItems.end(), nullptr), mItems.end());
    // Both buttons are made while the callbacks are still in place, because the wire() calls
    // further down move them away.
    if (onShowAll)
        mShowAllButton = std::make_unique<juce::TextButton>("Show all");
    if (onOpenInBrowser)
        mOpenInBrowserButton = std::make_unique<juce::TextButton>("Open in browser");

    mSpinner.setPercentageDisplay(false);
    mSpinner.setAlwaysOnTop(true);

    mCollectionTitleLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible(mCollectionTitleLabel);
    mEmptyLabel.setJustificationType(juce::Justification::centred);
    mEmptyLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    mEmptyLabel.setEnabled(false); // drawn dimmed
    addChildComponent(mEmptyLabel);

    for (auto& item : mItems)
        addChildComponent(*item);
    updateRowVisibility();

    auto wire = [this](juce::TextButton* button, std::function<void()> callback)
    {
        if (button == nullptr)
            return;
        // The button keeps just a raw pointer, so the destructor has to reset it.
        button->setLookAndFeel(mButtonLookAndFeel.get());
        button->onClick = std::move(callback);
        addAndMakeVisible(*button);
    };
    wire(mShowAllButton.get(), std::move(onShowAll));
    wire(mOpenInBrowserButton.get(), std::move(onOpenInBrowser));
    if (mShowAllButton != nullptr)
        mShowAllButton->setVisible(!mItems.empty());

    addChildComponent(mSpinner);
    // Three columns give 3 * 342 * 0.778, cut to 798.
    setBaseSize((int)(mColumns * tileWidth * 0.778), 78);
}

SingleCollectionFeature::~SingleCollectionFeature()
{
    // The buttons let go of the look-and-feel before the member that holds it is destroyed; JUCE
    // expects no component to be using one at that point.
    for (auto* button : { mShowAllButton.get(), mOpenInBrowserButton.get() })
        if (button != nullptr)
            button->setLookAndFeel(nullptr);
    deleteItems();
}

void SingleCollectionFeature::deleteItems()
{
    while (!mItems.empty())
    {
        // Detached from the parent while the item still exists; pop_back() then destroys it.
        removeChildComponent(mItems.back().get());
        mItems.pop_back();
    }
}

// Items past the limit stay owned but hidden, and move into view when earlier ones are removed.
// This also hides the spinner, so setLoading(true) has to follow a change of items, not precede
// it.
void SingleCollectionFeature::updateRowVisibility()
{
    for (std::size_t i = 0; i < mItems.size(); ++i)
        mItems[i]->setVisible((int)i < mMaxItems);
    mSpinner.setVisible(false);
    mEmptyLabel.setVisible(mItems.empty());
    if (mShowAllButton != nullptr)
        mShowAllButton->setVisible(!mItems.empty());
}

void SingleCollectionFeature::setItems(Items items)
{
    deleteItems();
    mItems = std::move(items);
    mItems.erase(std::remove(mItems.begin(), mItems.end(), nullptr), mItems.end());
    for (auto& item : mItems)
        addChildComponent(*item);
    updateRowVisibility();
    resized();
    repaint();
}

void SingleCollectionFeature::setLoading(bool loading)
{
    mSpinner.setVisible(loading);
    repaint();
}

// Unlike setItems() with an empty list, this leaves the spinner, the empty text and the "Show all"
// button as they are.
void SingleCollectionFeature::clearItems()
{
    deleteItems();
    repaint();
}

void SingleCollectionFeature::insertItem(std::unique_ptr<juce::Component> item)
{
    if (item == nullptr)
        return;
    addChildComponent(*item);
    // New items go to the front. In a full grid of six, the former sixth item becomes the seventh
    // and is hidden by the update below.
    mItems.insert(mItems.begin(), std::move(item));
    updateRowVisibility();
    resized();
}

void SingleCollectionFeature::removeItemsWithId(const MarivoEntity& entity)
{
    for (auto it = mItems.begin(); it != mItems.end();)
    {
        const auto* item = dynamic_cast<const MarivoItemBase*>(it->get());
        // Removes every item with this id, not just the first. Components that aren't a
        // MarivoItemBase fail the cast and stay.
        if (item != nullptr && item->getEntity().id == entity.id)
        {
            removeChildComponent(it->get());
            // erase() returns the next position, so the iterator advances by itself only when
            // nothing was removed.
            it = mItems.erase(it);
        }
        else
            ++it;
    }
    updateRowVisibility();
    resized();
}

// Covers hidden items too, so they show the right state if they later move into view.
void SingleCollectionFeature::updateBookmarkState(const MarivoEntity& entity)
{
    for (auto& component : mItems)
        if (auto* item = dynamic_cast<MarivoItemBase*>(component.get()))
            if (item->getEntity().id == entity.id)
                item->setBookmarked(entity.bookmarked);
}

void SingleCollectionFeature::resized()
{
    const double a = mMain->getScale();
    // Cuts to whole pixels. Positions are scaled from their full design value, so the rounding
    // loss doesn't add up from tile to tile.
    const auto scaled = [a](double units) { return (int)(units * a); };

    setChildBounds(mCollectionTitleLabel, scaled(3), 0, scaled(tileWidth), scaled(titleHeight));
    mCollectionTitleLabel.setFont(makeFont(getInterBoldTypeface(), (float)(27 * 0.778 * a)));

    const float width = (float)(mColumns * tileWidth);
    // Placed from the grid's right edge. With three columns the width is 1026: this button spans
    // 963 to 1023 and the one below 859 to 960, which leaves 3 units between them and at the edge.
    if (mShowAllButton != nullptr)
        mShowAllButton->setBounds(scaleRectangleOutwards({ width - 63.0f, 6.0f, 60.0f, 19.0f }, (float)a));
    if (mOpenInBrowserButton != nullptr)
        mOpenInBrowserButton->setBounds(scaleRectangleOutwards({ width - 167.0f, 6.0f, 101.0f, 19.0f }, (float)a));

    for (int i = 0; i < (int)mItems.size() && i < mMaxItems; ++i)
    {
        // Fills row by row: with three columns, index 4 lands in column 1 of row 1, at x 342 and y
        // 76 + 28 = 104 in design units.
        const int column = i % mColumns;
        const int row = i / mColumns;
        setChildBounds(*mItems[(std::size_t)i], scaled(column * tileWidth), scaled(row * rowStep + titleHeight),
                       scaled(tileWidth), scaled(tileHeight));
    }

    const int side = scaled(34);
    mSpinner.setBounds((getWidth() - side) / 2, (getHeight() - side) / 2, side, side);

    if (mItems.empty())
    {
        mEmptyLabel.setFont(makeFont(getInterRegularTypeface(), (float)(16 * 0.778 * a)));
        const int labelWidth = (int)(0.9 * getWidth());
        mEmptyLabel.setBounds((getWidth() - labelWidth) / 2, 0, labelWidth, getHeight());
    }
}

} // namespace Ferrox
