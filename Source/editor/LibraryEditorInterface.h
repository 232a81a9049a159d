#pragma once

#include "editor/BrowserInterface.h"
#include "editor/PresetListBrowserInterface.h"

#include <juce_core/juce_core.h>

/** What the main editor offers the trace and favourites browsers: trace loads with the editor's own question,
    showing and hiding the library browsers, the editor's browsers as favourite owners with their row selections,
    and the traces manager's item menu. The editor implements it; the browsers reach the processor's active editor
    through it and do nothing while no editor is open. @messageThread */
class LibraryEditorInterface
{
public:
    virtual ~LibraryEditorInterface() = default;

    /** Loads a program of the trace banks: kinds 1..3 into stomp slots 1..3, 4 into the amp slot. The editor asks
        its own question before an amp trace replaces a pack preset. */
    virtual void loadProgramWithConfirmation(const juce::String& bankName, const juce::String& programName,
                                             int kind) = 0;

    /** Shows the trace browser with a load target (resetting it first when asked), or hides it. */
    virtual void showTraceBrowser(bool show, int loadTarget, bool reset) = 0;
    /** Hides the trace browser when shown, otherwise shows it as showTraceBrowser does. */
    virtual void toggleTraceBrowser(int loadTarget, bool reset) = 0;
    virtual void showUserPresetBrowser(bool show, bool reset) = 0;
    virtual void toggleFavouritesBrowser(bool reset) = 0;

    /** The editor's pack-browser switching. */
    [[nodiscard]] virtual PresetListBrowserInterface& getPresetListBrowser() = 0;

    /** The editor's pack, user-preset and trace browsers as owners of their favourite marks; null when absent. */
    [[nodiscard]] virtual BrowserInterface* getPackBrowser() = 0;
    [[nodiscard]] virtual BrowserInterface* getUserPresetBrowser() = 0;
    [[nodiscard]] virtual BrowserInterface* getTraceBrowser() = 0;

    /** The three browsers' row selections by (bank, program); `clear` drops their search and filters first. */
    virtual void selectPackPresetRow(const juce::String& pack, const juce::String& preset, bool clear) = 0;
    virtual void selectTraceRow(const juce::String& folder, const juce::String& trace, bool clear) = 0;
    virtual void selectUserPresetRow(const juce::String& bank, const juce::String& preset, bool clear) = 0;

    /** Opens the traces manager's context menu of a trace (no info header, no general items). */
    virtual void showTraceItemMenu(int bankIndex, int programIndex) = 0;
};
