// "Settings.json": whatever the file holds, opening it leaves a file that loads without a failure, and saving
// that again writes the same text.
#include "FuzzSupport.h"

#include "framework/PluginGlobalSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Ferrox;

    const auto folder = fuzz::freshFolder("settings");
    const auto file = folder.getChildFile("Settings.json");
    FERROX_FUZZ_CHECK(fuzz::writeFile(file, data, size));

    juce::String saved;
    {
        // Opening loads the file; a damaged one is backed up and rewritten.
        PluginGlobalSettings opened(fuzz::toFerrox(file));
        FERROX_FUZZ_CHECK(opened.save().ok);
        saved = file.loadFileAsString();
    }

    PluginGlobalSettings reopened(fuzz::toFerrox(file));
    FERROX_FUZZ_CHECK(reopened.load().ok);
    FERROX_FUZZ_CHECK(reopened.save().ok);
    FERROX_FUZZ_CHECK(file.loadFileAsString() == saved);
    return 0;
}
