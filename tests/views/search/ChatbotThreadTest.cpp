#include "views/search/ChatbotComponent.h"

#include "ChatTestSupport.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

class ChatbotThreadTest : public testing::Test, protected ChatFixture
{
protected:
    void SetUp() override { start(goodConfiguration()); }
};

TEST_F(ChatbotThreadTest, APanelDeletedDuringARequestIsLeftAlone)
{
    auto reply = jsonReply(200, R"({"text":"late"})");
    reply.delayMs = 200;
    server.setReply("POST", chatPath, reply);
    for (int round = 0; round < 3; ++round)
    {
        auto panel = makePanel();
        panel->messageInput.setText("hello", true);
        pumpFor(10);
        panel->sendCurrentMessage();
        ASSERT_EQ(ChatbotComponent::getNumRunningRequests(), 1);
        if (round > 0)
        {
            ASSERT_TRUE(pumpUntil([&] { return chatRequests().size() > (size_t)round - 1; }, 5000));
        }
        panel.reset(); // at once (round 0) or while the server holds the reply
        ASSERT_TRUE(waitForRequestThreads());
    }
}

TEST_F(ChatbotThreadTest, DestroyingAPanelCancelsItsRequestAndJoinsTheThread)
{
    // Held far longer than the test may run: the destruction returns only because it cancels the transfer.
    constexpr int heldMs = 600000;
    auto reply = jsonReply(200, R"({"text":"never"})");
    reply.delayMs = heldMs;
    server.setReply("POST", chatPath, reply);
    auto panel = makePanel(heldMs);
    panel->messageInput.setText("hello", true);
    pumpFor(10);
    panel->sendCurrentMessage();
    ASSERT_TRUE(pumpUntil([&] { return !chatRequests().empty(); }, 5000));
    panel.reset();
    EXPECT_EQ(ChatbotComponent::getNumRunningRequests(), 0) << "the request thread ended with the panel";
    // Nothing the cancelled request could post reaches the freed panel.
    pumpFor(50);
}

TEST_F(ChatbotThreadTest, AConfigurationUpdateDuringARequestKeepsThatRequestAndItsReply)
{
    auto reply = jsonReply(200, R"({"text":"answer"})");
    reply.delayMs = 300;
    server.setReply("POST", chatPath, reply);
    auto panel = makePanel();
    panel->messageInput.setText("hello", true);
    pumpFor(10);
    panel->sendCurrentMessage();

    auto changed = goodConfiguration();
    changed["token"] = "tok-2";
    changed["model"] = "other-model";
    serveConfiguration(changed);
    refetchConfiguration(*panel);
    ASSERT_TRUE(pumpUntil([&] { return !panel->chatStack.hasLoadingAnimation(); }, 10000));
    ASSERT_TRUE(waitForRequestThreads());

    const auto requests = chatRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer tok-1") << "copied when the message was sent";
    EXPECT_NE(requests[0].body.find("mix-model"), std::string::npos);
    const auto& stack = panel->chatStack;
    EXPECT_EQ(panel->chatStack.getBubble(stack.getNumBubbles() - 1).getAttributedText().getText(), "Wren\nanswer");
}

} // namespace
