#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

class ProgramManagerComponent;

/** The main editor's operations that the sidebar calls and the views whose visibility it reads. The editor
    implements it and outlives the sidebar. @messageThread */
class SidebarNavigation
{
public:
    /** Editor children the sidebar reads and hides. */
    enum class View
    {
        packBrowser,
        favouritesBrowser,
        libraryTabs,
        mixAssistantPopup,
        tracer,
        softwareUpdate
    };

    virtual ~SidebarNavigation() = default;

    [[nodiscard]] virtual bool isViewShowing(View view) const = 0;
    /** Makes the editor child invisible directly. */
    virtual void hideView(View view) = 0;

    /** 1 Discover, 2 the user's profile, 0 closes; asking for the page already shown closes it. */
    virtual void showDiscoverPage(int page) = 0;
    /** The Discover page shown (0 when closed). */
    [[nodiscard]] virtual int getDiscoverPage() const = 0;

    virtual void toggleLibraryTabs() = 0;
    /** Shows the library tabs on a tab (0 "My Presets", 1 "My Traces"); hides them when they show that tab. */
    virtual void showLibraryTab(int tabIndex) = 0;
    /** The tab the library tabs show (meaningful while they are showing). */
    [[nodiscard]] virtual int getLibraryTab() const = 0;

    virtual void toggleFavouritesBrowser(bool reset) = 0;
    /** Hides a showing Tracer, else opens it in a display mode on (folder index, trace index) references. */
    virtual void showTracer(int displayMode, const std::vector<std::pair<int, int>>& traces) = 0;
    virtual void toggleMixAssistant() = 0;
    virtual void showSoftwareUpdateView() = 0;

    /** The My Presets manager (the library tabs' first tab); null while it does not exist. */
    [[nodiscard]] virtual ProgramManagerComponent* getUserPresetsManager() = 0;

    /** The editor's base size ("Medium"); the size menu sets 0.75, 1 and 1.25 times it. */
    [[nodiscard]] virtual juce::Point<int> getEditorBaseSize() const = 0;
    virtual void setEditorSize(int width, int height) = 0;

    /** The component the sidebar's message boxes are attached to. */
    [[nodiscard]] virtual juce::Component& getEditorComponent() = 0;
};
