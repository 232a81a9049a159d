#pragma once

#include "editor/AutoScalingMixin.h"
#include "online/MarivoRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ferrox
{

class MarivoMainComponent;
class PelivoDiscoverBrowserButtonLookAndFeel;

/** A titled group of Discover tiles in a grid of rows × columns (tiles 342 × 73 at steps 342 and 76 below a
    28-unit title, in units of the Discover page's scale), with an optional "Show all" and an optional
    "Open in browser" pill, a loading spinner and an empty-state text.

    Only the first rows × columns tiles show; the others stay hidden children. After every change of its tiles
    the group shows its empty text exactly when it has no tile and "Show all" exactly when it has one. The tiles
    are any components the owner makes (exchange items, pack tiles, user tiles); the bookmark calls affect only
    the exchange items (MarivoItemBase) among them.

    The group reads its scale from the Discover page and lays out in pixels: give it plain bounds (not through
    AutoScalingHelper::setChildBounds, which would scale it twice). @messageThread */
class SingleCollectionFeature : public AutoScalingMixin<juce::Component>
{
public:
    using Items = std::vector<std::unique_ptr<juce::Component>>;

    /** A button is made only for a callback that is set. The collection id is the owner's tag of the group. */
    SingleCollectionFeature(MarivoMainComponent& main, std::string title, int rows, int columns, Items items,
                            std::optional<int> collectionId, std::function<void()> onShowAll,
                            std::function<void()> onOpenInBrowser, std::string emptyText);
    ~SingleCollectionFeature() override;

    /** Deletes the tiles and takes these; hides the spinner; lays out and repaints. */
    void setItems(Items items);
    /** Shows or hides the spinner. */
    void setLoading(bool loading);
    /** Deletes every tile (last first); the empty text and the buttons keep their visibility until the next
        change of tiles. */
    void clearItems();
    /** Puts a tile first; a tile pushed past the grid is hidden. */
    void insertItem(std::unique_ptr<juce::Component> item);
    /** Deletes every exchange item of that entity's id. */
    void removeItemsWithId(const MarivoEntity& entity);
    /** Gives the entity's bookmarked flag to every exchange item of its id. */
    void updateBookmarkState(const MarivoEntity& entity);

    [[nodiscard]] const std::optional<int>& getCollectionId() const noexcept { return mCollectionId; }
    [[nodiscard]] int getNumItems() const noexcept { return (int)mItems.size(); }
    [[nodiscard]] juce::Component& getItem(int index) const { return *mItems.at((std::size_t)index); }
    [[nodiscard]] int getMaxItems() const noexcept { return mMaxItems; }
    [[nodiscard]] int getRows() const noexcept { return mRows; }
    [[nodiscard]] int getColumns() const noexcept { return mColumns; }
    [[nodiscard]] bool isLoading() const noexcept { return mSpinner.isVisible(); }

    void resized() override;

    MarivoMainComponent* mMain = nullptr;
    std::shared_ptr<PelivoDiscoverBrowserButtonLookAndFeel> mButtonLookAndFeel;
    juce::Label mCollectionTitleLabel;
    juce::Label mEmptyLabel;
    std::unique_ptr<juce::TextButton> mShowAllButton;
    std::unique_ptr<juce::TextButton> mOpenInBrowserButton;

private:
    void updateRowVisibility();
    void deleteItems();

    Items mItems;
    /** Outside 0..1, so the circular spinner turns without end. */
    double mProgress = 1.1;

public:
    juce::ProgressBar mSpinner { mProgress, juce::ProgressBar::Style::circular };

private:
    int mRows = 0;
    int mColumns = 0;
    int mMaxItems = 0;
    std::optional<int> mCollectionId;
};

} // namespace Ferrox
