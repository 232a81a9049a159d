#pragma once

#include "../FakeAccountSection.h"
#include "../FakeMarivoBridge.h"
#include "../MarivoTestSupport.h"
#include "editor/EditorHost.h"
#include "editor/MyThreadWithProgressWindowSelfDestruct.h"
#include "online/ui/MarivoManager.h"
#include "support/LoopbackHttpServer.h"
#include "support/ModalAlertDriver.h"
#include "support/TemporaryFolder.h"

#include <memory>
#include <string>

namespace Ferrox::test
{

/** A processor interface that records nothing and offers no packs. */
class FakeProcessorInterface : public MarivoPluginInterface::PluginProcessorInterface
{
public:
    bool isPresetAvailable(const std::string&, const std::string&) override { return false; }
    bool isPackAvailable(const std::string&) override { return false; }
    void selectPackPreset(const std::string&, const std::string&, int) override {}
};

/** The editor stand-in: a top-level component that hosts the online views and their alerts. */
class FakeEditorHost : public juce::Component, public EditorHostInterface
{
public:
    MarivoPluginInterface::PluginProcessorInterface* getPluginProcessorInterface() override { return &processor; }
    FakeProcessorInterface processor;
};

/** A manager on a loopback server with a scripted account, and an editor on the desktop. Both sessions start
    and end empty. */
class OnlineUiFixture
{
public:
    OnlineUiFixture();
    ~OnlineUiFixture();

    /** Builds the manager (the account session signs in once against the server while it is built). */
    MarivoManager& makeManager();

    /** Scripts the service's login reply: 201 with a token for the user, or a bare status. */
    void scriptLogin(int status, const std::string& userName = "player");

    /** Fills the exchange session with a token for "user-1" that expires in `minutes`. */
    static void fillExchangeSession(int minutes, const juce::String& email = "user@example.org",
                                    const juce::String& userName = "player");

    static std::int64_t nowSeconds();

    LoopbackHttpServer server;
    TemporaryFolder folder;
    MarivoClientConfig config;
    FakeAccountSection account;
    std::unique_ptr<FakeEditorHost> editor;
    std::unique_ptr<MarivoManager> manager;
};

} // namespace Ferrox::test
