/*
 * Fills a fresh documents folder with generated traces, presets and packs, then creates and
 * destroys plug-in instances over it to see whether they end in time, give finite audio and leave
 * the files whole. installLibrary() must run first in the same process, because it passes the
 * location on through environment variables that the plug-in and checkInstancesWithLibrary() read
 * later. A watchdog thread covers the cycles, since a destroy that hangs would keep the checking
 * thread from reporting anything.
 */
#include "LibraryCheck.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <thread>

namespace Ferrox::validator
{
namespace
{
const juce::String traceText { R"({"Name":"T","Model":"FullNeuralTraceModel","Parameters":[],"Metadata":{}})" };

// Used for both writing and counting, so the two cannot disagree about where the library lives.
juce::File productFolder(const juce::File& documents)
{
    return documents.getChildFile("Qorvane/Brevant");
}

// Name and bank go into the JSON without escaping, so they must hold no quotes or backslashes; the
// generated "Preset 1" and "Folder 1" fit.
juce::String presetText(const juce::String& name, const juce::String& bank)
{
    return R"({ "Model" : "Brevant - Tracer", "Name" : ")" + name + R"(", "Attributes" : { "Bank" : ")" + bank
           + R"(" }, "Parameters" : [ { "Preamp Gain" : 0.5 } ], "Metadata" : {} })";
}

// Each pack carries four programs, "Preset 1" to "Preset 4", and names the first as default by its
// zero-based index. The name is not escaped here either.
juce::String packText(const juce::String& name)
{
    juce::StringArray programs;
    for (int i = 0; i < 4; ++i)
        programs.add(R"({ "Model" : "Brevant - Tracer", "Name" : "Preset )" + juce::String(i + 1)
                     + R"(", "Parameters" : [ { "Preamp Gain" : 0.75 } ], "Metadata" : {} })");
    return R"({ "Name" : ")" + name + R"(", "Application" : { "Name" : "Brevant - Tracer" }, )"
           + R"("Attributes" : { "Read Only" : true, "Version" : 20704 }, "Programs" : [ )"
           + programs.joinIntoString(", ") + R"( ], "Default Program" : 0 })";
}

bool writeFile(const juce::File& file, const juce::String& text, juce::String& error)
{
    if (file.replaceWithText(text))
        return true;
    error = "cannot write " + file.getFullPathName();
    return false;
}

/** Ends the process with the FAIL line when `seconds` pass before disarm(): a destroy that waits forever for a
    thread hangs the host just as a kill takes it down, and the message thread that hangs cannot report it. */
class Watchdog
{
public:
    // The time runs from construction and cycleEnded() does not restart it, so the limit covers
    // all cycles together.
    explicit Watchdog(double seconds)
        : thread([this, seconds] {
            std::unique_lock lock(mutex);
            // The predicate handles both a spurious wake-up and a disarm that came before the wait
            // began; false means the time ran out with the flag still unset.
            if (!wake.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return disarmed; }))
            {
                std::cout << "FAIL  " << libraryCheckName << "  a cycle has not ended after " << seconds << " s ("
                          << cycle << " cycle(s) ended)" << std::endl;
                // Leaves without running static destructors or exit handlers, which could wait for
                // the same stuck thread. The std::endl above has to flush the line, as nothing
                // does so later.
                std::_Exit(1);
            }
        })
    {
    }

    // Sets the flag under the mutex, so the waiting thread cannot miss it between its test and its
    // sleep, then frees the mutex before join(), since the thread needs it to wake and finish.
    ~Watchdog()
    {
        {
            const std::scoped_lock lock(mutex);
            disarmed = true;
        }
        wake.notify_one();
        thread.join();
    }

    // Locked because the watchdog thread reads the count for its message.
    void cycleEnded()
    {
        const std::scoped_lock lock(mutex);
        ++cycle;
    }

private:
    // The thread must stay the last member: members are initialised in order of declaration, and
    // its lambda uses the mutex, the condition and the flag as soon as it starts.
    std::mutex mutex;
    std::condition_variable wake;
    bool disarmed = false;
    int cycle = 0;
    std::thread thread;
};

/** Files of `folder` (recursively) matching `pattern` whose text is still a whole JSON object. */
int countWholeFiles(const juce::File& folder, const juce::String& pattern)
{
    int whole = 0;
    // Looks only at the last character after trailing white space, so an empty file or one cut
    // inside a value does not count.
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, true, pattern))
        whole += file.loadFileAsString().trimEnd().endsWithChar('}') ? 1 : 0;
    return whole;
}
} // namespace

// Returns the new root, or an empty File with `error` filled at the first failure, which leaves
// the files written so far in place. It changes the environment of the whole process, so call it
// before other threads that may read the environment are running.
juce::File installLibrary(const LibrarySize& size, juce::String& error)
{
    // Inside a redirected home, whoever removes the home removes the library too, even after an abort.
    const char* home = std::getenv("BREVANT_HOME_DIR");
    // A variable that is set but empty counts as not redirected.
    const bool homeRedirected = home != nullptr && *home != '\0';
    const auto root = (homeRedirected ? juce::File(juce::String::fromUTF8(home))
                                      : juce::File::getSpecialLocation(juce::File::tempDirectory))
                          .getNonexistentChildFile("brevant-library", "");
    if (!root.createDirectory())
    {
        error = "cannot make " + root.getFullPathName();
        return {};
    }
    const auto set = [](const char* name, const juce::File& folder)
    {
        (void)folder.createDirectory();
        (void)setenv(name, folder.getFullPathName().toRawUTF8(), 1);
    };
    // A home the caller redirected (say, one with the shared data installed) is kept; the documents, where the
    // library lives, are always fresh.
    if (!homeRedirected)
    {
        // Inherited values could lead the plug-in to folders outside the fresh root, so they are
        // dropped before the home is set.
        for (const char* name : { "BREVANT_USER_DATA_DIR", "BREVANT_COMMON_DATA_DIR", "BREVANT_TEMP_DIR" })
            (void)unsetenv(name);
        set("HOME", root);
        set("BREVANT_HOME_DIR", root);
        set("XDG_CONFIG_HOME", root.getChildFile(".config"));
        set("XDG_DATA_HOME", root.getChildFile(".local/share"));
        set("XDG_CACHE_HOME", root.getChildFile(".cache"));
    }
    const auto documents = root.getChildFile("Documents");
    set("BREVANT_DOCUMENTS_DIR", documents);

    const auto product = productFolder(documents);
    const auto traces = product.getChildFile("Tracer Traces/Scanned Library");
    if (!traces.createDirectory())
    {
        error = "cannot make " + traces.getFullPathName();
        return {};
    }
    for (int i = 0; i < size.traces; ++i)
        if (!writeFile(traces.getChildFile("Trace " + juce::String(i + 1) + ".qrvtrc"), traceText, error))
            return {};
    for (int i = 0; i < size.presets; ++i)
    {
        // Integer division groups the presets: with 50 per folder, i = 49 still goes to "Folder 1"
        // and i = 50 starts "Folder 2". presetsPerFolder must not be 0 when there are presets to
        // write.
        const auto bank = "Folder " + juce::String(i / size.presetsPerFolder + 1);
        const auto name = "Preset " + juce::String(i + 1);
        const auto folder = product.getChildFile("User Presets").getChildFile(bank);
        if (!folder.createDirectory() || !writeFile(folder.getChildFile(name + ".bvup"), presetText(name, bank), error))
            return {};
    }
    const auto content = product.getChildFile("Content");
    (void)content.createDirectory();
    for (int i = 0; i < size.packs; ++i)
    {
        const auto name = "Library Pack " + juce::String(i + 1);
        if (!writeFile(content.getChildFile(name + ".bvt"), packText(name), error))
            return {};
    }
    // Nothing here deletes the folder; that is left to the caller or to the owner of the
    // redirected home.
    return root;
}

// Runs up to `cycles` rounds of create, perhaps play, and destroy, and stops after the first round
// that fails. The files are counted afterwards even then; only a bundle without a plug-in returns
// early.
CheckResult checkInstancesWithLibrary(const juce::File& bundle, const LibrarySize& size, int cycles,
                                      double limitSeconds)
{
    CheckResult result;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, bundle.getFullPathName());
    if (found.isEmpty())
    {
        result.fail("no plug-in found in " + bundle.getFullPathName());
        return result;
    }

    const auto documents = juce::File(juce::String(std::getenv("BREVANT_DOCUMENTS_DIR")));
    const auto product = productFolder(documents);
    int played = 0;
    {
        // The block ends before the files are counted, so the watchdog is disarmed and a slow
        // count of a large library cannot trip it.
        Watchdog watchdog(limitSeconds);
        for (int cycle = 0; cycle < cycles && result.passed; ++cycle)
        {
            juce::String error;
            auto instance = format.createInstanceFromDescription(*found[0], 44100.0, 512, error);
            if (instance == nullptr)
            {
                result.fail("cycle " + juce::String(cycle + 1) + ": " + error);
                break;
            }
            // Every other instance plays a little first, as a project load does; the others are destroyed at
            // once, as a scan does.
            if (cycle % 2 == 1)
            {
                constexpr int blockSize = 512;
                instance->setRateAndBufferSizeDetails(44100.0, blockSize);
                instance->prepareToPlay(44100.0, blockSize);
                // One buffer serves as input and output, so it needs the larger of the two counts,
                // and at least one channel.
                const int channels = std::max(
                    { 1, instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels() });
                juce::AudioBuffer<float> buffer(channels, blockSize);
                juce::MidiBuffer midi;
                // Seeding with the cycle number gives each cycle its own noise and repeats it on
                // the next run.
                juce::Random random(cycle);
                for (int block = 0; block < 8; ++block)
                {
                    // Refilled for every block, because processBlock() overwrites its input in
                    // place. The noise stays within -0.25 and 0.25.
                    for (int ch = 0; ch < channels; ++ch)
                        for (int i = 0; i < blockSize; ++i)
                            buffer.setSample(ch, i, 0.25f * (random.nextFloat() * 2.0f - 1.0f));
                    instance->processBlock(buffer, midi);
                    for (int ch = 0; ch < instance->getTotalNumOutputChannels() && ch < channels; ++ch)
                        for (int i = 0; i < blockSize; ++i)
                            if (!std::isfinite(buffer.getSample(ch, i)))
                                result.fail("non-finite output in cycle " + juce::String(cycle + 1));
                }
                instance->releaseResources();
                // Five cycles play the second and the fourth, so this ends at 2.
                ++played;
            }
            // Destroyed before the cycle is reported as ended, so a destroy that hangs leaves its
            // cycle out of the watchdog's count.
            instance.reset();
            watchdog.cycleEnded();
        }
    }

    // Counted after the last instance is gone, so damage done during a destroy shows too. Only a
    // shortfall fails: 97 whole traces of 100 report 3 lost, while extra files pass.
    const int wholeTraces = countWholeFiles(product.getChildFile("Tracer Traces"), "*.qrvtrc");
    const int wholePresets = countWholeFiles(product.getChildFile("User Presets"), "*.bvup");
    if (wholeTraces < size.traces)
        result.fail(juce::String(size.traces - wholeTraces) + " trace file(s) lost or cut short");
    if (wholePresets < size.presets)
        result.fail(juce::String(size.presets - wholePresets) + " preset file(s) lost or cut short");
    result.measured = juce::String(cycles) + " cycles (" + juce::String(played) + " played), "
                      + juce::String(size.traces) + " traces, " + juce::String(size.presets) + " presets, "
                      + juce::String(size.packs) + " packs";
    return result;
}

} // namespace Ferrox::validator
