// Command-line VST3 validator: loads a bundle by path, runs every check on fresh instances and reports each by
// name. Exit status 0 when all pass, 1 when any fails, 2 when the bundle cannot be loaded or the usage is wrong.
//
//   ferrox_plugin_validator [--editor-cycles N] [--handler-cycles N] [--no-run-loop-cycles N]
//       [--automation-blocks N] [--sweep-rounds N] [--sweep-seconds S] [--offline-blocks N] [--saves N]
//       [--reset-blocks N] [--realtime-reset-rounds N] [--skip-editor] [--only TEXT]
//       [--library-check [--library-cycles N]] /absolute/path/Plugin.vst3
//
// --only runs just the checks whose names contain TEXT (it may be given several times); --handler-cycles sets the
// create/play/idle/destroy cycles of the handler-call check (50), --no-run-loop-cycles those of the check with a
// host that gives no run loop (3). The other counts are PluginValidator's knobs of
// the same names: fewer rounds for a slow (instrumented) build, a longer sweep time for one.
//
// --library-check runs only the check of instances created and destroyed with a user's library installed (4 cycles,
// --library-cycles N to change): the library is written into fresh documents before the bundle is loaded, since
// the product fixes its folders for the process, and removed afterwards.
//
// X errors reach Xlib's default handler, as in a host: an editor that causes one (say, a property set with atom 0
// under an X server without a window manager) ends the validator with "X Error of failed request", and it fails.
#include "LibraryCheck.h"
#include "PluginValidator.h"

#include <algorithm>
#include <csignal>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace
{
/** Names the check on the log when the plug-in aborts the process (say, JUCE ending a thread it killed), then lets
    the abort end it as before. Only write() is safe in a signal handler, so the line is made beforehand. */
void reportAbortAsFailure()
{
    static const std::string line = std::string("FAIL  ") + Ferrox::validator::libraryCheckName + "  aborted\n";
    std::signal(SIGABRT, [](int signal) {
        (void)!write(STDOUT_FILENO, line.data(), line.size());
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    });
}

int runLibraryCheck(const juce::File& bundle, int cycles)
{
    using namespace Ferrox::validator;
    const LibrarySize size;
    juce::String error;
    const auto library = installLibrary(size, error);
    if (library == juce::File())
    {
        std::cout << "FAIL  " << libraryCheckName << "  " << error << std::endl;
        return 1;
    }
    reportAbortAsFailure();
    // Loading lists the bundle and makes an instance: already one created and destroyed at once on the library.
    PluginValidator validator(bundle);
    int status = 2;
    if (!validator.load(error))
    {
        std::cout << "FAIL  load  " << error << std::endl;
    }
    else
    {
        std::cout << "PASS  load" << std::endl;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        // Generous: a cycle takes about 1.5 s in Release and several times that in an instrumented build.
        const auto result = checkInstancesWithLibrary(bundle, size, cycles, 120.0 + 60.0 * cycles);
        const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        std::cout << (result.passed ? "PASS  " : "FAIL  ") << libraryCheckName << "  (" << juce::String(seconds, 2)
                  << " s)" << (result.passed ? "" : "  ") << result.detail << "  [" << result.measured << "]"
                  << std::endl;
        status = result.passed ? 0 : 1;
    }
    (void)library.deleteRecursively();
    return status;
}
} // namespace

int main(int argc, char** argv)
{
    juce::String path;
    using Validator = Ferrox::validator::PluginValidator;
    const std::pair<const char*, int Validator::*> countOptions[] = {
        { "--editor-cycles", &Validator::editorCycles },
        { "--handler-cycles", &Validator::handlerCycles },
        { "--no-run-loop-cycles", &Validator::noRunLoopCycles },
        { "--automation-blocks", &Validator::threadedAutomationBlocks },
        { "--sweep-rounds", &Validator::sweepRounds },
        { "--offline-blocks", &Validator::offlineRenderBlocks },
        { "--saves", &Validator::savesDuringAutomation },
        { "--reset-blocks", &Validator::resetRenderBlocks },
        { "--realtime-reset-rounds", &Validator::realtimeResetRounds },
    };
    std::vector<std::pair<int Validator::*, int>> counts;
    std::optional<double> sweepSeconds;
    bool skipEditor = false;
    bool libraryCheck = false;
    int libraryCycles = 4;
    juce::StringArray only;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg(argv[i]);
        const auto count = std::find_if(std::begin(countOptions), std::end(countOptions),
                                        [&arg](const auto& option) { return arg == option.first; });
        if (count != std::end(countOptions) && i + 1 < argc)
            counts.emplace_back(count->second, juce::String(argv[++i]).getIntValue());
        else if (arg == "--sweep-seconds" && i + 1 < argc)
            sweepSeconds = juce::String(argv[++i]).getDoubleValue();
        else if (arg == "--skip-editor")
            skipEditor = true;
        else if (arg == "--library-check")
            libraryCheck = true;
        else if (arg == "--library-cycles" && i + 1 < argc)
            libraryCycles = juce::String(argv[++i]).getIntValue();
        else if (arg == "--only" && i + 1 < argc)
            only.add(argv[++i]);
        else
            path = arg;
    }
    if (path.isEmpty())
    {
        std::cerr << "usage: ferrox_plugin_validator [--editor-cycles N] [--handler-cycles N] [--no-run-loop-cycles N] "
                     "[--automation-blocks N] "
                     "[--sweep-rounds N] [--sweep-seconds S] [--offline-blocks N] [--saves N] [--reset-blocks N] "
                     "[--realtime-reset-rounds N] [--skip-editor] [--only TEXT] [--library-check [--library-cycles N]] "
                     "Plugin.vst3\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const auto bundle = juce::File::getCurrentWorkingDirectory().getChildFile(path);
    if (libraryCheck)
        return runLibraryCheck(bundle, libraryCycles);
    Ferrox::validator::PluginValidator validator(bundle);
    for (const auto& [member, value] : counts)
        validator.*member = value;
    if (sweepSeconds)
        validator.sweepLimitSeconds = *sweepSeconds;
    validator.openEditors = !skipEditor;

    juce::String error;
    if (!validator.load(error))
    {
        std::cout << "FAIL  load  " << error << std::endl;
        return 2;
    }
    std::cout << "PASS  load" << std::endl;

    int failures = 0;
    for (const auto& check : validator.getChecks())
    {
        if (skipEditor && check.name.startsWith("editor"))
            continue;
        if (!only.isEmpty() && !std::any_of(only.begin(), only.end(),
                                            [&check](const juce::String& text) { return check.name.contains(text); }))
            continue;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto result = check.run();
        const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        std::cout << (result.passed ? "PASS  " : "FAIL  ") << check.name << "  ("
                  << juce::String(seconds, 2) << " s)" << (result.passed ? "" : "  ") << result.detail
                  << (result.measured.isEmpty() ? "" : "  [" + result.measured + "]") << std::endl;
        if (!result.passed)
            ++failures;
    }
    std::cout << (failures == 0 ? "all checks passed" : juce::String(failures) + " check(s) failed") << std::endl;
    return failures == 0 ? 0 : 1;
}
