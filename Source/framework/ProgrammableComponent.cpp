/*
 * Keeps two programs with the same parameters side by side: the current one holds the live values,
 * the default one holds the defaults and is asked for flags, ranges and names. Single changes are
 * checked first, then stored between a hook before and a hook after, and finally reported to the
 * listeners. Loading a program either sends each value down that checked path or writes straight
 * into the current program and runs the hooks afterwards. Whatever changes the parameter set, its
 * flags or its ranges is applied to both programs, since an index taken from one is used on the
 * other.
 */
#include "framework/ProgrammableComponent.h"

#include <algorithm>
#include <cmath>

namespace Ferrox
{
namespace
{
// Limits a value to 0..1: 1.2 becomes 1 and -0.1 becomes 0. It does not turn NaN into a number, so
// callers test std::isfinite() first.
float clampNormalised(float value) noexcept
{
    return std::clamp(value, 0.0f, 1.0f);
}
} // namespace

// Both programs start with the same name and parameter count; addParameter() and addMetadata()
// then fill them in step.
ProgrammableComponent::ProgrammableComponent(const String& componentName, int parameterCount)
    : name(componentName)
    , currentProgram("Default", parameterCount, componentName)
    , defaultProgram("Default", parameterCount, componentName)
    , listeners(16)
{
}

ProgrammableComponent::~ProgrammableComponent() = default;

//==============================================================================
void ProgrammableComponent::applyValue(int index, float value, bool notify)
{
    // Nothing is checked here; callers have already vetted index and value. This hook runs before
    // the store, so getParameterValue() still gives the old value inside it, while the later hook
    // and the listeners see the new one.
    onParameterValueChanging(index, value);
    currentProgram.setValue(index, value);
    onParameterValueChanged(index, value);
    if (notify)
        for (int i = 0; i < listeners.size(); ++i)
            listeners.getReference(i)->parameterChanged(*this, index, value);
}

bool ProgrammableComponent::setParameterValue(int index, float value)
{
    // Indices and values come from hosts, files and MIDI: anything outside the parameter set or not a number is
    // refused before it reaches a hook.
    if (!defaultProgram.isValidParameterIndex(index) || !std::isfinite(value))
        return false;
    // Locks are read from the default program, which addParameterFlags() keeps in step with the
    // current one.
    if ((defaultProgram.getParameterFlags(index) & ParametricComponent::Locked) != 0)
        return false;
    // Clamped before validation, so the hook judges the value that will be stored. A request for
    // 1.7 is stored as 1.0 and still returns true.
    value = clampNormalised(value);
    if (!validateParameterValue(index, value))
        return false;
    applyValue(index, value, true);
    return true;
}

// Sends the stored value through the hooks again without changing it. `force` skips both the lock
// and the validation hook, but never the index check; `notify` decides only whether listeners are
// told.
bool ProgrammableComponent::reapplyParameterValue(int index, bool force, bool notify)
{
    if (!defaultProgram.isValidParameterIndex(index))
        return false;
    if (!force && (defaultProgram.getParameterFlags(index) & ParametricComponent::Locked) != 0)
        return false;
    const float value = currentProgram.getParameterValue(index);
    if (!force && !validateParameterValue(index, value))
        return false;
    applyValue(index, value, notify);
    return true;
}

bool ProgrammableComponent::setParameterValueInUnits(int index, float value)
{
    // The index must be valid before its range is fetched. setParameterValue() then applies the
    // lock, the clamp and the validation to the converted value.
    if (!defaultProgram.isValidParameterIndex(index) || !std::isfinite(value))
        return false;
    return setParameterValue(index, defaultProgram.getParameterRange(index).toNormalised(value, true));
}

bool ProgrammableComponent::setParameterDefaultValue(int index, float value)
{
    if (!defaultProgram.isValidParameterIndex(index) || !std::isfinite(value))
        return false;
    value = clampNormalised(value);
    if (!validateParameterValue(index, value))
        return false;
    // Both programs learn the new default, but only the default program's value follows. The live
    // value stays as it is until restoreDefaults() copies the default program over it. Locks are
    // not consulted, and listeners are not told.
    defaultProgram.setDefaultValue(index, value);
    currentProgram.setDefaultValue(index, value);
    defaultProgram.setValue(index, value);
    onParameterDefaultValueChanged(index, value);
    return true;
}

void ProgrammableComponent::addParameterFlags(int index, std::uint64_t flags)
{
    defaultProgram.addFlags(index, flags);
    currentProgram.addFlags(index, flags);
}

Result ProgrammableComponent::setMetadata(const String& key, const Variant& value)
{
    // A locked key is refused before the validation hook is asked. A key missing from the default
    // program has no entry here and is reported further down.
    const auto* entry = defaultProgram.getMetadataEntry(key);
    if (entry != nullptr && (entry->flags & ParametricComponent::Locked) != 0)
        return Result::failure("Metadata locked");

    // The hook answers first, so a key it refuses gets its own answer whether or not the key exists.
    auto result = validateMetadata(key, value);
    if (result.ok && (entry == nullptr || !currentProgram.hasMetadata(key)))
        return Result::failure("Metadata not found");
    if (result.ok)
    {
        currentProgram.setMetadata(key, value);
        onMetadataChanged(key, value);
        for (int i = 0; i < listeners.size(); ++i)
            listeners.getReference(i)->metadataChanged(*this, key, value);
    }
    return result;
}

void ProgrammableComponent::addMetadataFlags(const String& key, std::uint64_t flags)
{
    defaultProgram.addMetadataFlags(key, flags);
    currentProgram.addMetadataFlags(key, flags);
}

//==============================================================================
const ParametricComponent::Parameter* ProgrammableComponent::getParameter(int index) const
{
    // Describes the default program's parameter; the live value comes from getParameterValue().
    return defaultProgram.getParameter(index);
}

float ProgrammableComponent::getParameterDefaultValue(int index) const
{
    return defaultProgram.getParameterDefaultValue(index);
}

float ProgrammableComponent::getParameterValue(int index) const
{
    return currentProgram.getParameterValue(index);
}

float ProgrammableComponent::getParameterValueInUnits(int index) const
{
    // The range comes from the default program and the value from the current one, which fits
    // because setParameterRange() updates both.
    return getParameterRange(index).fromNormalised(getParameterValue(index));
}

std::uint64_t ProgrammableComponent::getParameterFlags(int index) const
{
    return defaultProgram.getParameterFlags(index);
}

const ParameterRange& ProgrammableComponent::getParameterRange(int index) const
{
    return defaultProgram.getParameterRange(index);
}

const ParametricComponent::MetadataMap& ProgrammableComponent::getMetadataMap() const
{
    return currentProgram.getMetadataMap();
}

const Variant& ProgrammableComponent::getMetadata(const String& key) const
{
    return currentProgram.getMetadata(key);
}

std::uint64_t ProgrammableComponent::getMetadataFlags(const String& key) const
{
    const auto* entry = defaultProgram.getMetadataEntry(key);
    // An unknown key gives 0, the same answer as a known key without flags.
    return entry != nullptr ? entry->flags : 0;
}

//==============================================================================
void ProgrammableComponent::storeCurrentAsDefaults()
{
    currentProgram.storeDefaults();
    for (int i = 0; i < currentProgram.getNumParameters(); ++i)
        defaultProgram.setDefaultValue(i, currentProgram.getParameterValue(i));
    currentProgram.getMetadataMap().forEachEntry([this](const ParametricComponent::MetadataMap::Entry& entry)
                                                 { defaultProgram.setMetadataDefault(entry.key, entry.value.value); });
    // loadProgram() copies values, not defaults, so the default program's values must be brought
    // up to its new defaults, or restoreDefaults() would bring back the old ones.
    defaultProgram.resetToDefaults(true);
    onDefaultsStored();
}

// Runs the "changed" hooks for everything in the current program. Listeners and
// onParameterValueChanging() are left out.
void ProgrammableComponent::notifyAll()
{
    for (int i = 0; i < currentProgram.getNumParameters(); ++i)
        onParameterValueChanged(i, currentProgram.getParameterValue(i));
    currentProgram.getMetadataMap().forEachEntry([this](const ParametricComponent::MetadataMap::Entry& entry)
                                                 { onMetadataChanged(entry.key, entry.value.value); });
}

void ProgrammableComponent::restoreDefaults()
{
    // Takes the quiet path, so locked parameters return to their defaults too and listeners hear
    // nothing.
    loadProgram(defaultProgram, false);
}

void ProgrammableComponent::loadProgram(const Program& p, bool notify)
{
    if (notify)
    {
        // Parameters are matched by name, so the two programs may order them differently; names
        // unknown here are skipped. Locked or rejected values are dropped one by one while the
        // rest still load. The favourite mark is not taken over on this path.
        for (int i = 0; i < p.getNumParameters(); ++i)
            if (const int index = currentProgram.indexOfParameter(p.getParameterName(i)); index >= 0)
                setParameterValue(index, p.getParameterValue(i));
        p.getMetadataMap().forEachEntry(
            [this](const ParametricComponent::MetadataMap::Entry& entry)
            {
                if (currentProgram.hasMetadata(entry.key))
                    (void)setMetadata(entry.key, entry.value.value);
            });
        return;
    }

    if (currentProgram.isFavourited() != p.isFavourited())
        currentProgram.setFavourited(p.isFavourited());
    // Writes past locks, validation and onParameterValueChanging(). A value of 1.3 is stored as
    // 1.0, while NaN or infinity leaves the present value alone.
    for (int i = 0; i < p.getNumParameters(); ++i)
    {
        const float value = p.getParameterValue(i);
        if (std::isfinite(value))
            currentProgram.setValue(p.getParameterName(i), clampNormalised(value));
    }
    p.getMetadataMap().forEachEntry([this](const ParametricComponent::MetadataMap::Entry& entry)
                                    { currentProgram.setMetadata(entry.key, entry.value.value); });
    // Runs only after all values and metadata are in place, so no hook sees a half-loaded program.
    notifyAll();
}

void ProgrammableComponent::setParameterRange(int index, const ParameterRange& range)
{
    if (!defaultProgram.isValidParameterIndex(index))
        return;
    defaultProgram.setRange(index, range);
    currentProgram.setRange(index, range);
    onParameterRangeChanged(index, range);
}

void ProgrammableComponent::addParameter(int index, const String& parameterName, float defaultValue,
                                         const ParameterRange& range)
{
    // The qualified name selects the base class's function, even if Program declares one of the
    // same name.
    defaultProgram.ParametricComponent::addParameter(index, parameterName, defaultValue, range);
    currentProgram.ParametricComponent::addParameter(index, parameterName, defaultValue, range);
}

void ProgrammableComponent::addMetadata(const String& key, const Variant& defaultValue)
{
    defaultProgram.ParametricComponent::addMetadata(key, defaultValue);
    currentProgram.ParametricComponent::addMetadata(key, defaultValue);
}

int ProgrammableComponent::indexOfParameter(const String& parameterName) const noexcept
{
    return defaultProgram.indexOfParameter(parameterName);
}

void ProgrammableComponent::addParameterChangeListener(ParameterChangeListener* listener)
{
    // Null and repeated registrations are ignored, so a listener is called once per change. Only
    // the pointer is kept: a listener must be removed before it is destroyed.
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere(listener);
}

void ProgrammableComponent::removeParameterChangeListener(ParameterChangeListener* listener)
{
    listeners.removeAllMatches(listener);
}

//==============================================================================
bool ProgrammableComponent::validateParameterValue(int, float)
{
    // Accepts everything by default; returning false makes the setters leave the value untouched
    // and return false.
    return true;
}

Result ProgrammableComponent::validateMetadata(const String&, const Variant&)
{
    return Result::success();
}

void ProgrammableComponent::onParameterValueChanging(int, float) {}
void ProgrammableComponent::onParameterValueChanged(int, float) {}
void ProgrammableComponent::onParameterDefaultValueChanged(int, float) {}
void ProgrammableComponent::onParameterRangeChanged(int, const ParameterRange&) {}
// Called once per storeCurrentAsDefaults(), after both programs are updated; the per-parameter
// default hook is not called there.
void ProgrammableComponent::onDefaultsStored() {}
void ProgrammableComponent::onMetadataChanged(const String&, const Variant&) {}

} // namespace Ferrox
