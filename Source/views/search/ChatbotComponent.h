#pragma once

#include "editor/AutoScalingMixin.h"
#include "editor/FilmStripMVButton.h"
#include "online/MarivoPluginInterface.h"
#include "online/ui/MarivoManager.h"
#include "views/search/ChatStackComponent.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace Ferrox
{

/** The character counter beside the chat input: "<count>/<maximum>", white at alpha 0.35, red above the
    maximum. @messageThread */
class CharCounterComponent : public juce::Component
{
public:
    CharCounterComponent();

    /** count = the text's length in characters; repaints. */
    void updateCount(const juce::String& text);

    void resized() override;

    int count = 0;
    int maximum = 100;
    juce::Label label;
};

/** The mix assistant's chat panel and its small chat client.

    The configuration (endpoint, bearer token, chatbot id, model, role name and input helper text) comes only from
    the account session's product-data broadcast and is read again on every "ASSISTANT_BROADCAST_DATA_UPDATED".
    Each user message is one POST of a JSON body on a request thread the panel owns; the service keeps the
    conversation by the panel's conversation identifier, a random version-4 UUID made once per panel.

    Threads: everything runs on the message thread except performRequest, which is static: the message thread
    copies the address, the header lines and the body into a RequestJob before the thread starts, so the request
    thread never touches the panel. Its outcome comes back through posted messages that hold a weak reference to
    the panel and are dropped once the panel is gone. At most one request runs per panel (no new message while
    the responding animation shows). Destroying the panel cancels its request (the transfer ends within about a
    second, at libcurl's next progress call) and waits for the thread, which then posts nothing. The token is
    never logged.

    Base size 800 × 680. @messageThread */
class ChatbotComponent : public AutoScalingMixin<juce::Component>, public juce::ActionListener
{
public:
    enum class ConfigurationState
    {
        loading = 0,
        ready = 1,
        error = 2
    };

    static constexpr int defaultConnectionTimeoutMs = 60000;
    /** Replies longer than this are dropped as failures: a chat answer is a few kilobytes. */
    static constexpr std::size_t maxReplyBytes = 1u << 20;
    static constexpr float disabledButtonAlpha = 0.875f;

    /** The configuration as read from the broadcast: ready with its six values, or an error text. */
    struct Configuration
    {
        ConfigurationState state = ConfigurationState::error;
        juce::String errorText;
        juce::String chatbotId, token, endpointURL, model, user, userInputHelper;
    };

    /** Everything one request needs, copied on the message thread. */
    struct RequestJob
    {
        std::string url;
        std::string headerBlock; // header lines separated by '\n'
        std::string body;
        int timeoutMs = defaultConnectionTimeoutMs;
    };

    /** What a request gave: a reply (its text and fenced block) or a failure, and the HTTP status (0: none). */
    struct Outcome
    {
        bool succeeded = false;
        bool hasBlock = false;
        juce::String block;
        juce::String replyText;
        int status = 0;
    };

    /** Registers with the manager's account session and asks it for the assistant configuration (not forced).
        connectionTimeoutMs bounds both the connection and the whole transfer of each request. */
    ChatbotComponent(MarivoPluginInterface::PluginProcessorInterface& processor, MarivoManager& manager,
                     int connectionTimeoutMs = defaultConnectionTimeoutMs);
    ~ChatbotComponent() override;

    /** The panel's reading of a configuration value: "error" wins (its text, or "Unexpected error" when it is
        not a string); otherwise all six keys must hold strings, the endpoint must be https (plain http only to
        the loopback address) and the token, chatbot id and model must hold no control characters; anything else
        is "Unexpected error". */
    [[nodiscard]] static Configuration parseConfiguration(const nlohmann::json& value);

    /** Re-reads the configuration on "ASSISTANT_BROADCAST_DATA_UPDATED"; other messages are ignored. */
    void actionListenerCallback(const juce::String& message) override;
    void readConfiguration();
    /** Shows the widgets of the configuration state. */
    void updateVisibility();

    /** Sends the input's text when ready: a user bubble, the input cleared, the animation, then the request.
        `finished` runs on the message thread after the reply bubbles, unless the panel is gone. */
    void sendUserMessage(std::function<void()> finished);
    /** Return key and send button: sends when the send conditions hold, resets the counter and disables the
        button. */
    void sendCurrentMessage();
    /** Text change: updates the counter and enables the button exactly when the send conditions hold. */
    void updateSendButton();
    /** Ready, a text that is not blank, no reply awaited and at most 100 characters. */
    [[nodiscard]] bool canSend() const;

    /** The JSON body of one message, members in the service's order. */
    [[nodiscard]] juce::String buildRequestBody(const juce::String& content, const std::string& conversationId) const;

    /** Sends one request and writes the log line; blocks up to the job's time-out, or until `shouldCancel`
        (asked while the transfer runs) answers true, which ends it as a failure. Touches no panel. @worker */
    [[nodiscard]] static Outcome performRequest(const RequestJob& job, std::function<bool()> shouldCancel = {});
    /** "Chatbot returned HTTP <status> \n" on standard output. @anyThread */
    static void logHttpResult(int statusCode);
    /** Request threads started and not yet ended, in the whole process. @anyThread */
    [[nodiscard]] static int getNumRunningRequests() noexcept { return runningRequests.load(); }

    /** Turns a reply into bubbles: the prose before the block, the suggestions, the prose after it. */
    void handleReply(bool hasBlock, const juce::String& block, const juce::String& replyText);
    /** The "session timed out" bubble. */
    void showRequestFailure();
    /** An assistant bubble; line breaks are removed unless kept. */
    void addAssistantText(const juce::String& text, bool showHeader, bool keepLineBreaks);

    void scrollToBottom();

    [[nodiscard]] ConfigurationState getConfigurationState() const noexcept { return configurationState; }
    [[nodiscard]] const std::string& getConversationId() const noexcept { return conversationId; }
    [[nodiscard]] const juce::String& getErrorText() const noexcept { return errorText; }
    [[nodiscard]] int getConnectionTimeoutMs() const noexcept { return connectionTimeoutMs; }

    void paint(juce::Graphics& g) override;
    void resized() override;

    const juce::String sessionTimedOutText { "Whoops! It looks like your session timed out. Please try again." };

    juce::TextEditor messageInput;
    FilmStripMVButton sendButton;
    ChatStackComponent chatStack;
    juce::Viewport chatView;
    CharCounterComponent charCounter;
    juce::Label titleLabel;
    juce::Label subtitleLabel;
    double spinnerProgress = -1.0; // endless
    juce::ProgressBar loadingSpinner;
    juce::Label errorLabel;

private:
    class RequestThread;

    struct InputRow
    {
        int x0, rowW, rowY, rowH;
    };
    [[nodiscard]] InputRow getInputRow() const;
    void setupTextEditor();
    void runRequestJob(std::function<void()> finished);
    void finishRequest(const Outcome& outcome);

    MarivoPluginInterface::PluginProcessorInterface& processor;
    MarivoManager& manager;
    std::shared_ptr<AutoLoginManager> loginManager;

    juce::String chatbotId, token, endpointURL, model, user, userInputHelper;
    int connectionTimeoutMs;
    juce::String outgoingText;
    juce::String errorText;
    ConfigurationState configurationState = ConfigurationState::loading;
    std::string conversationId;
    // Last, so it goes first: its thread is stopped and joined before the rest of the panel.
    std::unique_ptr<RequestThread> requestThread;

    static std::atomic<int> runningRequests;
};

} // namespace Ferrox
