#include "framework/HostCallToken.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

namespace
{
using Ferrox::juce_ext::HostCallToken;
using Ferrox::juce_ext::MessageThreadToken;

/** Asks, as the message thread, whether it is the host's. */
bool askOnMessageThread(bool& ran)
{
    bool hosts = false;
    ran = MessageThreadToken::run([&](const MessageThreadToken& token)
                                  { hosts = HostCallToken::run(token, [](const HostCallToken&) {}); });
    return hosts;
}

// As JUCE's Linux VST3 wrapper serves messages on a thread of its own when its host gives no run loop.
class WrapperMessageThread final : public juce::Thread
{
public:
    WrapperMessageThread() : juce::Thread("Plugin Message Thread") {}

    void run() override
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        hosts = askOnMessageThread(ran);
    }

    bool ran = false;
    bool hosts = true;
};

TEST(HostCallTokenTest, TheApplicationsMainThreadIsTheHosts)
{
    bool ran = false;
    EXPECT_TRUE(askOnMessageThread(ran));
    EXPECT_TRUE(ran);
}

TEST(HostCallTokenTest, AWrappersOwnMessageThreadIsNotTheHosts)
{
    WrapperMessageThread own;
    own.startThread();
    const bool ended = own.waitForThreadToExit(10000);
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    ASSERT_TRUE(ended);
    EXPECT_TRUE(own.ran);
    EXPECT_FALSE(own.hosts);
}
} // namespace
