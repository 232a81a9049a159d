#pragma once

#include "online/MarivoPluginInterface.h"
#include "online/MarivoProductSeams.h"

#include <atomic>
#include <memory>

namespace Ferrox
{

/** The product's plug-in bridge: maps trace programs to the exchange's entity types and back, turns programs
    into upload bytes and metadata and downloaded bytes into programs, saves them into trace folders and
    auditions them. Holds two non-owning pointers (processor host, trace library) that outlive it. Takes no lock
    of its own; whatever touches the editor is posted to the message thread and checks for an editor there. */
class BrevantMarivoImpl : public MarivoPluginInterface
{
public:
    BrevantMarivoImpl(MarivoProcessorHost* processor, MarivoTraceLibrary* traceLibrary);
    ~BrevantMarivoImpl() override;

    MarivoClientConfig getClientConfig() override;
    /** The process-wide account section; here the stand-in that says no account service is available. */
    AccountSection* getAccount() override;
    std::string getEntityType(const ProgramInterface& program) override;
    std::string getProgramName(const ProgramInterface& program) override;
    juce::DynamicObject* getProgramMetadata(const ProgramInterface& program) override;
    std::optional<juce::MemoryBlock> serializeProgram(const ProgramInterface& program) override;
    juce::Result checkUploadEligibility(const ProgramInterface& program, const std::string& userId) override;
    std::shared_ptr<ProgramInterface> createProgramFromDownload(const juce::MemoryBlock& data,
                                                                std::string entityType) override;
    juce::Result saveEntityToFolder(ProgramInterface& program, std::string folder, std::string name,
                                    std::string entityType, bool selectAfterSave) override;
    juce::Result checkNameClash(std::string folder, std::string name, std::string entityType) override;
    juce::StringArray getFolderNames(std::string entityType) override;
    std::string getProgramInfoText(const juce::var& metadata, std::string entityType) override;
    std::vector<std::pair<std::string, std::string>> getEntityTypes() override;
    bool isAuditionSupported(std::string entityType) override;
    juce::Result auditionProgram(ProgramInterface& program, PluginProcessorInterface* processor) override;

    /** Whether the text is one of "entity_type_0" .. "entity_type_8" or "folder_type". */
    [[nodiscard]] static bool isValidEntityType(const std::string& entityType);

    /** A server-supplied folder or program name made safe as a file name ("Untitled" when nothing is left). */
    [[nodiscard]] static String makeSafeName(const std::string& name);

private:
    MarivoProcessorHost* processor;
    MarivoTraceLibrary* traces;
    /** Cleared by the destructor; posted follow-ups check it before touching the host. */
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
};

} // namespace Ferrox
