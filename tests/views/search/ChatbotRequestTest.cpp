#include "views/search/ChatbotComponent.h"

#include "ChatTestSupport.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;
using nlohmann::json;

const juce::String failureText = "Wren\nWhoops! It looks like your session timed out. Please try again.";

class ChatbotRequestTest : public testing::Test, protected ChatFixture
{
protected:
    void SetUp() override { start(goodConfiguration()); }

    void replyWith(LoopbackHttpServer::Reply reply) { server.setReply("POST", chatPath, std::move(reply)); }

    juce::String lastBubble(ChatbotComponent& panel)
    {
        auto& stack = panel.chatStack;
        return stack.getBubble(stack.getNumBubbles() - 1).getAttributedText().getText();
    }
};

TEST_F(ChatbotRequestTest, TheBodyHasItsMembersInOrderAndTheHeadersAreExactlyTheTwoLines)
{
    replyWith(jsonReply(200, R"({"text":"Hello!"})"));
    auto panel = makePanel();
    sendAndWait(*panel, "Which amp for blues?");
    sendAndWait(*panel, "And for metal?");
    const auto requests = chatRequests();
    ASSERT_EQ(requests.size(), 2u);

    for (size_t i = 0; i < requests.size(); ++i)
    {
        const auto& request = requests[i];
        EXPECT_EQ(request.method, "POST");
        juce::var body;
        ASSERT_TRUE(juce::JSON::parse(juce::String(request.body), body).wasOk()) << request.body;
        const auto* root = body.getDynamicObject();
        ASSERT_NE(root, nullptr);
        juce::StringArray names;
        for (const auto& member : root->getProperties())
            names.add(member.name.toString());
        EXPECT_EQ(names.joinIntoString(","), "messages,chatbotId,stream,temperature,model,conversationId");

        const auto* messages = body["messages"].getArray();
        ASSERT_NE(messages, nullptr);
        ASSERT_EQ(messages->size(), 1) << "only the newest message";
        juce::StringArray messageNames;
        for (const auto& member : (*messages)[0].getDynamicObject()->getProperties())
            messageNames.add(member.name.toString());
        EXPECT_EQ(messageNames.joinIntoString(","), "content,role");
        EXPECT_EQ((*messages)[0]["content"].toString(),
                  i == 0 ? "Which amp for blues? [helper]" : "And for metal? [helper]");
        EXPECT_EQ((*messages)[0]["role"].toString(), "user");

        const auto parsed = json::parse(request.body);
        EXPECT_TRUE(parsed["stream"].is_boolean() && !parsed["stream"].get<bool>());
        EXPECT_TRUE(parsed["temperature"].is_number_integer()) << request.body;
        EXPECT_EQ(parsed["temperature"].get<int>(), 0);
        EXPECT_EQ(parsed["chatbotId"], "bot-7");
        EXPECT_EQ(parsed["model"], "mix-model");
        EXPECT_EQ(parsed["conversationId"], panel->getConversationId());
        EXPECT_EQ(parsed["conversationId"].get<std::string>().size(), 36u);
        EXPECT_NE(request.body.find('\n'), std::string::npos) << "the writer's multi-line layout";

        EXPECT_EQ(request.header("Authorization"), "Bearer tok-1");
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        for (const auto& [name, value] : request.headers)
        {
            const auto lower = juce::String(name).toLowerCase();
            EXPECT_TRUE(lower == "authorization" || lower == "content-type" || lower == "host" || lower == "accept" ||
                        lower == "content-length")
                << name << ": " << value;
        }
    }
    EXPECT_EQ(lastBubble(*panel), "Wren\nHello!");
}

TEST_F(ChatbotRequestTest, EveryRequestLogsItsStatusButNeverTheToken)
{
    auto panel = makePanel();
    testing::internal::CaptureStdout();
    replyWith(jsonReply(200, R"({"text":"a"})"));
    sendAndWait(*panel, "one");
    replyWith(jsonReply(500, R"({"text":"b"})"));
    sendAndWait(*panel, "two");
    replyWith({ 200, {}, "", 0, -1, 15000, true });
    sendAndWait(*panel, "three");
    const auto output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("Chatbot returned HTTP 200 \n"), std::string::npos) << output;
    EXPECT_NE(output.find("Chatbot returned HTTP 500 \n"), std::string::npos) << output;
    EXPECT_NE(output.find("Chatbot returned HTTP 0 \n"), std::string::npos) << output;
    EXPECT_EQ(output.find("tok-1"), std::string::npos);
}

struct ServerCase
{
    const char* name;
    LoopbackHttpServer::Reply reply;
    juce::String lastBubble;
};

void PrintTo(const ServerCase& row, std::ostream* os)
{
    *os << row.name;
}

class ChatbotServerReplyTest : public ChatbotRequestTest, public testing::WithParamInterface<ServerCase>
{
};

TEST_P(ChatbotServerReplyTest, ShowsTheReplyOrTheFailureBubble)
{
    replyWith(GetParam().reply);
    auto panel = makePanel();
    sendAndWait(*panel, "hello");
    EXPECT_EQ(panel->chatStack.getNumBubbles(), 3) << "greeting, the message, one reply bubble";
    EXPECT_EQ(lastBubble(*panel), GetParam().lastBubble);
    EXPECT_FALSE(panel->chatStack.hasLoadingAnimation());
}

/** A JSON reply whose text is longer than the chat keeps. */
LoopbackHttpServer::Reply overlongReply()
{
    std::string body = "{\"text\":\"";
    body.append(ChatbotComponent::maxReplyBytes + 10, 'a');
    body += "\"}";
    return jsonReply(200, body);
}

LoopbackHttpServer::Reply htmlReply()
{
    return { 200, { { "Content-Type", "text/html" } }, "<html><body>Bad gateway</body></html>" };
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ChatbotServerReplyTest,
    testing::Values(
        ServerCase { "ErrorStatusWithJson", jsonReply(500, R"({"text":"Still here."})"), "Wren\nStill here." },
        ServerCase { "HtmlPage", htmlReply(), failureText },
        ServerCase { "NoTextMember", jsonReply(200, R"({"other":1})"), "Wren" },
        ServerCase { "NumberText", jsonReply(200, R"({"text":42})"), "Wren\n42" },
        ServerCase { "EmptyBody", jsonReply(200, ""), failureText },
        ServerCase { "JsonButNotAnObject", jsonReply(200, "[1,2]"), failureText },
        ServerCase { "ClosedWithoutReply", { 200, {}, "", 0, -1, 15000, true }, failureText },
        ServerCase { "ReplyBeyondTheCap", overlongReply(), failureText }),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ChatbotRequestTest, AStalledBodyEndsAtTheTimeOut)
{
    LoopbackHttpServer::Reply stalled = jsonReply(200, R"({"text":"never complete"})");
    stalled.stallAfterBytes = 4;
    replyWith(stalled);
    auto panel = makePanel(400);
    const auto started = juce::Time::getMillisecondCounter();
    testing::internal::CaptureStdout();
    sendAndWait(*panel, "hello");
    const auto output = testing::internal::GetCapturedStdout();
    const auto elapsed = juce::Time::getMillisecondCounter() - started;
    EXPECT_EQ(lastBubble(*panel), failureText);
    EXPECT_GE(elapsed, 350u);
    EXPECT_LT(elapsed, 5000u) << "the server holds the body for 15 s";
    EXPECT_NE(output.find("Chatbot returned HTTP 0 \n"), std::string::npos) << output;
}

TEST_F(ChatbotRequestTest, ARefusedPortShowsTheFailureBubble)
{
    std::string closedUrl;
    {
        LoopbackHttpServer other;
        closedUrl = other.baseUrl() + "/chat";
    }
    auto configuration = goodConfiguration();
    configuration["endpointURL"] = closedUrl;
    serveConfiguration(configuration);
    auto panel = makePanel();
    refetchConfiguration(*panel);
    ASSERT_EQ(panel->getConfigurationState(), ChatbotComponent::ConfigurationState::ready);
    sendAndWait(*panel, "hello");
    EXPECT_EQ(lastBubble(*panel), failureText);
    EXPECT_TRUE(chatRequests().empty());
}

TEST_F(ChatbotRequestTest, ClosingThePanelDuringARequestChangesNothing)
{
    auto reply = jsonReply(200, R"({"text":"late"})");
    reply.delayMs = 300;
    replyWith(reply);
    auto panel = makePanel();
    panel->messageInput.setText("hello", true);
    pumpFor(10);
    panel->sendCurrentMessage();
    ASSERT_TRUE(pumpUntil([&] { return !chatRequests().empty(); }, 5000));
    panel.reset();
    EXPECT_TRUE(waitForRequestThreads());
    EXPECT_EQ(chatRequests().size(), 1u);
    EXPECT_EQ(editor->getNumChildComponents(), 0);
}

} // namespace
