/*
 * Passes the exchange bridge's calls on to the audio processor and its NeuralTraceManager,
 * converting string and result types on the way. The host half finds out by dynamic_cast at each
 * call what the processor can do, and skips the call when the cast fails. The library half keeps
 * no data of its own and answers from the trace manager.
 */
#include "online/ui/ProcessorMarivoSeams.h"

#include "content/NeuralTraceManager.h"
#include "processor/BrevantProfilerAudioProcessor.h"

namespace Ferrox
{
namespace
{
/** Slots of the processor's trace chain: 1 the first stomp, 4 the amp. */
constexpr int stompSlot = 1;
constexpr int ampSlot = 4;
/** Program-manager notifications: 1 content changed, 3 changed with the given selection hints. */
constexpr int notifyContentChanged = 1;
constexpr int notifyWithHints = 3;

// A failure keeps only its message text.
Result toResult(const juce::Result& result)
{
    return result.wasOk() ? Result::success() : Result::failure(String(result.getErrorMessage()));
}
} // namespace

ProcessorMarivoHost::ProcessorMarivoHost(juce::AudioProcessor& processorToUse, NeuralTraceManager& traces)
    : processor(processorToUse)
    , traceManager(traces)
{
}

// The cast would give null while a base class of the processor is still being constructed. Mode 1
// goes to slot 1, while 0 or 2 goes to slot 4; the audition flag fills both of loadTrace's last
// arguments.
void ProcessorMarivoHost::loadTraceProgram(const Program& program, int mode, bool audition)
{
    // Looked up at the call, never while the processor is being built.
    if (auto* brevant = dynamic_cast<BrevantProfilerAudioProcessor*>(&processor))
        brevant->loadTrace(program, mode == stompSlot ? stompSlot : ampSlot, audition, audition);
}

bool ProcessorMarivoHost::hasActiveEditor()
{
    return processor.getActiveEditor() != nullptr;
}

void ProcessorMarivoHost::loadTraceInEditor(int folderIndex, int programIndex)
{
    // Nothing is loaded here: the two indices travel as the first hints of a change message.
    traceManager.postChangeMessage(notifyWithHints, folderIndex, programIndex, -1, -1, -1);
}

void ProcessorMarivoHost::resetDisplayedProgram()
{
    // A sideways cast: it succeeds only if the processor's class also derives from ProgramManager.
    // The message goes out from the processor itself, not from the trace manager.
    if (auto* programs = dynamic_cast<ProgramManager*>(&processor))
        programs->postChangeMessage(notifyContentChanged, -1, -1, -1, -1, -1);
}

//==============================================================================
TraceManagerLibrary::TraceManagerLibrary(NeuralTraceManager& traces)
    : traceManager(traces)
{
}

const ProgramBankAggregator& TraceManagerLibrary::getTraceFolders() const
{
    return traceManager.getAggregator();
}

const Program& TraceManagerLibrary::getTemplateTraceProgram() const
{
    return traceManager.getTraceTemplate();
}

Variant TraceManagerLibrary::normaliseDownloadedProgram(const Variant& parsed) const
{
    return traceManager.upgradeLegacyTraceJSON(parsed);
}

Result TraceManagerLibrary::checkTraceUploadable(const Program& program, const std::string& userId) const
{
    return toResult(traceManager.checkTraceUploadable(program, userId));
}

juce::StringArray TraceManagerLibrary::getFolderNames() const
{
    return traceManager.getFolderNames();
}

// The change kind is handed through unchanged.
Result TraceManagerLibrary::createFolder(const String& name, int changeKind)
{
    return toResult(traceManager.createFolder(name.toJuceString(), changeKind));
}

Result TraceManagerLibrary::saveProgram(const Program& program, const String& name, int folderIndex, bool overwrite,
                                        int changeKind)
{
    return toResult(traceManager.saveProgram(program, name.toJuceString(), folderIndex, overwrite, changeKind));
}

} // namespace Ferrox
