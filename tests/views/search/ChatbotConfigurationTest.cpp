#include "views/search/ChatbotComponent.h"

#include "ChatTestSupport.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;
using nlohmann::json;
using State = ChatbotComponent::ConfigurationState;

json complete()
{
    return { { "chatbotId", "bot" }, { "token", "t0k" }, { "endpointURL", "https://chat.example.org/v1/c" },
             { "model", "m" },       { "user", "user" }, { "userInputHelper", "" } };
}

json with(json value, const std::string& key, json member)
{
    value[key] = std::move(member);
    return value;
}

json without(json value, const std::string& key)
{
    value.erase(key);
    return value;
}

struct ConfigurationCase
{
    const char* name;
    json value;
    State state;
    const char* errorText;
};

void PrintTo(const ConfigurationCase& row, std::ostream* os)
{
    *os << row.name;
}

class ChatbotConfigurationTableTest : public testing::TestWithParam<ConfigurationCase>
{
};

TEST_P(ChatbotConfigurationTableTest, ReadsTheStateAndTheErrorText)
{
    const auto configuration = ChatbotComponent::parseConfiguration(GetParam().value);
    EXPECT_EQ(configuration.state, GetParam().state);
    EXPECT_EQ(configuration.errorText, juce::String(GetParam().errorText));
}

INSTANTIATE_TEST_SUITE_P(
    Values, ChatbotConfigurationTableTest,
    testing::Values(
        ConfigurationCase { "Complete", complete(), State::ready, "" },
        ConfigurationCase { "LoopbackHttpAllowed", with(complete(), "endpointURL", "http://127.0.0.1:9/c"),
                            State::ready, "" },
        ConfigurationCase { "ErrorWinsOverAllSixKeys", with(complete(), "error", "Service down"), State::error,
                            "Service down" },
        ConfigurationCase { "NonStringError", with(complete(), "error", 5), State::error, "Unexpected error" },
        ConfigurationCase { "MissingHelper", without(complete(), "userInputHelper"), State::error, "Unexpected error" },
        ConfigurationCase { "MissingToken", without(complete(), "token"), State::error, "Unexpected error" },
        ConfigurationCase { "Array", json::array({ complete() }), State::error, "Unexpected error" },
        ConfigurationCase { "Null", json(), State::error, "Unexpected error" },
        ConfigurationCase { "NumberModel", with(complete(), "model", 3), State::error, "Unexpected error" },
        ConfigurationCase { "NullUser", with(complete(), "user", nullptr), State::error, "Unexpected error" },
        ConfigurationCase { "PlainHttpElsewhere", with(complete(), "endpointURL", "http://chat.example.org/c"),
                            State::error, "Unexpected error" },
        ConfigurationCase { "NotAnAddress", with(complete(), "endpointURL", "chat"), State::error, "Unexpected error" },
        ConfigurationCase { "TokenWithLineFeed", with(complete(), "token", "t\nX-Evil: 1"), State::error,
                            "Unexpected error" },
        ConfigurationCase { "TokenWithCarriageReturn", with(complete(), "token", "t\rX"), State::error,
                            "Unexpected error" },
        ConfigurationCase { "ChatbotIdWithTab", with(complete(), "chatbotId", "b\tx"), State::error,
                            "Unexpected error" },
        ConfigurationCase { "ModelWithDelete", with(complete(), "model", "m\x7f"), State::error, "Unexpected error" }),
    [](const auto& row) { return std::string(row.param.name); });

class ChatbotConfigurationTest : public testing::Test, protected ChatFixture
{
};

TEST_F(ChatbotConfigurationTest, AServedConfigurationMakesThePanelReadyWithOneConversation)
{
    start(goodConfiguration());
    auto panel = std::make_unique<ChatbotComponent>(processor, *manager, 3000);
    editor->addAndMakeVisible(*panel);
    EXPECT_EQ(panel->getConfigurationState(), State::loading) << "until the broadcast message arrives";
    EXPECT_TRUE(panel->loadingSpinner.isVisible());
    EXPECT_FALSE(panel->messageInput.isVisible());
    EXPECT_EQ(panel->getConnectionTimeoutMs(), 3000);
    EXPECT_EQ(ChatbotComponent(processor, *manager).getConnectionTimeoutMs(), 60000);
    ASSERT_TRUE(pumpUntil([&] { return panel->getConfigurationState() != State::loading; }, 10000));
    EXPECT_EQ(panel->getConfigurationState(), State::ready);

    const auto id = panel->getConversationId();
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << id;
    serveConfiguration(json { { "error", "Assistant offline" } });
    refetchConfiguration(*panel);
    EXPECT_EQ(panel->getConfigurationState(), State::error);
    EXPECT_EQ(panel->errorLabel.getText(), "Assistant offline");
    EXPECT_TRUE(panel->errorLabel.isVisible());
    EXPECT_FALSE(panel->chatView.isVisible());

    serveConfiguration(goodConfiguration());
    refetchConfiguration(*panel);
    EXPECT_EQ(panel->getConfigurationState(), State::ready) << "a later good configuration heals the panel";
    EXPECT_EQ(panel->getConversationId(), id) << "kept across re-reads";
    EXPECT_NE(ChatbotComponent(processor, *manager).getConversationId(), id) << "a new panel, a new conversation";
}

} // namespace
