#pragma once

#include "core/FerroxResult.h"
#include "core/Variant.h"
#include "framework/Program.h"
#include "framework/ProgramBankAggregator.h"

#include <juce_core/juce_core.h>

#include <string>

namespace Ferrox
{

/** What the plug-in bridge needs of the trace manager: the trace folders and their changes. Implemented by
    the product's trace manager; called on the caller's thread (the exchange views' background jobs). */
class MarivoTraceLibrary
{
public:
    virtual ~MarivoTraceLibrary() = default;

    /** The trace folders: one program bank per folder. */
    [[nodiscard]] virtual const ProgramBankAggregator& getTraceFolders() const = 0;
    /** The program that new trace programs are copied from. */
    [[nodiscard]] virtual const Program& getTemplateTraceProgram() const = 0;
    /** The JSON to read for a downloaded program (older forms rewritten into the current one). */
    [[nodiscard]] virtual Variant normaliseDownloadedProgram(const Variant& parsed) const = 0;
    /** Whether the trace may be uploaded by that user (its own texts on failure). */
    [[nodiscard]] virtual Result checkTraceUploadable(const Program& program, const std::string& userId) const = 0;
    /** Every folder name except "Default", sorted. */
    [[nodiscard]] virtual juce::StringArray getFolderNames() const = 0;
    /** Creates an empty folder; the change kind goes to the manager's change notification. */
    [[nodiscard]] virtual Result createFolder(const String& name, int changeKind) = 0;
    /** Saves a copy of the program under the name into the folder at that index. */
    [[nodiscard]] virtual Result saveProgram(const Program& program, const String& name, int folderIndex,
                                             bool overwrite, int changeKind) = 0;
};

/** What the plug-in bridge needs of the processor and its editor. loadTraceProgram runs on the caller's
    thread; the editor operations are called on the message thread only, after hasActiveEditor(). */
class MarivoProcessorHost
{
public:
    virtual ~MarivoProcessorHost() = default;

    /** Loads a trace program into the trace chain (mode 1 for a stomp trace, 4 otherwise). */
    virtual void loadTraceProgram(const Program& program, int mode, bool audition) = 0;
    [[nodiscard]] virtual bool hasActiveEditor() = 0;
    /** The editor's trace manager view loads the trace at these indices. */
    virtual void loadTraceInEditor(int folderIndex, int programIndex) = 0;
    /** The preset info panel forgets the program it shows, so its next refresh redraws. */
    virtual void resetDisplayedProgram() = 0;
};

} // namespace Ferrox
