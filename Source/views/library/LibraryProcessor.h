#pragma once

#include "editor/StaffUploadPicker.h"
#include "framework/BrowserFilterComponentSettings.h"
#include "framework/Program.h"
#include "framework/TableSettings.h"
#include "online/MarivoPluginInterface.h"
#include "views/programs/PackBrowserProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ProgramManager;

namespace Ferrox
{
class ProgramBank;
namespace juce_ext
{
class AudioApplication;
}
} // namespace Ferrox

/** The tracer workflow as the My Traces view uses it. @messageThread */
class LibraryTracer
{
public:
    virtual ~LibraryTracer() = default;
    /** The tracer holds a finished trace file that was not saved. */
    [[nodiscard]] virtual bool hasPendingTrace() = 0;
    /** Resets the tracer's working program and loads that trace of the trace banks for editing. */
    virtual void loadTraceForEditing(int folderIndex, int traceIndex) = 0;
};

/** The trace uploads to the online trace service; sign-in checks, progress and errors are the uploader's.
    @messageThread */
class LibraryUploader
{
public:
    using ProgramPtr = std::shared_ptr<Ferrox::MarivoPluginInterface::ProgramInterface>;

    virtual ~LibraryUploader() = default;
    /** Shares one trace; `hidden` keeps it out of the public lists and `impersonatedUserId` uploads it in that
        user's name (staff only). */
    virtual void uploadProgram(ProgramPtr program, juce::Component* parent, bool hidden,
                               std::optional<std::string> impersonatedUserId) = 0;
    virtual void uploadFolder(const juce::String& folderName, std::vector<ProgramPtr> programs,
                              juce::Component* parent) = 0;

    /** A new staff form for single uploads (a search of the service's users); null offline. */
    [[nodiscard]] virtual std::unique_ptr<Ferrox::StaffUploadPicker> makeStaffUploadPicker() { return nullptr; }

    /** Answers on the message thread whether the signed-in account is staff (the service's record of it has the
        user type "admin"). Offline, without a session or when the request fails the answer is false; nothing is
        answered when `parent` is deleted first. */
    virtual void checkStaffAccount(juce::Component* parent, std::function<void(bool)> answer)
    {
        juce::ignoreUnused(parent);
        answer(false);
    }
};

/** What the library views (My Presets, My Traces, the user-preset browser) use of the processor: the user's
    preset and trace banks with their managers and folders, loads, the merged-trace template, the pack catalogue
    for presets saved from packs, the tracer, the uploads and the user-preset browser's session values and
    stored layouts. The processor side implements it. Message thread only, except getLoadAllState(). */
class LibraryProcessor
{
public:
    virtual ~LibraryProcessor() = default;

    /** The framework application: its own banks (My Presets), undo history and MIDI learn. */
    [[nodiscard]] virtual Ferrox::juce_ext::AudioApplication& getAudioApplication() = 0;

    /** The manager of the user-preset folders; its aggregator is the application's bank list. */
    [[nodiscard]] virtual ProgramManager& getUserPresetManager() = 0;
    [[nodiscard]] virtual juce::File getUserPresetsFolder() = 0;
    /** Without the dot. */
    [[nodiscard]] virtual juce::String getUserPresetFileExtension() = 0;
    /** Switches to a program of the application's own banks; indexes outside them do nothing. */
    virtual void loadBankProgram(int bankIndex, int programIndex) = 0;

    /** The manager of the user's trace folders (its aggregator holds the trace banks). */
    [[nodiscard]] virtual ProgramManager& getTraceManager() = 0;
    [[nodiscard]] virtual juce::File getTracerTracesFolder() = 0;
    /** Without the dot. */
    [[nodiscard]] virtual juce::String getTraceFileExtension() = 0;
    /** A merged trace of the current state: the trace template with the current values, the four trace slots
        embedded, the amp trace's describing texts and its merged trace type. */
    [[nodiscard]] virtual Ferrox::Program buildMergedTraceProgram() = 0;
    [[nodiscard]] virtual LibraryTracer& getTracer() = 0;
    [[nodiscard]] virtual LibraryUploader& getUploader() = 0;

    /** The profiles manager's load-all state: 2 once every pack is loaded. @anyThread */
    [[nodiscard]] virtual int getLoadAllState() const = 0;
    /** -1 when no pack has exactly that name. */
    [[nodiscard]] virtual int indexOfPack(const juce::String& packName) = 0;
    /** The pack's programs, loading the pack on demand; null when it cannot be loaded. */
    [[nodiscard]] virtual const Ferrox::ProgramBank* getPackBank(int packIndex) = 0;

    /** The user-preset browser's values kept across editors (the pack choice is unused). */
    [[nodiscard]] virtual PackBrowserProcessor::Session& getUserPresetBrowserSession() = 0;
    /** "User Preset Settings" and "User Preset Component Settings"; either may be null. */
    [[nodiscard]] virtual TableSettings* getUserPresetTableSettings() = 0;
    [[nodiscard]] virtual BrowserFilterComponentSettings* getUserPresetFilterSettings() = 0;
};
