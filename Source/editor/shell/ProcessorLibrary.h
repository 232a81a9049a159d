#pragma once

#include "content/ProgramManager.h"
#include "framework/ProgramBankAggregator.h"
#include "views/library/LibraryProcessor.h"

#include <memory>

class BrevantProfilerAudioProcessor;

namespace Ferrox
{
class MarivoManager;
}

/** The library views' view of the audio processor: the processor's own banks and program manager (My Presets),
    the trace manager and its folders (My Traces), bank loads, the merged trace built from the four trace slots,
    the profiles manager's packs and load-all state, and the user-preset browser's session values and the global
    settings' stored layouts.

    The tracer is the one the deliverables hand in (over the processor's tracing manager); without one (a processor
    on the tracing stand-in) nothing is pending and nothing is loaded for editing. Uploads go to the processor's
    exchange manager; offline (no manager) they are logged and dropped. Message thread
    only, except getLoadAllState() (the manager's atomic). */
class ProcessorLibrary : public LibraryProcessor
{
public:
    /** `session` is the processor's record of the user-preset browser's values and outlives this adapter;
        `tracer` (may be null: NoTracer) is what My Traces edits traces through. */
    ProcessorLibrary(BrevantProfilerAudioProcessor& processor, PackBrowserProcessor::Session& session,
                     std::unique_ptr<LibraryTracer> tracer = nullptr);
    /** With a session of its own (lost with the adapter). */
    explicit ProcessorLibrary(BrevantProfilerAudioProcessor& processor);

    Ferrox::juce_ext::AudioApplication& getAudioApplication() override;
    ProgramManager& getUserPresetManager() override;
    juce::File getUserPresetsFolder() override;
    juce::String getUserPresetFileExtension() override;
    void loadBankProgram(int bankIndex, int programIndex) override;

    ProgramManager& getTraceManager() override;
    juce::File getTracerTracesFolder() override;
    juce::String getTraceFileExtension() override;
    Ferrox::Program buildMergedTraceProgram() override;
    LibraryTracer& getTracer() override { return givenTracer != nullptr ? *givenTracer : tracer; }
    LibraryUploader& getUploader() override;

    int getLoadAllState() const override;
    int indexOfPack(const juce::String& packName) override;
    /** Loads the pack when needed; null for an unknown pack or one that does not load (never the manager's
        fallback bank). */
    const Ferrox::ProgramBank* getPackBank(int packIndex) override;

    PackBrowserProcessor::Session& getUserPresetBrowserSession() override { return session; }
    TableSettings* getUserPresetTableSettings() override;
    BrowserFilterComponentSettings* getUserPresetFilterSettings() override;

    /** No tracing manager to edit in: nothing is pending and a trace to edit is logged and dropped. */
    class NoTracer : public LibraryTracer
    {
    public:
        bool hasPendingTrace() override { return false; }
        void loadTraceForEditing(int folderIndex, int traceIndex) override;
    };

    /** The processor has no online manager: every upload is logged and dropped. */
    class NoUploader : public LibraryUploader
    {
    public:
        void uploadProgram(ProgramPtr program, juce::Component* parent, bool hidden,
                           std::optional<std::string> impersonatedUserId) override;
        void uploadFolder(const juce::String& folderName, std::vector<ProgramPtr> programs,
                          juce::Component* parent) override;
    };

    /** Shares traces on the exchange through its manager (sign-in, checks, dialogs and progress are the
        manager's); a request without a parent component to show them over is logged and dropped. */
    class MarivoUploader : public LibraryUploader
    {
    public:
        explicit MarivoUploader(Ferrox::MarivoManager& manager) : marivo(manager) {}
        void uploadProgram(ProgramPtr program, juce::Component* parent, bool hidden,
                           std::optional<std::string> impersonatedUserId) override;
        void uploadFolder(const juce::String& folderName, std::vector<ProgramPtr> programs,
                          juce::Component* parent) override;
        std::unique_ptr<Ferrox::StaffUploadPicker> makeStaffUploadPicker() override;
        /** Reads the signed-in user's record under a "Loading" progress window over `parent`. */
        void checkStaffAccount(juce::Component* parent, std::function<void(bool)> answer) override;

    private:
        Ferrox::MarivoManager& marivo;
    };

private:
    BrevantProfilerAudioProcessor& processor;
    PackBrowserProcessor::Session ownSession;
    PackBrowserProcessor::Session& session;
    NoTracer tracer;
    std::unique_ptr<LibraryTracer> givenTracer;
    NoUploader uploader;
    std::unique_ptr<MarivoUploader> marivoUploader;
};

/** The library views' processor when the editor runs on a processor other than the product's (benchmarks and
    view tests on a stand-in): the application's own banks under a manager with no folder (nothing is written),
    an empty trace library, no packs (the load-all state reads 2) and no tracer or uploads. Message thread only. */
class DetachedLibrary : public LibraryProcessor
{
public:
    explicit DetachedLibrary(Ferrox::juce_ext::AudioApplication& application);

    Ferrox::juce_ext::AudioApplication& getAudioApplication() override { return application; }
    ProgramManager& getUserPresetManager() override { return presets; }
    juce::File getUserPresetsFolder() override { return {}; }
    juce::String getUserPresetFileExtension() override;
    void loadBankProgram(int bankIndex, int programIndex) override;

    ProgramManager& getTraceManager() override { return traces; }
    juce::File getTracerTracesFolder() override { return {}; }
    juce::String getTraceFileExtension() override;
    /** A copy of the current program (an empty program when there is none). */
    Ferrox::Program buildMergedTraceProgram() override;
    LibraryTracer& getTracer() override { return tracer; }
    LibraryUploader& getUploader() override { return uploader; }

    int getLoadAllState() const override { return 2; }
    int indexOfPack(const juce::String&) override { return -1; }
    const Ferrox::ProgramBank* getPackBank(int) override { return nullptr; }

    PackBrowserProcessor::Session& getUserPresetBrowserSession() override { return session; }
    TableSettings* getUserPresetTableSettings() override { return nullptr; }
    BrowserFilterComponentSettings* getUserPresetFilterSettings() override { return nullptr; }

private:
    Ferrox::juce_ext::AudioApplication& application;
    ProgramManager presets;
    Ferrox::juce_ext::GuardedProgramBanks traceBanks;
    ProgramManager traces;
    PackBrowserProcessor::Session session;
    ProcessorLibrary::NoTracer tracer;
    ProcessorLibrary::NoUploader uploader;
};
