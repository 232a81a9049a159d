#pragma once

#include "core/Array.h"
#include "core/FerroxString.h"

#include <cstdint>
#include <utility>

namespace Ferrox
{

/** A dynamically typed value: null, bool, int, double, text, object or array; the in-memory form of every JSON
    document of the in-house code.

    An object is an ordered Array of NamedVariants (entries keep the order in which they were added, a name is
    never held twice when set through setValue()); an array is an Array of Variants. A Variant owns its payload
    and copies it deeply; only text blocks are shared between copies.

    Accessors do not convert between types: callers test the type first (isInt() before getInt(), and so on).
    Reading a payload of another type gives a neutral value instead (false, 0, a null String, an empty object or
    array), never the bits of another type.

    Comparison follows the rules of the in-house JSON: a null Variant equals nothing, itself included; an int
    never equals a double; objects compare member by member in order.

    Not synchronised: one thread at a time (the shared Variant::null excepted, which is read-only).
    @code
    Ferrox::Variant settings (Ferrox::Variant::Type::object);
    settings.getObjectReference().setValue ("Theme", Ferrox::Variant ("Dark"));
    const auto& theme = settings.getObjectReference().getValue ("Theme");
    if (theme.isString())
        apply (theme.getStringReference());
    @endcode
*/
class Variant
{
public:
    /** The type tags; their values are part of the model. */
    enum class Type : std::int32_t
    {
        null = 0,
        boolean = 1,
        integer = 2,
        floatingPoint = 3,
        string = 4,
        object = 5,
        array = 6
    };

    /** A process-wide null Variant, returned by look-ups that miss; read-only. */
    static const Variant null;

    //==============================================================================
    /** A null Variant. */
    constexpr Variant() noexcept = default;

    /** The default value of a type: false, 0, 0.0, a null String (not an empty one), an empty object without
        storage, an empty array with room for 16 elements. */
    explicit Variant(Type type);

    Variant(bool value) noexcept;
    Variant(int value) noexcept;
    Variant(double value) noexcept;

    /** A text sharing the String's block. */
    Variant(const String& value);

    /** A text made (normalised) from NUL-terminated UTF-8 bytes. */
    Variant(const char* value);

    /** An object holding copies of the entries. */
    Variant(const Array<NamedVariant>& entries);

    /** An array holding copies of the elements. */
    Variant(const Array<Variant>& elements);

    /** Pointers other than text would otherwise turn into bools. */
    Variant(const void*) = delete;

    Variant(const Variant& other);
    Variant(Variant&& other) noexcept;

    /** Releases the payload. */
    ~Variant();

    //==============================================================================
    /** Deep copy; the other Variant may be part of this one's own tree. */
    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&& other) noexcept;

    Variant& operator=(bool value);
    Variant& operator=(int value);
    Variant& operator=(double value);

    /** A text Variant assigns into its own String; any other becomes a text sharing the String's block. */
    Variant& operator=(const String& value);

    Variant& operator=(const char* value);

    /** An object Variant refills its own entries (reusing their storage); any other becomes an object holding
        copies. Assigning the Variant its own entries changes nothing. */
    Variant& operator=(const Array<NamedVariant>& entries);

    /** The same for arrays. */
    Variant& operator=(const Array<Variant>& elements);

    /** Exchanges the types and payloads of two Variants. */
    void swapWith(Variant& other) noexcept;

    //==============================================================================
    [[nodiscard]] Type getType() const noexcept { return type; }

    [[nodiscard]] bool isNull() const noexcept { return type == Type::null; }
    [[nodiscard]] bool isBool() const noexcept { return type == Type::boolean; }
    [[nodiscard]] bool isInt() const noexcept { return type == Type::integer; }

    /** True for an int or a double. */
    [[nodiscard]] bool isNumber() const noexcept { return type == Type::integer || type == Type::floatingPoint; }

    [[nodiscard]] bool isDouble() const noexcept { return type == Type::floatingPoint; }
    [[nodiscard]] bool isString() const noexcept { return type == Type::string; }
    [[nodiscard]] bool isObject() const noexcept { return type == Type::object; }
    [[nodiscard]] bool isArray() const noexcept { return type == Type::array; }

    //==============================================================================
    /** The bool of a bool Variant; false for any other type. */
    [[nodiscard]] bool getBool() const noexcept;

    /** The int of an int Variant; 0 for any other type. */
    [[nodiscard]] int getInt() const noexcept;

    /** The double of a double Variant; 0.0 for any other type. */
    [[nodiscard]] double getDouble() const noexcept;

    /** A copy of the held String; a null String for any other type. */
    [[nodiscard]] String getString() const;

    /** A copy of the held entries; an empty object for any other type. */
    [[nodiscard]] Array<NamedVariant> getObject() const;

    /** The held String, entries or elements in place. For another type the const forms give a shared empty
        value and the others a scratch value of the calling thread that later calls reset. */
    [[nodiscard]] const String& getStringReference() const noexcept;
    [[nodiscard]] String& getStringReference() noexcept;
    [[nodiscard]] const Array<NamedVariant>& getObjectReference() const noexcept;
    [[nodiscard]] Array<NamedVariant>& getObjectReference() noexcept;
    [[nodiscard]] const Array<Variant>& getArrayReference() const noexcept;
    [[nodiscard]] Array<Variant>& getArrayReference() noexcept;

    //==============================================================================
    /** Same type and equal payloads; see the class comment for null, numbers, objects and arrays. */
    [[nodiscard]] bool operator==(const Variant& other) const;
    [[nodiscard]] bool operator!=(const Variant& other) const { return !operator==(other); }

    /** Text for logs: "<var::null>", "true"/"false", "%i", "%f" (zero as "0"), the text itself (no quotes),
        "<var::Object>", "<var::Array>". */
    [[nodiscard]] String toString() const;

private:
    void release() noexcept;
    void copyPayloadFrom(const Variant& other);

    Type type = Type::null;

    union Payload
    {
        std::int64_t bits;
        bool boolValue;
        int intValue;
        double doubleValue;
        String* stringValue;
        Array<NamedVariant>* objectValue;
        Array<Variant>* arrayValue;
    } payload { 0 };
};

//==============================================================================
/** A Variant with a name: one member of a Variant object. */
class NamedVariant
{
public:
    NamedVariant() noexcept = default;

    /** Shares the name and copies the value. */
    NamedVariant(const String& memberName, const Variant& memberValue);

    NamedVariant(const NamedVariant& other) = default;
    NamedVariant(NamedVariant&& other) noexcept = default;
    NamedVariant& operator=(const NamedVariant& other);
    NamedVariant& operator=(NamedVariant&& other) noexcept = default;
    ~NamedVariant() = default;

    [[nodiscard]] const Variant& getValue() const noexcept { return value; }
    [[nodiscard]] Variant& getValue() noexcept { return value; }

    /** True when both names are non-null and equal and the values are equal. */
    [[nodiscard]] bool operator==(const NamedVariant& other) const;

    String name;
    Variant value;
};

//==============================================================================
template <typename T>
bool Array<T>::contains(const String& name) const requires std::is_same_v<T, NamedVariant>
{
    if (name.isNull())
        return false;

    for (const auto& entry : *this)
        if (entry.name == name)
            return true;

    return false;
}

template <typename T>
const Variant& Array<T>::getValue(const String& name) const requires std::is_same_v<T, NamedVariant>
{
    if (!name.isNull())
        for (const auto& entry : *this)
            if (entry.name == name)
                return entry.value;

    return Variant::null;
}

template <typename T>
const Variant& Array<T>::getValueAt(int index) const requires std::is_same_v<T, NamedVariant>
{
    jassert(isValidIndex(index));
    return isValidIndex(index) ? elements()[index].value : Variant::null;
}

template <typename T>
void Array<T>::setValue(const String& name, const Variant& value) requires std::is_same_v<T, NamedVariant>
{
    // Copied before anything changes: the value may be part of this object's own tree.
    setValue(name, Variant(value));
}

template <typename T>
void Array<T>::setValue(const String& name, Variant&& value) requires std::is_same_v<T, NamedVariant>
{
    Variant taken(std::move(value));

    if (!name.isNull())
    {
        for (auto& entry : *this)
        {
            if (entry.name == name)
            {
                entry.value.swapWith(taken);
                return;
            }
        }
    }

    if (add(NamedVariant(name, Variant())))
        elements()[numElements - 1].value.swapWith(taken);
}

template <typename T>
void Array<T>::addNewValue(const String& name, const Variant& value) requires std::is_same_v<T, NamedVariant>
{
    // Copied before anything changes, as in setValue(): the value may be part of this object's own tree.
    Variant copy(value);

    if (add(NamedVariant(name, Variant())))
        elements()[numElements - 1].value.swapWith(copy);
}

} // namespace Ferrox
