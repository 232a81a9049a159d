#include "editor/LocalSearchAdapters.h"

#include "editor/LocalSearchSource.h"

namespace Ferrox
{

SearchProviderFunction makeLocalSearchFunction(LocalSearchSource& provider, bool packsOnly)
{
    return [&provider, packsOnly](std::string query, SearchSectionCallback onResults)
    {
        provider.runLocalSearch(
            juce::String::fromUTF8(query.c_str()),
            [&onResults](const juce::String& section, std::vector<GlobalSearchResultRow> rows, double weight)
            {
                if (onResults)
                    onResults(section.toStdString(), std::move(rows), weight);
            },
            packsOnly);
    };
}

LibrarySearchNavigation::LibrarySearchNavigation(LibraryEditorInterface& libraryToUse,
                                                 std::function<void()> updateForCurrentProgram, juce::Component* parent)
    : library(libraryToUse)
    , onUpdateForCurrentProgram(std::move(updateForCurrentProgram))
    , alertParent(parent)
{
}

void LibrarySearchNavigation::updateForCurrentProgram()
{
    if (onUpdateForCurrentProgram)
        onUpdateForCurrentProgram();
}

void LibrarySearchNavigation::showUserPresetBrowser(bool show, bool reset)
{
    library.showUserPresetBrowser(show, reset);
}

void LibrarySearchNavigation::showTraceBrowser(bool show, int loadTarget, bool reset)
{
    library.showTraceBrowser(show, loadTarget, reset);
}

void LibrarySearchNavigation::loadProgramWithConfirmation(const juce::String& bankName, const juce::String& programName,
                                                          int kind)
{
    library.loadProgramWithConfirmation(bankName, programName, kind);
}

PresetListBrowserInterface* LibrarySearchNavigation::getPresetListBrowser()
{
    return &library.getPresetListBrowser();
}

juce::Component* LibrarySearchNavigation::getAlertParent()
{
    return alertParent.getComponent();
}

} // namespace Ferrox
