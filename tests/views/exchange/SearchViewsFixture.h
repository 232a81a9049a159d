#pragma once

#include "../../editor/BrowserCallRecorder.h"
#include "../../online/MarivoTestSupport.h"
#include "../../online/ui/OnlineUiFixtures.h"
#include "views/exchange/MarivoMainComponent.h"

#include <memory>
#include <string>
#include <vector>

namespace Ferrox::test
{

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
