#pragma once

#include "../../tests/online/FakeAccountSection.h"
#include "../../tests/online/FakeMarivoBridge.h"
#include "online/ui/MarivoManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace bench
{

/** The exchange side of the view benchmarks: JUCE's GUI, a signed-out account and a manager whose service
    address is a closed loopback port (nothing leaves the machine), its session, database and picture cache in a
    temporary folder deleted at the end. Declare it before the views that use the manager. */
struct OfflineExchange
{
    explicit OfflineExchange(const char* folderPrefix)
        : folder(juce::File::createTempFile(folderPrefix))
    {
        Ferrox::MarivoClientConfig config;
        config.texts.set(Ferrox::MarivoClientConfig::apiId, "brevant");
        config.setEndpointsFromBaseUrl("http://127.0.0.1:9");
        const auto base = folder.getFullPathName();
        config.texts.set(Ferrox::MarivoClientConfig::sessionFilePath, base + "/session");
        config.texts.set(Ferrox::MarivoClientConfig::databasePath, base + "/db");
        config.texts.set(Ferrox::MarivoClientConfig::imageCacheFolder, base + "/images");
        manager =
            std::make_unique<Ferrox::MarivoManager>(std::make_unique<Ferrox::test::FakeMarivoBridge>(config, account));
    }
    ~OfflineExchange()
    {
        manager.reset();
        (void)folder.deleteRecursively();
    }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::File folder;
    Ferrox::test::FakeAccountSection account;
    std::unique_ptr<Ferrox::MarivoManager> manager;
};

} // namespace bench
