#pragma once

#include "core/FerroxResult.h"
#include "core/PointersArray.h"
#include "framework/Program.h"

namespace Ferrox
{

/** The parameter interface of every parameterised element: a current program with the live values, a default
    program of the same shape, change and metadata protocols, hooks for derived classes and listeners.

    A change is checked first (the Locked flag, a valid index, a finite value, then validateParameterValue()),
    clamped into 0..1 and only then stored and announced: onParameterValueChanging(), the store,
    onParameterValueChanged(), then every listener. The hooks and listeners run even when the value is the stored
    one. Flags, ranges and descriptions are read from the default program, values from the current one.
    @code
    class Drive : public Ferrox::ProgrammableComponent
    {
    public:
        Drive() : ProgrammableComponent ("Drive", 1)
        {
            addParameter (0, "Gain", 0.5f, { -12.0f, 24.0f });
            notifyAll();
        }

    protected:
        void onParameterValueChanged (int index, float) override
        {
            gainDb = getParameterValueInUnits (index);
        }

        float gainDb = 0.0f;
    };
    @endcode
    Not synchronised: the owner serialises changes with processing.
*/
class ProgrammableComponent
{
public:
    /** Told of every accepted parameter and metadata change, in registration order. */
    class ParameterChangeListener
    {
    public:
        virtual ~ParameterChangeListener() = default;
        virtual void parameterChanged(ProgrammableComponent& component, int index, float value) = 0;
        virtual void metadataChanged(ProgrammableComponent& component, const String& key, const Variant& value) = 0;
    };

    /** Both programs are named "Default", with the component's name as model and `parameterCount` placeholder
        parameters at 0.5. Derived classes then add their parameters and metadata and call notifyAll(). */
    ProgrammableComponent(const String& name, int parameterCount);
    virtual ~ProgrammableComponent();

    ProgrammableComponent(const ProgrammableComponent&) = delete;
    ProgrammableComponent& operator=(const ProgrammableComponent&) = delete;

    //==============================================================================
    /** The change protocol. False, changing nothing and calling nothing, for an index outside the parameters,
        a value that is not finite, a Locked parameter or a value the validation refuses. Values outside 0..1
        are clamped. Allocates nothing. @realtime */
    virtual bool setParameterValue(int index, float value);

    /** Sends the current value through the hooks again (listeners only with `notify`); `force` skips the lock
        and the validation. */
    virtual bool reapplyParameterValue(int index, bool force, bool notify);

    /** setParameterValue() of the clamped normalised position of a value in units. */
    virtual bool setParameterValueInUnits(int index, float value);

    /** Sets a parameter's default (in both programs) and the default program's value. */
    virtual bool setParameterDefaultValue(int index, float value);

    virtual void addParameterFlags(int index, std::uint64_t flags);

    /** The metadata protocol: "Metadata locked" for a Locked key, then the validation's Result when it refuses,
        then "Metadata not found" for a key the component does not declare; the value is stored and announced only
        on success. */
    virtual Result setMetadata(const String& key, const Variant& value);

    virtual void addMetadataFlags(const String& key, std::uint64_t flags);

    /** The parameter at index (from the default program), or null. */
    [[nodiscard]] virtual const ParametricComponent::Parameter* getParameter(int index) const;
    [[nodiscard]] virtual float getParameterDefaultValue(int index) const;
    /** Normalised current value; 0 for an index outside the parameters. */
    [[nodiscard]] virtual float getParameterValue(int index) const;
    [[nodiscard]] virtual float getParameterValueInUnits(int index) const;
    [[nodiscard]] virtual std::uint64_t getParameterFlags(int index) const;
    [[nodiscard]] virtual const ParameterRange& getParameterRange(int index) const;
    [[nodiscard]] virtual const ParametricComponent::MetadataMap& getMetadataMap() const;
    /** The current value, or Variant::null for an unknown key. */
    [[nodiscard]] virtual const Variant& getMetadata(const String& key) const;
    [[nodiscard]] virtual std::uint64_t getMetadataFlags(const String& key) const;

    /** The current values become the defaults of both programs. */
    virtual void storeCurrentAsDefaults();

    /** Sends every value and metadata value through the change hooks (not to listeners). */
    virtual void notifyAll();

    /** loadProgram() of the default program without notification. */
    virtual void restoreDefaults();

    /** Takes the values of p by parameter name and metadata key. With `notify`, each goes through the change
        protocols (locks and validation apply); without, values are stored directly (non-finite ones skipped,
        the rest clamped into 0..1), the favourite flag is copied and notifyAll() follows. */
    virtual void loadProgram(const Program& p, bool notify);

    virtual void setParameterRange(int index, const ParameterRange& range);
    virtual void addParameter(int index, const String& name, float defaultValue, const ParameterRange& range);
    virtual void addMetadata(const String& key, const Variant& defaultValue);

    //==============================================================================
    [[nodiscard]] const String& getName() const noexcept { return name; }
    [[nodiscard]] int getNumParameters() const noexcept { return defaultProgram.getNumParameters(); }
    [[nodiscard]] const Program& getCurrentProgram() const noexcept { return currentProgram; }
    [[nodiscard]] const Program& getDefaultProgram() const noexcept { return defaultProgram; }
    /** Index of the first parameter of that name, or -1. */
    [[nodiscard]] int indexOfParameter(const String& parameterName) const noexcept;

    /** Listeners are borrowed; adding one twice has no effect. */
    void addParameterChangeListener(ParameterChangeListener* listener);
    void removeParameterChangeListener(ParameterChangeListener* listener);

protected:
    virtual bool validateParameterValue(int index, float value);
    virtual Result validateMetadata(const String& key, const Variant& value);
    virtual void onParameterValueChanging(int index, float value);
    virtual void onParameterValueChanged(int index, float value);
    virtual void onParameterDefaultValueChanged(int index, float value);
    virtual void onParameterRangeChanged(int index, const ParameterRange& range);
    virtual void onDefaultsStored();
    virtual void onMetadataChanged(const String& key, const Variant& value);

    String name;
    Program currentProgram;
    Program defaultProgram;
    PointersArray<ParameterChangeListener> listeners;

private:
    void applyValue(int index, float value, bool notify);
};

} // namespace Ferrox
