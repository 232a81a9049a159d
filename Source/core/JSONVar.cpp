/*
 * Converts JSON bytes into a juce::var in two stages: parse() builds a Variant under a member
 * limit, then toVar() copies that tree recursively. Control characters are dropped between the
 * two, so the copy is made from the filtered tree. No state is kept between calls.
 */
#include "core/JSONVar.h"

#include "core/JSON.h"
#include "core/OutsideText.h"
#include "core/Variant.h"

#include <cmath>
#include <limits>

namespace Ferrox::JSON
{
namespace
{
juce::var toVar(const Variant& value)
{
    switch (value.getType())
    {
        case Variant::Type::null:
            return {};
        case Variant::Type::boolean:
            return value.getBool();
        case Variant::Type::integer:
            return value.getInt();
        case Variant::Type::floatingPoint:
        {
            const double number = value.getDouble();
            constexpr double exactLimit = 9007199254740992.0; // 2^53: every integer up to it is a double
            // Only whole numbers outside the int range are cast: 3000000000.0 becomes an int64,
            // while 5.0 and 2.5 stay doubles. The finite and 2^53 tests keep the cast within
            // int64.
            if (std::isfinite(number) && std::trunc(number) == number && std::abs(number) <= exactLimit &&
                (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()))
                return static_cast<juce::int64>(number);
            return number;
        }
        case Variant::Type::string:
            return value.getStringReference().toJuceString();
        case Variant::Type::object:
        {
            auto* object = new juce::DynamicObject();
            // Holds a reference before the members are converted, so the object is freed if a
            // nested conversion throws.
            const juce::var result(object);
            for (const auto& member : value.getObjectReference())
                object->setProperty(member.name.toJuceString(), toVar(member.value));
            return result;
        }
        case Variant::Type::array:
        {
            juce::Array<juce::var> items;
            for (const auto& item : value.getArrayReference())
                items.add(toVar(item));
            return items;
        }
    }
    return {};
}
} // namespace

bool parseToVar(const void* data, std::size_t size, juce::var& result)
{
    result = juce::var();
    if (data == nullptr || size == 0)
        return false;
    Variant parsed;
    const auto text = String::fromByteRange(static_cast<const char*>(data), 0, static_cast<std::int64_t>(size));
    ParseOptions options;
    options.maximumMembers = maximumVarMembers;
    // Empty text parses successfully to null, so the root's type is tested as well.
    if (!parse(text, parsed, options).ok || !(parsed.isObject() || parsed.isArray()))
        return false;
    dropControlCharacters(parsed);
    result = toVar(parsed);
    return true;
}

bool parseToVar(const juce::String& text, juce::var& result)
{
    // The byte count excludes the terminator; an empty text gives 0 and therefore false.
    return parseToVar(text.toRawUTF8(), text.getNumBytesAsUTF8(), result);
}

} // namespace Ferrox::JSON
