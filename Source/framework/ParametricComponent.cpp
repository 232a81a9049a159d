/*
 * Keeps an ordered list of parameters, whose values are stored normalised, beside a map of
 * metadata records, and answers look-ups by index, name or key. The mutators and getters find
 * their target through findParameter() or findMetadata(), which return null for an unknown one, so
 * callers test the pointer and otherwise do nothing or return a neutral value. Copies of a
 * parameter share one description object until editDescription() gives the changed one its own.
 * The setters that take units convert first and then go through the virtual setValue(), so an
 * override of it sees those changes too. Nothing here locks.
 */
#include "framework/ParametricComponent.h"

#include <cmath>

namespace Ferrox
{
namespace
{
// Built on the first call and kept until the program ends, so getParameterDescription() can return
// a reference to it for an index that does not exist. It is shared by the callers, hence const.
const ParametricComponent::ParameterDescription& defaultDescription()
{
    static const ParametricComponent::ParameterDescription description;
    return description;
}

const ParameterRange& defaultRange()
{
    static const ParameterRange range;
    return range;
}

// Lets the constructors below fill the range in their initialiser lists; the fields not set here
// keep the defaults of ParameterRange.
ParameterRange rangeOf(float start, float end, int kind)
{
    ParameterRange range;
    range.start = start;
    range.end = end;
    range.kind = kind;
    return range;
}
} // namespace

//==============================================================================
ParametricComponent::ParameterDescription::ParameterDescription()
    : unit(String::empty)
{
}

ParametricComponent::ParameterDescription::ParameterDescription(float start, float end, int rangeKind,
                                                                ValueToText function)
    : range(rangeOf(start, end, rangeKind))
    , unit(String::empty)
    , valueToText(std::move(function))
{
}

// valueToText stays empty here, so code that calls it must test it first.
ParametricComponent::ParameterDescription::ParameterDescription(float start, float end, int rangeKind,
                                                                const String& unitText, int numDecimals)
    : range(rangeOf(start, end, rangeKind))
    , decimals(numDecimals)
    , unit(unitText)
{
}

// Formats with `decimals` and `unit` alone; valueToText is not consulted. With 2 decimals and the
// unit "dB", 12.5 gives "12.50 dB", 8 characters. With 0 decimals it gives "12.5 dB", because "%g"
// drops trailing zeros.
String ParametricComponent::ParameterDescription::getValueText(float valueInUnits, int maximumLength) const
{
    const String number = decimals < 1 ? String(double(valueInUnits), "%g")
                                       : String(double(valueInUnits),
                                                String("%.").concatenate(String(decimals)).concatenate("f").toUTF8());
    // No trailing space when there is no unit to show.
    const String text = unit.isNullOrEmpty() ? number : number.concatenate(" ").concatenate(unit);
    // Zero or a negative maximum means no limit.
    if (maximumLength <= 0 || maximumLength >= text.length())
        return text;

    const auto unitLength = unit.length();
    // One character is set aside besides the unit. For "12.50 dB" and a maximum of 7 the room is 7
    // - 2 - 1 = 4, which gives "12.5dB". The number is cut, not rounded.
    const auto room = unitLength > 0 ? maximumLength - unitLength - 1 : std::int64_t(maximumLength);
    // When the unit alone fills the maximum, room is zero or negative and only the unit is
    // returned, uncut.
    return number.substring(0, room > 0 ? room : 0).concatenate(unit);
}

//==============================================================================
ParametricComponent::Parameter::Shared::Shared(const String& parameterName,
                                              const ParameterDescription& parameterDescription)
    : name(parameterName)
    , description(parameterDescription)
{
    // The description passed in may carry the nameRef of the object it was copied from, so it is
    // pointed at the name stored beside it. Both live in one shared heap object, so the pointer
    // holds however the Parameter itself is copied.
    description.nameRef = &name;
}

// Delegates rather than copying member by member, so that nameRef is set again. A plain copy would
// point at the other object's name and dangle once that object is gone.
ParametricComponent::Parameter::Shared::Shared(const Shared& other)
    : Shared(other.name, other.description)
{
}

ParametricComponent::Parameter::Parameter(const String& parameterName, float initialValue, float initialDefault,
                                          const ParameterDescription& parameterDescription)
    : name(parameterName)
    , value(initialValue)
    , defaultValue(initialDefault)
    , shared(std::make_shared<Shared>(parameterName, parameterDescription))
{
}

// Copy on write: the setters for ranges and flags go through here, so that a change to one
// parameter does not show in the copies that share its description. A reference taken earlier from
// getDescription() still refers to the former shared object after a copy is made.
ParametricComponent::ParameterDescription& ParametricComponent::Parameter::editDescription()
{
    // The owner serialises access to this parameter, so no copy of it appears while the count is read; a count
    // that another owner is lowering at the same moment only costs a needless copy.
    if (shared.use_count() > 1)
        shared = std::make_shared<Shared>(*shared);
    return shared->description;
}

//==============================================================================
ParametricComponent::ParametricComponent(int count, float defaultValue)
    : parameters(16)
    , metadata(16, 0.75f)
{
    // A count of zero or less leaves the set empty, and the first addParameter() then appends
    // whatever its index.
    for (int i = 0; i < count; ++i)
    {
        ParameterDescription description;
        const String name = String("Parameter ").concatenate(String(i, "%d"));
        description.displayName = name;
        parameters.add(new Parameter(name, defaultValue, defaultValue, description));
    }
}

ParametricComponent::ParametricComponent(const ParametricComponent& other)
    : parameters(16)
    , metadata(other.metadata)
{
    // New Parameter objects are needed because each set holds its own, but the copies share their
    // descriptions: a copied component duplicates names and values, not ranges and texts.
    for (const auto* parameter : other.parameters)
        parameters.add(new Parameter(*parameter));
}

ParametricComponent& ParametricComponent::operator=(const ParametricComponent& other)
{
    // copyContentsFrom() clears this set before it reads the other, so assigning an object to
    // itself would lose its parameters.
    if (this != &other)
        copyContentsFrom(other);
    return *this;
}

// Must not be given *this. Parameter pointers obtained before the call are no longer valid after
// it.
void ParametricComponent::copyContentsFrom(const ParametricComponent& other)
{
    parameters.clear();
    for (const auto* parameter : other.parameters)
        parameters.add(new Parameter(*parameter));
    metadata = other.metadata;
}

ParametricComponent::~ParametricComponent() = default;

//==============================================================================
bool ParametricComponent::isValidParameterIndex(int index) const noexcept
{
    return index >= 0 && index < parameters.size();
}

ParametricComponent::Parameter* ParametricComponent::findParameter(int index) const noexcept
{
    return isValidParameterIndex(index) ? parameters.getReference(index) : nullptr;
}

// A linear scan that returns the first match, so a later parameter with a duplicate name can be
// reached by index only.
ParametricComponent::Parameter* ParametricComponent::findParameter(const String& name) const noexcept
{
    for (auto* parameter : parameters)
        if (parameter->name == name)
            return parameter;
    return nullptr;
}

ParametricComponent::Metadata* ParametricComponent::findMetadata(const String& key) const noexcept
{
    // addMetadata() refuses null keys as well, so there is never an entry to find for one.
    if (key.isNull())
        return nullptr;
    auto* entry = metadata.findEntry(key);
    return entry != nullptr ? &entry->value : nullptr;
}

//==============================================================================
// Values must be numbers: a NaN or an infinity stored here would reach the DSP through every later read.
void ParametricComponent::setValue(const String& name, float v)
{
    if (auto* parameter = findParameter(name); parameter != nullptr && std::isfinite(v))
        parameter->value = v;
}

void ParametricComponent::setValue(int index, float v)
{
    // Only NaN and infinities are refused: a finite value outside 0 to 1, such as 1.5, is stored
    // as given. Callers that need clamping use setValueInUnits() or clamp first.
    if (auto* parameter = findParameter(index); parameter != nullptr && std::isfinite(v))
        parameter->value = v;
}

void ParametricComponent::setDefaultValue(const String& name, float v)
{
    if (auto* parameter = findParameter(name); parameter != nullptr && std::isfinite(v))
        parameter->defaultValue = v;
}

void ParametricComponent::setDefaultValue(int index, float v)
{
    if (auto* parameter = findParameter(index); parameter != nullptr && std::isfinite(v))
        parameter->defaultValue = v;
}

void ParametricComponent::setRange(const String& name, const ParameterRange& range)
{
    if (auto* parameter = findParameter(name))
        parameter->editDescription().range = range;
}

void ParametricComponent::setRange(int index, const ParameterRange& range)
{
    // The stored value and default stay as they are in normalised form, so their meaning in units
    // moves with the range: with a linear range, 0.5 reads as 50 in 0 to 100 and as 100 in 0 to
    // 200.
    if (auto* parameter = findParameter(index))
        parameter->editDescription().range = range;
}

void ParametricComponent::setValueInUnits(const String& name, float v)
{
    if (auto* parameter = findParameter(name))
        setValue(name, parameter->getDescription().range.toNormalised(v, true));
}

void ParametricComponent::setValueInUnits(int index, float v)
{
    // The range is needed before the conversion, so the parameter is looked up here and again in
    // setValue().
    if (auto* parameter = findParameter(index))
        setValue(index, parameter->getDescription().range.toNormalised(v, true));
}

void ParametricComponent::addFlags(const String& name, std::uint64_t flags)
{
    if (auto* parameter = findParameter(name))
        parameter->editDescription().flags |= flags;
}

void ParametricComponent::addFlags(int index, std::uint64_t flags)
{
    // Bits are only added: flags 2 with 4 added become 6. The description is made this parameter's
    // own even if the bits were already set.
    if (auto* parameter = findParameter(index))
        parameter->editDescription().flags |= flags;
}

void ParametricComponent::setMetadata(const String& key, const Variant& v)
{
    // Changes existing entries only; addMetadata() is what creates one. The default and the flags
    // are left alone.
    if (auto* entry = findMetadata(key))
        entry->value = v;
}

void ParametricComponent::setMetadataDefault(const String& key, const Variant& v)
{
    if (auto* entry = findMetadata(key))
        entry->defaultValue = v;
}

void ParametricComponent::addMetadataFlags(const String& key, std::uint64_t flags)
{
    if (auto* entry = findMetadata(key))
        entry->flags |= flags;
}

void ParametricComponent::resetToDefaults(bool reapply)
{
    // Values are written directly first, without the virtual setters. When the second pass calls
    // an override, it therefore finds the other parameters and the metadata at their defaults
    // already, not a mixture of old and new.
    for (auto* parameter : parameters)
        parameter->value = parameter->defaultValue;
    metadata.forEachEntry(
        [](const MetadataMap::Entry& entry)
        {
            // The map hands out const entries, but the map itself is not const in this method.
            // Only the record is changed, never the key, so the entry stays in its right bucket.
            auto& record = const_cast<Metadata&>(entry.value);
            record.value = record.defaultValue;
        });

    if (!reapply)
        return;
    // Sets each value to what it already is, for the sake of what an override of setValue() does
    // besides storing.
    for (int i = 0; i < parameters.size(); ++i)
        setValue(i, parameters.getReference(i)->value);
    for (int b = 0; b < metadata.getNumBuckets(); ++b)
        for (auto* entry = metadata.getBucketHead(b); entry != nullptr; entry = entry->next)
        {
            // A copy, because setMetadata() takes a reference and writes to this same entry:
            // without it the argument would alias the value being changed. The walk goes on from
            // `entry`, so an override must not remove it.
            const Variant value = entry->value.value;
            setMetadata(entry->key, value);
        }
}

void ParametricComponent::storeDefaults()
{
    // The reverse of resetToDefaults(). It writes directly, so overrides of setDefaultValue() and
    // setMetadataDefault() are not called.
    for (auto* parameter : parameters)
        parameter->defaultValue = parameter->value;
    metadata.forEachEntry(
        [](const MetadataMap::Entry& entry)
        {
            auto& record = const_cast<Metadata&>(entry.value);
            record.defaultValue = record.value;
        });
}

//==============================================================================
void ParametricComponent::addParameter(int index, const String& name, float defaultValue, const ParameterRange& range,
                                       const String& displayName, bool meta, int versionHint)
{
    // The rest of the description keeps its defaults: continuous, two decimals, no unit.
    ParameterDescription description;
    description.range = range;
    addParameter(index, name, defaultValue, description, displayName, meta, versionHint);
}

void ParametricComponent::addParameter(int index, const String& name, float defaultValue,
                                       const ParameterDescription& description, const String& displayName, bool meta,
                                       int versionHint)
{
    // Into an empty set any index is accepted, even -1 or 7, and the parameter lands at index 0.
    // Otherwise the index must name an existing parameter, which is replaced, so the set does not
    // grow past one this way.
    const bool intoEmptySet = parameters.isEmpty();
    if (!intoEmptySet && !isValidParameterIndex(index))
        return;

    ParameterDescription described(description);
    // The arguments win over the same fields of the description passed in: one with meta set to
    // true still ends up false unless the argument says true as well.
    described.displayName = displayName.isNullOrEmpty() ? name : displayName;
    described.meta = meta;
    described.versionHint = versionHint;
    auto* parameter = new Parameter(name, defaultValue, defaultValue, described);

    if (intoEmptySet)
        parameters.add(parameter);
    else
        parameters.set(index, parameter);
}

void ParametricComponent::addMetadata(const String& key, const Variant& v)
{
    if (key.isNull())
        return;
    // For a key that exists this replaces the whole record, so its former default and flags are
    // lost; setMetadata() changes the value alone.
    metadata.put(key, Metadata { key, v, v, 0 });
}

//==============================================================================
const String& ParametricComponent::getParameterName(int index) const noexcept
{
    const auto* parameter = findParameter(index);
    return parameter != nullptr ? parameter->name : String::empty;
}

const String& ParametricComponent::getParameterDisplayName(int index) const noexcept
{
    const auto* parameter = findParameter(index);
    return parameter != nullptr ? parameter->getDescription().displayName : String::empty;
}

float ParametricComponent::getParameterValue(int index) const noexcept
{
    const auto* parameter = findParameter(index);
    return parameter != nullptr ? parameter->value : 0.0f;
}

float ParametricComponent::getParameterDefaultValue(int index) const noexcept
{
    const auto* parameter = findParameter(index);
    return parameter != nullptr ? parameter->defaultValue : 0.0f;
}

const ParametricComponent::ParameterDescription& ParametricComponent::getParameterDescription(int index) const noexcept
{
    const auto* parameter = findParameter(index);
    return parameter != nullptr ? parameter->getDescription() : defaultDescription();
}

const ParameterRange& ParametricComponent::getParameterRange(int index) const noexcept
{
    const auto* parameter = findParameter(index);
    return parameter != nullptr ? parameter->getDescription().range : defaultRange();
}

std::uint64_t ParametricComponent::getParameterFlags(int index) const noexcept
{
    const auto* parameter = findParameter(index);
    return parameter != nullptr ? parameter->getDescription().flags : 0;
}

int ParametricComponent::indexOfParameter(const String& name) const noexcept
{
    // Returns the lowest index among duplicates, the same parameter that the setters by name
    // change.
    for (int i = 0; i < parameters.size(); ++i)
        if (parameters.getReference(i)->name == name)
            return i;
    return -1;
}

float ParametricComponent::getParameterDefaultValueInUnits(int index) const noexcept
{
    const auto* parameter = findParameter(index);
    // Converted at each call, so the result follows a later setRange(). The 0 for an unknown index
    // is not tied to any range.
    return parameter != nullptr ? parameter->getDescription().range.fromNormalised(parameter->defaultValue) : 0.0f;
}

const ParametricComponent::Parameter* ParametricComponent::getParameter(int index) const noexcept
{
    // The pointer is good only until that parameter is replaced or the component is assigned to or
    // destroyed.
    return findParameter(index);
}

bool ParametricComponent::hasMetadata(const String& key) const noexcept
{
    return findMetadata(key) != nullptr;
}

const Variant& ParametricComponent::getMetadata(const String& key) const noexcept
{
    const auto* entry = findMetadata(key);
    return entry != nullptr ? entry->value : Variant::null;
}

const ParametricComponent::Metadata* ParametricComponent::getMetadataEntry(const String& key) const noexcept
{
    return findMetadata(key);
}

} // namespace Ferrox
