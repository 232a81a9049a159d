#pragma once

#include "framework/PluginProperties.h"

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace Ferrox::test
{

/** Installs the content the product ships as its shared-data install lays it out, into the product's data folder
    (which the test main redirects into a fresh home): the core pack in the system profiles folder "Traces" and the
    internal cabinets in "Resources/Cabinets". The files come from the source tree's resources (CTest sets
    BREVANT_TEST_SOURCE_DIR). Copying again is harmless. False when a copy fails. */
[[nodiscard]] inline bool installShippedContent()
{
    const char* source = std::getenv("BREVANT_TEST_SOURCE_DIR");
    if (source == nullptr)
        return false;
    const auto resources = juce::File(juce::String::fromUTF8(source)).getChildFile("resources");
    auto& folders = PluginProperties::getInstance();
    return resources.getChildFile("Traces").copyDirectoryTo(folders.getTracesFolder().toJuceFile())
           && resources.getChildFile("Cabinets").copyDirectoryTo(folders.getCabinetsFolder());
}

} // namespace Ferrox::test
