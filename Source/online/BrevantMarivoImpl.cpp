#include "online/BrevantMarivoImpl.h"

#include "core/JSON.h"
#include "core/OutsideText.h"
#include "framework/MetadataKeys.h"
#include "framework/ProgramFiles.h"
#include "online/AccountSection.h"
#include "online/BrevantClientConfig.h"
#include "online/BrevantMarivoProgram.h"

#include <juce_events/juce_events.h>

namespace Ferrox
{
namespace
{
constexpr int traceChangeKind = 3;

struct EntityTypeRow
{
    const char* id;
    const char* displayName;
    const char* traceType; // nullptr: no program kind
};

constexpr EntityTypeRow entityTypeTable[] = {
    { "entity_type_0", "Amp", "Amp" },
    { "entity_type_1", "Amp + Cab", "Amp + Cab" },
    { "entity_type_2", "Stomp", "Stomp" },
    { "entity_type_3", "Stomp + Amp", "Stomp + Amp" },
    { "entity_type_4", "Rig", "Stomp + Amp + Cab" },
    { "entity_type_5", "Merged Amp", "Merged Amp" },
    { "entity_type_6", "Merged Amp + Cab", "Merged Amp + Cab" },
    { "entity_type_7", "Merged Stomp + Amp", "Merged Stomp + Amp" },
    { "entity_type_8", "Merged Rig", "Merged Stomp + Amp + Cab" },
    { "folder_type", "Trace Pack", nullptr },
};

/** Menu order of the entity types (indices into the table). */
constexpr int menuOrder[] = { 1, 4, 0, 3, 2, 6, 8, 5, 7, 9 };

struct MetadataRow
{
    const char* exchangeName;
    const char* programKey;
};

constexpr MetadataRow exchangeMetadata[] = {
    { "TraceType", Ferrox::MetadataKeys::traceType },
    { "InstrumentType", Ferrox::MetadataKeys::traceInstrumentType },
    { "GainType", Ferrox::MetadataKeys::traceGainType },
    { "Amplifier", Ferrox::MetadataKeys::traceAmplifier },
    { "Cabinet", Ferrox::MetadataKeys::traceCabinet },
    { "Microphone", Ferrox::MetadataKeys::traceMicrophone },
    { "Stomp", Ferrox::MetadataKeys::traceStomp },
    { "Notes", Ferrox::MetadataKeys::traceNotes },
};

const Program& programOf(const MarivoPluginInterface::ProgramInterface& program)
{
    // The product's only implementation of the program seam.
    return static_cast<const BrevantMarivoProgram&>(program).getProgram();
}

juce::String toJuce(const String& text)
{
    return static_cast<juce::String>(text);
}
} // namespace

BrevantMarivoImpl::BrevantMarivoImpl(MarivoProcessorHost* processorToUse, MarivoTraceLibrary* traceLibrary)
    : processor(processorToUse)
    , traces(traceLibrary)
{
}

BrevantMarivoImpl::~BrevantMarivoImpl()
{
    alive->store(false);
}

MarivoClientConfig BrevantMarivoImpl::getClientConfig()
{
    return getBrevantClientConfig();
}

AccountSection* BrevantMarivoImpl::getAccount()
{
    static UnavailableAccountSection account;
    return &account;
}

bool BrevantMarivoImpl::isValidEntityType(const std::string& entityType)
{
    for (const auto& row : entityTypeTable)
        if (entityType == row.id)
            return true;
    return false;
}

String BrevantMarivoImpl::makeSafeName(const std::string& name)
{
    return ProgramFiles::makeLegalName(String(name.c_str()), String("Untitled"));
}

std::string BrevantMarivoImpl::getEntityType(const ProgramInterface& program)
{
    const auto& trace = programOf(program);
    if (!trace.hasMetadata(Ferrox::MetadataKeys::traceType))
        return {};
    const auto traceType = trace.getMetadata(Ferrox::MetadataKeys::traceType).toString().toStdString();
    for (const auto& row : entityTypeTable)
        if (row.traceType != nullptr && traceType == row.traceType)
            return row.id;
    return {};
}

std::string BrevantMarivoImpl::getProgramName(const ProgramInterface& program)
{
    return programOf(program).getName().toStdString();
}

juce::DynamicObject* BrevantMarivoImpl::getProgramMetadata(const ProgramInterface& program)
{
    const auto& trace = programOf(program);
    auto* object = new juce::DynamicObject();
    for (const auto& row : exchangeMetadata)
        if (trace.hasMetadata(row.programKey))
            object->setProperty(row.exchangeName, toJuce(trace.getMetadata(row.programKey).toString()));
    return object;
}

std::optional<juce::MemoryBlock> BrevantMarivoImpl::serializeProgram(const ProgramInterface& program)
{
    Variant json;
    programOf(program).writeToJSON(json);
    const auto text = JSON::toString(json);
    if (text.isNull())
        return std::nullopt;
    const auto bytes = text.toStdString();
    return juce::MemoryBlock(bytes.data(), bytes.size());
}

juce::Result BrevantMarivoImpl::checkUploadEligibility(const ProgramInterface& program, const std::string& userId)
{
    const auto result = traces->checkTraceUploadable(programOf(program), userId);
    return result.ok ? juce::Result::ok() : juce::Result::fail(toJuce(result.message));
}

std::shared_ptr<MarivoPluginInterface::ProgramInterface>
BrevantMarivoImpl::createProgramFromDownload(const juce::MemoryBlock& data, std::string entityType)
{
    if (!isValidEntityType(entityType) || data.getSize() == 0 || static_cast<const char*>(data.getData())[0] != '{')
        return nullptr;
    const std::string text(static_cast<const char*>(data.getData()), data.getSize());
    Variant parsed;
    if (!JSON::parse(String(text.c_str()), parsed).ok)
        return nullptr;
    dropControlCharacters(parsed);
    const auto json = traces->normaliseDownloadedProgram(parsed);
    Program program(traces->getTemplateTraceProgram());
    if (!program.readFromJSON(json, nullptr).ok)
        return nullptr;
    return std::make_shared<BrevantMarivoProgram>(program);
}

juce::Result BrevantMarivoImpl::saveEntityToFolder(ProgramInterface& program, std::string folder, std::string name,
                                                   std::string entityType, bool selectAfterSave)
{
    if (!isValidEntityType(entityType))
        return juce::Result::fail("Invalid entity type");
    const auto folderName = makeSafeName(folder);
    const auto programName = makeSafeName(name);
    if (!traces->getTraceFolders().containsProgramBank(folderName) &&
        !traces->createFolder(folderName, traceChangeKind).ok)
        return juce::Result::fail("Cannot create folder. Please try a different folder.");

    const Program copy(programOf(program));
    const int folderIndex = traces->getTraceFolders().indexOfProgramBank(folderName);
    const auto saved = traces->saveProgram(copy, programName, folderIndex, false, traceChangeKind);
    if (!saved.ok)
        return juce::Result::fail(toJuce(saved.message));

    if (selectAfterSave)
    {
        juce::MessageManager::callAsync(
            [flag = alive, host = processor, library = traces, folderName, programName]
            {
                if (!flag->load() || host == nullptr || !host->hasActiveEditor())
                    return;
                const auto& folders = library->getTraceFolders();
                const int bankIndex = folders.indexOfProgramBank(folderName);
                const auto* bank = folders.getProgramBank(bankIndex);
                const int programIndex = bank != nullptr ? bank->indexOfProgram(programName) : -1;
                if (bankIndex >= 0 && programIndex >= 0)
                    host->loadTraceInEditor(bankIndex, programIndex);
            });
    }
    return juce::Result::ok();
}

juce::Result BrevantMarivoImpl::checkNameClash(std::string folder, std::string name, std::string entityType)
{
    if (!isValidEntityType(entityType))
        return juce::Result::fail("Invalid entity type");
    const auto folderName = makeSafeName(folder);
    const auto programName = makeSafeName(name);
    const auto& folders = traces->getTraceFolders();
    const auto* bank = folders.getProgramBank(folders.indexOfProgramBank(folderName));
    if (bank == nullptr || !bank->containsProgram(programName))
        return juce::Result::ok();
    return juce::Result::fail("A Trace named '" + toJuce(programName) + "' already exists in '" + toJuce(folderName) +
                              "'. Please remove it and try again or choose another name or folder.");
}

juce::StringArray BrevantMarivoImpl::getFolderNames(std::string entityType)
{
    return isValidEntityType(entityType) ? traces->getFolderNames() : juce::StringArray();
}

std::string BrevantMarivoImpl::getProgramInfoText(const juce::var& metadata, std::string entityType)
{
    if (!isJsonObject(metadata))
        return {};
    auto* object = metadata.getDynamicObject();
    auto value = [&](const char* property) { return object->getProperty(property).toString(); };
    if (entityType == "folder_type")
        return object->hasProperty("Notes") ? value("Notes").toStdString() : std::string();

    const auto type = value(Ferrox::MetadataKeys::traceType);
    const bool withCabinet = type == "Amp + Cab" || type == "Stomp + Amp + Cab";
    juce::String text;
    auto line = [&](const char* property, const char* label, bool condition, bool lineBreak = true)
    {
        if (object->hasProperty(property) && condition)
            text << label << value(property) << (lineBreak ? "\n" : "");
    };
    line(Ferrox::MetadataKeys::traceType, "Type: ", true);
    line("InstrumentType", "Instrument: ", true);
    line("GainType", "Gain Type: ", true);
    line("Amplifier", "Amplifier: ", type != "Stomp");
    line("Cabinet", "Cabinet: ", withCabinet);
    line("Microphone", "Microphone: ", withCabinet);
    line("Stomp", "Stomp: ", type != "Amp + Cab" && type != "Amp");
    line("Notes", "Notes: ", true, false);
    return text.toStdString();
}

std::vector<std::pair<std::string, std::string>> BrevantMarivoImpl::getEntityTypes()
{
    std::vector<std::pair<std::string, std::string>> types;
    for (const int index : menuOrder)
        types.emplace_back(entityTypeTable[index].id, entityTypeTable[index].displayName);
    return types;
}

bool BrevantMarivoImpl::isAuditionSupported(std::string entityType)
{
    return entityType != "entity_type_2";
}

juce::Result BrevantMarivoImpl::auditionProgram(ProgramInterface& program, PluginProcessorInterface*)
{
    const auto& trace = programOf(program);
    const auto type = trace.hasMetadata(Ferrox::MetadataKeys::traceType)
                          ? trace.getMetadata(Ferrox::MetadataKeys::traceType).toString().toStdString()
                          : std::string();
    processor->loadTraceProgram(trace, type == "Stomp" ? 1 : 4, true);
    juce::MessageManager::callAsync(
        [flag = alive, host = processor]
        {
            if (flag->load() && host != nullptr && host->hasActiveEditor())
                host->resetDisplayedProgram();
        });
    return juce::Result::ok();
}

} // namespace Ferrox
