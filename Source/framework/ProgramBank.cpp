#include "framework/ProgramBank.h"

#include "framework/ApplicationDescriptor.h"

namespace Ferrox
{

const ProgramBank::ProgramComparator& ProgramBank::ProgramComparator::getInstance()
{
    static const ProgramComparator instance;
    return instance;
}

int ProgramBank::ProgramComparator::compare(Program* const& a, Program* const& b) const
{
    return a->getName().compareIgnoreCase(b->getName());
}

bool ProgramBank::ProgramComparator::equals(Program* const& a, Program* const& b) const
{
    return a->getName().equalsIgnoreCase(b->getName());
}

//==============================================================================
ProgramBank::ProgramBank()
    : name(String::empty)
    , programs(16)
    , defaultProgram("Default", 0, String())
    , metadata(16, 0.75f)
{
}

ProgramBank::ProgramBank(const String& bankName, const Program& program, const ApplicationDescriptor& d)
    : name(bankName)
    , version(d.getVersionNumber())
    , programs(16)
    , defaultProgram(program)
    , currentProgramIndex(0)
    , metadata(16, 0.75f)
    , descriptor(&d)
{
    programs.add(makeMember(program));
}

ProgramBank::ProgramBank(const String& bankName, const ApplicationDescriptor& d)
    : ProgramBank(bankName, Program("Default", d.getNumber3(), d.getDisplayName()), d)
{
}

ProgramBank::ProgramBank(const ProgramBank& other)
    : name(other.name)
    , version(other.version)
    , programs(16)
    , defaultProgram(other.defaultProgram)
    , currentProgramIndex(other.currentProgramIndex)
    , metadata(other.metadata)
    , descriptor(other.descriptor)
    , readOnly(other.readOnly)
{
    copyProgramsFrom(other);
}

ProgramBank& ProgramBank::operator=(const ProgramBank& other)
{
    if (this == &other)
        return *this;
    name = other.name;
    version = other.version;
    defaultProgram = other.defaultProgram;
    currentProgramIndex = other.currentProgramIndex;
    metadata = other.metadata;
    descriptor = other.descriptor;
    readOnly = other.readOnly;
    copyProgramsFrom(other);
    return *this;
}

ProgramBank::~ProgramBank() = default;

bool ProgramBank::operator==(const ProgramBank& other) const
{
    return name.equalsIgnoreCase(other.name);
}

Program* ProgramBank::makeMember(const Program& p) const
{
    auto* member = new Program(p);
    member->setBank(name, version);
    return member;
}

void ProgramBank::copyProgramsFrom(const ProgramBank& other)
{
    programs.clear();
    Array<Program*> copies;
    copies.ensureStorageAllocated(other.programs.size());
    for (const auto* program : other.programs)
        copies.add(makeMember(*program));
    addMembers(copies);
}

void ProgramBank::addMembers(const Array<Program*>& members)
{
    const bool allAdded = programs.addArray(members);
    jassert(allAdded);
    (void)allAdded;
}

//==============================================================================
Program* ProgramBank::getProgram(int index) noexcept
{
    return index >= 0 && index < programs.size() ? programs.getReference(index) : nullptr;
}

const Program* ProgramBank::getProgram(int index) const noexcept
{
    return index >= 0 && index < programs.size() ? programs.getReference(index) : nullptr;
}

Program* ProgramBank::getCurrentProgram() noexcept
{
    return getProgram(currentProgramIndex);
}

const Program* ProgramBank::getCurrentProgram() const noexcept
{
    return getProgram(currentProgramIndex);
}

bool ProgramBank::setCurrentProgramIndex(int index) noexcept
{
    if (index != -1 && getProgram(index) == nullptr)
        return false;
    currentProgramIndex = index;
    return true;
}

int ProgramBank::indexOfProgram(const String& programName) const
{
    if (programName.isNull())
        return -1;
    for (int i = 0; i < programs.size(); ++i)
        if (programs.getReference(i)->getName().equalsIgnoreCase(programName))
            return i;
    return -1;
}

bool ProgramBank::containsProgram(const String& programName) const
{
    return indexOfProgram(programName) >= 0;
}

int ProgramBank::addOrReplaceProgram(const Program& p, bool makeCurrent)
{
    int index = indexOfProgram(p.getName());
    auto* member = makeMember(p);
    if (index >= 0)
        programs.set(index, member);
    else
    {
        programs.add(member);
        index = programs.size() - 1;
    }
    if (makeCurrent)
        currentProgramIndex = index;
    return index;
}

void ProgramBank::removeProgram(int index)
{
    if (getProgram(index) == nullptr)
        return;
    (void)programs.removeAndReturn(index);
    if (index < currentProgramIndex || (index == currentProgramIndex && currentProgramIndex > 0))
        --currentProgramIndex;
    if (programs.isEmpty())
        currentProgramIndex = -1;
}

void ProgramBank::removeCurrentProgram()
{
    removeProgram(currentProgramIndex);
}

void ProgramBank::rename(const String& newName)
{
    if (readOnly)
        return;
    name = newName;
    for (auto* program : programs)
        program->setBank(name, version);
}

void ProgramBank::sortPrograms()
{
    Program* current = getCurrentProgram();
    if (programs.size() > 1)
        programs.quickSort(ProgramComparator::getInstance(), 0, programs.size() - 1, true);
    currentProgramIndex = current != nullptr ? programs.indexOf(current) : -1;
}

void ProgramBank::setMetadata(const String& key, const Variant& value)
{
    if (!key.isNull())
        metadata.put(key, value);
}

//==============================================================================
Result ProgramBank::readFromJSON(const Variant& root, UnknownMetadataHandler* handler)
{
    if (!root.isObject())
        return Result::failure("JSON root is not an Object.");
    const auto& members = root.getObjectReference();

    const auto& nameValue = members.getValue("Name");
    if (!nameValue.isString())
        return Result::failure("Program Bank Name not valid.");

    const auto& application = members.getValue("Application");
    if (!application.isObject())
        return Result::failure("Application object not present.");
    const auto& applicationName = application.getObjectReference().getValue("Name");
    if (!applicationName.isString())
        return Result::failure("Application name not valid.");
    if (descriptor == nullptr || !(applicationName.getStringReference() == descriptor->getDisplayName()))
        return Result::failure("Application name doesn't match.");

    int readVersion = 0;
    if (const auto& attributes = members.getValue("Attributes"); attributes.isObject())
    {
        const auto& readOnlyValue = attributes.getObjectReference().getValue("Read Only");
        if (readOnlyValue.isBool())
            readOnly = readOnlyValue.getBool();
        const auto& versionValue = attributes.getObjectReference().getValue("Version");
        readVersion = versionValue.isInt() ? versionValue.getInt() : 0;
    }

    if (const auto& metadataValue = members.getValue("Metadata"); !metadataValue.isNull())
    {
        if (!metadataValue.isObject())
            return Result::failure("Metadata object not valid.");
        for (const auto& member : metadataValue.getObjectReference())
            setMetadata(member.name, member.getValue());
    }

    const auto& programsValue = members.getValue("Programs");
    if (!programsValue.isNull() && !programsValue.isArray())
        return Result::failure("Error parsing programs array.");

    name = nameValue.getStringReference();
    version = readVersion;
    programs.clear();
    currentProgramIndex = -1;
    if (!programsValue.isArray())
        return Result::success();

    Array<Program*> read;
    for (const auto& element : programsValue.getArrayReference())
    {
        if (!element.isObject() || !element.getObjectReference().contains("Name"))
            continue;
        Program program(defaultProgram);
        if (program.readFromJSON(element, handler).ok)
            read.add(makeMember(program));
    }
    addMembers(read);

    if (!programs.isEmpty())
    {
        // An index the list does not have would select nothing; the first program is the bank's default.
        const auto& index = members.getValue("Default Program");
        const bool usable = index.isInt() && getProgram(index.getInt()) != nullptr;
        currentProgramIndex = usable ? index.getInt() : 0;
    }
    return Result::success();
}

void ProgramBank::writeToJSON(Variant& object) const
{
    if (!object.isObject())
        object = Variant(Variant::Type::object);
    auto& members = object.getObjectReference();

    members.setValue("Name", Variant(name));

    Variant application(Variant::Type::object);
    auto& applicationMembers = application.getObjectReference();
    applicationMembers.setValue("Name", descriptor != nullptr ? Variant(descriptor->getDisplayName()) : Variant());
    applicationMembers.setValue("Vendor", descriptor != nullptr ? Variant(descriptor->getCompany()) : Variant());
    applicationMembers.setValue("Version",
                                descriptor != nullptr ? Variant(descriptor->getVersionText(false)) : Variant());
    members.setValue("Application", application);

    Variant attributes(Variant::Type::object);
    attributes.getObjectReference().setValue("Read Only", Variant(readOnly));
    attributes.getObjectReference().setValue("Version", Variant(version));
    members.setValue("Attributes", attributes);

    if (metadata.size() > 0)
    {
        Variant metadataObject(Variant::Type::object);
        metadata.forEachEntry([&metadataObject](const MetadataMap::Entry& entry)
                              { metadataObject.getObjectReference().addNewValue(entry.key, entry.value); });
        members.setValue("Metadata", metadataObject);
    }

    Variant programsArray(Variant::Type::array);
    for (const auto* program : programs)
    {
        Variant programObject(Variant::Type::object);
        program->writeToJSON(programObject);
        programsArray.getArrayReference().add(programObject);
    }
    members.setValue("Programs", programsArray);
    members.setValue("Default Program", Variant(currentProgramIndex));
}

} // namespace Ferrox
