#include "online/images/ProfileImageCache.h"

#include "support/LoopbackHttpServer.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
using Ferrox::online::ProfileImageCache;
using Ferrox::test::LoopbackHttpServer;

class KeyListener final : public juce::ActionListener
{
public:
    void actionListenerCallback(const juce::String& message) override { messages.add(message); }
    juce::StringArray messages;
};

std::string pngBytes()
{
    juce::Image image(juce::Image::ARGB, 4, 3, true);
    image.setPixelAt(1, 1, juce::Colours::red);
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream(image, stream);
    return std::string(static_cast<const char*>(stream.getData()), stream.getDataSize());
}

class ProfileImageCacheTest : public testing::Test
{
protected:
    /** Pumps the message loop until `done` or 10 s. */
    template <typename Condition>
    static bool pumpUntil(Condition done)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        while (!done() && juce::Time::getMillisecondCounter() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        return done();
    }

    [[nodiscard]] juce::Array<juce::File> filesInCache() const
    {
        return folder.findChildFiles(juce::File::findFiles, false, "*");
    }

    Ferrox::test::TemporaryFolder temporary;
    juce::File folder { juce::String(temporary.child("img_cache")) };
    LoopbackHttpServer server;
    ProfileImageCache cache;
};

TEST_F(ProfileImageCacheTest, OneDownloadServesTwoListenersEachToldOnce)
{
    LoopbackHttpServer::Reply reply { 200, { { "Content-Type", "image/png" } }, pngBytes() };
    reply.delayMs = 200;
    server.setReply("GET", "/img/alice.png", reply);
    const auto url = server.baseUrl() + "/img/alice.png";
    KeyListener first;
    KeyListener second;
    EXPECT_EQ(cache.requestImage("alice.png", url, &first, folder), nullptr);
    EXPECT_EQ(cache.requestImage("alice.png", url, &second, folder), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return first.messages.size() == 1 && second.messages.size() == 1; }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(first.messages, juce::StringArray("alice.png"));
    EXPECT_EQ(second.messages, juce::StringArray("alice.png"));
    EXPECT_EQ(server.getNumRequests(), 1);

    const auto* picture = cache.requestImage("alice.png", url, &first, folder);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getWidth(), 4);
    EXPECT_EQ(cache.requestImage("alice.png", url, nullptr, folder), picture) << "decoded once, kept";
    EXPECT_EQ(filesInCache().size(), 1) << "no temporary file left";
    cache.removeActionListener(&first);
    cache.removeActionListener(&second);
}

TEST_F(ProfileImageCacheTest, AFileOnDiskIsDecodedWithoutNetworkAndACorruptOneStaysNull)
{
    ASSERT_TRUE(folder.createDirectory());
    const auto png = pngBytes();
    ASSERT_TRUE(folder.getChildFile("cached.png").replaceWithData(png.data(), png.size()));
    ASSERT_TRUE(folder.getChildFile("broken.png").replaceWithText("not a picture"));
    const auto url = server.baseUrl() + "/img/any";

    const auto* cached = cache.requestImage("cached.png", url, nullptr, folder);
    ASSERT_NE(cached, nullptr);
    EXPECT_TRUE(cached->isValid());
    const auto* broken = cache.requestImage("broken.png", url, nullptr, folder);
    ASSERT_NE(broken, nullptr);
    EXPECT_TRUE(broken->isNull());
    EXPECT_EQ(cache.requestImage("broken.png", url, nullptr, folder), broken);
    EXPECT_EQ(server.getNumRequests(), 0);
}

TEST_F(ProfileImageCacheTest, AFailedDownloadTellsNobodyLeavesNoFileAndIsTriedAgain)
{
    server.setReply("GET", "/img/gone.png", { 404, {}, "missing" });
    const auto url = server.baseUrl() + "/img/gone.png";
    KeyListener listener;
    EXPECT_EQ(cache.requestImage("gone.png", url, &listener, folder), nullptr);
    ASSERT_TRUE(server.waitForRequests(1, 10000));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
    EXPECT_TRUE(listener.messages.isEmpty());
    EXPECT_TRUE(filesInCache().isEmpty());

    EXPECT_EQ(cache.requestImage("gone.png", url, &listener, folder), nullptr);
    EXPECT_TRUE(server.waitForRequests(2, 10000)) << "a later request starts a new download";
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    cache.removeActionListener(&listener);
}

TEST_F(ProfileImageCacheTest, RefusesKeysOutsideTheFolderAndAddressesThatAreNotHttps)
{
    const auto url = server.baseUrl() + "/img/x";
    for (const char* key : { "", "..", "../escape.png", "a/b.png", "a\\b.png", "x..y" })
        EXPECT_EQ(cache.requestImage(key, url, nullptr, folder), nullptr) << key;
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(server.getNumRequests(), 0);

    KeyListener listener;
    EXPECT_EQ(cache.requestImage("plain.png", "http://pictures.invalid/plain.png", &listener, folder), nullptr);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(300);
    EXPECT_TRUE(listener.messages.isEmpty());
    EXPECT_TRUE(filesInCache().isEmpty());
    cache.removeActionListener(&listener);
}

} // namespace
