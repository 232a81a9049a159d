/*
 * Supplies the default behaviour for the optional part of the product seam, so a product overrides
 * just the hooks it needs. By default uploads pass unchanged and without a warning, while the
 * lists are empty and auditioning is refused.
 */
#include "online/MarivoPluginInterface.h"

namespace Ferrox
{

juce::Result MarivoPluginInterface::checkUploadEligibility(const ProgramInterface&, const std::string&)
{
    return juce::Result::ok();
}

std::optional<std::string> MarivoPluginInterface::getUploadWarning(const ProgramInterface&)
{
    return std::nullopt;
}

std::shared_ptr<MarivoPluginInterface::ProgramInterface>
MarivoPluginInterface::prepareProgramForUpload(std::shared_ptr<ProgramInterface> program)
{
    // Hands back the same object, not a copy, so changes made through the result also show in the
    // caller's program.
    return program;
}

std::vector<std::pair<std::string, std::string>> MarivoPluginInterface::getEntityTypes()
{
    return {};
}

std::vector<std::string> MarivoPluginInterface::getSyncedNamespaces()
{
    return {};
}

std::vector<std::string> MarivoPluginInterface::getLocalNamespaces()
{
    return {};
}

bool MarivoPluginInterface::isAuditionSupported(std::string)
{
    return false;
}

juce::Result MarivoPluginInterface::auditionProgram(ProgramInterface&, PluginProcessorInterface*)
{
    // Matches isAuditionSupported returning false; a product that overrides one needs to override
    // the other.
    return juce::Result::fail("Auditioning not supported for this program type");
}

std::string MarivoPluginInterface::getEntityTypeDisplayName(const MarivoEntity& item)
{
    // The call is virtual, so an override's list is searched here; the first match wins if an id
    // is listed twice.
    for (const auto& [id, name] : getEntityTypes())
        if (id == item.entityType)
            return name;
    return {};
}

juce::Image MarivoPluginInterface::getEntityImage(const MarivoEntity&)
{
    return {};
}

} // namespace Ferrox
