#pragma once

#include "editor/shell/ShellPlaceholders.h"
#include "views/exchange/MarivoMainComponent.h"

#include <functional>
#include <memory>
#include <vector>

/** Where the editor hosts Discover: the Discover page over the exchange manager online, or the offline view in
    its place, with the page the sidebar asked for (0 none, 1 the landing page, 2 the user's own profile).
    @messageThread */
class DiscoverHost
{
public:
    static constexpr int baseWidth = 1092;
    static constexpr int baseHeight = 640;
    static constexpr const char* componentName = "DiscoverBrowserMainComponent";

    explicit DiscoverHost(Ferrox::juce_ext::AudioApplication& application);
    ~DiscoverHost();

    /** Shows `page` (the Discover page), online through the exchange page. Asking again for the page shown
        while the landing view shows runs `exit` instead; page 0 closes. */
    void showPage(int page, const std::function<void()>& exit);
    /** Page 0 and the view hidden. */
    void close();
    /** Shows the view as it was left. */
    void show();

    /** Hosts the online page; without one the offline view stays, marked offline. */
    void host(std::unique_ptr<Ferrox::MarivoMainComponent> online);
    /** Drops the online page (the offline view is what remains shown). */
    void release();

    /** Hands the profiles manager's packs: every pack online, the count offline. */
    void setPacks(const std::function<std::vector<ArtistPackInterface*>()>& allPacks,
                  const std::function<int()>& packCount);

    /** The text in the shown view's search field. */
    [[nodiscard]] juce::String getSearchText() const;
    /** The current view type (0 the landing page). */
    [[nodiscard]] int getViewType() const;
    void setScaledBounds(int x, int y, double scale);

    [[nodiscard]] int getPage() const noexcept { return page; }
    void setPage(int newPage) noexcept { page = newPage; }
    [[nodiscard]] juce::Component& getComponent() noexcept { return *shown; }
    [[nodiscard]] const juce::Component& getComponent() const noexcept { return *shown; }
    [[nodiscard]] ShellPlaceholderView& getOfflineView() noexcept { return offline; }
    [[nodiscard]] Ferrox::MarivoMainComponent* getOnline() noexcept { return online.get(); }

private:
    ShellPlaceholderView offline;
    std::unique_ptr<Ferrox::MarivoMainComponent> online;
    juce::Component* shown = &offline;
    int page = 0;
};
