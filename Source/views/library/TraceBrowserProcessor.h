#pragma once

#include "framework/BrowserFilterComponentSettings.h"
#include "framework/TableSettings.h"

#include <juce_core/juce_core.h>

class LibraryEditorInterface;
class ProgramManager;

namespace Ferrox::juce_ext
{
class AudioApplication;
}

/** What the trace browser uses of the processor: the trace manager with its banks, the registration state, the
    session values that outlive the editor, the stored default layouts and the active editor.
    Message thread only, except getTraceRegistrationState(), which the registration thread moves. */
class TraceBrowserProcessor
{
public:
    /** The browser's values kept by the processor across editors; empty when the processor is built. */
    struct Session
    {
        juce::String searchText;
        juce::String previousSearchText;
        bool filterShown = false;
        int loadTarget = 0;
        TableSettings::ColumnMap columns { 16, 0.75f, false };
        BrowserFilterComponentSettings::ListMap filterLists { 16, 0.75f, false };
    };

    virtual ~TraceBrowserProcessor() = default;

    [[nodiscard]] virtual Ferrox::juce_ext::AudioApplication& getAudioApplication() = 0;
    /** The trace manager (item kind "Trace"); its aggregator holds the trace banks. */
    [[nodiscard]] virtual ProgramManager& getTraceManager() = 0;
    /** 0 before the user traces' registration started, 1 while it runs, 2 once it finished. @anyThread */
    [[nodiscard]] virtual int getTraceRegistrationState() const = 0;
    [[nodiscard]] virtual Session& getTraceBrowserSession() = 0;
    /** "Trace Table Settings" and "Trace Filter Component Settings"; either may be null. */
    [[nodiscard]] virtual TableSettings* getTraceTableSettings() = 0;
    [[nodiscard]] virtual BrowserFilterComponentSettings* getTraceFilterSettings() = 0;
    /** The processor's open editor; null while none is open. */
    [[nodiscard]] virtual LibraryEditorInterface* getActiveLibraryEditor() = 0;
};
