/*
 * Stamps and reads creator and exchange id metadata on the held copy of a program. The getters
 * share one lookup that turns a missing key into empty text, and the setters share one
 * add-or-update helper. The owner setters work on two levels: first the program itself, then each
 * embedded trace stored as JSON in its metadata, which is unpacked, edited and written back. A
 * program named "Default" keeps its own owner data, but its embedded traces are still visited.
 */
#include "online/BrevantMarivoProgram.h"

#include "framework/MetadataKeys.h"

namespace Ferrox
{
namespace
{
constexpr const char* defaultProgramName = "Default";

/** Sets a metadata value, creating the entry when the program has none of that key. */
void putMetadata(Program& program, const char* key, const Variant& value)
{
    if (program.hasMetadata(key))
        program.setMetadata(key, value);
    else
        program.addMetadata(key, value);
}

/** Rewrites each embedded trace that is a JSON object through the edit (which sees the trace as a program). */
template <typename Edit>
void editEmbeddedTraces(Program& program, Edit&& edit)
{
    for (const char* key : BrevantMarivoProgram::embeddedTraceKeys)
    {
        const Variant& value = program.getMetadata(key);
        if (!value.isObject())
            continue;
        Program embedded(value);
        // An edit that returns false leaves the stored JSON as it was, so only accepted edits
        // cause a rewrite.
        if (!edit(embedded))
            continue;
        // The embedded program is a separate object built from the value, so its changes reach the
        // outer program only through this write back.
        Variant json;
        embedded.writeToJSON(json);
        putMetadata(program, key, json);
    }
}
} // namespace

BrevantMarivoProgram::BrevantMarivoProgram(const Program& programToCopy)
    : program(programToCopy)
{
}

std::string BrevantMarivoProgram::metadataText(const char* key) const
{
    if (!program.hasMetadata(key))
        return {};
    return program.getMetadata(key).toString().toStdString();
}

std::string BrevantMarivoProgram::getOwnerUserId() const
{
    return metadataText(Ferrox::MetadataKeys::traceUserId);
}

std::string BrevantMarivoProgram::getOwnerUserName() const
{
    return metadataText(Ferrox::MetadataKeys::traceUserName);
}

std::string BrevantMarivoProgram::getMarivoId() const
{
    return metadataText(Ferrox::MetadataKeys::traceMvId);
}

void BrevantMarivoProgram::setMarivoId(const std::string& exchangeId)
{
    putMetadata(program, Ferrox::MetadataKeys::traceMvId, String(exchangeId.c_str()));
}

void BrevantMarivoProgram::setOwnerUserId(const std::string& userId, bool overwrite)
{
    const String id(userId.c_str());
    // With owner A stored and overwrite false, a call with B changes nothing here, yet the
    // embedded traces below are still checked on their own.
    if ((overwrite || getOwnerUserId().empty()) && program.getName() != String(defaultProgramName))
        putMetadata(program, Ferrox::MetadataKeys::traceUserId, id);
    editEmbeddedTraces(program,
                       [&](Program& embedded)
                       {
                           // An entry that is present but empty counts as unset, as it does for
                           // the program itself.
                           const bool unset =
                               !embedded.hasMetadata("UserId") || embedded.getMetadata("UserId").toString().isEmpty();
                           if (!(overwrite || unset) || embedded.getName() == String(defaultProgramName))
                               return false;
                           putMetadata(embedded, "UserId", id);
                           return true;
                       });
}

void BrevantMarivoProgram::setOwnerUserName(const std::string& userName)
{
    const String name(userName.c_str());
    if (program.getName() != String(defaultProgramName))
        putMetadata(program, Ferrox::MetadataKeys::traceUserName, name);
    editEmbeddedTraces(program,
                       [&](Program& embedded)
                       {
                           if (embedded.getName() == String(defaultProgramName))
                               return false;
                           putMetadata(embedded, "User", name);
                           return true;
                       });
}

} // namespace Ferrox
