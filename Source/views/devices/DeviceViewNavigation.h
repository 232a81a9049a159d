#pragma once

#include <juce_core/juce_core.h>

/** The main editor's navigation as the device views call it. The editor implements it; a view finds it as its
    nearest ancestor of this type and does nothing without one. @messageThread */
class DeviceViewNavigation
{
public:
    virtual ~DeviceViewNavigation() = default;

    /** Shows or hides the trace browser for a target slot (1..3 the tracer stomps, 4 the amp); with
        resetSearchAndFilters its search text and filters are cleared. */
    virtual void showTraceBrowser(bool shown, int targetSlot, bool resetSearchAndFilters) = 0;

    /** Selects the trace whose "TraceUuid" matches in the trace browser; an empty identifier selects nothing and
        clears the browser's search and filters. */
    virtual void selectTraceInBrowser(const juce::String& traceUuid) = 0;
};
