/*
 * Covers a profile card in three steps: how it shortens names, which overlay colour its mouse
 * state selects, and how a real card lays out its name and check mark and reacts to the mouse. The
 * first two use static functions and need no window. The rest share a fixture that installs the
 * theme drawables before main is built and removes them after it is destroyed. Mouse input passes
 * through the editor's peer, with the pointer state carried by successive events.
 */
#include "views/exchange/ProfileCard.h"
#include "../../online/ui/OnlineUiFixtures.h"
#include "../../online/ui/ScreenshotSupport.h"
#include "../support/FakeArtistPack.h"
#include "editor/ThemeImageSource.h"
#include "views/exchange/MarivoMainComponent.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

MarivoEntity makeEntity(const std::string& userName, int checkmark = 0)
{
    MarivoEntity entity;
    entity.userName = userName;
    entity.userCheckmark = checkmark;
    return entity;
}

// Names are limited to 24 bytes, not characters. The cut starts at byte 24 and moves back while it
// would land inside a UTF-8 sequence: 22 letters plus the three-byte euro sign make 25 bytes, byte
// 24 is the sign's last byte, and so the cut moves back to 22.
TEST(ProfileCardNameTest, LongNamesAreCutAtACharacterStart)
{
    const std::string e = "\xc3\xa9";        // two bytes
    const std::string euro = "\xe2\x82\xac"; // three bytes
    const std::string a20(20, 'a'), a22(22, 'a'), a23(23, 'a'), a24(24, 'a');
    const std::pair<std::string, std::string> rows[] = {
        { "", "" },
        { a24, a24 },                       // 24 bytes: whole
        { a24 + "a", a24 + "..." },         // 25 bytes
        { a20 + e + e, a20 + e + e },       // 24 bytes of which two characters are double
        { a23 + e, a23 + "..." },           // the cut would split the last character
        { a22 + e + "b", a22 + e + "..." }, // the cut falls right after a whole character
        { a22 + euro, a22 + "..." },        // two continuation bytes back
    };
    for (const auto& [name, expected] : rows)
    {
        const auto shortened = ProfileCard::shortenName(name);
        EXPECT_EQ(shortened, expected) << name.size() << " bytes";
        // The 1000 is only an upper bound on the bytes read; the longest result here is 24 + 3
        // bytes.
        EXPECT_TRUE(juce::CharPointer_UTF8::isValidString(shortened.c_str(), 1000)) << name.size() << " bytes";
    }
}

TEST(ProfileCardOverlayTest, PressedAndHoveredOverlays)
{
    // The first argument is the hovered state and the second the pressed state; swapping them
    // would swap the two colours. With neither set there is no colour at all, not a transparent
    // one.
    EXPECT_EQ(ProfileCard::getOverlayColour(false, true), juce::Colour(0x332e2e2e));
    EXPECT_EQ(ProfileCard::getOverlayColour(true, true), juce::Colour(0x332e2e2e)) << "pressed wins";
    EXPECT_EQ(ProfileCard::getOverlayColour(true, false), juce::Colour(0x33373737));
    EXPECT_FALSE(ProfileCard::getOverlayColour(false, false).has_value());
}

class ProfileCardTest : public ::testing::Test, protected OnlineUiFixture
{
protected:
    void SetUp() override
    {
        // Set through a static call, so it would outlast this fixture if TearDown did not clear
        // it.
        ThemeImageSource::setDrawableProvider(
            ThemeImageSource::drawablesFromArchiveFile(juce::File(BREVANT_TEST_ARCHIVE)));
        manager = std::make_unique<MarivoManager>(std::make_unique<FakeMarivoBridge>(config, account));
        main = std::make_unique<MarivoMainComponent>(
            nullptr, *manager, browser, nullptr, [] {}, "DiscoverBrowserMainComponent");
        main->setBounds(0, 0, 800, 600);
        editor->addAndMakeVisible(*main);
    }
    void TearDown() override
    {
        main.reset();
        ThemeImageSource::setDrawableProvider({});
    }

    // The modifiers carry the button state: none and then left is a press, left again elsewhere is
    // a drag, and none after that is a release. Two calls within the same millisecond, say 1000,
    // are stamped 1000 and 1005.
    void mouseAt(juce::Point<int> pointInEditor, juce::ModifierKeys modifiers)
    {
        // Strictly increasing times: JUCE drops events older than the last one it saw.
        eventTime = juce::jmax(eventTime + 5, juce::Time::getMillisecondCounter());
        editor->getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, pointInEditor.toFloat(),
                                            modifiers, 0.0f, 0.0f, eventTime);
        pumpMessagesFor(10);
    }
    juce::uint32 eventTime = 0;

    BrowserCallRecorder browser;
    std::unique_ptr<MarivoMainComponent> main;
};

TEST_F(ProfileCardTest, WithoutAMarkTheNameIsCentredFullWidth)
{
    // The values 9 and 10 sit on either side of the threshold: a card gets its mark from 10
    // upwards.
    ProfileCard card(main.get(), *manager, makeEntity("someone", 9), {});
    EXPECT_EQ(card.getWidth(), 147);
    EXPECT_EQ(card.getHeight(), 171);
    EXPECT_EQ(card.mCheckmark, nullptr);
    EXPECT_EQ(card.mNameLabel.getJustificationType(), juce::Justification::centred);
    EXPECT_EQ(card.mNameLabel.getBounds(), juce::Rectangle<int>(0, 149, 147, 13));

    ProfileCard verified(main.get(), *manager, makeEntity("someone", 10), {});
    ASSERT_NE(verified.mCheckmark, nullptr);
    EXPECT_EQ(verified.mNameLabel.getJustificationType(), juce::Justification::centredRight);
    EXPECT_LT(verified.mNameLabel.getWidth(), 147);
    // The drawable's bounds are in its own coordinates; the transform maps them into the card's,
    // where they can be compared with the label.
    const auto mark = verified.mCheckmark->getDrawableBounds().transformedBy(verified.mCheckmark->getTransform());
    // Evaluates to 12, from 12.448 truncated. The mark must therefore lie within 12 pixels on
    // either side of the label's right edge, with half a pixel of tolerance on the right.
    const int m = (int)(16.0f * 0.778f);
    EXPECT_GE(mark.getX(), (float)(verified.mNameLabel.getRight() - m)) << "the mark follows the right-aligned name";
    EXPECT_LE(mark.getRight(), (float)(verified.mNameLabel.getRight() + m) + 0.5f);
    saveScreenshot(verified, "ProfileCardVerified");
}

// The click counts even though the pointer has left the card by the time the button comes up, so
// the card must not require the release to be inside its bounds.
TEST_F(ProfileCardTest, APressOnTheCardAndAReleaseOutsideStillClicks)
{
    int clicks = 0;
    ProfileCard card(main.get(), *manager, makeEntity("someone"), [&] { ++clicks; });
    card.setTopLeftPosition(20, 20);
    main->addAndMakeVisible(card);
    const auto inside = editor->getLocalPoint(&card, juce::Point<int>(70, 70));
    // Moves in without a button first, so that the hovered state is set before the press.
    mouseAt(inside, {});
    EXPECT_TRUE(card.mMouseListener.hovered);
    mouseAt(inside, juce::ModifierKeys::leftButtonModifier);
    mouseAt({ 700, 500 }, juce::ModifierKeys::leftButtonModifier);
    mouseAt({ 700, 500 }, {});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(card.mMouseListener.pressed);
    // The card lives on the stack and dies before main, so it is taken out of its parent while
    // both still exist.
    main->removeChildComponent(&card);
}

} // namespace
