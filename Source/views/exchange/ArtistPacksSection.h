#pragma once

#include "editor/PresetListBrowserInterface.h"
#include "framework/ArtistPackInterface.h"
#include "online/MarivoRecords.h"
#include "online/ui/MarivoManager.h"
#include "views/exchange/ItemListViews.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace Ferrox
{

class ArtistPackItemV2;
class MarivoMainComponent;

/** The artist block of a verified artist's or an administrator's profile list: one pack tile for each installed
    pack whose artist is the profile's user, in rows of three (tiles 342 × 73 at steps 349 and 76 from x 12, in
    1061-unit design coordinates scaled with the width), all under one drop shadow. Only the tiles take clicks:
    a click between them reaches what lies behind the block. The tiles are fixed at construction.
    @messageThread */
class ArtistPacksSection : public juce::Component, public ArtistPacksSectionInterface
{
public:
    static constexpr int designWidth = 1061;
    static constexpr int columnStep = 349;
    static constexpr int rowStep = 76;

    /** Without a user, a main view, a manager or a browser the block holds no tile. The packs outlive it. */
    ArtistPacksSection(const MarivoUserInfo* user, std::vector<ArtistPackInterface*> packs, MarivoMainComponent* main,
                       MarivoManager* manager, PresetListBrowserInterface* browser);
    ~ArtistPacksSection() override;

    /** (tiles + 2) / 3: the rows of 76 units the list reserves for the block. */
    [[nodiscard]] int getNumRows() const noexcept { return (getNumTiles() + 2) / 3; }
    [[nodiscard]] int getNumTiles() const override { return (int)mTiles.size(); }
    [[nodiscard]] ArtistPackItemV2& getTile(int index) const { return *mTiles.at((std::size_t)index); }

    /** True only inside a tile (left and top edges in, right and bottom edges out). */
    bool hitTest(int x, int y) override;
    void resized() override;

private:
    MarivoMainComponent* mMain = nullptr;
    MarivoManager* mManager = nullptr;
    PresetListBrowserInterface* mBrowser = nullptr;
    std::vector<std::unique_ptr<ArtistPackItemV2>> mTiles;
    juce::DropShadowEffect mShadow;
};

} // namespace Ferrox
