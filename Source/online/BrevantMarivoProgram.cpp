#include "online/BrevantMarivoProgram.h"

namespace Ferrox
{
namespace
{
constexpr const char* defaultProgramName = "Default";

/** Rewrites each embedded trace that is a JSON object through the edit (which sees the trace as a program). */
template <typename Edit>
void editEmbeddedTraces(Program& program, Edit&& edit)
{
    for (const char* key : BrevantMarivoProgram::embeddedTraceKeys)
    {
        const Variant& value = program.getMetadata(key);
        if (! value.isObject())
            continue;
        Program embedded(value);
        if (! edit(embedded))
            continue;
        Variant json;
        embedded.writeToJSON(json);
        program.setMetadata(key, json);
    }
}
} // namespace

BrevantMarivoProgram::BrevantMarivoProgram(const Program& programToCopy) : program(programToCopy) {}

std::string BrevantMarivoProgram::metadataText(const char* key) const
{
    if (! program.hasMetadata(key))
        return {};
    return program.getMetadata(key).toString().toStdString();
}

std::string BrevantMarivoProgram::getOwnerUserId() const
{
    return metadataText("TraceUserId");
}

std::string BrevantMarivoProgram::getOwnerUserName() const
{
    return metadataText("TraceUserName");
}

std::string BrevantMarivoProgram::getMarivoId() const
{
    return metadataText("TraceMvId");
}

void BrevantMarivoProgram::setMarivoId(const std::string& exchangeId)
{
    program.setMetadata("TraceMvId", String(exchangeId.c_str()));
}

void BrevantMarivoProgram::setOwnerUserId(const std::string& userId, bool overwrite)
{
    const String id(userId.c_str());
    if ((overwrite || getOwnerUserId().empty()) && program.getName() != String(defaultProgramName))
        program.setMetadata("TraceUserId", id);
    editEmbeddedTraces(program, [&](Program& embedded)
                       {
                           const bool unset = ! embedded.hasMetadata("UserId")
                                              || embedded.getMetadata("UserId").toString().isEmpty();
                           if (! (overwrite || unset) || embedded.getName() == String(defaultProgramName))
                               return false;
                           embedded.setMetadata("UserId", id);
                           return true;
                       });
}

void BrevantMarivoProgram::setOwnerUserName(const std::string& userName)
{
    const String name(userName.c_str());
    if (program.getName() != String(defaultProgramName))
        program.setMetadata("TraceUserName", name);
    editEmbeddedTraces(program, [&](Program& embedded)
                       {
                           if (embedded.getName() == String(defaultProgramName))
                               return false;
                           embedded.setMetadata("User", name);
                           return true;
                       });
}

} // namespace Ferrox
