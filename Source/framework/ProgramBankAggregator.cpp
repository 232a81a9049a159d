#include "framework/ProgramBankAggregator.h"

#include <utility>

namespace Ferrox
{
namespace
{
const char* const defaultBankName = "Default";
} // namespace

ProgramBankAggregator::ProgramBankAggregator(const ApplicationDescriptor& d)
    : banks(16)
    , descriptor(&d)
{
}

ProgramBankAggregator::ProgramBankAggregator(const ProgramBankAggregator& other)
    : JSON::Convertible()
    , banks(other.banks)
    , currentBankIndex(other.currentBankIndex)
    , descriptor(other.descriptor)
{
}

ProgramBankAggregator& ProgramBankAggregator::operator=(const ProgramBankAggregator& other)
{
    if (this != &other)
    {
        banks = other.banks;
        currentBankIndex = other.currentBankIndex;
        descriptor = other.descriptor;
    }
    return *this;
}

ProgramBankAggregator::~ProgramBankAggregator() = default;

void ProgramBankAggregator::swap(ProgramBankAggregator& other) noexcept
{
    Set<ProgramBank> held(std::move(banks));
    banks = std::move(other.banks);
    other.banks = std::move(held);
    std::swap(currentBankIndex, other.currentBankIndex);
    std::swap(descriptor, other.descriptor);
}

//==============================================================================
void ProgramBankAggregator::toJSON(Variant& object) const
{
    if (!object.isObject())
        object = Variant(Variant::Type::object);

    Variant bankArray(Variant::Type::array);
    for (const auto& bank : banks)
    {
        Variant bankObject(Variant::Type::object);
        bank.writeToJSON(bankObject);
        bankArray.getArrayReference().add(bankObject);
    }
    object.getObjectReference().setValue("Program Banks", bankArray);
    object.getObjectReference().setValue("Default Program Bank", Variant(currentBankIndex));
}

Result ProgramBankAggregator::fromJSON(const Variant& object)
{
    if (!object.isObject())
        return Result::failure("JSON root is not an Object.");
    const auto& members = object.getObjectReference();
    const auto& bankArray = members.getValue("Program Banks");
    if (!bankArray.isArray())
        return Result::failure("Program Banks not found.");

    banks.clear();
    currentBankIndex = -1;
    for (const auto& element : bankArray.getArrayReference())
    {
        if (!element.isObject() || !element.getObjectReference().contains("Name"))
            continue;
        ProgramBank bank(defaultBankName, *descriptor);
        if (bank.readFromJSON(element, nullptr).ok)
            banks.add(bank);
    }

    if (!banks.isEmpty())
    {
        // An index past the list would select nothing; the first bank stands in for it.
        const auto& index = members.getValue("Default Program Bank");
        const bool usable = index.isInt() && getProgramBank(index.getInt()) != nullptr;
        currentBankIndex = usable ? index.getInt() : 0;
    }
    return Result::success();
}

//==============================================================================
ProgramBank* ProgramBankAggregator::getProgramBank(int index) noexcept
{
    return index >= 0 && index < banks.size() ? &banks.getReference(index) : nullptr;
}

const ProgramBank* ProgramBankAggregator::getProgramBank(int index) const noexcept
{
    return index >= 0 && index < banks.size() ? &banks.getReference(index) : nullptr;
}

ProgramBank* ProgramBankAggregator::getCurrentProgramBank() noexcept
{
    return getProgramBank(currentBankIndex);
}

const ProgramBank* ProgramBankAggregator::getCurrentProgramBank() const noexcept
{
    return getProgramBank(currentBankIndex);
}

bool ProgramBankAggregator::setCurrentProgramBankIndex(int index) noexcept
{
    if (index != -1 && getProgramBank(index) == nullptr)
        return false;
    currentBankIndex = index;
    return true;
}

int ProgramBankAggregator::indexOfProgramBank(const String& name) const
{
    if (name.isNull())
        return -1;
    for (int i = 0; i < banks.size(); ++i)
        if (banks.getReference(i).getName().equalsIgnoreCase(name))
            return i;
    return -1;
}

bool ProgramBankAggregator::containsProgramBank(const String& name) const
{
    return indexOfProgramBank(name) >= 0;
}

int ProgramBankAggregator::addOrReplaceProgramBank(const ProgramBank& b, bool makeCurrent)
{
    if (const int existing = indexOfProgramBank(b.getName()); existing >= 0)
    {
        banks.getReference(existing) = b;
        if (makeCurrent)
            currentBankIndex = existing;
        return existing;
    }

    banks.add(b);
    const int index = banks.size() - 1;
    if (makeCurrent || currentBankIndex == -1)
        currentBankIndex = index;
    return index;
}

int ProgramBankAggregator::addOrReplaceProgramBank(ProgramBank&& b, bool makeCurrent)
{
    int index = indexOfProgramBank(b.getName());
    if (index < 0)
    {
        // The list takes a copy of what it is given: an empty bank is added and the new one moved into its place.
        // No bank has the new one's name, so only an existing bank of the empty one's name refuses it.
        if (!banks.add(ProgramBank()))
            return addOrReplaceProgramBank(static_cast<const ProgramBank&>(b), makeCurrent);
        index = banks.size() - 1;
        if (currentBankIndex == -1)
            currentBankIndex = index;
    }
    banks.getReference(index) = std::move(b);
    if (makeCurrent)
        currentBankIndex = index;
    return index;
}

void ProgramBankAggregator::removeProgramBank(int index)
{
    if (getProgramBank(index) == nullptr)
        return;
    banks.removeRange(index, index + 1, false);
    if (index < currentBankIndex)
        --currentBankIndex;
    if (currentBankIndex >= banks.size())
        currentBankIndex = banks.size() - 1;
}

void ProgramBankAggregator::clearProgramBanks()
{
    banks.clear();
    currentBankIndex = -1;
}

int ProgramBankAggregator::getDefaultProgramBankIndex(bool searchOthers) const
{
    const String defaultName(defaultBankName);
    if (const auto* current = getCurrentProgramBank(); current != nullptr && !(current->getName() == defaultName))
        return currentBankIndex;
    if (searchOthers)
        for (int i = 0; i < banks.size(); ++i)
            if (!(banks.getReference(i).getName() == defaultName))
                return i;
    return -1;
}

} // namespace Ferrox
