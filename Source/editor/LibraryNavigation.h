#pragma once

#include "editor/BrowserNavigation.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

/** The main editor's navigation as the library views (My Presets, My Traces and the user-preset browser) call
    it: which browser shows, the tracer, trace loads with their confirmation and the row rebuilds that follow a
    change of the user's folders. The editor implements it and hands it to the views it initialises; a view
    without one does nothing. @messageThread */
class LibraryNavigation : public BrowserNavigation
{
public:
    /** One trace of the trace banks: (folder index, trace index); (-1, -1) is no existing trace. */
    using TraceRef = std::pair<int, int>;

    /** Shows (optionally reset) or hides the user-preset browser, hiding the other browsers when shown. */
    virtual void showUserPresetBrowser(bool show, bool reset) = 0;
    virtual void toggleUserPresetBrowser(bool reset) = 0;
    /** Shows the trace browser with a load target (0 amp, 1..3 stomps), optionally reset; or hides it. */
    virtual void showTraceBrowser(bool show, int loadTarget, bool reset) = 0;
    virtual void hideLibraryTabs() = 0;

    /** Loads a trace program chosen in a library view: kinds 1..3 into stomp slot 1..3, 4 into the amp slot;
        the editor asks before replacing a loaded pack preset. */
    virtual void loadProgramWithConfirmation(const juce::String& bankName, const juce::String& programName,
                                             int kind) = 0;
    /** Shows the tracer: mode 1 edits one trace, 2 the metadata of one merged trace, 3 the metadata of several. */
    virtual void openTracer(int mode, const std::vector<TraceRef>& traces) = 0;

    /** The rows of the user-preset, trace and favourites browsers are rebuilt from the banks. */
    virtual void rebuildUserPresetBrowserRows() = 0;
    virtual void rebuildTraceBrowserRows() = 0;
    virtual void rebuildFavouritesBrowserRows() = 0;

    /** The My Presets view opens its context menu for a preset (the user-preset browser's right click). */
    virtual void showMyPresetsMenuForItem(int bankIndex, int programIndex) = 0;
};
