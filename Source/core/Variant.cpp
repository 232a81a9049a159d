#include "core/Variant.h"

#include <juce_core/juce_core.h>

#include <utility>

namespace Ferrox
{

constinit const Variant Variant::null;

Variant::Variant(Type newType)
{
    switch (newType)
    {
        case Type::boolean:
            payload.boolValue = false;
            break;
        case Type::integer:
            payload.intValue = 0;
            break;
        case Type::floatingPoint:
            payload.doubleValue = 0.0;
            break;
        case Type::string:
            payload.stringValue = new String();
            break;
        case Type::object:
            payload.objectValue = new Array<NamedVariant>();
            break;
        case Type::array:
            payload.arrayValue = new Array<Variant>(16);
            break;
        case Type::null:
            break;
        default:
            jassertfalse;
            return;
    }

    type = newType;
}

Variant::Variant(bool value) noexcept
    : type(Type::boolean)
{
    payload.boolValue = value;
}

Variant::Variant(int value) noexcept
    : type(Type::integer)
{
    payload.intValue = value;
}

Variant::Variant(double value) noexcept
    : type(Type::floatingPoint)
{
    payload.doubleValue = value;
}

Variant::Variant(const String& value)
    : type(Type::string)
{
    payload.stringValue = new String(value);
}

Variant::Variant(const char* value)
    : type(Type::string)
{
    payload.stringValue = new String(value);
}

Variant::Variant(const Array<NamedVariant>& entries)
    : type(Type::object)
{
    payload.objectValue = new Array<NamedVariant>(entries);
}

Variant::Variant(const Array<Variant>& elements)
    : type(Type::array)
{
    payload.arrayValue = new Array<Variant>(elements);
}

Variant::Variant(const Variant& other)
{
    copyPayloadFrom(other);
}

Variant::Variant(Variant&& other) noexcept
    : type(std::exchange(other.type, Type::null))
    , payload(std::exchange(other.payload, Payload { 0 }))
{
}

Variant::~Variant()
{
    release();
}

//==============================================================================
Variant& Variant::operator=(const Variant& other)
{
    if (this != &other)
    {
        // Copy first: the source may be a branch of this Variant's own tree.
        Variant copy(other);
        swapWith(copy);
    }

    return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept
{
    if (this != &other)
    {
        Variant taken(std::move(other));
        swapWith(taken);
    }

    return *this;
}

Variant& Variant::operator=(bool value)
{
    release();
    type = Type::boolean;
    payload.boolValue = value;
    return *this;
}

Variant& Variant::operator=(int value)
{
    release();
    type = Type::integer;
    payload.intValue = value;
    return *this;
}

Variant& Variant::operator=(double value)
{
    release();
    type = Type::floatingPoint;
    payload.doubleValue = value;
    return *this;
}

Variant& Variant::operator=(const String& value)
{
    if (type == Type::string)
    {
        *payload.stringValue = value;
        return *this;
    }

    Variant text(value);
    swapWith(text);
    return *this;
}

Variant& Variant::operator=(const char* value)
{
    return operator=(String(value));
}

Variant& Variant::operator=(const Array<NamedVariant>& entries)
{
    if (type == Type::object)
    {
        // Array assignment empties the held entries and refills them, copying first when the source lies
        // inside them; the very same entries are left alone.
        if (payload.objectValue != &entries)
            *payload.objectValue = entries;

        return *this;
    }

    Variant object(entries);
    swapWith(object);
    return *this;
}

Variant& Variant::operator=(const Array<Variant>& elements)
{
    if (type == Type::array)
    {
        if (payload.arrayValue != &elements)
            *payload.arrayValue = elements;

        return *this;
    }

    Variant array(elements);
    swapWith(array);
    return *this;
}

void Variant::swapWith(Variant& other) noexcept
{
    std::swap(type, other.type);
    std::swap(payload, other.payload);
}

//==============================================================================
bool Variant::getBool() const noexcept
{
    return type == Type::boolean && payload.boolValue;
}

int Variant::getInt() const noexcept
{
    return type == Type::integer ? payload.intValue : 0;
}

double Variant::getDouble() const noexcept
{
    return type == Type::floatingPoint ? payload.doubleValue : 0.0;
}

String Variant::getString() const
{
    return type == Type::string ? *payload.stringValue : String();
}

Array<NamedVariant> Variant::getObject() const
{
    return type == Type::object ? *payload.objectValue : Array<NamedVariant>();
}

namespace
{
template <typename Value>
Value& scratchValue()
{
    thread_local Value scratch;
    scratch = Value();
    return scratch;
}

const String noString;
const Array<NamedVariant> noEntries;
const Array<Variant> noElements;
} // namespace

const String& Variant::getStringReference() const noexcept
{
    jassert(type == Type::string);
    return type == Type::string ? *payload.stringValue : noString;
}

String& Variant::getStringReference() noexcept
{
    jassert(type == Type::string);
    return type == Type::string ? *payload.stringValue : scratchValue<String>();
}

const Array<NamedVariant>& Variant::getObjectReference() const noexcept
{
    jassert(type == Type::object);
    return type == Type::object ? *payload.objectValue : noEntries;
}

Array<NamedVariant>& Variant::getObjectReference() noexcept
{
    jassert(type == Type::object);
    return type == Type::object ? *payload.objectValue : scratchValue<Array<NamedVariant>>();
}

const Array<Variant>& Variant::getArrayReference() const noexcept
{
    jassert(type == Type::array);
    return type == Type::array ? *payload.arrayValue : noElements;
}

Array<Variant>& Variant::getArrayReference() noexcept
{
    jassert(type == Type::array);
    return type == Type::array ? *payload.arrayValue : scratchValue<Array<Variant>>();
}

//==============================================================================
bool Variant::operator==(const Variant& other) const
{
    if (type != other.type)
        return false;

    switch (type)
    {
        case Type::boolean:
            return payload.boolValue == other.payload.boolValue;
        case Type::integer:
            return payload.intValue == other.payload.intValue;
        case Type::floatingPoint:
            return payload.doubleValue == other.payload.doubleValue;
        case Type::string:
            return *payload.stringValue == *other.payload.stringValue;
        case Type::object:
            return payload.objectValue == other.payload.objectValue ||
                   payload.objectValue->equals(*other.payload.objectValue);
        case Type::array:
            return payload.arrayValue->equals(*other.payload.arrayValue);
        case Type::null:
        default:
            return false;
    }
}

String Variant::toString() const
{
    switch (type)
    {
        case Type::null:
            return String("<var::null>");
        case Type::boolean:
            return String(payload.boolValue, true);
        case Type::integer:
            return String(payload.intValue, "%i");
        case Type::floatingPoint:
            return String(payload.doubleValue, "%f");
        case Type::string:
            return *payload.stringValue;
        case Type::object:
            return String("<var::Object>");
        case Type::array:
            return String("<var::Array>");
        default:
            return String("<Unsupported Variant type>");
    }
}

//==============================================================================
void Variant::release() noexcept
{
    switch (type)
    {
        case Type::string:
            delete payload.stringValue;
            break;
        case Type::object:
            delete payload.objectValue;
            break;
        case Type::array:
            delete payload.arrayValue;
            break;
        default:
            break;
    }

    type = Type::null;
    payload.bits = 0;
}

void Variant::copyPayloadFrom(const Variant& other)
{
    switch (other.type)
    {
        case Type::string:
            payload.stringValue = new String(*other.payload.stringValue);
            break;
        case Type::object:
            payload.objectValue = new Array<NamedVariant>(*other.payload.objectValue);
            break;
        case Type::array:
            payload.arrayValue = new Array<Variant>(*other.payload.arrayValue);
            break;
        default:
            payload = other.payload;
            break;
    }

    type = other.type;
}

//==============================================================================
NamedVariant::NamedVariant(const String& memberName, const Variant& memberValue)
    : name(memberName)
    , value(memberValue)
{
}

NamedVariant& NamedVariant::operator=(const NamedVariant& other)
{
    if (this != &other)
    {
        name = other.name;
        value = other.value;
    }

    return *this;
}

bool NamedVariant::operator==(const NamedVariant& other) const
{
    return !name.isNull() && !other.name.isNull() && name == other.name && value == other.value;
}

} // namespace Ferrox
