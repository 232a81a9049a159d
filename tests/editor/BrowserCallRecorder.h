#pragma once

#include "editor/PresetListBrowserInterface.h"
#include "framework/ArtistPackInterface.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ferrox::test
{

/** The editor's pack browser as the views see it: records what it was asked to show. */
class BrowserCallRecorder : public PresetListBrowserInterface
{
public:
    void hidePackBrowser() override {}
    void showPackBrowserForPack(std::string pack,
                                std::vector<std::unique_ptr<ArtistPackInterface::PresetInterface>>) override
    {
        shownPacks.push_back(std::move(pack));
    }
    void showPackBrowserWithSearch(std::optional<std::string> search) override { searches.push_back(search); }
    void libraryTabShown(int) override {}

    std::vector<std::string> shownPacks;
    std::vector<std::optional<std::string>> searches;
};

} // namespace Ferrox::test
