/*
 * Keeps a named set of parameter values with metadata and converts it to and from JSON. The
 * constructor from a Variant builds its parameters out of the entries it finds, while
 * readFromJSON() fills parameters that already exist, by name, and offers unknown entries to a
 * handler; writeToJSON() produces the layout both accept. Changes of values and metadata raise the
 * modified flag, and a successful read, a copy or a reset clears it. The readOnly flag guards the
 * defaults, the name and the model, but not the current values.
 */
#include "framework/Program.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

namespace Ferrox
{
namespace
{
const char* const rootNotObject = "JSON root is not an Object.";

/** The name and number of a parameter entry: an object whose first member has a name and a finite number. The
    number is a normalised value, clamped into [0, 1] here so that the program holds what the host shows and
    the next save writes. */
bool readParameterEntry(const Variant& element, String& name, float& value)
{
    if (!element.isObject())
        return false;
    const auto& members = element.getObjectReference();
    if (members.isEmpty())
        return false;
    // Only the first member counts: { "Gain": 0.3, "Mix": 0.9 } gives Gain 0.3, and Mix is
    // ignored.
    const auto& first = members.getReference(0);
    const auto& number = first.getValue();
    if (first.name.isNull() || !number.isNumber())
        return false;
    value = number.isInt() ? float(number.getInt()) : float(number.getDouble());
    // A number beyond the float range would become an infinity.
    if (!std::isfinite(value))
        return false;
    // The finiteness test has to come first, as clamp would turn an infinity into 1 and let NaN
    // through. Here 1.7 becomes 1.0 and -0.2 becomes 0.0.
    value = std::clamp(value, 0.0f, 1.0f);
    name = first.name;
    return true;
}

// The base class needs the parameter count before the constructor's body runs. The tests match
// that constructor's validity check, so an invalid root gives 0. Malformed array elements are
// counted too, since each element owns the slot of its index.
int countParameterEntries(const Variant& root)
{
    if (!root.isObject())
        return 0;
    const auto& members = root.getObjectReference();
    if (!members.getValue("Name").isString())
        return 0;
    const auto& entries = members.getValue("Parameters");
    return entries.isArray() ? entries.getArrayReference().size() : 0;
}
} // namespace

Program::Program(const String& programName, int count, const String& modelName)
    : ParametricComponent(count, 0.5f)
    , model(modelName)
    , name(programName)
{
}

Program::Program(const String& programName, const Program& p)
    : Program(p)
{
    // This must precede storeDefaults(), which returns at once on a read-only program. Model, bank
    // and version stay those of p.
    readOnly = false;
    unsaved = false;
    copyable = true;
    favourited = false;
    name = programName;
    storeDefaults();
}

Program::Program(const String& programName, const Program& p, const String& bankName, int bankVersion)
    : Program(programName, p)
{
    bank = bankName;
    version = bankVersion;
}

Program::Program(const Variant& root)
    : ParametricComponent(countParameterEntries(root), 0.5f)
{
    const bool valid = root.isObject() && root.getObjectReference().getValue("Name").isString() &&
                       root.getObjectReference().getValue("Parameters").isArray();
    if (!valid)
    {
        // A constructor cannot return a Result, so an invalid root shows only as this name and a
        // parameter count of 0.
        name = "Error";
        return;
    }

    const auto& members = root.getObjectReference();
    name = members.getValue("Name").getStringReference();
    if (const auto& modelValue = members.getValue("Model"); modelValue.isString())
        model = modelValue.getStringReference();
    if (const auto& attributes = members.getValue("Attributes"); attributes.isObject())
        readAttributes(attributes);

    const auto& entries = members.getValue("Parameters").getArrayReference();
    for (int i = 0; i < entries.size() && i < getNumParameters(); ++i)
    {
        String parameterName;
        float value = 0.0f;
        // A malformed entry leaves its slot as the base constructor made it, and later entries
        // keep their index: with a bad second entry out of three, slots 0 and 2 are filled.
        if (!readParameterEntry(entries.getReference(i), parameterName, value))
            continue;
        ParameterDescription description;
        description.displayName = parameterName;
        // The JSON holds one number per parameter, which serves as both value and default.
        parameters.set(i, new Parameter(parameterName, value, value, description));
    }

    // Every member is added here, whereas readFromJSON() updates only keys that the program
    // already has.
    if (const auto& entriesMetadata = members.getValue("Metadata"); entriesMetadata.isObject())
        for (const auto& member : entriesMetadata.getObjectReference())
            addMetadata(member.name, member.getValue());
}

Program::Program(const Program& other)
    : ParametricComponent(other)
{
    copyFieldsFrom(other);
}

Program& Program::operator=(const Program& other)
{
    // Without this test a self-assignment would clear the modified flag.
    if (this != &other)
    {
        ParametricComponent::operator=(other);
        copyFieldsFrom(other);
    }
    return *this;
}

Program::~Program() = default;

void Program::copyFieldsFrom(const Program& other)
{
    model = other.model;
    name = other.name;
    // The copy starts unmodified even if the source has been edited; unsaved, in contrast, is
    // carried over.
    modified = false;
    readOnly = other.readOnly;
    unsaved = other.unsaved;
    copyable = other.copyable;
    favourited = other.favourited;
    bank = other.bank;
    version = other.version;
}

//==============================================================================
void Program::setValue(const String& parameterName, float v)
{
    auto* parameter = findParameter(parameterName);
    // Writing the present value does not count as a modification. NaN has to be refused because it
    // never equals itself and would count as a change each time. The range is not checked here, so
    // the caller keeps v within [0, 1].
    if (parameter == nullptr || !std::isfinite(v) || parameter->value == v)
        return;
    parameter->value = v;
    modified = true;
}

void Program::setValue(int index, float v)
{
    auto* parameter = findParameter(index);
    if (parameter == nullptr || !std::isfinite(v) || parameter->value == v)
        return;
    parameter->value = v;
    modified = true;
}

void Program::setDefaultValue(const String& parameterName, float v)
{
    // A read-only program ignores the call without reporting it; setValue() still works on it.
    if (!readOnly)
        ParametricComponent::setDefaultValue(parameterName, v);
}

void Program::setDefaultValue(int index, float v)
{
    if (!readOnly)
        ParametricComponent::setDefaultValue(index, v);
}

void Program::setMetadata(const String& key, const Variant& v)
{
    auto* entry = findMetadata(key);
    // An unknown key is ignored; this method never adds an entry.
    if (entry == nullptr || entry->value == v)
        return;
    entry->value = v;
    modified = true;
}

void Program::setMetadataDefault(const String& key, const Variant& v)
{
    if (!readOnly)
        ParametricComponent::setMetadataDefault(key, v);
}

void Program::resetToDefaults(bool reapply)
{
    // Unlike storeDefaults(), this also runs on a read-only program.
    ParametricComponent::resetToDefaults(reapply);
    modified = false;
}

void Program::storeDefaults()
{
    if (readOnly)
        return;
    ParametricComponent::storeDefaults();
    modified = false;
}

void Program::copyValuesFrom(const Program& other)
{
    // Assigned directly, so a differing favourite flag alone does not raise modified. The values
    // go through the setters and only where both programs have the name: Gain 0.2 and Mix 0.5,
    // given Gain 0.7 and Drive 0.9, become Gain 0.7 and Mix 0.5.
    favourited = other.favourited;
    for (const auto* parameter : other.parameters)
        if (findParameter(parameter->name) != nullptr)
            setValue(parameter->name, parameter->value);
    other.metadata.forEachEntry(
        [this](const MetadataMap::Entry& entry)
        {
            if (hasMetadata(entry.key))
                setMetadata(entry.key, entry.value.value);
        });
}

//==============================================================================
void Program::setName(const String& newName)
{
    if (!readOnly)
        name = newName;
}

void Program::setModel(const String& newModel)
{
    if (!readOnly)
        model = newModel;
}

void Program::setBank(const String& newBank, int newVersion)
{
    // Allowed on a read-only program, and not counted as a modification.
    bank = newBank;
    version = newVersion;
}

void Program::setFavourited(bool shouldBeFavourite)
{
    favourited = shouldBeFavourite;
    modified = true;
}

//==============================================================================
void Program::readAttributes(const Variant& attributes)
{
    // Callers have checked that this is an object. A missing or wrongly typed flag or version
    // falls back to its default, while bank keeps its present value.
    const auto& members = attributes.getObjectReference();
    const auto& readOnlyValue = members.getValue("Read Only");
    const auto& copyableValue = members.getValue("Copyable");
    const auto& favouritedValue = members.getValue("Favourited");
    const auto& bankValue = members.getValue("Bank");
    const auto& versionValue = members.getValue("Version");
    readOnly = readOnlyValue.isBool() && readOnlyValue.getBool();
    copyable = copyableValue.isBool() ? copyableValue.getBool() : true;
    favourited = favouritedValue.isBool() && favouritedValue.getBool();
    if (bankValue.isString())
        bank = bankValue.getStringReference();
    version = versionValue.isInt() ? versionValue.getInt() : 0;
}

// Parameters and metadata that the JSON does not mention keep their values. The handler may be
// null; unknown entries are then dropped.
Result Program::readFromJSON(const Variant& root, UnknownMetadataHandler* handler)
{
    if (!root.isObject())
        return Result::failure(rootNotObject);

    const auto& members = root.getObjectReference();
    const auto& nameValue = members.getValue("Name");
    if (!nameValue.isString())
        return Result::failure("Program Name not valid.");
    const String readName = nameValue.getStringReference();

    if (const auto& modelValue = members.getValue("Model"); modelValue.isString())
        model = modelValue.getStringReference();
    if (const auto& attributes = members.getValue("Attributes"); attributes.isObject())
        readAttributes(attributes);

    const auto& entries = members.getValue("Parameters");
    if (!entries.isArray())
        return Result::failure("Parameters array not valid.");
    // Taken over only now, so that a missing Parameters array leaves the old name in place.
    name = readName;

    // Every entry is found by name in constant time: a file may hold far more entries than the program has
    // parameters. The first parameter of a name wins, as in findParameter(); the handler may change the
    // parameters, so the index is made again after it ran.
    std::unordered_map<std::string_view, Parameter*> byName;
    bool indexed = false;
    // Up to the first NUL, as String's operator== compares.
    const auto viewOf = [](const String& text) { return std::string_view(text.toUTF8()); };
    const auto find = [&](const String& parameterName) -> Parameter*
    {
        // The index is built at the first lookup and again only after a handler call, so a run of
        // known entries shares one index.
        if (!indexed)
        {
            byName.clear();
            // emplace() leaves an existing key alone, which is what lets the first parameter of a
            // name win. The keys view the parameters' own text, so they hold only while those
            // names are unchanged.
            for (auto* parameter : parameters)
                if (!parameter->name.isNull())
                    byName.emplace(viewOf(parameter->name), parameter);
            indexed = true;
        }
        const auto found = parameterName.isNull() ? byName.end() : byName.find(viewOf(parameterName));
        return found != byName.end() ? found->second : nullptr;
    };

    for (const auto& element : entries.getArrayReference())
    {
        String parameterName;
        float value = 0.0f;
        if (!readParameterEntry(element, parameterName, value))
            continue;
        if (auto* parameter = find(parameterName))
        {
            // If the JSON repeats a name, its last entry wins: Gain 0.2 followed by Gain 0.6 ends
            // as 0.6.
            parameter->value = value;
            parameter->defaultValue = value;
        }
        else if (handler != nullptr)
        {
            handler->onUnknownParameter(*this, Parameter(parameterName, value, value, ParameterDescription()));
            indexed = false;
        }
    }

    const auto& metadataValue = members.getValue("Metadata");
    // Null is accepted because writeToJSON() leaves the member out when there is no metadata.
    if (!metadataValue.isNull())
    {
        if (!metadataValue.isObject())
            return Result::failure("Metadata object not valid.");
        for (const auto& member : metadataValue.getObjectReference())
        {
            if (auto* entry = findMetadata(member.name))
            {
                entry->value = member.getValue();
                entry->defaultValue = member.getValue();
            }
            else if (handler != nullptr && !member.name.isNull())
            {
                handler->onUnknownMetadata(*this, Metadata { member.name, member.getValue(), member.getValue(), 0 });
            }
        }
    }

    modified = false;
    return Result::success();
}

void Program::writeToJSON(Variant& object) const
{
    // An object passed in keeps its members of other names; anything else is replaced by an empty
    // object.
    if (!object.isObject())
        object = Variant(Variant::Type::object);
    auto& members = object.getObjectReference();

    // An unset model is written as null, which both readers skip because they take only strings.
    // Bank works the same way.
    members.setValue("Model", model.isNull() ? Variant() : Variant(model));
    members.setValue("Name", Variant(name));

    Variant attributes(Variant::Type::object);
    auto& attributeMembers = attributes.getObjectReference();
    attributeMembers.setValue("Read Only", Variant(readOnly));
    attributeMembers.setValue("Copyable", Variant(copyable));
    attributeMembers.setValue("Favourited", Variant(favourited));
    attributeMembers.setValue("Bank", bank.isNull() ? Variant() : Variant(bank));
    attributeMembers.setValue("Version", Variant(version));
    members.setValue("Attributes", attributes);

    Variant entries(Variant::Type::array);
    for (const auto* parameter : parameters)
    {
        // A parameter left out here keeps its current value when readFromJSON() reads the result
        // back.
        if ((parameter->getDescription().flags & NotStored) != 0)
            continue;
        Variant entry(Variant::Type::object);
        // Widening a float to double is exact, so converting the stored number back gives the same
        // float.
        entry.getObjectReference().setValue(parameter->name, Variant(double(parameter->value)));
        entries.getArrayReference().add(entry);
    }
    members.setValue("Parameters", entries);

    if (metadata.size() > 0)
    {
        Variant metadataObject(Variant::Type::object);
        metadata.forEachEntry(
            [&metadataObject](const MetadataMap::Entry& entry)
            {
                if ((entry.value.flags & NotStored) == 0)
                    metadataObject.getObjectReference().addNewValue(entry.key, entry.value.value);
            });
        members.setValue("Metadata", metadataObject);
    }
}

} // namespace Ferrox
