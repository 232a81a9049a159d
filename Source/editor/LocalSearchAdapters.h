#pragma once

#include "editor/GlobalSearchResultRow.h"
#include "editor/LibraryEditorInterface.h"
#include "editor/LocalSearchNavigation.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>
#include <vector>

class LocalSearchSource;

namespace Ferrox
{

/** Receives one section of search results: its name, its rows and its weight. */
using SearchSectionCallback =
    std::function<void(std::string section, std::vector<GlobalSearchResultRow> rows, double weight)>;

/** The search views' local search: given the trimmed, lower-cased query, reports each section through the
    callback (message thread). */
using SearchProviderFunction = std::function<void(std::string query, SearchSectionCallback onResults)>;

/** Runs the provider for the query; each section it reports reaches `owner.setSectionResults` unless the owner
    (a component) is gone by then. Nothing runs for an empty query or without a provider. @messageThread */
template <typename Owner>
void requestSectionResults(const SearchProviderFunction& provider, const std::string& query, Owner& owner)
{
    if (query.empty() || !provider)
        return;
    juce::Component::SafePointer<Owner> self(&owner);
    provider(query,
             [self](std::string section, std::vector<GlobalSearchResultRow> rows, double weight)
             {
                 if (auto* component = self.getComponent())
                     component->setSectionResults(std::move(section), std::move(rows), weight);
             });
}

/** The editor's local search provider as a search views' provider; packsOnly reports only "Artist Expansions"
    (the Discover results page). The provider must outlive the function. @messageThread */
[[nodiscard]] SearchProviderFunction makeLocalSearchFunction(LocalSearchSource& provider, bool packsOnly);

/** The local search's view of an editor that offers LibraryEditorInterface: the library interface hands its
    pack-browser switch by reference, the search asks for a pointer. The library interface must outlive this
    object. @messageThread */
class LibrarySearchNavigation : public LocalSearchNavigation
{
public:
    /** `updateForCurrentProgram` re-reads the current program (may be empty); `alertParent` may be null. */
    LibrarySearchNavigation(LibraryEditorInterface& library, std::function<void()> updateForCurrentProgram,
                            juce::Component* alertParent);

    void updateForCurrentProgram() override;
    void showUserPresetBrowser(bool show, bool reset) override;
    void showTraceBrowser(bool show, int loadTarget, bool reset) override;
    void loadProgramWithConfirmation(const juce::String& bankName, const juce::String& programName, int kind) override;
    [[nodiscard]] PresetListBrowserInterface* getPresetListBrowser() override;
    [[nodiscard]] juce::Component* getAlertParent() override;

private:
    LibraryEditorInterface& library;
    std::function<void()> onUpdateForCurrentProgram;
    juce::Component::SafePointer<juce::Component> alertParent;
};

} // namespace Ferrox
