#pragma once

#include "../../online/ui/OnlineUiFixtures.h"
#include "views/search/ChatbotComponent.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Ferrox::test
{

/** A processor that knows a fixed set of (pack, preset) pairs and records every lookup and load. */
class RecordingPresetProcessor : public MarivoPluginInterface::PluginProcessorInterface
{
public:
    struct Call
    {
        std::string pack, preset;
        int option = 0;
        bool operator==(const Call& other) const
        {
            return pack == other.pack && preset == other.preset && option == other.option;
        }
    };

    bool isPresetAvailable(const std::string& pack, const std::string& preset) override;
    bool isPackAvailable(const std::string& pack) override;
    void selectPackPreset(const std::string& pack, const std::string& preset, int option) override;

    std::vector<Call> installed;
    std::vector<Call> lookups;
    std::vector<Call> loads;
};

/** The chat's path on the loopback server. */
inline constexpr const char* chatPath = "/chat";

/** A signed-in account session on a loopback server whose broadcast route serves an assistant configuration
    pointing at the same server's chat path, and chat panels made on it. */
class ChatFixture : public OnlineUiFixture
{
public:
    ChatFixture();
    ~ChatFixture();

    /** The complete configuration of the chat path (token "tok-1", helper " [helper]"). */
    [[nodiscard]] nlohmann::json goodConfiguration() const;

    /** Serves `value` on the broadcast route (fresh for an hour). */
    void serveConfiguration(const nlohmann::json& value);

    /** Signs in with `value` served; builds the manager. */
    void start(const nlohmann::json& value);

    /** A panel (800 × 680 at scale 1) with a short time-out, pumped until its configuration arrived. */
    std::unique_ptr<ChatbotComponent> makePanel(int timeoutMs = 3000);

    /** Forces a new configuration check and pumps until the panel read it. */
    void refetchConfiguration(ChatbotComponent& panel);

    /** Types and sends a message; pumps until the reply has arrived and the request thread has ended. */
    void sendAndWait(ChatbotComponent& panel, const juce::String& text, int timeoutMs = 10000);

    /** The chat requests the server received. */
    [[nodiscard]] std::vector<LoopbackHttpServer::Request> chatRequests() const;

    /** Pumps until no request thread runs and the posted messages have been delivered. */
    static bool waitForRequestThreads(int timeoutMs = 10000);

    RecordingPresetProcessor processor;
    int configurationsRead = 0;
};

/** Plain texts of the bubbles of a stack, in order. */
[[nodiscard]] std::vector<juce::String> bubbleTexts(ChatStackComponent& stack);

} // namespace Ferrox::test

namespace Ferrox::test
{
/** Moves the mouse onto the centre of `target`, presses and releases it there, through the host's window. */
void clickThroughPeer(juce::Component& host, juce::Component& target);

/** The typeface of the character at `index` of a styled text (null when no attribute covers it). */
[[nodiscard]] juce::Typeface* typefaceAt(const juce::AttributedString& text, int index);
} // namespace Ferrox::test
