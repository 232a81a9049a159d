#pragma once

#include "../../online/MarivoTestSupport.h"
#include "../../online/ui/OnlineUiFixtures.h"
#include "../support/FakeArtistPack.h"
#include "editor/GlobalSearchResultRow.h"
#include "online/MarivoRecords.h"
#include "views/exchange/MarivoMainComponent.h"

#include <memory>
#include <string>
#include <vector>

namespace Ferrox::test
{

/** An exchange item of a creator. */
MarivoEntity makeItem(const std::string& creator, const std::string& name, const std::string& id = {});

/** The presets endpoint's JSON page holding the items in order. */
std::string makePageJson(const std::vector<MarivoEntity>& items);

/** A local result row; with children names, each child has an empty title and the name as tag. */
GlobalSearchResultRow makeRow(const std::string& title, const std::string& tag, double score,
                              const std::vector<std::string>& childTags = {});

/** Clicks the middle of a component on screen through its window, as the mouse would. */
void clickWithMouse(juce::Component& component);

/** The online fixture with a Discover main view on the desktop and an exchange session. */
class SearchViewsFixture : protected OnlineUiFixture
{
protected:
    SearchViewsFixture();
    ~SearchViewsFixture();

    /** Answers the presets endpoint with the items (status 200). */
    void answerSearch(const std::vector<MarivoEntity>& items, int delayMs = 0);
    /** The presets requests the server has received, as their query texts. */
    std::vector<std::string> searchQueries() const;

    BrowserCallRecorder browser;
    std::unique_ptr<MarivoMainComponent> main;
};

} // namespace Ferrox::test
