#pragma once

#include "online/MarivoRecords.h"
#include "views/exchange/ProfileCard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace Ferrox
{

class MarivoMainComponent;
class MarivoManager;

/** The "Artists" strip of the Discover search results: up to six profile cards of the creators of the matching
    items, spread over 93.5 % of the Discover page's width, and a spinner while the search runs. A click on a
    card opens that creator's profile.

    Sizes are design units times the Discover page's scale; W is the page's base width. @messageThread */
class ProfileSearchResultsView : public juce::Component
{
public:
    static constexpr int maxCards = 6;
    static constexpr int cardWidth = 147;
    static constexpr int cardHeight = 171;

    /** `main` may be null (no scale, no profile opens). */
    ProfileSearchResultsView(MarivoMainComponent* main, MarivoManager& manager);
    ~ProfileSearchResultsView() override;

    /** Replaces the cards: one per run of consecutive items of the same creator (a leading run without a
        creator name gives none), at most six; hides the spinner. */
    void setCards(const std::vector<MarivoEntity>& entities);
    /** Shows or hides the spinner. */
    void setLoading(bool loading);

    /** The gap between cards for a page base width: (0.935 W − 882) / 5. */
    [[nodiscard]] static double getCardGap(int baseWidth) noexcept;
    /** The left edge of the first card: (W − (882 + trunc(5 gap))) / 2, truncated. */
    [[nodiscard]] static int getFirstCardX(int baseWidth) noexcept;

    [[nodiscard]] int getNumCards() const noexcept { return (int)mCards.size(); }
    [[nodiscard]] ProfileCard& getCard(int index) const { return *mCards.at((std::size_t)index); }

    void resized() override;

    MarivoMainComponent* mMain;
    MarivoManager& mManager;
    juce::Label mArtistsTitleLabel { {}, "Artists" };
    /** Outside 0..1, so the spinner turns without end. */
    double mProgress = 1.1;
    juce::ProgressBar mSpinner { mProgress, juce::ProgressBar::Style::circular };
    std::vector<std::unique_ptr<ProfileCard>> mCards;

private:
    [[nodiscard]] double getMainScale() const;
    [[nodiscard]] int getMainBaseWidth() const;
};

} // namespace Ferrox
