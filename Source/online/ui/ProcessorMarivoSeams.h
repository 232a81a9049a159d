#pragma once

#include "online/MarivoProductSeams.h"

#include <juce_audio_processors/juce_audio_processors.h>

class NeuralTraceManager;

namespace Ferrox
{

/** The exchange bridge's view of one audio processor: trace loads and auditions go to its trace slots, the
    editor operations to its trace manager (whose view follows the selection). Holds references that outlive it.
    @messageThread */
class ProcessorMarivoHost final : public MarivoProcessorHost
{
public:
    ProcessorMarivoHost(juce::AudioProcessor& processor, NeuralTraceManager& traceManager);

    /** Mode 1 loads a stomp trace, any other mode the amp slot (4). Nothing happens for a processor that has no
        trace slots. */
    void loadTraceProgram(const Program& program, int mode, bool audition) override;
    [[nodiscard]] bool hasActiveEditor() override;
    /** Selects the trace in the trace manager, which the editor's trace view follows. */
    void loadTraceInEditor(int folderIndex, int programIndex) override;
    /** Asks the open editor to redraw for the current program. */
    void resetDisplayedProgram() override;

private:
    juce::AudioProcessor& processor;
    NeuralTraceManager& traceManager;
};

/** The exchange bridge's view of the processor's trace manager: its banks are the trace folders. */
class TraceManagerLibrary final : public MarivoTraceLibrary
{
public:
    explicit TraceManagerLibrary(NeuralTraceManager& traceManager);

    [[nodiscard]] const ProgramBankAggregator& getTraceFolders() const override;
    [[nodiscard]] const Program& getTemplateTraceProgram() const override;
    [[nodiscard]] Variant normaliseDownloadedProgram(const Variant& parsed) const override;
    [[nodiscard]] Result checkTraceUploadable(const Program& program, const std::string& userId) const override;
    [[nodiscard]] juce::StringArray getFolderNames() const override;
    [[nodiscard]] Result createFolder(const String& name, int changeKind) override;
    [[nodiscard]] Result saveProgram(const Program& program, const String& name, int folderIndex, bool overwrite,
                                     int changeKind) override;

private:
    NeuralTraceManager& traceManager;
};

} // namespace Ferrox
