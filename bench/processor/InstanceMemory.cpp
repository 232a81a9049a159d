#include "processor/BrevantProfilerAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <memory>
#include <unistd.h>
#include <vector>

// Resident memory of idle processor instances as a host makes them, with the shared data installed as
// `cmake --install <build> --component shared_data` installs it (the build's shared data folder copied into the
// product's data folder of a fresh home): an instance, then prepareToPlay at 48 kHz and 128-sample blocks, a few
// blocks of silence, and a second of idling with the message loop running. Prints the process's resident set
// before any instance, with 1 to 4, the heap in use and what each instance after the first adds, in MB.
//
//   ferrox_instance_memory                  instances from createPluginFilter(), in this process's own code
//   ferrox_instance_memory --vst3 [BUNDLE]  instances of the Release VST3 bundle (or BUNDLE) through JUCE's VST3
//                                           hosting, so the figures include the wrapper and the host side of each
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

/** Plays a few blocks of silence through a prepared processor, on this thread as a host's audio thread would. */
void play(juce::AudioProcessor& processor)
{
    juce::AudioBuffer<float> buffer(std::max(2, processor.getTotalNumOutputChannels()), blockSize);
    juce::MidiBuffer midi;
    for (int block = 0; block < 16; ++block)
    {
        buffer.clear();
        processor.processBlock(buffer, midi);
    }
}

std::unique_ptr<juce::AudioProcessor> makeInProcessInstance()
{
    std::unique_ptr<juce::AudioProcessor> processor(createPluginFilter());
    processor->setPlayConfigDetails(2, 2, sampleRate, blockSize);
    processor->prepareToPlay(sampleRate, blockSize);
    play(*processor);
    return processor;
}

/** Makes instances of a VST3 bundle as a host does: the description found once, then each instance created on the
    message thread, its buses left as the plug-in offers them, prepared and played. */
class Vst3Instances
{
public:
    explicit Vst3Instances(const juce::File& bundleToLoad)
        : bundle(bundleToLoad)
    {
    }

    std::unique_ptr<juce::AudioProcessor> make()
    {
        if (description == nullptr)
        {
            juce::OwnedArray<juce::PluginDescription> found;
            format.findAllTypesForFile(found, bundle.getFullPathName());
            if (found.isEmpty())
                return nullptr;
            description = std::make_unique<juce::PluginDescription>(*found[0]);
        }
        juce::String error;
        auto instance = format.createInstanceFromDescription(*description, sampleRate, blockSize, error);
        if (instance == nullptr)
        {
            std::fprintf(stderr, "cannot create an instance of %s: %s\n", bundle.getFullPathName().toRawUTF8(),
                         error.toRawUTF8());
            return nullptr;
        }
        instance->setRateAndBufferSizeDetails(sampleRate, blockSize);
        instance->prepareToPlay(sampleRate, blockSize);
        play(*instance);
        return instance;
    }

private:
    juce::File bundle;
    juce::VST3PluginFormat format;
    std::unique_ptr<juce::PluginDescription> description;
};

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

/** Makes four instances with makeInstance, reporting after each; returns 1 when one cannot be made. */
int measure(const std::function<std::unique_ptr<juce::AudioProcessor>()>& makeInstance)
{
    idle(200);
    const double baseline = residentMb();
    (void)report("0 instances", baseline, 0);

    std::vector<std::unique_ptr<juce::AudioProcessor>> instances;
    std::vector<double> resident;
    int status = 0;
    while (instances.size() < 4)
    {
        auto instance = makeInstance();
        if (instance == nullptr)
        {
            status = 1;
            break;
        }
        instances.push_back(std::move(instance));
        idle(1000);
        const auto count = int(instances.size());
        const auto label = juce::String(count) + (count == 1 ? " instance" : " instances");
        resident.push_back(report(label.toRawUTF8(), baseline, count));
        if (count > 1)
            std::printf("             instance %d added %.1f MB\n", count, resident[size_t(count - 1)]
                                                                      - resident[size_t(count - 2)]);
    }
    if (resident.size() == 4)
        std::printf("each instance after the first: %.1f MB\n", (resident[3] - resident[0]) / 3.0);

    for (auto& instance : instances)
        instance->releaseResources();
    instances.clear();
    idle(200);
    return status;
}
} // namespace

int main(int argc, char** argv)
{
    const bool hosted = argc > 1 && std::strcmp(argv[1], "--vst3") == 0;
    const juce::File bundle(argc > 2 ? juce::File::getCurrentWorkingDirectory().getChildFile(argv[2])
                                     : juce::File(FERROX_VST3_BUNDLE));
    if ((argc > 1 && !hosted) || argc > 3)
    {
        std::fprintf(stderr, "usage: ferrox_instance_memory [--vst3 [Plugin.vst3]]\n");
        return 2;
    }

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
        if (hosted)
        {
            std::printf("instances of %s through JUCE's VST3 hosting\n", bundle.getFullPathName().toRawUTF8());
            Vst3Instances vst3(bundle);
            status = measure([&vst3] { return vst3.make(); });
        }
        else
        {
            status = measure(makeInProcessInstance);
        }
    }
    (void)root.deleteRecursively();
    return status;
}
