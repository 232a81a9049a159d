#pragma once

#include "views/exchange/MarivoItemBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Ferrox
{

/** White: the name label, and the pack count after the mouse leaves it. */
[[nodiscard]] const juce::Colour& getExchangeTextColour();
/** Green: a label under the mouse. */
[[nodiscard]] const juce::Colour& getExchangeHoverColour();
/** Grey 0xffaeaeae: author and type labels. */
[[nodiscard]] const juce::Colour& getExchangeSecondaryTextColour();

/** The author's picture square of an exchange tile with these bounds: 83/754 of the width across, 21/754 of the
    width in from the inner panel's left, centred vertically. */
[[nodiscard]] juce::Rectangle<float> getExchangeUserImageBounds(juce::Rectangle<int> tileBounds);

/** The Discover lists' tile of one shared trace or trace pack: a dark rounded panel with the author's round
    picture, name, author and type, and the icon widgets on the right (download with its count, bookmark,
    audition; folder and delete for packs and own uploads). A click on the panel opens the details popup; the
    author's name or picture opens the author's profile. Laid out in 684-unit design coordinates scaled with
    the width. @messageThread */
class MarivoItem : public MarivoItemBase
{
public:
    static constexpr juce::uint32 panelColour = 0xff1a1a1a;

    MarivoItem(MarivoEntity entity, MarivoManager& manager, MarivoMainComponent& main);
    ~MarivoItem() override;

    /** Opens the trace-pack popup for folders, the trace popup otherwise, linked to this tile. */
    void openDetails();

    /** The inner panel: the local bounds inset by width / 85.5. */
    [[nodiscard]] juce::Rectangle<float> getInnerPanel() const;
    /** The text column's width in design units for the last layout. */
    [[nodiscard]] int getTextColumnWidthUnits() const noexcept { return mTextColumnUnits; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void moved() override;

    /** Hover colour and profile click of the author label. */
    class MyLabelMouseListener : public juce::MouseListener
    {
    public:
        explicit MyLabelMouseListener(MarivoItem& item)
            : mItem(item)
        {
        }
        void mouseEnter(const juce::MouseEvent&) override;
        void mouseExit(const juce::MouseEvent&) override;
        void mouseUp(const juce::MouseEvent&) override;

    private:
        MarivoItem& mItem;
    };

    /** Hover colour of the author label while the mouse is over the picture. */
    class UserImageMouseListener : public juce::MouseListener
    {
    public:
        explicit UserImageMouseListener(MarivoItem& item)
            : mItem(item)
        {
        }
        void mouseEnter(const juce::MouseEvent&) override;
        void mouseExit(const juce::MouseEvent&) override;

    private:
        MarivoItem& mItem;
    };

    /** Hover colour and details click of the pack count (which lets clicks through to the tile). */
    class FolderLabelMouseListener : public juce::MouseListener
    {
    public:
        explicit FolderLabelMouseListener(MarivoItem& item)
            : mItem(item)
        {
        }
        void mouseEnter(const juce::MouseEvent&) override;
        void mouseExit(const juce::MouseEvent&) override;
        void mouseUp(const juce::MouseEvent&) override;

    private:
        MarivoItem& mItem;
    };

    MarivoMainComponent* mMain = nullptr;
    MyLabelMouseListener mAuthorListener { *this };
    std::unique_ptr<UserImageMouseListener> mUserImageListener;
    FolderLabelMouseListener mPackCountListener { *this };
    juce::Label mTypeLabel;
    juce::ImageButton mUserImageButton;

protected:
    void clicked() override;

private:
    int mTextColumnUnits = 0;
};

} // namespace Ferrox
