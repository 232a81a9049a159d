#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace Ferrox::test
{

/** The bytes of a hexadecimal text ("89504e47…"), for fixtures small enough to sit in a test. */
inline juce::MemoryBlock fromHex(const char* hex)
{
    juce::MemoryBlock bytes;
    bytes.loadFromHexString(hex);
    return bytes;
}

/** fromHex() as a std::string (replies and files hold bytes as text). */
inline std::string hexText(const char* hex)
{
    const auto bytes = fromHex(hex);
    return std::string(static_cast<const char*>(bytes.getData()), bytes.getSize());
}

} // namespace Ferrox::test
