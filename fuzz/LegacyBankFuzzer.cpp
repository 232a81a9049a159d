// Old ".bank" files: converting one writes program files only inside the presets folder, and every program
// read back from them has its values in [0, 1].
#include "FuzzSupport.h"

#include "framework/AudioApplicationDescriptor.h"
#include "framework/ProgramFiles.h"

namespace
{
using namespace Ferrox;

Program makeTemplate()
{
    // The same template is passed to the conversion and to the loading below, so both work with
    // these three parameters.
    Program program("Default", 3, "Amp");
    program.addParameter(0, "Gain", 0.5f, ParameterRange {});
    program.addParameter(1, "Bass", 0.5f, ParameterRange {});
    program.addParameter(2, "Treble", 0.5f, ParameterRange {});
    return program;
}

const AudioApplicationDescriptor& descriptor()
{
    static const AudioApplicationDescriptor d(1);
    return d;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Emptied on each call, so program files converted from an earlier input cannot be loaded as
    // results of this one.
    const auto root = fuzz::freshFolder("legacy-bank");
    const auto oldFolder = root.getChildFile("old");
    const auto presets = root.getChildFile("presets");
    FERROX_FUZZ_CHECK(oldFolder.createDirectory());
    // Empty input still creates the file, which the count of one further down relies on.
    FERROX_FUZZ_CHECK(fuzz::writeFile(oldFolder.getChildFile("Fuzzed.bank"), data, size));

    (void)ProgramFiles::convertBankFilesToProgramFiles(fuzz::toFerrox(oldFolder), "bank", fuzz::toFerrox(presets),
                                                       "bvup", makeTemplate(), descriptor(), nullptr);

    // Nothing lands beside the two folders, nothing is added to the old one.
    for (const auto& child : root.findChildFiles(juce::File::findFilesAndDirectories, false, "*"))
        FERROX_FUZZ_CHECK(child == oldFolder || child == presets);
    // Counts direct children only: the source file must still be there, with nothing next to it.
    FERROX_FUZZ_CHECK(oldFolder.getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*") == 1);

    // Loads from disk into a new aggregator, so the values checked are those that went through the
    // written files. If the conversion wrote nothing, loading still runs on the presets folder.
    ProgramBankAggregator banks(descriptor());
    ProgramFiles::loadProgramFiles(banks, fuzz::toFerrox(presets), "bvup", "User Presets 1", makeTemplate(), nullptr);

    // Walks each parameter of each program in each bank. A NaN fails both comparisons, so it stops
    // the run just as 1.5 or -0.1 would.
    for (int b = 0; b < banks.getNumProgramBanks(); ++b)
    {
        const auto* bank = banks.getProgramBank(b);
        for (int p = 0; p < bank->getNumPrograms(); ++p)
        {
            const auto* program = bank->getProgram(p);
            for (int i = 0; i < program->getNumParameters(); ++i)
                FERROX_FUZZ_CHECK(program->getParameterValue(i) >= 0.0f && program->getParameterValue(i) <= 1.0f);
        }
    }
    return 0;
}
