#pragma once

#include <juce_core/juce_core.h>

/** The main editor's navigation as the preset browsers call it. The editor implements it; a browser finds it as
    its nearest ancestor of this type and does nothing without one. @messageThread */
class BrowserNavigation
{
public:
    virtual ~BrowserNavigation() = default;

    /** Shows the pack browser when hidden, hides it when shown (the browser's close button and Escape). */
    virtual void togglePackBrowser() = 0;

    /** Shows a library tab (0 = My Presets); hides the pack browser. */
    virtual void showLibraryTab(int tabIndex) = 0;

    /** Re-reads the current program after the processor stepped to another preset of its pack. */
    virtual void updateForCurrentProgram() = 0;

    /** Opens the My Presets manager's add-program dialog for the current program, into the default user bank,
        suggesting `suggestedName` ("Save to My Presets" of a pack row). */
    virtual void saveCurrentProgramToMyPresets(const juce::String& suggestedName) = 0;
};

/** The editor operations of the preset info panel beyond BrowserNavigation's. The editor implements both; the
    panel finds it as its nearest ancestor of this type and does nothing without one. @messageThread */
class TraceBrowserNavigation
{
public:
    virtual ~TraceBrowserNavigation() = default;

    /** Shows the trace browser with a load target (5 = amp traces) when hidden, hides it when shown; with reset
        its search and filters are cleared first. */
    virtual void toggleTraceBrowser(int loadTarget, bool reset) = 0;
};
