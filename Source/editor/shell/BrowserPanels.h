#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** Which of the main editor's panels show. The four browsers sit over a compact device area; the tracer, the
    library tabs and the Discover view cover the whole of it. Showing a panel hides the ones it replaces:

    | shown               | hides                                                           |
    |---------------------|-----------------------------------------------------------------|
    | pack browser        | the other browsers, the tracer, the library tabs, Discover      |
    | trace browser       | the other browsers, the tracer                                  |
    | user-preset browser | the other browsers, the tracer, the library tabs                |
    | favourites browser  | the other browsers, the tracer, the library tabs                |
    | tracer              | the browsers, the library tabs                                  |
    | library tabs        | the browsers, the tracer                                        |
    | Discover            | nothing (the Discover host shows it)                            |

    Hiding or revealing a panel touches no other. The panels are not owned and must be attached before any transition.
    @messageThread */
class BrowserPanels
{
public:
    enum Panel
    {
        packBrowser,
        traceBrowser,
        userPresetBrowser,
        favouritesBrowser,
        tracer,
        libraryTabs,
        discover,
        numPanels
    };

    /** Makes `component` the panel `panel` (a later call replaces it). */
    void attach(Panel panel, juce::Component& component) noexcept;

    /** Shows `panel`, then hides the panels it replaces, in the table's order. */
    void show(Panel panel);
    void hide(Panel panel);
    /** Shows `panel` over the others, hiding none, or hides it (the library tabs' toggle, and the library a
        Discover download opens). */
    void setRevealed(Panel panel, bool revealed);

    [[nodiscard]] bool isShown(Panel panel) const;
    /** Whether any of the four browsers shows: the device area is compact then. */
    [[nodiscard]] bool anyBrowserShown() const;

    [[nodiscard]] juce::Component& get(Panel panel) const;

private:
    std::array<juce::Component*, numPanels> panels {};
};
