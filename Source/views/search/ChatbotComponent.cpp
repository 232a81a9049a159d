/*
 * Runs the assistant's chat panel: it takes its configuration from the login manager, sends typed
 * text as an HTTP POST on a separate thread and turns the reply into bubbles. A send passes from
 * sendCurrentMessage() through sendUserMessage() and runRequestJob() to a RequestThread, which
 * calls performRequest() and posts the outcome back to the message thread for finishRequest(). The
 * loading animation doubles as the busy flag: while it exists, canSend() refuses another message.
 * configurationState decides which controls are visible and whether anything can be sent.
 */
#include "views/search/ChatbotComponent.h"

#include "content/BrevantResourceLoader.h"
#include "core/FerroxThread.h"
#include "core/JSONVar.h"
#include "editor/BrevantFonts.h"
#include "editor/InterfaceConstants.h"
#include "online/HttpTransport.h"
#include "views/search/ChatReplyProcessing.h"

#include <cstdio>

namespace Ferrox
{
namespace
{
constexpr const char* unexpectedError = "Unexpected error";
// The order matters: parseConfiguration() reads these into an array and assigns its fields by
// position.
constexpr const char* configurationKeys[] = { "chatbotId", "token", "endpointURL", "model", "user", "userInputHelper" };

/** Control characters (C0, DEL and C1) would let a value end a header line and start another. */
bool hasControlCharacters(const juce::String& text)
{
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c < 0x20 || (c >= 0x7f && c < 0xa0))
            return true;
    }
    return false;
}

juce::String fromJsonString(const nlohmann::json& value)
{
    // get_ref throws when the value is not a string, so callers test is_string() first.
    const auto& text = value.get_ref<const std::string&>();
    return juce::String::fromUTF8(text.data(), (int)text.size());
}
} // namespace

// Shared by all panels and changed from both the creating thread and the request threads, hence
// atomic.
std::atomic<int> ChatbotComponent::runningRequests { 0 };

//==============================================================================
CharCounterComponent::CharCounterComponent()
{
    label.setText("0/100", juce::dontSendNotification);
    label.setColour(juce::Label::textColourId, juce::Colours::white);
    label.setAlpha(0.35f);
    addAndMakeVisible(label);
}

void CharCounterComponent::updateCount(const juce::String& text)
{
    count = text.length();
    label.setText(juce::String(count) + "/" + juce::String(maximum), juce::dontSendNotification);
    // Red starts one character past the maximum; a text of exactly the maximum stays white, in
    // step with canSend(), which still accepts it.
    label.setColour(juce::Label::textColourId, count > maximum ? juce::Colour(0xffff0000) : juce::Colours::white);
    repaint();
}

void CharCounterComponent::resized()
{
    label.setBounds(getLocalBounds());
}

//==============================================================================
ChatbotComponent::ChatbotComponent(MarivoPluginInterface::PluginProcessorInterface& processorToUse,
                                   MarivoManager& managerToUse, int timeoutMs)
    : sendButton(CustomImageCache::getImage("Assistant_Send_Filmstrip.png"), false, "Send Message")
    , chatStack(processorToUse)
    , loadingSpinner(spinnerProgress)
    , processor(processorToUse)
    , manager(managerToUse)
    , loginManager(managerToUse.mLoginManager)
    , connectionTimeoutMs(timeoutMs)
{
    titleLabel.setText("Hi, I'm Wren, your Tone Assistant.", juce::dontSendNotification);
    titleLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    titleLabel.setAlpha(1.0f);
    titleLabel.setJustificationType(juce::Justification::centred);
    subtitleLabel.setText("Ask me about Brevant, mixing tips, artists, preset info, or anything else you need help "
                          "with.",
                          juce::dontSendNotification);
    subtitleLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    subtitleLabel.setAlpha(0.5f);
    subtitleLabel.setJustificationType(juce::Justification::centred);
    loadingSpinner.setStyle(juce::ProgressBar::Style::circular);
    loadingSpinner.setPercentageDisplay(false);
    errorLabel.setName("Error");
    errorLabel.setColour(juce::Label::textColourId, juce::Colours::white);

    setupTextEditor();
    // The Return key does not go through the button, so its disabled state does not stop this
    // path; sendCurrentMessage() checks canSend() again for that reason.
    messageInput.onReturnKey = [this] { sendCurrentMessage(); };
    charCounter.setAlwaysOnTop(true);
    addAndMakeVisible(charCounter);
    messageInput.onTextChange = [this] { updateSendButton(); };

    sendButton.setAlwaysOnTop(true);
    sendButton.setClickingTogglesState(false);
    sendButton.setHighlightShape(FilmStripMVButton::roundedRectHighlight);
    sendButton.setEnabled(false);
    sendButton.setAlpha(disabledButtonAlpha);
    sendButton.onClick = [this] { sendCurrentMessage(); };
    addAndMakeVisible(sendButton);

    chatStack.setBaseSize(ChatStackComponent::baseWidth, ChatStackComponent::minimumBaseHeight);
    chatView.setScrollBarsShown(true, false);
    addAndMakeVisible(chatView);
    // The false keeps ownership here: chatStack is a member, and the viewport must not delete it.
    chatView.setViewedComponent(&chatStack, false);

    addAndMakeVisible(titleLabel);
    addAndMakeVisible(subtitleLabel);
    addAndMakeVisible(errorLabel);
    addAndMakeVisible(loadingSpinner);

    if (loginManager != nullptr)
    {
        // Registered before the data check is requested, so that a broadcast resulting from it
        // finds this panel listening.
        loginManager->addActionListener(this);
        loginManager->requestAssistantBroadcastDataCheck(false);
    }
    // Made once per panel and sent with each of its requests.
    conversationId = juce::Uuid().toDashedString().toStdString();
    updateVisibility();
    setBaseSize(800, 680);
}

//==============================================================================
/** One request on a thread of its own, stopped and joined by its destruction: a request cancelled that way
    posts no outcome. */
class ChatbotComponent::RequestThread final : private Runnable
{
public:
    RequestThread(RequestJob requestJob, juce::Component::SafePointer<ChatbotComponent> owner,
                  std::function<void()> whenFinished)
        : job(std::move(requestJob))
        , panel(owner)
        , finished(std::move(whenFinished))
        , thread(String("Chatbot Request"), this)
    {
        // Raised before the thread starts, so the decrement at the end of run() cannot come first.
        ++runningRequests;
        thread.startThread();
    }

    // The thread is stopped here, while job, panel and finished still exist, because run() reads
    // them until it ends.
    ~RequestThread() override { thread.stopThread(-1); }

    RequestThread(const RequestThread&) = delete;
    RequestThread& operator=(const RequestThread&) = delete;

private:
    void run() override
    {
        // The callback lets the transfer notice a stop request while it is under way, so
        // destroying this object need not wait for the full timeout.
        const auto outcome = performRequest(job, [this] { return thread.threadShouldExit(); });
        if (!thread.threadShouldExit())
        {
            // The outcome is posted before the finished message, so the reply bubbles come first.
            juce::MessageManager::callAsync(
                [owner = panel, outcome]
                {
                    // Checked on the message thread at delivery, since the panel may be destroyed
                    // between the posting and this call.
                    if (auto* live = owner.getComponent())
                        live->finishRequest(outcome);
                });
            juce::MessageManager::callAsync(
                [owner = panel, done = finished]
                {
                    // The callback from sendCurrentMessage() holds a bare pointer to the panel, so
                    // it may run only while the panel exists.
                    if (owner.getComponent() != nullptr && done)
                        done();
                });
        }
        // Reached by cancelled and completed requests alike, which keeps the count balanced with
        // the constructor.
        --runningRequests;
    }

    const RequestJob job;
    const juce::Component::SafePointer<ChatbotComponent> panel;
    const std::function<void()> finished;
    // Declared last, so the members that run() uses are constructed before it.
    Thread thread;
};

ChatbotComponent::~ChatbotComponent()
{
    // The request is ended before the rest of the panel is torn down. Removing the listener
    // afterwards keeps the login manager from calling a destroyed object.
    requestThread.reset();
    if (loginManager != nullptr)
        loginManager->removeActionListener(this);
}

void ChatbotComponent::setupTextEditor()
{
    addAndMakeVisible(messageInput);
    messageInput.setMultiLine(false);
    messageInput.setScrollbarsShown(false);
    messageInput.setJustification(juce::Justification::centredLeft);
    messageInput.setTextToShowWhenEmpty("Message...", juce::Colours::white.withAlpha(0.6f));
    // Background and outlines are transparent because paint() draws the rounded field behind the
    // editor.
    messageInput.setColour(juce::TextEditor::backgroundColourId, juce::Colour(0x00000000));
    messageInput.setColour(juce::TextEditor::outlineColourId, juce::Colour(0x00000000));
    messageInput.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colour(0x00000000));
    messageInput.setColour(juce::TextEditor::textColourId, juce::Colours::white);
    messageInput.setAlwaysOnTop(true);
}

//==============================================================================
ChatbotComponent::Configuration ChatbotComponent::parseConfiguration(const nlohmann::json& value)
{
    Configuration configuration;
    // Set up front so that each early return below carries a message; it is cleared only once all
    // checks have passed.
    configuration.errorText = unexpectedError;
    if (!value.is_object())
        return configuration;
    // An "error" member wins even when the other keys are present. If it is not a string, the
    // general message stays.
    if (const auto error = value.find("error"); error != value.end())
    {
        if (error->is_string())
            configuration.errorText = fromJsonString(*error);
        return configuration;
    }
    juce::String values[6];
    for (int i = 0; i < 6; ++i)
    {
        const auto member = value.find(configurationKeys[i]);
        // All six values are required and must be strings; an empty string passes this test.
        if (member == value.end() || !member->is_string())
            return configuration;
        values[i] = fromJsonString(*member);
    }
    // The fields are filled before the checks below, so a refused configuration may carry values.
    // Callers must look at the state first, as readConfiguration() does.
    configuration.chatbotId = values[0];
    configuration.token = values[1];
    configuration.endpointURL = values[2];
    configuration.model = values[3];
    configuration.user = values[4];
    configuration.userInputHelper = values[5];
    // The endpoint receives the bearer token: only https (plain http only to this machine), and nothing that
    // could start another header line.
    if (!online::isAllowedServiceUrl(configuration.endpointURL.toStdString()) ||
        hasControlCharacters(configuration.endpointURL) || hasControlCharacters(configuration.token) ||
        hasControlCharacters(configuration.chatbotId) || hasControlCharacters(configuration.model))
        return configuration;
    configuration.state = ConfigurationState::ready;
    configuration.errorText = {};
    return configuration;
}

void ChatbotComponent::actionListenerCallback(const juce::String& message)
{
    if (message != "ASSISTANT_BROADCAST_DATA_UPDATED")
        return;
    // The message carries no data, only the news that it changed. The state is read first because
    // updateVisibility() depends on it.
    readConfiguration();
    updateVisibility();
}

void ChatbotComponent::readConfiguration()
{
    // Without a login manager an error object goes through the same parser, so this case ends in
    // the error label like any other failed configuration.
    const auto configuration = loginManager != nullptr
                                   ? parseConfiguration(loginManager->getAssistantBroadcastData())
                                   : parseConfiguration({ { "error", "Could not find configuration data" } });
    configurationState = configuration.state;
    errorText = configuration.errorText;
    errorLabel.setText(errorText, juce::dontSendNotification);
    // A failed update leaves the earlier endpoint and token in the members, but the state set
    // above stops canSend() from using them.
    if (configuration.state != ConfigurationState::ready)
        return;
    chatbotId = configuration.chatbotId;
    token = configuration.token;
    endpointURL = configuration.endpointURL;
    model = configuration.model;
    user = configuration.user;
    userInputHelper = configuration.userInputHelper;
}

void ChatbotComponent::updateVisibility()
{
    const bool ready = configurationState == ConfigurationState::ready;
    messageInput.setVisible(ready);
    sendButton.setVisible(ready);
    chatView.setVisible(ready);
    charCounter.setVisible(ready);
    loadingSpinner.setVisible(configurationState == ConfigurationState::loading);
    errorLabel.setVisible(configurationState == ConfigurationState::error);
    // Needed besides the visibility changes, because paint() draws the input field only in the
    // ready state.
    repaint();
}

//==============================================================================
bool ChatbotComponent::canSend() const
{
    const auto text = messageInput.getText();
    // Text of white space alone does not count as a message, and the animation test limits the
    // panel to one request at a time.
    return configurationState == ConfigurationState::ready && text.containsNonWhitespaceChars() &&
           !chatStack.hasLoadingAnimation() && text.length() <= charCounter.maximum;
}

void ChatbotComponent::updateSendButton()
{
    charCounter.updateCount(messageInput.getText());
    const bool enabled = canSend();
    sendButton.setEnabled(enabled);
    sendButton.setAlpha(enabled ? 1.0f : disabledButtonAlpha);
}

void ChatbotComponent::sendCurrentMessage()
{
    if (!canSend())
        return;
    charCounter.count = 0;
    charCounter.updateCount({});
    // The callback runs after the reply has been handled. Hiding the animation there is what
    // allows the next message to be sent.
    sendUserMessage(
        [this]
        {
            chatStack.hideLoadingAnimation();
            scrollToBottom();
        });
    sendButton.setEnabled(false);
    sendButton.setAlpha(disabledButtonAlpha);
}

void ChatbotComponent::sendUserMessage(std::function<void()> finished)
{
    if (configurationState != ConfigurationState::ready)
        return;
    // Copied before the editor is cleared, since runRequestJob() builds the body from this member.
    outgoingText = messageInput.getText();
    chatStack.addMessage(outgoingText, ChatBubbleComponent::MessageType::user, nullptr, nullptr, false);
    messageInput.clear();
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        focused->giveAwayKeyboardFocus();
    // Shown before the request starts, so there is no moment at which a second send could slip in.
    chatStack.showLoadingAnimation();
    scrollToBottom();
    runRequestJob(std::move(finished));
}

void ChatbotComponent::scrollToBottom()
{
    // A stack that fits in the view stays where it is. With a view 500 high and a stack of 900,
    // the view moves to 400, which shows the last 500 pixels.
    if (chatView.getHeight() < chatStack.getHeight())
        chatView.setViewPosition(0, chatStack.getHeight() - chatView.getHeight());
}

//==============================================================================
juce::String ChatbotComponent::buildRequestBody(const juce::String& content, const std::string& id) const
{
    // DynamicObject keeps its members in insertion order, which is the order the service expects.
    auto* message = new juce::DynamicObject();
    message->setProperty("content", content);
    message->setProperty("role", user);
    juce::Array<juce::var> messages;
    // The var takes over the raw object by reference counting, so nothing here deletes it. The
    // list holds just the new message; earlier ones are not sent again.
    messages.add(juce::var(message));

    auto* root = new juce::DynamicObject();
    root->setProperty("messages", messages);
    root->setProperty("chatbotId", chatbotId);
    root->setProperty("stream", false);
    root->setProperty("temperature", 0);
    root->setProperty("model", model);
    root->setProperty("conversationId", juce::String(id));
    return juce::JSON::toString(juce::var(root), false, 15);
}

void ChatbotComponent::runRequestJob(std::function<void()> finished)
{
    RequestJob job;
    // The job holds its own copies of all it needs, so the request thread does not read the
    // panel's members while the message thread may change them.
    job.url = endpointURL.toStdString();
    // Header lines are separated by a line feed, which is why parseConfiguration() refuses a token
    // with control characters.
    job.headerBlock = ("Authorization: Bearer " + token + "\nContent-Type: application/json").toStdString();
    // The helper text is added only to what is sent; the user's bubble shows the message as typed.
    job.body = buildRequestBody(outgoingText + userInputHelper, conversationId).toStdString();
    job.timeoutMs = connectionTimeoutMs;

    // The one before has ended (no message is sent while a reply is awaited): joined here, it is gone at once.
    requestThread.reset();
    requestThread = std::make_unique<RequestThread>(std::move(job), juce::Component::SafePointer<ChatbotComponent>(this),
                                              std::move(finished));
}

void ChatbotComponent::finishRequest(const Outcome& outcome)
{
    if (outcome.succeeded)
        handleReply(outcome.hasBlock, outcome.block, outcome.replyText);
    else
        showRequestFailure();
}

// Called on the request thread. It works from the job alone, and whatever it learns travels back
// in the returned outcome.
ChatbotComponent::Outcome ChatbotComponent::performRequest(const RequestJob& job, std::function<bool()> shouldCancel)
{
    online::HttpRequest request;
    request.verb = "POST";
    request.url = job.url;
    request.headerBlock = job.headerBlock;
    request.body = job.body;
    request.hasBody = true;
    request.bodyContentType = "application/json";
    request.connectTimeoutMs = job.timeoutMs;
    // The connection and the whole exchange share one limit, so a slow connection uses up time the
    // reply would otherwise have.
    request.totalTimeoutMs = job.timeoutMs;
    request.maxReplyBytes = maxReplyBytes;
    request.shouldCancel = std::move(shouldCancel);
    const auto response = online::sendHttpRequest(request);

    Outcome outcome;
    // Zero stands for a request that got no response, and is also what gets logged then.
    outcome.status = response.opened() ? response.status : 0;
    if (response.opened() && !response.body.empty())
    {
        juce::var reply;
        // Whatever the status: an error status with a JSON object is an ordinary reply.
        if (Ferrox::JSON::parseToVar(response.body.data(), response.body.size(), reply) &&
            reply.getDynamicObject() != nullptr)
        {
            // Set only for a JSON object. A body that is empty, fails to parse or holds another
            // kind of value ends in the failure bubble, even with a success status.
            outcome.succeeded = true;
            // An object without "text" gives an empty reply, which is still shown as a bubble with
            // just the name line.
            outcome.replyText = reply.getProperty("text", {}).toString();
            outcome.block = extractJsonBlock(outcome.replyText);
            // A fenced block with nothing inside counts as no block, so the reply is then shown
            // whole as text.
            outcome.hasBlock = outcome.block.isNotEmpty();
        }
    }
    logHttpResult(outcome.status);
    return outcome;
}

void ChatbotComponent::logHttpResult(int statusCode)
{
    std::printf("Chatbot returned HTTP %i %s\n", statusCode, "");
    // Flushed so the line appears at once even when the output is buffered.
    std::fflush(stdout);
}

//==============================================================================
void ChatbotComponent::addAssistantText(const juce::String& text, bool showHeader, bool keepLineBreaks)
{
    // Removed breaks leave no space behind: "one\ntwo" is shown as "onetwo".
    chatStack.addMessage(keepLineBreaks ? text : removeLineBreaks(text), ChatBubbleComponent::MessageType::assistant,
                         nullptr, nullptr, showHeader);
}

void ChatbotComponent::showRequestFailure()
{
    addAssistantText(sessionTimedOutText, true, false);
}

void ChatbotComponent::handleReply(bool hasBlock, const juce::String& block, const juce::String& replyText)
{
    if (!hasBlock)
    {
        // A reply containing "1. " is taken for a numbered list and keeps its line breaks, so the
        // items stay on separate lines.
        addAssistantText(replyText, true, replyText.contains("1. "));
        return;
    }
    // The block comes without its fences, so these remain in the two parts. For
    // "Try:\n```json\n[1]\n```\nBye" the first part is "Try:\n```json\n" and the second
    // "\n```\nBye". The first is cut at the fence, position 5, leaving "Try:\n".
    const auto [before, after] = splitAtFirst(replyText, block);
    const auto items = parseSuggestionItems(block);
    const bool numbered = before.contains("1. ");
    const int fence = before.indexOf("```json");
    const auto lead = fence >= 0 ? before.substring(0, fence) : before;
    if (lead.isNotEmpty())
        addAssistantText(lead, true, numbered);
    // An empty array adds no bubble. A block that fails to parse arrives as one empty value, which
    // adds a suggestion bubble without rows.
    if (!items.isEmpty())
        chatStack.addPresetSuggestions(items);
    // The closing fence and the line break after it.
    const auto tail = after.length() >= 4 ? after.substring(4) : juce::String();
    // Shown without the name line, as a continuation of the same reply. In the example above,
    // dropping four characters leaves "\nBye", and addAssistantText() removes the line break.
    if (tail.isNotEmpty())
        addAssistantText(tail, false, false);
}

//==============================================================================
ChatbotComponent::InputRow ChatbotComponent::getInputRow() const
{
    // Used by both resized() and paint(), so the controls and the drawn field share one row. At
    // 800 by 680 the margins are 64 and 34, the row is 672 wide and 44 high, and its top is at 34
    // + 612 - 44 = 602.
    const auto b = getLocalBounds();
    const int w = b.getWidth(), h = b.getHeight();
    const int mx = (int)(0.08 * w), my = (int)(0.05 * h);
    const int x0 = b.getX() + mx;
    const int rowW = juce::jmax(0, w - 2 * mx);
    const int innerH = juce::jmax(0, h - 2 * my);
    const int rowH = juce::jmin(innerH, (int)(0.065 * h));
    return { x0, rowW, b.getY() + my + innerH - rowH, rowH };
}

void ChatbotComponent::resized()
{
    const double s = getScale();
    const auto fs = (float)s;
    const auto b = getLocalBounds();
    const int w = b.getWidth(), h = b.getHeight();

    loadingSpinner.setSize((int)(200.0 * s), (int)(50.0 * s));
    loadingSpinner.setCentrePosition(b.getCentre());

    errorLabel.setSize((int)(0.8 * w), (int)(100.0 * s));
    errorLabel.setCentrePosition(b.getCentre());
    errorLabel.setFont(makeFont(getInterSemiBoldTypeface(), 16.0f * fs));
    errorLabel.setJustificationType(juce::Justification::centred);

    const auto row = getInputRow();
    // In the 800 by 680 example the editor starts at 89 and is 530 wide, which keeps it inside the
    // field that paint() draws from 80 to 720.
    messageInput.setBounds((int)(1.4 * row.x0), (int)(0.9965 * row.rowY), (int)(0.79 * row.rowW), row.rowH);
    const auto inputFont = makeFont(getInterBoldTypeface(), 16.0f * fs);
    messageInput.setFont(inputFont);
    // setFont() applies to text entered later; text already in the editor needs this call to
    // follow a change of scale.
    messageInput.applyFontToAllText(inputFont);

    const int bs = (int)(28.0 * s);
    sendButton.setBounds((int)(row.x0 + row.rowW - 0.05 * row.rowW - bs), row.rowY + row.rowH / 2 - bs / 2, bs, bs);

    const int cw = (int)(100.0 * s), ch = (int)(50.0 * s);
    // Placed from the same right edge as the button, 30 units further left: at scale 1 and 800
    // wide the counter spans 572 to 672 and the button starts at 674.
    charCounter.setBounds((int)(row.x0 + row.rowW - 0.05 * row.rowW - cw - 30.0 * s), row.rowY + row.rowH / 2 - ch / 2,
                          cw, ch);
    // A free monospaced face stands in for the counter's Menlo.
    charCounter.label.setFont(juce::Font(juce::FontOptions("DejaVu Sans Mono", 12.5f * fs, juce::Font::plain)));
    charCounter.label.setJustificationType(juce::Justification::right);

    setChildSize(titleLabel, 800, 35);
    titleLabel.setCentrePosition(w / 2, (int)(0.05 * h));
    titleLabel.setFont(makeFont(getInterSemiBoldTypeface(), 30.0f * fs));
    setChildSize(subtitleLabel, 800, 25);
    subtitleLabel.setCentrePosition(w / 2, (int)(0.1 * h));
    subtitleLabel.setFont(makeFont(getInterSemiBoldTypeface(), 18.0f * fs));

    const double W = w, H = h;
    // At scale 1 and 800 by 680 the view is 768 wide, the stack's base width, and runs from 102 to
    // 602, where the input row begins. Its height of 500 equals the stack's minimum, so a short
    // chat needs no scrolling.
    chatView.setBounds(juce::roundToInt(0.02 * W), juce::roundToInt(0.15 * H), juce::roundToInt(W - 0.04 * W),
                       (int)(500.0 * s));
    setChildTopLeftPosition(chatStack, 0, 0);
}

void ChatbotComponent::paint(juce::Graphics& g)
{
    const auto s = (float)getScale();
    const auto b = getLocalBounds();
    const auto W = (float)b.getWidth(), H = (float)b.getHeight();
    g.setColour(juce::Colours::black);
    g.fillRoundedRectangle(b.toFloat(), 12.0f * s);
    g.setColour(InterfaceConstants::ChatOutlineColour);
    // The frame starts level with the chat view and ends at 97.5 percent of the height, so it
    // encloses the input row as well.
    g.drawRoundedRectangle(0.02f * W, 0.15f * H, W - 0.04f * W, H - 0.15f * H - 0.025f * H, 12.0f * s, 1.0f);

    if (configurationState != ConfigurationState::ready)
        return;
    const auto row = getInputRow();
    // A tenth of the width at each side, slightly more than the row's own margin, so the field is
    // a little narrower than the row: 640 against 672 at a width of 800.
    const int inset = (int)(0.1 * b.getWidth());
    const juce::Rectangle<float> field((float)(b.getX() + inset), (float)row.rowY,
                                       (float)juce::jmax(0, b.getWidth() - 2 * inset), (float)row.rowH);
    g.setColour(juce::Colours::black);
    g.fillRoundedRectangle(field, 12.0f * s);
    g.setColour(InterfaceConstants::ChatOutlineColour);
    g.drawRoundedRectangle(field, 12.0f * s, 2.0f * s);
}

} // namespace Ferrox
