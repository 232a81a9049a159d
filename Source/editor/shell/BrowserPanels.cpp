#include "editor/shell/BrowserPanels.h"

namespace
{
using P = BrowserPanels;
constexpr auto none = P::numPanels;

/** The panels each panel hides when it is shown, in the order they are hidden (`none` pads a row). */
constexpr std::array<std::array<P::Panel, 6>, P::numPanels> replaced { {
    /* packBrowser */ { P::traceBrowser, P::userPresetBrowser, P::favouritesBrowser, P::tracer, P::libraryTabs,
                        P::discover },
    /* traceBrowser */ { P::packBrowser, P::userPresetBrowser, P::favouritesBrowser, P::tracer, none, none },
    /* userPresetBrowser */ { P::packBrowser, P::traceBrowser, P::favouritesBrowser, P::tracer, P::libraryTabs, none },
    /* favouritesBrowser */ { P::packBrowser, P::traceBrowser, P::userPresetBrowser, P::tracer, P::libraryTabs, none },
    /* tracer */ { P::libraryTabs, P::packBrowser, P::traceBrowser, P::userPresetBrowser, P::favouritesBrowser, none },
    /* libraryTabs */ { P::tracer, P::packBrowser, P::traceBrowser, P::userPresetBrowser, P::favouritesBrowser, none },
    /* discover */ { none, none, none, none, none, none },
} };
} // namespace

void BrowserPanels::attach(Panel panel, juce::Component& component) noexcept
{
    panels[static_cast<size_t>(panel)] = &component;
}

juce::Component& BrowserPanels::get(Panel panel) const
{
    jassert(panels[static_cast<size_t>(panel)] != nullptr);
    return *panels[static_cast<size_t>(panel)];
}

void BrowserPanels::show(Panel panel)
{
    get(panel).setVisible(true);
    for (const auto other : replaced[static_cast<size_t>(panel)])
        if (other != none)
            get(other).setVisible(false);
}

void BrowserPanels::hide(Panel panel)
{
    get(panel).setVisible(false);
}

void BrowserPanels::setRevealed(Panel panel, bool revealed)
{
    get(panel).setVisible(revealed);
}

bool BrowserPanels::isShown(Panel panel) const
{
    // A view asking while the editor is still being built finds nothing shown.
    const auto* component = panels[static_cast<size_t>(panel)];
    return component != nullptr && component->isVisible();
}

bool BrowserPanels::anyBrowserShown() const
{
    return isShown(packBrowser) || isShown(traceBrowser) || isShown(userPresetBrowser) || isShown(favouritesBrowser);
}
