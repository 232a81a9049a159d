#include "OnlineUiFixtures.h"

namespace Ferrox::test
{

OnlineUiFixture::OnlineUiFixture()
    : config(makeLoopbackConfig(server))
    , editor(std::make_unique<FakeEditorHost>())
{
    getAccountSession().clear();
    getExchangeSession().clear();
    config.texts.set(MarivoClientConfig::sessionFilePath, folder.child("mv/session"));
    config.texts.set(MarivoClientConfig::imageCacheFolder, folder.child("img_cache"));
    config.texts.set(MarivoClientConfig::databasePath, folder.child("db/usage.dbmv"));
    account.script("user@example.org", makeToken("acct", nowSeconds() + 3600));
    account.setRenewedToken(makeToken("acct", nowSeconds() + 3600));
    // The display's own pointer goes off the editor (which opens at the screen's top left): the X server reports
    // it whenever a window appears or takes the focus, and a report from where an earlier test left it would move
    // the mouse off the components that the test's own mouse events point at.
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        juce::Desktop::setMousePosition(display->totalArea.getBottomRight() - juce::Point<int>(1, 1));
    putOnDesktop(*editor, 900, 700);
}

OnlineUiFixture::~OnlineUiFixture()
{
    // Let running progress windows end before the server and the account go.
    pumpMessagesUntil([] { return MyThreadWithProgressWindowSelfDestruct::getNumLiveInstances() == 0; }, 15000);
    pumpMessagesFor(20);
    while (auto* alert = findModalAlert())
        alert->exitModalState(0), pumpMessagesFor(10);
    manager.reset();
    editor.reset();
    pumpMessagesFor(10);
    getAccountSession().clear();
    getExchangeSession().clear();
}

MarivoManager& OnlineUiFixture::makeManager()
{
    manager = std::make_unique<MarivoManager>(std::make_unique<FakeMarivoBridge>(config, account));
    return *manager;
}

void OnlineUiFixture::scriptLogin(int status, const std::string& userName)
{
    auto reply = jsonReply(status, status == 201 ? "{\"username\":\"" + userName + "\"}" : "{}");
    if (status == 201)
        reply.headers.push_back({ "Authorization", "Bearer " + makeToken("user-1", nowSeconds() + 3600) });
    server.setReply("POST", "/v1/login", reply);
}

void OnlineUiFixture::fillExchangeSession(int minutes, const juce::String& email, const juce::String& userName)
{
    MarivoClient::setSessionToken(getExchangeSession(), makeToken("user-1", nowSeconds() + minutes * 60), email,
                                  userName);
}

std::int64_t OnlineUiFixture::nowSeconds()
{
    return juce::Time::currentTimeMillis() / 1000;
}

} // namespace Ferrox::test
