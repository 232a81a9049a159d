#pragma once

#include "core/FerroxResult.h"
#include "framework/ParametricComponent.h"
#include "framework/UnknownMetadataHandler.h"

#include <atomic>

namespace Ferrox
{

/** A preset: a parameter set with a model name, a program name, a bank name, a version and five flags.

    The program marks itself modified when a value or a metadata value actually changes (or it is favourited),
    and is clean again after a copy, a successful read, resetToDefaults() and storeDefaults(). A read-only
    program keeps its defaults, model and name.

    JSON form (writeToJSON / readFromJSON):
    @code
    { "Model" : "Brevant", "Name" : "Clean", "Attributes" : { "Read Only" : false, "Copyable" : true,
      "Favourited" : false, "Bank" : "Factory", "Version" : 3 },
      "Parameters" : [ { "Gain" : 0.500000 }, … ], "Metadata" : { "AmpType" : 2 } }
    @endcode
*/
class Program : public ParametricComponent
{
public:
    /** `count` placeholder parameters at 0.5; not modified, not read-only, copyable, no bank, version 0. */
    Program(const String& name, int count, const String& model);

    /** A fresh, writable copy of p under another name whose defaults are its values. */
    Program(const String& name, const Program& p);
    Program(const String& name, const Program& p, const String& bank, int version);

    /** A program whose parameters come from a program object itself; a root that is not a program object gives
        a program named "Error" without parameters. */
    explicit Program(const Variant& root);

    Program(const Program& other);
    Program& operator=(const Program& other);
    ~Program() override;

    //==============================================================================
    using ParametricComponent::setDefaultValue;
    using ParametricComponent::setValue;
    void setValue(const String& name, float value) override;
    void setValue(int index, float value) override;
    void setDefaultValue(const String& name, float value) override;
    void setDefaultValue(int index, float value) override;
    void setMetadata(const String& key, const Variant& value) override;
    void setMetadataDefault(const String& key, const Variant& value) override;
    void resetToDefaults(bool reapply) override;
    void storeDefaults() override;

    /** Takes the favourite flag and the values of every parameter and metadata key this program shares with
        the other one (by name). */
    void copyValuesFrom(const Program& other);

    //==============================================================================
    /** Fills this program from a program object (see the class comment). Parameters are matched by name and get
        value and default from the file, clamped into [0, 1]; entries this program lacks go to the handler. A failure names the first
        problem; what was read before it stays. */
    [[nodiscard]] Result readFromJSON(const Variant& root, UnknownMetadataHandler* handler);

    /** Adds the program object's members to an object Variant (which becomes an object if it is not one). */
    void writeToJSON(Variant& object) const;

    //==============================================================================
    /** Ignored when read-only. */
    void setName(const String& newName);
    void setModel(const String& newModel);
    void setBankName(const String& newBank) { bank = newBank; }
    void setBank(const String& newBank, int newVersion);
    /** Also marks the program modified. */
    void setFavourited(bool shouldBeFavourite);
    void setModified(bool isModified) noexcept { modified = isModified; }
    void setReadOnly(bool isReadOnly) noexcept { readOnly = isReadOnly; }
    void setUnsaved(bool isUnsaved) noexcept { unsaved = isUnsaved; }
    void setCopyable(bool isCopyable) noexcept { copyable = isCopyable; }

    [[nodiscard]] const String& getName() const noexcept { return name; }
    [[nodiscard]] const String& getModel() const noexcept { return model; }
    [[nodiscard]] const String& getBankName() const noexcept { return bank; }
    [[nodiscard]] int getVersion() const noexcept { return version; }
    [[nodiscard]] bool isModified() const noexcept { return modified; }
    [[nodiscard]] bool isReadOnly() const noexcept { return readOnly; }
    [[nodiscard]] bool isUnsaved() const noexcept { return unsaved; }
    [[nodiscard]] bool isCopyable() const noexcept { return copyable; }
    [[nodiscard]] bool isFavourited() const noexcept { return favourited; }

private:
    void readAttributes(const Variant& attributes);
    void copyFieldsFrom(const Program& other);

    String model;
    String name;
    // Elements take parameter changes from more than one thread, each for parameters of its own.
    std::atomic<bool> modified { false };
    bool readOnly = false;
    bool unsaved = false;
    bool copyable = true;
    bool favourited = false;
    String bank;
    int version = 0;
};

} // namespace Ferrox
