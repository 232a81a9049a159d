#pragma once

#include "editor/PresetListBrowserInterface.h"
#include "framework/ArtistPackInterface.h"
#include "framework/ExpansionKindInterface.h"
#include "online/ui/MarivoManager.h"
#include "views/exchange/ExchangeWidget.h"
#include "views/exchange/PopupMixins.h"
#include "views/exchange/UserImageHelper.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

namespace Ferrox
{

class MarivoMainComponent;

/** Whether the pack is an amp expansion (see ExpansionKindInterface). */
[[nodiscard]] bool isAmpExpansionPack(const ArtistPackInterface& pack);

/** The fill of the Discover tiles and pill buttons. */
[[nodiscard]] constexpr juce::uint32 getDiscoverTileColour() noexcept
{
    return 0xff1a1a1a;
}

/** What the pack tiles and the pack details popup share: the pack, the services a tile needs, the name, artist
    and second-line labels, the folder widget, the presets count and a loading indicator on the pack's progress.
    The pack's cover is the picture. Listens to the pack (when it broadcasts changes) for its whole life; the
    pack outlives every view. @messageThread */
class ArtistPackItemBase : public UserImageHelperButton, public juce::ChangeListener
{
public:
    ArtistPackItemBase(MarivoMainComponent& main, MarivoManager& manager, PresetListBrowserInterface& browser,
                       ArtistPackInterface& pack, online::SyncConfigManager& syncConfig);
    ~ArtistPackItemBase() override;

    /** Overridden by the popup, which leaves its modal state. */
    virtual void closeView() {}
    void changeListenerCallback(juce::ChangeBroadcaster*) override {}

    [[nodiscard]] ArtistPackInterface& getPack() noexcept { return mPack; }
    [[nodiscard]] bool isAmpExpansion() const noexcept { return mAmpExpansion; }

protected:
    void paintButton(juce::Graphics&, bool, bool) override {}

public:
    PresetListBrowserInterface& mBrowser;
    ArtistPackInterface& mPack;
    online::SyncConfigManager& mSyncConfig;
    MarivoMainComponent& mMain;
    juce::ProgressBar mLoadingIndicator;
    juce::Label mNameLabel;
    juce::Label mArtistLabel;
    juce::Label mInfoLabel;
    std::unique_ptr<ExchangeWidget> mFolderButton;
    juce::Label mPresetsLabel { "Presets" };
    bool mAmpExpansion = false;
};

/** The details popup of an expansion pack: cover, artist, "Amp Expansion" or "Artist Expansion" and the
    description; base size 425 × 213 in 850-unit design coordinates. */
class ArtistPackDetailsView : public AdvancedPopupMixin<ArtistPackItemBase>
{
public:
    static constexpr int baseWidth = 425;
    static constexpr int baseHeight = 213;

    ArtistPackDetailsView(ArtistPackItemBase* openedFrom, MarivoMainComponent& main, MarivoManager& manager,
                          PresetListBrowserInterface& browser, ArtistPackInterface& pack);

    /** Leaves the modal state with 0, which deletes the popup. */
    void closeView() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    ArtistPackItemBase* mOpenedFrom = nullptr;
    juce::TextEditor mDescriptionEditor;
    juce::Label mDescriptionHeading;
    juce::Label mAuthorLabel { "Author" };
    juce::Label mKindLabel { "Name" };
};

/** Makes a pack details popup and presents it near the mouse; returns it, owned by the modal manager. */
ArtistPackDetailsView* showArtistPackDetails(juce::Component* openedFrom, MarivoMainComponent& main,
                                             MarivoManager& manager, PresetListBrowserInterface& browser,
                                             ArtistPackInterface& pack);

/** A pack tile of the Discover lists (designed 684 units wide): picture, name, author, second line, folder
    widget (opens the details) and presets count. Clicking the tile opens the pack in the pack browser; the author
    and the picture open the author's profile. */
class ArtistPackItemV2 : public ArtistPackItemBase
{
public:
    ArtistPackItemV2(MarivoMainComponent& main, MarivoManager& manager, PresetListBrowserInterface& browser,
                     ArtistPackInterface& pack, online::SyncConfigManager& syncConfig);
    ArtistPackItemV2(MarivoMainComponent& main, MarivoManager& manager, PresetListBrowserInterface& browser,
                     ArtistPackInterface& pack);
    ~ArtistPackItemV2() override;

    static constexpr juce::uint32 authorHoverColour = 0xff00e000;
    static constexpr juce::uint32 authorColour = 0xffaeaeae;

    /** Inset of the panel: width × 4 / 342. */
    [[nodiscard]] static float insetFor(int width) noexcept { return (float)width * 4.0f / 342.0f; }
    /** The picture square of a tile of the given size. */
    [[nodiscard]] static juce::Rectangle<float> pictureAreaFor(int width, int height) noexcept;

    /** The tile click: opens a loaded pack with presets, offers a reload for a pack without info file. */
    void openPack();
    void openAuthorProfile();

    void paint(juce::Graphics& g) override;
    void resized() override;
    void clicked() override;

    struct MyLabelMouseListener : juce::MouseListener
    {
        explicit MyLabelMouseListener(ArtistPackItemV2* owner) : tile(owner) {}
        void mouseEnter(const juce::MouseEvent&) override;
        void mouseExit(const juce::MouseEvent&) override;
        void mouseUp(const juce::MouseEvent&) override;
        ArtistPackItemV2* tile;
    };
    struct UserImageMouseListener : juce::MouseListener
    {
        explicit UserImageMouseListener(ArtistPackItemV2* owner) : tile(owner) {}
        void mouseEnter(const juce::MouseEvent&) override;
        void mouseExit(const juce::MouseEvent&) override;
        ArtistPackItemV2* tile;
    };

    MyLabelMouseListener mLabelListener { this };
    std::unique_ptr<UserImageMouseListener> mImageListener;
    juce::ImageButton mImageButton;

private:
    void setAuthorHover(bool over);
};

/** The pill buttons of the Discover page ("Show all in browser", "Show all", "Open in browser"). */
class PelivoDiscoverBrowserButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PelivoDiscoverBrowserButtonLookAndFeel();

    /** The living instance, or a new one once the last holder released the previous. Any thread. */
    [[nodiscard]] static std::shared_ptr<PelivoDiscoverBrowserButtonLookAndFeel> getInstance();

    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                              bool highlighted, bool down) override;
};

} // namespace Ferrox
