#include "framework/ProgramBank.h"

#include "framework/ApplicationDescriptor.h"

#include <algorithm>
#include <utility>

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

// A bank moves when the list of banks grows or takes one in: copying would hold every program twice meanwhile.
ProgramBank::ProgramBank(ProgramBank&& other)
    : name(other.name)
    , version(other.version)
    , programs(16)
    , defaultProgram(other.defaultProgram)
    , currentProgramIndex(other.currentProgramIndex)
    , metadata(other.metadata)
    , descriptor(other.descriptor)
    , readOnly(other.readOnly)
{
    takeProgramsFrom(other);
}

ProgramBank& ProgramBank::operator=(ProgramBank&& other)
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
    programs.clear();
    takeProgramsFrom(other);
    return *this;
}

void ProgramBank::takeProgramsFrom(ProgramBank& other)
{
    const Array<Program*> taken(other.programs);
    // truncate() releases the objects without deleting them: this bank owns them now.
    other.programs.truncate(0);
    other.currentProgramIndex = -1;
    addMembers(taken);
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

//==============================================================================
std::size_t ProgramBank::NameIndex::FoldedHash::operator()(const String& folded) const noexcept
{
    return static_cast<std::size_t>(seededHash(folded));
}

ProgramBank::NameIndex::NameIndex(const ProgramBank& bank)
{
    firstIndexOfFolded.reserve(static_cast<std::size_t>(bank.getNumPrograms()));
    for (int i = 0; i < bank.getNumPrograms(); ++i)
        add(bank.programs.getReference(i)->getName(), i);
}

int ProgramBank::NameIndex::indexOf(const String& programName) const
{
    if (programName.isNull())
        return -1;
    const auto found = firstIndexOfFolded.find(programName.toLowerCase());
    return found != firstIndexOfFolded.end() ? found->second : -1;
}

void ProgramBank::NameIndex::add(const String& programName, int index)
{
    if (!programName.isNull())
        firstIndexOfFolded.emplace(programName.toLowerCase(), index);
}

std::vector<int> ProgramBank::addOrReplacePrograms(std::vector<std::unique_ptr<Program>> newPrograms)
{
    NameIndex index(*this);
    const int held = programs.size();
    // New members wait here and join the set in one batch: Set::add() scans the set for each pointer.
    std::vector<std::unique_ptr<Program>> appended;
    std::vector<int> indices;
    indices.reserve(newPrograms.size());

    for (auto& member : newPrograms)
    {
        if (member == nullptr)
            continue;
        member->setBank(name, version);
        const String programName = member->getName();
        int at = index.indexOf(programName);
        if (at < 0)
        {
            at = held + static_cast<int>(appended.size());
            index.add(programName, at);
            appended.push_back(std::move(member));
        }
        else if (at >= held)
            appended[static_cast<std::size_t>(at - held)] = std::move(member);
        else
            programs.set(at, member.release());
        indices.push_back(at);
    }

    Array<Program*> members;
    members.ensureStorageAllocated(static_cast<int>(appended.size()));
    for (auto& member : appended)
        members.add(member.release());
    addMembers(members);
    return indices;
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
    const int count = programs.size();
    if (count < 2)
        return;

    // ProgramComparator's order with each name folded once rather than twice per comparison. Equal names keep
    // their order, and a merge sort has no input that makes it quadratic.
    struct Key
    {
        String folded;
        int index;
    };
    std::vector<Key> keys;
    keys.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        keys.push_back({ programs.getReference(i)->getName().toLowerCase(), i });
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Key& a, const Key& b) { return a.folded.compare(b.folded) < 0; });

    std::vector<Program*> sorted;
    sorted.reserve(keys.size());
    int current = -1;
    for (const auto& key : keys)
    {
        if (key.index == currentProgramIndex)
            current = static_cast<int>(sorted.size());
        sorted.push_back(programs.getReference(key.index));
    }
    // A permutation of the set's own pointers: written in place, nothing is deleted or checked again.
    std::copy(sorted.begin(), sorted.end(), programs.begin());
    currentProgramIndex = current;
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
    if (programsValue.isArray() && programsValue.getArrayReference().size() > maximumPrograms)
        return Result::failure(String(tooManyProgramsMessage) + " (" +
                               String(programsValue.getArrayReference().size()) + ", at most " +
                               String(maximumPrograms) + ").");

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
