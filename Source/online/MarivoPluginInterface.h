#pragma once

#include "online/MarivoClientConfig.h"
#include "online/MarivoRecords.h"
#include "online/interfaces/PluginProcessorInterface.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Ferrox
{

class AccountSection;

/** Everything the online code needs of the product, behind one seam: the client configuration, the account
    section, and the programs (traces) that are uploaded, downloaded, auditioned and saved. The online code
    never reaches into the processor, its trace banks or its editor otherwise. */
class MarivoPluginInterface
{
public:
    /** A program handed across the seam; the product's implementation owns a copy of one trace program. */
    class ProgramInterface
    {
    public:
        virtual ~ProgramInterface() = default;
        [[nodiscard]] virtual std::string getOwnerUserId() const = 0;
        /** Sets the owner; an existing owner is replaced only with overwrite. */
        virtual void setOwnerUserId(const std::string& userId, bool overwrite) = 0;
        [[nodiscard]] virtual std::string getOwnerUserName() const = 0;
        virtual void setOwnerUserName(const std::string& userName) = 0;
        [[nodiscard]] virtual std::string getMarivoId() const = 0;
        virtual void setMarivoId(const std::string& exchangeId) = 0;
    };

    /** The few operations the processor offers to the exchange views. */
    using PluginProcessorInterface = ::Ferrox::PluginProcessorInterface;

    virtual ~MarivoPluginInterface() = default;

    [[nodiscard]] virtual MarivoClientConfig getClientConfig() = 0;
    [[nodiscard]] virtual AccountSection* getAccount() = 0;
    [[nodiscard]] virtual std::string getEntityType(const ProgramInterface& program) = 0;
    [[nodiscard]] virtual std::string getProgramName(const ProgramInterface& program) = 0;
    /** A new object; the caller wraps it in a juce::var, which takes ownership. */
    [[nodiscard]] virtual juce::DynamicObject* getProgramMetadata(const ProgramInterface& program) = 0;
    [[nodiscard]] virtual std::optional<juce::MemoryBlock> serializeProgram(const ProgramInterface& program) = 0;
    [[nodiscard]] virtual juce::Result checkUploadEligibility(const ProgramInterface& program,
                                                              const std::string& userId);
    [[nodiscard]] virtual std::optional<std::string> getUploadWarning(const ProgramInterface& program);
    [[nodiscard]] virtual std::shared_ptr<ProgramInterface>
    prepareProgramForUpload(std::shared_ptr<ProgramInterface> program);
    [[nodiscard]] virtual std::shared_ptr<ProgramInterface> createProgramFromDownload(const juce::MemoryBlock& data,
                                                                                      std::string entityType) = 0;
    [[nodiscard]] virtual juce::Result saveEntityToFolder(ProgramInterface& program, std::string folder,
                                                          std::string name, std::string entityType,
                                                          bool selectAfterSave) = 0;
    [[nodiscard]] virtual juce::Result checkNameClash(std::string folder, std::string name, std::string entityType) = 0;
    [[nodiscard]] virtual juce::StringArray getFolderNames(std::string entityType) = 0;
    [[nodiscard]] virtual std::string getProgramInfoText(const juce::var& metadata, std::string entityType) = 0;
    /** (entity type id, display name) pairs in menu order; empty by default. */
    [[nodiscard]] virtual std::vector<std::pair<std::string, std::string>> getEntityTypes();
    [[nodiscard]] virtual std::vector<std::string> getSyncedNamespaces();
    [[nodiscard]] virtual std::vector<std::string> getLocalNamespaces();
    [[nodiscard]] virtual bool isAuditionSupported(std::string entityType);
    [[nodiscard]] virtual juce::Result auditionProgram(ProgramInterface& program, PluginProcessorInterface* processor);
    /** The display name of the item's entity type from getEntityTypes; empty when it is not listed. */
    [[nodiscard]] virtual std::string getEntityTypeDisplayName(const MarivoEntity& item);
    [[nodiscard]] virtual juce::Image getEntityImage(const MarivoEntity& item);
};

} // namespace Ferrox
