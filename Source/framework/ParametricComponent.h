#pragma once

#include "core/Array.h"
#include "core/FerroxString.h"
#include "core/HashMap.h"
#include "core/OwnedPointersSet.h"
#include "core/Variant.h"
#include "framework/ParameterRange.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Ferrox
{

/** An ordered set of parameters (name, normalised value, normalised default and a description with the range,
    flags and texts) plus named metadata values, each with a default and flags.

    Values are stored normalised (0 to 1); the description's ParameterRange maps them to units. Look-ups by name
    take the first parameter of that name, compared exactly. Operations by index or by key with an index outside
    the parameters or a key that does not exist change nothing, and getters answer a neutral value (0, an empty
    text, the default description, Variant::null).

    Not synchronised: the owner serialises access.
*/
class ParametricComponent
{
public:
    /** Flag bits of parameters and metadata; unknown bits are carried and ignored. */
    enum Flags : std::uint64_t
    {
        NotStored = 2, ///< left out when a program is written
        Locked = 4     ///< refused by the change protocols of ProgrammableComponent
    };

    /** Text of a value in units for a maximum length (0 for no limit). */
    using ValueToText = std::function<String(float value, int maximumLength)>;

    /** How a parameter is presented to the host and the views; copied by value. */
    struct ParameterDescription
    {
        ParameterDescription();
        /** Continuous, two decimals, no unit; shape parameters 0. */
        ParameterDescription(float start, float end, int rangeKind, ValueToText valueToText);
        /** Continuous, with a unit and a number of decimals; shape parameters 0. */
        ParameterDescription(float start, float end, int rangeKind, const String& unit, int decimals);

        /** The value printed with `decimals` decimals (shortest form below 1), a space and the unit. When
            0 < maximumLength < that length, the number is cut to make room for the unit, which follows it
            directly. */
        [[nodiscard]] String getValueText(float valueInUnits, int maximumLength) const;

        const String* nameRef = nullptr; ///< the name of the parameter that holds this description
        ParameterRange range;
        int kind = 1; ///< 1 continuous; 2 or more makes the host parameter a choice over valueTexts
        int decimals = 2;
        String unit;
        Array<String> valueTexts;
        std::uint64_t flags = 0;
        String displayName;
        ValueToText valueToText;
        bool meta = false;
        int versionHint = 1;
    };

    /** One parameter: its own name and values, and a description that copies share until one of them changes
        it (a program of a bank holds little more than its values). The description's nameRef points at the
        name the description was made with, which equals the parameter's. */
    class Parameter
    {
    public:
        Parameter(const String& name, float value, float defaultValue, const ParameterDescription& description);
        Parameter(const Parameter& other) = default;
        Parameter& operator=(const Parameter& other) = default;

        [[nodiscard]] const ParameterDescription& getDescription() const noexcept { return shared->description; }
        /** The description to change, made this parameter's own first if it is shared. */
        [[nodiscard]] ParameterDescription& editDescription();
        /** True when both parameters read one description object. */
        [[nodiscard]] bool sharesDescriptionWith(const Parameter& other) const noexcept
        {
            return shared == other.shared;
        }

        String name;
        float value;
        float defaultValue;

    private:
        struct Shared
        {
            Shared(const String& parameterName, const ParameterDescription& parameterDescription);
            Shared(const Shared& other);
            Shared& operator=(const Shared&) = delete;

            String name;
            ParameterDescription description;
        };

        // Never changed while shared: editDescription() copies it first.
        std::shared_ptr<Shared> shared;
    };

    /** A metadata value with its default and flags; `name` equals its key. */
    struct Metadata
    {
        String name;
        Variant value;
        Variant defaultValue;
        std::uint64_t flags = 0;
    };

    /** A host parameter of JUCE type P that reports itself as a meta parameter (see MetaParameter.h). */
    template <typename P>
    class MetaParameter;

    using MetadataMap = HashMap<String, Metadata>;

    /** `count` parameters named "Parameter 0", "Parameter 1", … at defaultValue, with no metadata. */
    ParametricComponent(int count, float defaultValue);
    ParametricComponent(const ParametricComponent& other);
    ParametricComponent& operator=(const ParametricComponent& other);
    virtual ~ParametricComponent();

    //==============================================================================
    virtual void setValue(const String& name, float value);
    virtual void setValue(int index, float value);
    virtual void setDefaultValue(const String& name, float value);
    virtual void setDefaultValue(int index, float value);
    virtual void setRange(const String& name, const ParameterRange& range);
    virtual void setRange(int index, const ParameterRange& range);
    /** Stores the clamped normalised position of a value in units. */
    virtual void setValueInUnits(const String& name, float value);
    virtual void setValueInUnits(int index, float value);
    virtual void addFlags(const String& name, std::uint64_t flags);
    virtual void addFlags(int index, std::uint64_t flags);
    virtual void setMetadata(const String& key, const Variant& value);
    virtual void setMetadataDefault(const String& key, const Variant& value);
    virtual void addMetadataFlags(const String& key, std::uint64_t flags);
    /** Every value becomes its default; with `reapply`, each value and metadata value is then set again through
        the virtual setters (so a Program applies its overrides). */
    virtual void resetToDefaults(bool reapply);
    /** Every default becomes the current value. */
    virtual void storeDefaults();

    //==============================================================================
    /** Puts a new parameter (value = default = defaultValue) at index in place of the one there. An index outside
        the parameters is ignored, except that into an empty set the parameter is appended. */
    void addParameter(int index, const String& name, float defaultValue, const ParameterRange& range,
                      const String& displayName = String(), bool meta = false, int versionHint = 1);
    /** The same with a copy of a stand-alone description. */
    void addParameter(int index, const String& name, float defaultValue, const ParameterDescription& description,
                      const String& displayName = String(), bool meta = false, int versionHint = 1);
    /** Creates or replaces a metadata entry (value = default = value, flags 0). Null keys are ignored. */
    void addMetadata(const String& key, const Variant& value);

    [[nodiscard]] int getNumParameters() const noexcept { return parameters.size(); }
    [[nodiscard]] bool isValidParameterIndex(int index) const noexcept;
    [[nodiscard]] const String& getParameterName(int index) const noexcept;
    [[nodiscard]] const String& getParameterDisplayName(int index) const noexcept;
    [[nodiscard]] float getParameterValue(int index) const noexcept;
    [[nodiscard]] float getParameterDefaultValue(int index) const noexcept;
    [[nodiscard]] const ParameterDescription& getParameterDescription(int index) const noexcept;
    [[nodiscard]] const ParameterRange& getParameterRange(int index) const noexcept;
    [[nodiscard]] std::uint64_t getParameterFlags(int index) const noexcept;
    [[nodiscard]] int indexOfParameter(const String& name) const noexcept;
    [[nodiscard]] float getParameterDefaultValueInUnits(int index) const noexcept;
    /** The parameter at index, or null. */
    [[nodiscard]] const Parameter* getParameter(int index) const noexcept;

    [[nodiscard]] const MetadataMap& getMetadataMap() const noexcept { return metadata; }
    [[nodiscard]] bool hasMetadata(const String& key) const noexcept;
    /** The entry's value, or Variant::null for an unknown key. */
    [[nodiscard]] const Variant& getMetadata(const String& key) const noexcept;
    /** The whole entry, or null for an unknown key. */
    [[nodiscard]] const Metadata* getMetadataEntry(const String& key) const noexcept;

protected:
    [[nodiscard]] Parameter* findParameter(int index) const noexcept;
    [[nodiscard]] Parameter* findParameter(const String& name) const noexcept;
    [[nodiscard]] Metadata* findMetadata(const String& key) const noexcept;
    void copyContentsFrom(const ParametricComponent& other);

    OwnedPointersSet<Parameter> parameters;
    MetadataMap metadata;
};

} // namespace Ferrox
