#pragma once

#include "framework/BrowserFilterComponentSettings.h"
#include "framework/TableSettings.h"

#include <juce_core/juce_core.h>

/** The editor's and the browsers' layout as the processor keeps it between editor openings: 22 plain values,
    then, for each of the four browsers (packs, user presets, favourites, traces), its column layouts and
    filter-list layouts. Everything starts empty (false, zero, empty texts, no entries) except firstOpening.

    The processor owns one (BrevantProcessorInterface::getBrowserSettings); the editor and the browsers read it
    when they are built and write it back when they go. @messageThread
*/
struct BrowserSettingsState
{
    /** One browser's layouts: its table's columns and its filter panel's lists, each by column id in the order
        the ids were first stored (16 buckets, load factor 0.75). */
    struct BrowserLayout
    {
        TableSettings::ColumnMap columns;
        BrowserFilterComponentSettings::ListMap lists;
    };

    /** No editor of this processor has been closed yet: the editor starts in its own default layout. */
    bool firstOpening = true;
    /** The pack browser's mode text ("All packs" or the installed ones). */
    juce::String packBrowserText;
    /** The device view the editor showed (0 stomps … 5 tuner); read only once firstOpening is false. */
    int currentDeviceView = 0;
    juce::String packBrowserSearchText;
    juce::String packBrowserSelectedPack;

    bool packBrowserShown = false;
    bool tracerOpen = false;
    bool traceBrowserShown = false;
    /** The trace slot (1…4, 0 none) the trace browser was opened for. */
    int traceBrowserTargetSlot = 0;
    bool userPresetBrowserShown = false;
    bool favouritesBrowserShown = false;

    /** Per list browser: search text, selected item, sort column (0 none) and first visible row. */
    juce::String userPresetBrowserSearchText;
    juce::String userPresetBrowserSelectedPreset;
    int userPresetBrowserSortColumn = 0;
    int userPresetBrowserScrollRow = 0;
    juce::String favouritesBrowserSearchText;
    juce::String favouritesBrowserSelectedPreset;
    int favouritesBrowserSortColumn = 0;
    int favouritesBrowserScrollRow = 0;
    juce::String traceBrowserSearchText;
    juce::String traceBrowserSelectedTrace;
    int traceBrowserSortColumn = 0;

    BrowserLayout packBrowserLayout;
    BrowserLayout userPresetBrowserLayout;
    BrowserLayout favouritesBrowserLayout;
    BrowserLayout traceBrowserLayout;
};
