#pragma once

#include "online/MarivoRecords.h"
#include "views/exchange/UserImageHelper.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>

namespace Ferrox
{

class MarivoMainComponent;

/** A small user card of the profile search results (147 × 171): a round avatar with the name (and the check
    mark) below it. A press on the card and a release anywhere call the creator's click callback. @messageThread */
class ProfileCard : public UserImageHelperButton
{
public:
    /** Names longer than this many UTF-8 bytes are cut and followed by "...". */
    static constexpr std::size_t maxNameBytes = 24;

    ProfileCard(MarivoMainComponent* mainComponent, MarivoManager& manager, MarivoEntity entity,
                std::function<void()> onClick);
    ~ProfileCard() override;

    /** The first maxBytes bytes of a UTF-8 text plus "...", the cut moved back to the start of a character;
        shorter texts are returned whole. */
    [[nodiscard]] static std::string shortenName(const std::string& name, std::size_t maxBytes = maxNameBytes);

    /** The overlay over the avatar: brighter while pressed than while hovered; none otherwise. */
    [[nodiscard]] static std::optional<juce::Colour> getOverlayColour(bool hovered, bool pressed);

    void paintButton(juce::Graphics&, bool isMouseOverButton, bool isButtonDown) override;
    void resized() override;

    class ProfileCardMouseListener : public juce::MouseListener
    {
    public:
        explicit ProfileCardMouseListener(ProfileCard& card)
            : mCard(&card)
        {
        }
        void mouseEnter(const juce::MouseEvent&) override { hovered = true; }
        void mouseExit(const juce::MouseEvent&) override { hovered = pressed = false; }
        void mouseDown(const juce::MouseEvent&) override { pressed = true; }
        void mouseUp(const juce::MouseEvent&) override;

        bool hovered = false;
        bool pressed = false;

    private:
        ProfileCard* mCard;
    };

    MarivoMainComponent* mMainComponent;
    ProfileCardMouseListener mMouseListener { *this };
    bool mHasCheckmark;
    juce::Label mNameLabel;
    std::unique_ptr<juce::Drawable> mCheckmark;
    std::function<void()> mOnClick;
};

} // namespace Ferrox
