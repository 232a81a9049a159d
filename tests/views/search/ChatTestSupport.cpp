/*
 * Gives the chat tests a processor that records calls, a signed-in session on a loopback server,
 * and helpers that click and inspect text. A test calls start() first, which scripts the server
 * and builds the manager, then makePanel(), then sends messages or fetches the configuration
 * again. Waiting is done by pumping the message loop, because results reach the components as
 * messages on this thread. Most waits here drop their result, so a time-out shows up only in the
 * test's own checks.
 */
#include "ChatTestSupport.h"

#include "support/MessagePump.h"

#include <algorithm>

namespace Ferrox::test
{

bool RecordingPresetProcessor::isPresetAvailable(const std::string& pack, const std::string& preset)
{
    // Recorded before the search, so lookups that find nothing are counted too.
    lookups.push_back({ pack, preset, 0 });
    // Equality includes the option, so installed entries must have option 0 to be found.
    return std::find(installed.begin(), installed.end(), Call { pack, preset, 0 }) != installed.end();
}

bool RecordingPresetProcessor::isPackAvailable(const std::string& pack)
{
    return std::any_of(installed.begin(), installed.end(), [&](const Call& c) { return c.pack == pack; });
}

void RecordingPresetProcessor::selectPackPreset(const std::string& pack, const std::string& preset, int option)
{
    loads.push_back({ pack, preset, option });
}

ChatFixture::ChatFixture() = default;

// Runs before the members and the base class are destroyed, so request threads get their chance to
// finish while the processor and the server still exist.
ChatFixture::~ChatFixture()
{
    (void)waitForRequestThreads();
}

nlohmann::json ChatFixture::goodConfiguration() const
{
    return { { "chatbotId", "bot-7" }, { "token", "tok-1" }, { "endpointURL", server.baseUrl() + chatPath },
             { "model", "mix-model" }, { "user", "user" },   { "userInputHelper", " [helper]" } };
}

void ChatFixture::serveConfiguration(const nlohmann::json& value)
{
    const nlohmann::json reply = { { "namespace", "assistant" },
                                   { "value", value },
                                   { "last_modified", nowSeconds() },
                                   { "expire_in_seconds", 3600 } };
    server.setReply("GET", "/v1/product_data_broadcast", jsonReply(200, reply.dump()));
}

void ChatFixture::start(const nlohmann::json& value)
{
    // The account and all routes are set up before makeManager(), so no request from the manager
    // can meet a route without a reply.
    account.script("user@example.org", makeToken("acct", nowSeconds() + 3600));
    auto login = jsonReply(201, R"({"username":"player","anon":false})");
    login.headers.push_back({ "Authorization", "Bearer " + makeToken("marivo-user", nowSeconds() + 3600) });
    server.setReply("POST", "/v1/login_v2", login);
    server.setReply("POST", "/v1/user_config_sync", jsonReply(200, "[]"));
    serveConfiguration(value);
    makeManager();
}

std::unique_ptr<ChatbotComponent> ChatFixture::makePanel(int timeoutMs)
{
    auto panel = std::make_unique<ChatbotComponent>(processor, *manager, timeoutMs);
    // The wait ends at any state other than loading, an error included, so tests that need a ready
    // panel have to check the state.
    editor->addAndMakeVisible(*panel);
    (void)pumpUntil([&] { return panel->getConfigurationState() != ChatbotComponent::ConfigurationState::loading; },
                    10000);
    return panel;
}

void ChatFixture::refetchConfiguration(ChatbotComponent& panel)
{
    struct Counter final : juce::ActionListener
    {
        void actionListenerCallback(const juce::String& m) override
        {
            // Other action messages may arrive on the same broadcaster, and they add nothing to
            // the count.
            count += m == "ASSISTANT_BROADCAST_DATA_UPDATED" ? 1 : 0;
        }
        int count = 0;
    } counter;
    // Added before the check is requested so that its message cannot be missed, and removed again
    // before the local counter goes out of scope.
    manager->mLoginManager->addActionListener(&counter);
    manager->mLoginManager->requestAssistantBroadcastDataCheck(true);
    (void)pumpUntil([&] { return counter.count > 0; }, 10000);
    manager->mLoginManager->removeActionListener(&counter);
    juce::ignoreUnused(panel);
}

void ChatFixture::sendAndWait(ChatbotComponent& panel, const juce::String& text, int timeoutMs)
{
    panel.messageInput.setText(text, true);
    // The text change is delivered asynchronously, and the panel has to see it before the message
    // is sent.
    pumpFor(10);
    panel.sendCurrentMessage();
    (void)pumpUntil([&] { return !panel.chatStack.hasLoadingAnimation(); }, timeoutMs);
    (void)waitForRequestThreads();
}

std::vector<LoopbackHttpServer::Request> ChatFixture::chatRequests() const
{
    std::vector<LoopbackHttpServer::Request> found;
    for (auto& request : server.requests())
        if (request.path == chatPath)
            found.push_back(request);
    return found;
}

bool ChatFixture::waitForRequestThreads(int timeoutMs)
{
    // The counter is static and so covers the requests of every panel, not just one.
    const bool ended = pumpUntil([] { return ChatbotComponent::getNumRunningRequests() == 0; }, timeoutMs);
    // A thread may post its last messages just before it ends, so they are delivered here even
    // though none is running any more.
    pumpFor(20);
    return ended;
}

std::vector<juce::String> bubbleTexts(ChatStackComponent& stack)
{
    std::vector<juce::String> texts;
    for (int i = 0; i < stack.getNumBubbles(); ++i)
        texts.push_back(stack.getBubble(i).getAttributedText().getText());
    return texts;
}

} // namespace Ferrox::test

namespace Ferrox::test
{
void clickThroughPeer(juce::Component& host, juce::Component& target)
{
    auto* peer = host.getPeer();
    if (peer == nullptr)
        return;
    // The peer takes positions relative to its window, so the target's centre is converted to the
    // host's coordinates.
    const auto p = host.getLocalPoint(&target, target.getLocalBounds().getCentre()).toFloat();
    const auto now = juce::Time::getMillisecondCounter();
    using Source = juce::MouseInputSource::InputSourceType;
    // The first event moves the pointer with no button down, so the target is under the mouse
    // before the press. Press and release share one position, which makes it a click and not a
    // drag.
    peer->handleMouseEvent(Source::mouse, p, juce::ModifierKeys(), 0.0f, 0.0f, now);
    peer->handleMouseEvent(Source::mouse, p, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, now + 5);
    peer->handleMouseEvent(Source::mouse, p, juce::ModifierKeys(), 0.0f, 0.0f, now + 10);
    pumpFor(20);
}

juce::Typeface* typefaceAt(const juce::AttributedString& text, int index)
{
    juce::Typeface* found = nullptr;
    // The loop does not stop at the first match, so where attributes overlap the last one wins.
    for (int i = 0; i < text.getNumAttributes(); ++i)
        if (text.getAttribute(i).range.contains(index))
            found = text.getAttribute(i).font.getTypefacePtr().get();
    return found;
}
} // namespace Ferrox::test
