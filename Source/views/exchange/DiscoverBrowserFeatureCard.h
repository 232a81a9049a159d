#pragma once

#include "editor/PresetListBrowserInterface.h"
#include "framework/ArtistPackInterface.h"
#include "views/exchange/FeatureCardBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ferrox
{

/** The calendar days from a release date ("%Y-%m-%dT%H:%M:%S", time of day ignored) to the local date of `now`,
    as decimal text; negative for a future date, empty when the text does not read as such a date. */
[[nodiscard]] juce::String computeDaysSinceRelease(const std::string& releaseDate,
                                                   juce::Time now = juce::Time::getCurrentTime());

/** One card of the Discover landing page's "New releases" row (163 × 231 units at the Discover page's scale):
    the item's picture, a title cut to 24 bytes, the creator (a click opens the creator's profile) and the kind
    with the release's age, plus up to two widgets at the lower right.

    Three kinds: an expansion (one of the product's packs, found by the item's title) with its folder widget; a
    trace pack with download and folder widgets; a trace with download and, where it can be auditioned, audition
    widgets. A click on the card opens the pack in the preset browser (offering a reload for a pack without info
    file) or the trace or trace pack details popup. @messageThread */
class DiscoverBrowserFeatureCard : public FeatureCardBase
{
public:
    enum class CardKind
    {
        expansion = 0,
        pack = 1,
        trace = 2
    };

    static constexpr int baseWidth = 163;
    static constexpr int baseHeight = 231;
    /** Titles longer than this many UTF-8 bytes are cut (at a character start) and followed by "...". */
    static constexpr std::size_t maxTitleBytes = 24;
    static constexpr juce::uint32 fillColour = 0xff1a1a1a;
    static constexpr juce::uint32 separatorColour = 0xff292929;
    static constexpr juce::uint32 creatorHoverColour = 0xff00e000;
    static constexpr juce::uint32 creatorColour = 0xffb0b0b0;

    /** The browser and the Discover page outlive the card. */
    DiscoverBrowserFeatureCard(MarivoManager& manager, MarivoMainComponent& main, DiscoverItemEntity item,
                               PresetListBrowserInterface& browser);
    ~DiscoverBrowserFeatureCard() override;

    [[nodiscard]] CardKind getKind() const noexcept { return mKind; }

    /** The first of the Discover page's packs whose name is `name`; none when no pack has it. */
    [[nodiscard]] std::optional<ArtistPackInterface*> findArtistPack(const std::string& name) const;

    /** "Prerelease", "Today", "1 day ago", "<d> days ago" up to 30, then "30+ days ago"; empty for an empty
        day count (an unreadable date). */
    [[nodiscard]] static juce::String formatReleaseAge(const juce::String& days);

    /** The kind-and-date line: the kind text, then " ? " and the age when the item shows its release date and
        the age is known. */
    [[nodiscard]] static juce::String makeKindAndDateText(CardKind kind, const DiscoverItemEntity& item,
                                                          juce::Time now = juce::Time::getCurrentTime());

    [[nodiscard]] static const char* getKindText(CardKind kind) noexcept;

    /** The card's fill: brighter by 0.02 while the mouse is over the card or one of its children. */
    [[nodiscard]] static juce::Colour getFillColour(bool mouseOver);
    /** The overlay while hovered and pressed; none otherwise. */
    [[nodiscard]] static std::optional<juce::Colour> getPressedOverlayColour(bool hovered, bool pressed);

    /** The widgets placed by resized, first one rightmost (only the first two are placed). */
    std::vector<std::shared_ptr<ExchangeWidget>> mLaidOutWidgets;

    class FeatureCardMouseListener : public juce::MouseListener
    {
    public:
        explicit FeatureCardMouseListener(DiscoverBrowserFeatureCard& card)
            : mCard(&card)
        {
        }
        void mouseEnter(const juce::MouseEvent&) override;
        void mouseExit(const juce::MouseEvent&) override;
        void mouseDown(const juce::MouseEvent&) override;
        void mouseUp(const juce::MouseEvent&) override;

        bool hovered = false;
        bool pressed = false;

    private:
        DiscoverBrowserFeatureCard* mCard;
    };

    class LabelMouseListener : public juce::MouseListener
    {
    public:
        explicit LabelMouseListener(DiscoverBrowserFeatureCard& card)
            : mCard(&card)
        {
        }
        void mouseEnter(const juce::MouseEvent&) override;
        void mouseExit(const juce::MouseEvent&) override;
        void mouseUp(const juce::MouseEvent&) override;

    private:
        DiscoverBrowserFeatureCard* mCard;
    };

    FeatureCardMouseListener mCardListener { *this };
    LabelMouseListener mLabelListener { *this };
    juce::Label mTitleLabel;
    juce::Label mCreatorNameLabel;
    juce::Label mKindAndDateLabel;

    void paintButton(juce::Graphics& g, bool isMouseOverButton, bool isButtonDown) override;
    void resized() override;

private:
    void initializeExchangeWidgets();
    void initializeExpansionWidgets();
    /** The click on the card, by kind. */
    void openCard();
    /** The expansion click: opens a loaded pack, offers a reload for a pack without info file. */
    void openExpansion();
    [[nodiscard]] float getUiScale() const;

    CardKind mKind = CardKind::trace;
    MarivoMainComponent* mMain = nullptr;
    PresetListBrowserInterface* mBrowser = nullptr;
};

} // namespace Ferrox
