#include "processor/BrevantProfilerAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <unistd.h>
#include <vector>

// Resident memory of idle processor instances as a host makes them, with the shared data installed as
// `cmake --install <build> --component shared_data` installs it (the build's shared data folder copied into the
// product's data folder of a fresh home): createPluginFilter(), then prepareToPlay at 48 kHz and 128-sample blocks,
// a few blocks of silence, and a second of idling with the message loop running. Prints the process's resident set
// before any instance, with 1 and with 4, the heap in use and what each instance after the first adds, in MB.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 128;

double residentMb()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double heapMb()
{
    const auto info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

std::unique_ptr<juce::AudioProcessor> makeInstance()
{
    std::unique_ptr<juce::AudioProcessor> processor(createPluginFilter());
    processor->setPlayConfigDetails(2, 2, sampleRate, blockSize);
    processor->prepareToPlay(sampleRate, blockSize);
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    for (int block = 0; block < 16; ++block)
    {
        buffer.clear();
        processor->processBlock(buffer, midi);
    }
    return processor;
}

void idle(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

/** Returns the resident set it printed. */
double report(const char* label, double baselineMb, int instances)
{
    const double rss = residentMb();
    std::printf("%-12s resident %7.1f MB (%+7.1f MB over no instance, %6.1f MB each), heap %7.1f MB\n", label, rss,
                rss - baselineMb, instances > 0 ? (rss - baselineMb) / instances : 0.0, heapMb());
    return rss;
}
} // namespace

int main()
{
    const auto root = juce::File::getSpecialLocation(juce::File::tempDirectory)
                          .getNonexistentChildFile("brevant-instance-memory", "", false);
    (void)root.createDirectory();
    ::setenv("BREVANT_HOME_DIR", root.getFullPathName().toRawUTF8(), 1);
    // The per-user data root that stands in for the all-users data folder, as scripts/start.sh installs into it.
    const auto installed = root.getChildFile(".local/share/Qorvane/Brevant");
    if (!juce::File(FERROX_SHARED_DATA_DIR).copyDirectoryTo(installed))
    {
        std::fprintf(stderr, "cannot install the shared data of %s\n", FERROX_SHARED_DATA_DIR);
        (void)root.deleteRecursively();
        return 1;
    }

    int status = 0;
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        idle(200);
        const double baseline = residentMb();
        (void)report("0 instances", baseline, 0);

        std::vector<std::unique_ptr<juce::AudioProcessor>> instances;
        instances.push_back(makeInstance());
        idle(1000);
        const double one = report("1 instance", baseline, 1);

        while (instances.size() < 4)
            instances.push_back(makeInstance());
        idle(1000);
        const double four = report("4 instances", baseline, 4);
        std::printf("each instance after the first: %.1f MB\n", (four - one) / 3.0);

        for (auto& instance : instances)
            instance->releaseResources();
        instances.clear();
        idle(200);
    }
    (void)root.deleteRecursively();
    return status;
}
