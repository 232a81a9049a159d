#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PresetListBrowserInterface;

/** The main editor's calls that the quick search's rows make. The editor implements it; it outlives the local
    search provider that refers to it. @messageThread */
class LocalSearchNavigation
{
public:
    virtual ~LocalSearchNavigation() = default;

    /** Re-reads the current program after a load. */
    virtual void updateForCurrentProgram() = 0;
    /** Shows (or hides) the user-preset browser, resetting its search and filters when asked. */
    virtual void showUserPresetBrowser(bool show, bool reset) = 0;
    /** Shows (or hides) the trace browser with a load target, resetting it when asked. */
    virtual void showTraceBrowser(bool show, int loadTarget, bool reset) = 0;
    /** Loads a trace program chosen in a browser: kinds 1 to 3 the stomp slots, 4 the amp slot. */
    virtual void loadProgramWithConfirmation(const juce::String& bankName, const juce::String& programName,
                                             int kind) = 0;
    /** The editor's pack-browser switch; null while none exists. */
    [[nodiscard]] virtual PresetListBrowserInterface* getPresetListBrowser() = 0;
    /** The component over which questions are shown; null shows none (and does nothing). */
    [[nodiscard]] virtual juce::Component* getAlertParent() = 0;
};
