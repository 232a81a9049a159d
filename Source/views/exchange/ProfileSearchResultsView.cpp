/*
 * Lays out a row of profile cards under a title, with a spinner on top. setCards() rebuilds the
 * row from a list of entities, and resized() places the cards from the page's base width and then
 * scales them. Without a main component the scale is 1 and the view's own width serves as the base
 * width.
 */
#include "views/exchange/ProfileSearchResultsView.h"

#include "editor/BrevantFonts.h"
#include "views/exchange/MarivoMainComponent.h"
#include "views/exchange/ScaledRectangle.h"

#include <cmath>
#include <string>

namespace Ferrox
{

ProfileSearchResultsView::ProfileSearchResultsView(MarivoMainComponent* main, MarivoManager& manager)
    : mMain(main)
    , mManager(manager)
{
    mArtistsTitleLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible(mArtistsTitleLabel);
    mSpinner.setPercentageDisplay(false);
    mSpinner.setAlwaysOnTop(true);
    addAndMakeVisible(mSpinner); // no cards yet
}

ProfileSearchResultsView::~ProfileSearchResultsView() = default;

double ProfileSearchResultsView::getMainScale() const
{
    return mMain != nullptr ? mMain->getScale() : 1.0;
}

int ProfileSearchResultsView::getMainBaseWidth() const
{
    return mMain != nullptr ? mMain->getBaseWidth() : getWidth();
}

// For a base width of 1000 this is (935 - 882) / 5 = 10.6. The result isn't clamped: it turns
// negative below a base width of about 944.
double ProfileSearchResultsView::getCardGap(int baseWidth) noexcept
{
    return (0.935 * baseWidth - 6.0 * cardWidth) / 5.0;
}

// For a base width of 1000 the row is 882 + 53 = 935 wide, so it starts at 65 / 2 = 32.
int ProfileSearchResultsView::getFirstCardX(int baseWidth) noexcept
{
    const int rowWidth = 6 * cardWidth + (int)(5.0 * getCardGap(baseWidth));
    return (baseWidth - rowWidth) / 2;
}

void ProfileSearchResultsView::setCards(const std::vector<MarivoEntity>& entities)
{
    for (auto& card : mCards)
        removeChildComponent(card.get());
    mCards.clear();
    mSpinner.setVisible(false);

    std::string previous;
    for (const auto& entity : entities)
    {
        // Compares with the entity just before, not with all cards: the names A, A, B, A give
        // three cards. The initial empty value is what skips nameless entities at the front.
        if (entity.userName != previous)
        {
            // The callback holds copies, since the loop's reference to the entity ends with this
            // call while the card lives on.
            auto* main = mMain;
            const auto userName = entity.userName;
            auto card = std::make_unique<ProfileCard>(mMain, mManager, entity,
                                                      [main, userName]
                                                      {
                                                          if (main != nullptr)
                                                              main->showUserProfile(userName);
                                                      });
            addAndMakeVisible(*card);
            mCards.push_back(std::move(card));
            resized();
            if ((int)mCards.size() == maxCards)
                break;
        }
        previous = entity.userName;
    }
    resized();
}

void ProfileSearchResultsView::setLoading(bool loading)
{
    mSpinner.setVisible(loading);
    repaint();
}

void ProfileSearchResultsView::resized()
{
    const double s = getMainScale();
    const int W = getMainBaseWidth();
    const auto scale = (float)s;

    mArtistsTitleLabel.setFont(juce::Font(juce::FontOptions(getInterBoldTypeface()).withHeight(21.784f * scale)));
    mArtistsTitleLabel.setBounds(scaleRectangleOutwards({ 35.0f, 9.0f, 155.0f, 21.0f }, scale));

    const double gap = getCardGap(W);
    int x = getFirstCardX(W);
    for (auto& card : mCards)
    {
        card->setBounds(scaleRectangleOutwards({ (float)x, 38.0f, (float)cardWidth, (float)cardHeight }, scale));
        // Truncated at each step: for a base width of 1000 the cards start at 32, 189, 346 and
        // 503.
        x = (int)(x + gap + cardWidth);
    }

    // Placed by the spinner's size before this layout, then given its new size.
    const int side = (int)(34.0 * s);
    const int x0 = (getWidth() - mSpinner.getWidth()) / 2;
    // Taking off 100 before halving lifts the spinner 50 pixels above the middle, at every scale.
    const int y0 = (getHeight() - mSpinner.getHeight() - 100) / 2;
    mSpinner.setBounds(x0, y0, side, side);
}

} // namespace Ferrox
