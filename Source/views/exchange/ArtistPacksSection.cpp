/*
 * Shows one tile for each pack whose first info text equals the user's name, and lays the tiles
 * out in scaled rows of three. The tiles are made once, in the constructor; after that only their
 * bounds and their common shadow change here, both in resized.
 */
#include "views/exchange/ArtistPacksSection.h"

#include "views/exchange/ArtistPackItems.h"

namespace Ferrox
{

ArtistPacksSection::ArtistPacksSection(const MarivoUserInfo* user, std::vector<ArtistPackInterface*> packs,
                                       MarivoMainComponent* main, MarivoManager* manager,
                                       PresetListBrowserInterface* browser)
    : mMain(main)
    , mManager(manager)
    , mBrowser(browser)
{
    if (user == nullptr || main == nullptr || manager == nullptr || browser == nullptr)
        return;
    for (auto* pack : packs)
        if (pack != nullptr && pack->getInfoText1() == user->name)
            mTiles.push_back(
                std::make_unique<ArtistPackItemV2>(*main, *manager, *browser, *pack, manager->getSyncConfigManager()));
    for (auto& tile : mTiles)
    {
        tile->setComponentEffect(&mShadow);
        addAndMakeVisible(*tile);
    }
}

ArtistPacksSection::~ArtistPacksSection()
{
    // mShadow is declared after mTiles and so is destroyed first; without this loop the tiles
    // would for a moment point to a destroyed effect.
    for (auto& tile : mTiles)
        tile->setComponentEffect(nullptr);
}

bool ArtistPacksSection::hitTest(int x, int y)
{
    for (const auto& tile : mTiles)
        if (tile->getBounds().contains(x, y))
            return true;
    return false;
}

void ArtistPacksSection::resized()
{
    const double x = getWidth() / (double)designWidth;
    mShadow.setShadowProperties(juce::DropShadow(juce::Colour(0x90000000), (int)juce::jmax(4.0 * x, 1.0), { 0, 0 }));
    // At width 1061 the scale is 1, so tile 4 falls in column 1, row 1 and gets the bounds 361,
    // 76, 342, 73.
    for (std::size_t i = 0; i < mTiles.size(); ++i)
    {
        const int column = (int)i % 3;
        const int row = (int)i / 3;
        mTiles[i]->setBounds((int)((12 + columnStep * column) * x), (int)(rowStep * row * x), (int)(342 * x),
                             (int)(73 * x));
    }
}

} // namespace Ferrox
