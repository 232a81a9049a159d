/*
 * Checks how picture holders load and draw their image, and which sizes, fonts and colours the
 * look-and-feel classes give. The loading tests serve a picture from the loopback server, call
 * setImage() with a key and an address, and pump messages until the cache's broadcast of that key
 * reaches the holder. The drawing tests mostly do without the network: they hand over an image
 * with setImageDirectly(), paint into a software image and read single pixels back.
 */
#include "views/exchange/UserImageHelper.h"
#include "../../online/ui/OnlineUiFixtures.h"
#include "editor/ExchangeLookAndFeels.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

// Encodes a plain coloured picture as PNG in memory. The string is built from pointer and length,
// because PNG data contains zero bytes that would cut a C string short.
std::string pngBytes(int width, int height, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics(image).fillAll(colour);
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream(image, stream);
    return std::string(static_cast<const char*>(stream.getData()), stream.getDataSize());
}

/** A picture button that counts its load notices (and still repaints through the base). */
class PictureButton : public UserImageHelperButton
{
public:
    using UserImageHelperButton::UserImageHelperButton;
    // Counts instead of drawing, so that a repaint can be noticed without looking at pixels.
    void paintButton(juce::Graphics&, bool, bool) override { ++paints; }
    void onImageLoaded() override
    {
        ++loadNotices;
        UserImageHelperButton::onImageLoaded();
    }
    int loadNotices = 0;
    int paints = 0;
};

class UserImageHelperTest : public ::testing::Test, protected OnlineUiFixture
{
protected:
    void SetUp() override { makeManager(); }

    // Puts a red PNG on the server and returns its full address for setImage(). Tests choose the
    // size so that the width tells them which picture a holder has.
    std::string servePicture(const std::string& path, int width = 8, int height = 8)
    {
        LoopbackHttpServer::Reply reply;
        reply.headers = { { "Content-Type", "image/png" } };
        reply.body = pngBytes(width, height, juce::Colours::red);
        server.setReply("GET", path, reply);
        return server.baseUrl() + path;
    }

    // The image starts out fully transparent, so an alpha of 0 means that nothing was drawn there.
    // The software type keeps the pixels in memory, independent of the platform's own renderer.
    static juce::Image paintInto(int width, int height, const std::function<void(juce::Graphics&)>& draw)
    {
        juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        draw(g);
        return image;
    }
};

TEST_F(UserImageHelperTest, AnEmptyAddressShowsThePlaceholderAtOnceAndFetchesNothing)
{
    PictureButton button(*manager);
    // Compared with a count taken beforehand and not with zero, so requests made during the set-up
    // do not matter.
    const auto before = server.getNumRequests();
    button.setImage("face.png", "");
    EXPECT_TRUE(button.isImageLoaded());
    EXPECT_EQ(button.getCachedImage(), nullptr);
    pumpMessagesFor(50);
    EXPECT_EQ(server.getNumRequests(), before);
    // The holder counts as loaded from the call itself, so onImageLoaded() has nothing to
    // announce.
    EXPECT_EQ(button.loadNotices, 0);
}

TEST_F(UserImageHelperTest, TwoHoldersOfOneKeyBothReloadAndRepaintAndOtherKeysAreIgnored)
{
    const auto url = servePicture("/pictures/face.png");
    PictureButton first(*manager);
    PictureButton second(*manager);
    // Both buttons need a size and a place in the editor, since JUCE does not paint a component
    // that is hidden or empty.
    editor->addAndMakeVisible(first);
    editor->addAndMakeVisible(second);
    first.setBounds(0, 0, 40, 40);
    second.setBounds(50, 0, 40, 40);
    first.setImage("face.png", url);
    second.setImage("face.png", url);
    // The download cannot have been reported yet, as no messages have been pumped since
    // setImage().
    EXPECT_FALSE(first.isImageLoaded());

    first.actionListenerCallback("someone-else.png");
    EXPECT_FALSE(first.isImageLoaded()) << "a broadcast for another key";

    ASSERT_TRUE(pumpMessagesUntil([&] { return first.isImageLoaded() && second.isImageLoaded(); }));
    for (auto* holder : { &first, &second })
    {
        EXPECT_EQ(holder->loadNotices, 1);
        ASSERT_NE(holder->getCachedImage(), nullptr);
        EXPECT_EQ(holder->getCachedImage()->getWidth(), 8);
    }
    // The placeholder may already have been painted, so the repaint is measured from this count
    // and not from zero.
    const int paintsBefore = first.paints;
    EXPECT_TRUE(pumpMessagesUntil([&] { return first.paints > paintsBefore; })) << "repainted after loading";

    // Unregistered after the first broadcast: a later one changes nothing.
    first.actionListenerCallback("face.png");
    EXPECT_EQ(first.loadNotices, 2) << "a direct call still counts, but the cache no longer calls it";
    // The broadcast is delivered through the message queue, so messages are pumped before the
    // counts are read. The first button stays at 2, one from the cache and one from the direct
    // call, and the second at 1.
    manager->mImageCache->sendActionMessage("face.png");
    pumpMessagesFor(50);
    EXPECT_EQ(first.loadNotices, 2);
    EXPECT_EQ(second.loadNotices, 1);
}

TEST_F(UserImageHelperTest, AFailedDownloadEndsTheWaitWithThePlaceholder)
{
    LoopbackHttpServer::Reply missing;
    missing.status = 404;
    server.setReply("GET", "/pictures/gone.png", missing);
    PictureButton button(*manager);
    button.setImage("gone.png", server.baseUrl() + "/pictures/gone.png");
    // The cache tells nobody about a failed download; the next broadcast of the key ends the wait.
    pumpMessagesFor(200);
    manager->mImageCache->sendActionMessage("gone.png");
    // Loaded means that the wait is over, not that there is a picture: the flag is set here while
    // the cached image stays null.
    ASSERT_TRUE(pumpMessagesUntil([&] { return button.isImageLoaded(); }));
    EXPECT_EQ(button.getCachedImage(), nullptr);
}

// The served picture is 6 pixels wide and the direct one 30, so the width shows which of them is
// held. A direct image does not replace a finished download, but is taken by a holder that has
// none.
TEST_F(UserImageHelperTest, SetImageDirectlyKeepsAFinishedPicture)
{
    const auto url = servePicture("/pictures/first.png", 6, 6);
    PictureButton button(*manager);
    button.setImage("first.png", url);
    ASSERT_TRUE(pumpMessagesUntil([&] { return button.isImageLoaded(); }));
    button.setImageDirectly(juce::Image(juce::Image::ARGB, 30, 30, true));
    EXPECT_EQ(button.getCachedImage()->getWidth(), 6);

    PictureButton fresh(*manager);
    fresh.setImageDirectly(juce::Image(juce::Image::ARGB, 30, 30, true));
    EXPECT_TRUE(fresh.isImageLoaded());
    EXPECT_EQ(fresh.getCachedImage()->getWidth(), 30);
}

TEST_F(UserImageHelperTest, APortraitPictureIsDrawnRoundedInACentredBoxOfItsAspect)
{
    // The picture keeps its aspect and is centred. 100 by 200 fits a square of 200 unscaled, which
    // leaves (200 - 100) / 2 = 50 on the left and right; a landscape picture gets the same margin
    // above and below.
    EXPECT_EQ(UserImageHelperBase::fitRoundedArea({ 0, 0, 200, 200 }, 100, 200),
              juce::Rectangle<float>(50, 0, 100, 200));
    EXPECT_EQ(UserImageHelperBase::fitRoundedArea({ 0, 0, 200, 200 }, 200, 100),
              juce::Rectangle<float>(0, 50, 200, 100));

    PictureButton button(*manager);
    juce::Image portrait(juce::Image::ARGB, 100, 200, true);
    juce::Graphics(portrait).fillAll(juce::Colours::red);
    button.setImageDirectly(portrait);
    const auto image = paintInto(200, 200, [&](juce::Graphics& g) { button.drawRoundedImage(g, { 0, 0, 200, 200 }); });
    // The box runs from x = 50 to 150, so 40 and 160 lie outside it, and 100 and 55 inside.
    // Sampling at half the height stays clear of the rounded corners.
    EXPECT_EQ(image.getPixelAt(40, 100).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(160, 100).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(100, 100), juce::Colours::red);
    EXPECT_EQ(image.getPixelAt(55, 100), juce::Colours::red);
}

TEST_F(UserImageHelperTest, CircularDrawingClipsToTheCircleAndShowsTheDarkDiscWithoutAPicture)
{
    PictureButton button(*manager);
    // An empty key and address finish the load without a picture, which leaves the placeholder to
    // be drawn.
    button.setImage({}, {});
    const auto placeholder = paintInto(100, 100,
                                       [&](juce::Graphics& g) {
                                           button.drawCircularImage(g, { 0, 0, 100, 100 }, juce::Colours::white);
                                       });
    // The circle has radius 50 around (50, 50). The point (2, 2) is about 68 away and so outside,
    // while (20, 50) is 30 away and inside.
    EXPECT_EQ(placeholder.getPixelAt(2, 2).getAlpha(), 0) << "outside the circle";
    EXPECT_EQ(placeholder.getPixelAt(20, 50), juce::Colour(UserImageHelperBase::backgroundColour));

    PictureButton withPicture(*manager);
    juce::Image red(juce::Image::ARGB, 50, 50, true);
    juce::Graphics(red).fillAll(juce::Colours::red);
    withPicture.setImageDirectly(red);
    const auto drawn = paintInto(100, 100,
                                 [&](juce::Graphics& g) {
                                     withPicture.drawCircularImage(g, { 0, 0, 100, 100 }, juce::Colours::white);
                                 });
    EXPECT_EQ(drawn.getPixelAt(50, 50), juce::Colours::red);
    EXPECT_EQ(drawn.getPixelAt(2, 2).getAlpha(), 0);
    EXPECT_GT(drawn.getPixelAt(50, 0).getBrightness(), 0.3f) << "the outline";
}

TEST(ExchangeLookAndFeelsTest, PopupAlertsUse35PixelButtonsAndInterBold14)
{
    auto* lookAndFeel = getPopupAlertsLookAndFeel();
    ASSERT_NE(lookAndFeel, nullptr);
    // Repeated calls return the same object, so callers share one look and feel.
    EXPECT_EQ(lookAndFeel, getPopupAlertsLookAndFeel());
    EXPECT_EQ(lookAndFeel->getAlertWindowButtonHeight(), 35);
    EXPECT_FLOAT_EQ(lookAndFeel->getAlertWindowFont().getHeight(), 14.0f);
    // Either sign of a bold font will do, since a font made from a named typeface may carry its
    // weight in the style name and not in the bold flag.
    EXPECT_TRUE(lookAndFeel->getAlertWindowFont().isBold() ||
                lookAndFeel->getAlertWindowFont().getTypefaceStyle().containsIgnoreCase("Bold"));
    EXPECT_EQ(&PelivoLookAndFeel::getInstance(), &PelivoLookAndFeel::getInstance());
}

// The object lives as long as somebody holds it: calls made meanwhile return the same one, and a
// call after the last holder has gone creates another. The weak pointer watches this without
// keeping it alive.
TEST(ExchangeLookAndFeelsTest, UserProfileLookAndFeelIsSharedWhileHeldAndHasItsColours)
{
    std::weak_ptr<PelivoUserProfileLookAndFeel> first;
    {
        auto held = PelivoUserProfileLookAndFeel::getInstance();
        first = held;
        EXPECT_EQ(PelivoUserProfileLookAndFeel::getInstance(), held);
        EXPECT_EQ(held->findColour(juce::TextButton::buttonColourId), juce::Colour(0x0bffffff));
        EXPECT_EQ(held->findColour(juce::TextButton::buttonOnColourId), juce::Colour(0x00000000));
        EXPECT_EQ(held->findColour(juce::ComboBox::outlineColourId), juce::Colour(0x00000000));
        // This colour is compared with the one in PelivoLookAndFeel instead of a number, so the
        // two have to stay equal when it changes.
        EXPECT_EQ(held->findColour(juce::ScrollBar::thumbColourId),
                  PelivoLookAndFeel::getInstance().findColour(juce::ScrollBar::thumbColourId));
    }
    EXPECT_TRUE(first.expired());
    EXPECT_NE(PelivoUserProfileLookAndFeel::getInstance(), nullptr);
}

TEST(ExchangeLookAndFeelsTest, ProfileButtonsDrawTheInnerPillOnlyWithAUsableFillColour)
{
    auto lookAndFeel = PelivoUserProfileLookAndFeel::getInstance();
    juce::TextButton button("Follow");
    button.setSize(100, 40);
    const auto paint = [&]
    {
        juce::Image image(juce::Image::ARGB, 100, 40, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        lookAndFeel->drawButtonBackground(g, button, juce::Colour(0x0bffffff), false, false);
        return image;
    };
    // Without the property there is just the faint button colour, whose alpha of 0x0b is 11 out of
    // 255 and so below 20.
    EXPECT_LT(paint().getPixelAt(50, 20).getAlpha(), 20);
    // The fill colour is given as hexadecimal text with the alpha first, here an opaque green.
    button.getProperties().set("FillTextBackgroundColour", "ff00ff00");
    const auto filled = paint();
    EXPECT_GT(filled.getPixelAt(50, 20).getGreen(), 150);
    // The pill is 0.8 * 40 = 32 pixels high and centred, from y = 4 to 36, so y = 2 lies above it
    // and y = 20 within.
    EXPECT_LT(filled.getPixelAt(50, 2).getAlpha(), 20) << "the inner pill is 0.8 of the height";
    EXPECT_GT(filled.getPixelAt(50, 20).getAlpha(), 150);
    // The property still exists but holds a void value, which has to be read as no colour at all.
    button.getProperties().set("FillTextBackgroundColour", juce::var());
    EXPECT_FALSE(PelivoUserProfileLookAndFeel::getFillTextBackgroundColour(button).has_value());
    button.getProperties().set("TextButtonFontProportion", 0.5);
    EXPECT_FLOAT_EQ(lookAndFeel->getTextButtonFont(button, 40).getHeight(), 12.0f);
}

} // namespace
