/*
 * Fills a temporary home with generated preset files, then times the creation and preparation of
 * one processor and prints the seconds. The home variable is set before JUCE and the processor are
 * started, and writing the files is not part of the measured time.
 */
#include "processor/BrevantProfilerAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

// The time a host waits for an instance when the user keeps many presets in one folder: a fresh home with N
// user presets in "User Presets 1", then createPluginFilter() and prepareToPlay at 48 kHz, 128 samples.
//
//   ferrox_preset_library_instance N
namespace
{
// The name is inserted without escaping, so it must contain no quotes or backslashes; main passes
// only letters, digits and a space.
std::string presetObject(const std::string& name)
{
    return R"({ "Model" : "Qorvane Brevant", "Name" : ")" + name +
           R"(", "Attributes" : { "Bank" : "User Presets 1", "Version" : 1 }, "Parameters" : [ ] })";
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: ferrox_preset_library_instance N\n");
        return 2;
    }
    // Text that is not a number gives 0, so no presets are written and an empty bank is timed.
    const int count = std::atoi(argv[1]);
    const auto root = juce::File::getSpecialLocation(juce::File::tempDirectory)
                          .getNonexistentChildFile("brevant-preset-library", "", false);
    const auto bank = root.getChildFile("Documents/Qorvane/Brevant/User Presets/User Presets 1");
    (void)bank.createDirectory();
    for (int i = 0; i < count; ++i)
    {
        // Alternates the case, giving "Preset 0", "PRESET 1", "Preset 2"; the number keeps names
        // distinct even when case is ignored.
        const std::string name = (i % 2 == 0 ? "Preset " : "PRESET ") + std::to_string(i);
        (void)bank.getChildFile(juce::String(name) + ".bvup").replaceWithText(presetObject(name));
    }
    ::setenv("BREVANT_HOME_DIR", root.getFullPathName().toRawUTF8(), 1);

    {
        // Declared before the processor so that it is destroyed after it; both are gone before the
        // folder is deleted.
        const juce::ScopedJuceInitialiser_GUI gui;
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<juce::AudioProcessor> processor(createPluginFilter());
        processor->setPlayConfigDetails(2, 2, 48000.0, 128);
        processor->prepareToPlay(48000.0, 128);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("instance with %d user presets created and prepared in %.3f s\n", count, seconds);
    }
    (void)root.deleteRecursively();
    return 0;
}
