/*
 * Connects the library views to the product's audio processor or, through DetachedLibrary, to
 * another application without packs, tracer or uploads. Preset, trace and pack requests go to the
 * processor and its managers. Uploads go through getUploader, which returns the exchange-backed
 * uploader made in the constructor or one that only logs. The staff check works in two steps: a
 * background job asks for the user record, then posts the answer back to the message thread.
 */
#include "editor/shell/ProcessorLibrary.h"

#include "editor/MyThreadWithProgressWindowSelfDestruct.h"
#include "framework/AudioApplication.h"
#include "framework/PluginGlobalSettings.h"
#include "framework/PluginProperties.h"
#include "framework/ProgramBank.h"
#include "online/ui/MarivoManager.h"
#include "processor/BrevantProfilerAudioProcessor.h"
#include "views/exchange/UserSearchPopup.h"

ProcessorLibrary::ProcessorLibrary(BrevantProfilerAudioProcessor& processorToUse,
                                   PackBrowserProcessor::Session& sessionToUse,
                                   std::unique_ptr<LibraryTracer> tracerToUse)
    : processor(processorToUse)
    , session(sessionToUse)
    , givenTracer(std::move(tracerToUse))
{
    // Decided once, at construction: a manager that appears later is not picked up. The uploader
    // keeps a reference, so the manager must outlive this adapter.
    if (auto* marivo = processor.getOnlineManager().getMarivoManager())
        marivoUploader = std::make_unique<MarivoUploader>(*marivo);
}

// ownSession is only bound by reference here, as its own constructor has not run yet.
ProcessorLibrary::ProcessorLibrary(BrevantProfilerAudioProcessor& processorToUse)
    : ProcessorLibrary(processorToUse, ownSession)
{
}

Ferrox::juce_ext::AudioApplication& ProcessorLibrary::getAudioApplication()
{
    return processor;
}

ProgramManager& ProcessorLibrary::getUserPresetManager()
{
    // The processor is itself the ProgramManager of the user presets, so the same object is
    // returned as its base type.
    return processor;
}

juce::File ProcessorLibrary::getUserPresetsFolder()
{
    // The qualified name calls ProgramManager's own version, whatever the processor class declares
    // under that name.
    return processor.ProgramManager::getRootFolder();
}

juce::String ProcessorLibrary::getUserPresetFileExtension()
{
    return PluginProperties::getInstance().getUserPresetFileExtension();
}

void ProcessorLibrary::loadBankProgram(int bankIndex, int programIndex)
{
    processor.loadBankProgram(bankIndex, programIndex);
}

LibraryUploader& ProcessorLibrary::getUploader()
{
    if (marivoUploader != nullptr)
        return *marivoUploader;
    return uploader;
}

ProgramManager& ProcessorLibrary::getTraceManager()
{
    return processor.getTraceManager();
}

juce::File ProcessorLibrary::getTracerTracesFolder()
{
    return processor.getTraceManager().getRootFolder();
}

juce::String ProcessorLibrary::getTraceFileExtension()
{
    return PluginProperties::getInstance().getTraceFileExtension();
}

Ferrox::Program ProcessorLibrary::buildMergedTraceProgram()
{
    // The program is built from the processor's template first and then handed to
    // createProgramToSave. It is returned by value, so the caller owns the result.
    Ferrox::Program merged(processor.getProgramTemplate());
    processor.createProgramToSave(merged);
    return merged;
}

int ProcessorLibrary::getLoadAllState() const
{
    return processor.getProfilesManager().getLoadAllState();
}

int ProcessorLibrary::indexOfPack(const juce::String& packName)
{
    return processor.getProfilesManager().indexOfPack(Ferrox::String(packName));
}

const Ferrox::ProgramBank* ProcessorLibrary::getPackBank(int packIndex)
{
    auto& manager = processor.getProfilesManager();
    // The index test comes first so that loadPack is asked only about listed packs, and the bank
    // is fetched only after a successful load. With 5 packs, index 4 is tried and 5 gives null at
    // once.
    if (packIndex < 0 || packIndex >= manager.getNumPacks() || !manager.loadPack(packIndex).ok)
        return nullptr;
    // A bank named unlike its pack is the manager's fallback, not the pack's programs.
    auto* bank = manager.getPackBank(packIndex);
    const auto* reference = manager.getReference(packIndex);
    if (bank == nullptr || reference == nullptr || bank->getName().toJuceString() != juce::String(reference->getName()))
        return nullptr;
    return bank;
}

TableSettings* ProcessorLibrary::getUserPresetTableSettings()
{
    return PluginGlobalSettings::getInstance().getUserPresetSettings();
}

BrowserFilterComponentSettings* ProcessorLibrary::getUserPresetFilterSettings()
{
    return PluginGlobalSettings::getInstance().getUserPresetComponentSettings();
}

//==============================================================================
void ProcessorLibrary::NoTracer::loadTraceForEditing(int folderIndex, int traceIndex)
{
    juce::Logger::writeToLog("No tracer to edit trace " + juce::String(folderIndex) + "/" + juce::String(traceIndex));
}

void ProcessorLibrary::NoUploader::uploadProgram(ProgramPtr, juce::Component*, bool, std::optional<std::string>)
{
    juce::Logger::writeToLog("Upload not available: no online manager");
}

void ProcessorLibrary::NoUploader::uploadFolder(const juce::String& folderName, std::vector<ProgramPtr> programs,
                                                juce::Component*)
{
    juce::Logger::writeToLog("Upload not available: folder " + folderName + " (" + juce::String((int)programs.size()) +
                             " traces)");
}

void ProcessorLibrary::MarivoUploader::uploadProgram(ProgramPtr program, juce::Component* parent, bool hidden,
                                                     std::optional<std::string> impersonatedUserId)
{
    // Both pointers are tested before the program is moved away and parent is dereferenced for the
    // manager's call.
    if (parent == nullptr || program == nullptr)
    {
        juce::Logger::writeToLog("Upload not started: no trace or no view to show it over");
        return;
    }
    marivo.uploadProgramToMarivo(std::move(program), *parent, hidden, std::move(impersonatedUserId));
}

std::unique_ptr<Ferrox::StaffUploadPicker> ProcessorLibrary::MarivoUploader::makeStaffUploadPicker()
{
    return std::make_unique<Ferrox::UserSearchPopup>(marivo);
}

void ProcessorLibrary::MarivoUploader::checkStaffAccount(juce::Component* parent, std::function<void(bool)> answer)
{
    // Without a parent the answer is not called at all, so a caller must not count on a reply.
    if (parent == nullptr)
        return;
    // The view may be deleted while the request runs; the pointer then reads null and the answer
    // is dropped.
    juce::Component::SafePointer<juce::Component> target(parent);
    // The job holds its own copy of the client and the answer, so it does not reach back into this
    // uploader while it runs.
    auto job = [client = marivo.mClient, target, answer = std::move(answer)]
    {
        Ferrox::MarivoUserInfo user;
        int status = 0;
        // A failed request (no session, offline) is an ordinary upload: the upload itself signs in and reports.
        const bool staff = client.getUserInfo(user, status).wasOk() && user.userType == "admin";
        // The job runs on its own thread, while the test of target and the answer belong on the
        // message thread, where components are deleted.
        juce::MessageManager::callAsync(
            [target, answer, staff]
            {
                if (target != nullptr)
                    answer(staff);
            });
    };
    (new MyThreadWithProgressWindowSelfDestruct("Loading", std::move(job), true, parent, true))
        ->launch(juce::Thread::Priority::normal);
}

void ProcessorLibrary::MarivoUploader::uploadFolder(const juce::String& folderName, std::vector<ProgramPtr> programs,
                                                    juce::Component* parent)
{
    // An empty list is turned away here too, before the manager is called; the log line covers
    // both cases without telling them apart.
    if (parent == nullptr || programs.empty())
    {
        juce::Logger::writeToLog("Upload not started: folder " + folderName + " has no traces or no view to show it over");
        return;
    }
    marivo.uploadFolderToMarivo(folderName.toStdString(), std::move(programs), *parent, false, std::nullopt);
}

//==============================================================================
DetachedLibrary::DetachedLibrary(Ferrox::juce_ext::AudioApplication& app)
    : application(app)
    , presets(app.getProgramBanks(), juce::File(),
              PluginProperties::getInstance().getUserPresetFileExtension(), "Preset")
    , traceBanks(*app.getApplicationDescriptor())
    , traces(traceBanks, juce::File(), PluginProperties::getInstance().getTraceFileExtension(), "Trace")
{
}

juce::String DetachedLibrary::getUserPresetFileExtension()
{
    return PluginProperties::getInstance().getUserPresetFileExtension();
}

juce::String DetachedLibrary::getTraceFileExtension()
{
    return PluginProperties::getInstance().getTraceFileExtension();
}

void DetachedLibrary::loadBankProgram(int bankIndex, int programIndex)
{
    {
        // The reader covers only the lookup and ends with this block, before the selection calls
        // below. Both indexes are checked first, so a bad one leaves the selection as it was: in a
        // bank of 10 programs, index 9 passes and 10 returns.
        const Ferrox::juce_ext::ProgramReadScope reader(application);
        const auto* bank = application.getProgramBankAggregator(reader).getProgramBank(bankIndex);
        if (bank == nullptr || programIndex < 0 || programIndex >= bank->getNumPrograms())
            return;
    }
    // The bank is selected first because the program index counts within that bank.
    application.selectProgramBank(bankIndex, false);
    application.selectProgram(programIndex, true);
}

Ferrox::Program DetachedLibrary::buildMergedTraceProgram()
{
    // The copy sits in a local optional, so it can be moved out without copying the program a
    // second time.
    if (auto current = application.copyCurrentProgram())
        return std::move(*current);
    return Ferrox::Program(Ferrox::String("Merged Trace"), 0, Ferrox::String());
}
