#pragma once

#include "core/FerroxFile.h"
#include "core/FerroxString.h"
#include "core/JSON.h"
#include "core/Variant.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace Ferrox::fuzz
{

/** Stops the run with a message when an invariant of a reader does not hold; libFuzzer then keeps the input
    that broke it as a crash file. */
#define FERROX_FUZZ_CHECK(condition)                                                                         \
    do                                                                                                       \
    {                                                                                                        \
        if (!(condition))                                                                                    \
        {                                                                                                    \
            std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, #condition);          \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

/** The input's bytes as a String kept as it is (not normalised), as a file's text reaches a reader. */
inline String rawText(const std::uint8_t* data, std::size_t size)
{
    return String::fromByteRange(reinterpret_cast<const char*>(data), 0, static_cast<std::int64_t>(size));
}

/** An empty folder of this process below the temporary folder, emptied again on every call: the readers of
    files on disk are fed through it. */
inline juce::File freshFolder(const char* purpose)
{
    /** The process's folder, removed when the run ends normally (a crash leaves it for inspection). */
    struct Root
    {
        const juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                      .getChildFile("brevant-fuzz-" + juce::Uuid().toString());
        ~Root() { (void)folder.deleteRecursively(); }
    };
    static const Root root;
    const auto folder = root.folder.getChildFile(purpose);
    (void)folder.deleteRecursively();
    (void)folder.createDirectory();
    return folder;
}

/** Replaces a file by exactly these bytes; no bytes leave an empty file (juce::File::replaceWithData would delete
    it). */
inline bool writeFile(const juce::File& file, const std::uint8_t* data, std::size_t size)
{
    (void)file.deleteFile();
    juce::FileOutputStream out(file);
    return out.openedOk() && (size == 0 || out.write(data, size));
}

inline File toFerrox(const juce::File& file)
{
    return File(String(file.getFullPathName()));
}

/** Texts equal byte for byte, both null counting as equal (String's own == is false for a null side). */
inline bool sameText(const String& a, const String& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a == b;
}

/** Structural equality of two documents: same types and payloads, members in the same order. Unlike
    Variant's own ==, a null equals a null. With `numbersAsWritten`, two numbers are equal when the writer
    gives them the same text (a double of 1e-9 and the int 0 both write "0"); texts and names still compare
    byte for byte. */
inline bool sameValue(const Variant& a, const Variant& b, bool numbersAsWritten = false)
{
    if (numbersAsWritten && a.isNumber() && b.isNumber())
        return JSON::toString(a) == JSON::toString(b);

    if (a.getType() != b.getType())
        return false;

    switch (a.getType())
    {
        case Variant::Type::null:
            return true;
        case Variant::Type::boolean:
            return a.getBool() == b.getBool();
        case Variant::Type::integer:
            return a.getInt() == b.getInt();
        case Variant::Type::floatingPoint:
            return a.getDouble() == b.getDouble();
        case Variant::Type::string:
            return sameText(a.getStringReference(), b.getStringReference());
        case Variant::Type::object:
        {
            const auto& x = a.getObjectReference();
            const auto& y = b.getObjectReference();
            if (x.size() != y.size())
                return false;
            for (int i = 0; i < x.size(); ++i)
                if (!sameText(x.getReference(i).name, y.getReference(i).name) ||
                    !sameValue(x.getReference(i).value, y.getReference(i).value, numbersAsWritten))
                    return false;
            return true;
        }
        case Variant::Type::array:
        {
            const auto& x = a.getArrayReference();
            const auto& y = b.getArrayReference();
            if (x.size() != y.size())
                return false;
            for (int i = 0; i < x.size(); ++i)
                if (!sameValue(x.getReference(i), y.getReference(i), numbersAsWritten))
                    return false;
            return true;
        }
    }
    return false;
}

} // namespace Ferrox::fuzz
