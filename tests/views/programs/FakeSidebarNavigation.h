/*
 * Stands in for the editor wherever code under test talks to the sidebar. Visibility lives in one
 * set of views, which the toggles and show calls change and isViewShowing reads back, while page,
 * tab, tracer, favourites and size requests also leave a line in a shared call log. A test sets
 * the public fields, runs the code and compares flags and log. Plain view toggles and hideView
 * change the set without logging.
 */
#pragma once

#include "editor/SidebarNavigation.h"

#include <set>

namespace Ferrox::test
{
/** The sidebar's editor: views as flags, a Discover page and a library tab that follow the editor's rules
    (asking for the shown Discover page closes it; asking for the shown tab hides the tabs), and a call log. */
class FakeSidebarNavigation : public SidebarNavigation
{
public:
    FakeSidebarNavigation() { component.setSize(800, 600); }

    bool isViewShowing(View view) const override { return showing.count(view) > 0; }
    void hideView(View view) override { showing.erase(view); }
    void showDiscoverPage(int page) override
    {
        calls.add("discover " + juce::String(page));
        // Page 0 stands for a closed Discover page: asking for 2 and then 2 again gives 2, then 0,
        // while 2 and then 3 goes straight to 3.
        discoverPage = page == discoverPage ? 0 : page;
    }
    int getDiscoverPage() const override { return discoverPage; }
    void toggleLibraryTabs() override { toggle(View::libraryTabs); }
    void showLibraryTab(int tab) override
    {
        calls.add("tab " + juce::String(tab));
        // Has to compare against the old libraryTab, so the assignment comes last. With tab 1
        // showing, asking for 1 hides the tabs and asking for 2 keeps them open on 2. If the tabs
        // are hidden, the same number shows them again.
        if (isViewShowing(View::libraryTabs) && libraryTab == tab)
            hideView(View::libraryTabs);
        else
            showing.insert(View::libraryTabs);
        libraryTab = tab;
    }
    int getLibraryTab() const override { return libraryTab; }
    void toggleFavouritesBrowser(bool reset) override
    {
        calls.add(juce::String("favourites") + (reset ? " reset" : ""));
        toggle(View::favouritesBrowser);
    }
    void showTracer(int mode, const std::vector<std::pair<int, int>>& traces) override
    {
        // Logs the mode, the number of traces and the first pair, so mode 1 with { 5, 7 } and { 6,
        // 8 } reads "tracer 1 2 5,7". An empty list logs "0,0" as its pair instead of reading
        // traces[0].
        calls.add("tracer " + juce::String(mode) + " " + juce::String((int)traces.size()) + " " +
                  juce::String(traces.empty() ? 0 : traces[0].first) + "," +
                  juce::String(traces.empty() ? 0 : traces[0].second));
        toggle(View::tracer);
    }
    void toggleMixAssistant() override { toggle(View::mixAssistantPopup); }
    void showSoftwareUpdateView() override { showing.insert(View::softwareUpdate); }
    ProgramManagerComponent* getUserPresetsManager() override { return manager; }
    juce::Point<int> getEditorBaseSize() const override { return { 1308, 843 }; }
    void setEditorSize(int width, int height) override
    {
        calls.add("size " + juce::String(width) + "x" + juce::String(height));
    }
    juce::Component& getEditorComponent() override { return component; }

    void toggle(View view)
    {
        if (isViewShowing(view))
            hideView(view);
        else
            showing.insert(view);
    }

    std::set<View> showing;
    int discoverPage = 0;
    int libraryTab = 0;
    juce::StringArray calls;
    juce::Component component;
    // Null until a test points it at a manager of its own; the fake does not delete it.
    ProgramManagerComponent* manager = nullptr;
};
} // namespace Ferrox::test
