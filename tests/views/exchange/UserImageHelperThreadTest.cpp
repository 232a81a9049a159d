/*
 * Races image downloads against the destruction of the buttons that asked for them. For each key a
 * short-lived holder starts the load and dies after a varying pause, then a second holder asks for
 * the same key and is kept. The test passes once each kept holder has its picture, which a
 * loopback server delivers with staggered delays.
 */
#include "../../online/ui/OnlineUiFixtures.h"
#include "views/exchange/UserImageHelper.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

class Holder : public UserImageHelperButton
{
public:
    using UserImageHelperButton::UserImageHelperButton;
    void paintButton(juce::Graphics&, bool, bool) override {}
};

class UserImageHelperThreadTest : public ::testing::Test, protected OnlineUiFixture
{
};

// The cache's download threads finish and broadcast while holders of the same keys are being destroyed on the
// message thread; survivors still get their pictures.
TEST_F(UserImageHelperThreadTest, BroadcastsRacingTheDestructionOfTheirHoldersAreClean)
{
    makeManager();
    juce::Image image(juce::Image::ARGB, 4, 4, true);
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream(image, png);
    // With 12 keys, the four reply delays (0, 5, 10, 15 ms) and the three pump times (0, 4, 8 ms)
    // meet in each combination exactly once, since 4 and 3 share no factor. Changing the count
    // loses that coverage.
    constexpr int numKeys = 12;
    for (int i = 0; i < numKeys; ++i)
    {
        LoopbackHttpServer::Reply reply;
        reply.body = std::string(static_cast<const char*>(png.getData()), png.getDataSize());
        reply.delayMs = (i % 4) * 5;
        server.setReply("GET", "/p" + std::to_string(i) + ".png", reply);
    }

    std::vector<std::unique_ptr<Holder>> survivors;
    for (int i = 0; i < numKeys; ++i)
    {
        const auto key = "p" + std::to_string(i) + ".png";
        const auto url = server.baseUrl() + "/" + key;
        {
            Holder doomed(*manager);
            doomed.setImage(key, url);
            pumpMessagesFor(i % 3 * 4);
        }
        survivors.push_back(std::make_unique<Holder>(*manager));
        survivors.back()->setImage(key, url);
    }
    ASSERT_TRUE(pumpMessagesUntil(
        [&] { return std::all_of(survivors.begin(), survivors.end(), [](auto& h) { return h->isImageLoaded(); }); },
        10000));
    for (auto& holder : survivors)
        EXPECT_NE(holder->getCachedImage(), nullptr);
}

} // namespace
