// Programs and banks read from JSON: a read keeps every value in [0, 1], and after one save (values are written
// with "%f", which may round what the input held) the written text reads back and writes again unchanged.
#include "FuzzSupport.h"

#include "core/JSON.h"
#include "framework/AudioApplicationDescriptor.h"
#include "framework/ProgramBank.h"

namespace
{
using namespace Ferrox;

// The values set here are only a starting point that a read may replace. Each read in this fuzzer
// gets a fresh copy, so nothing left over from an earlier read can make a later comparison pass.
Program makeTemplate()
{
    Program program("Default", 3, "Amp");
    program.addParameter(0, "Gain", 0.5f, ParameterRange {});
    program.addParameter(1, "Bass", 0.5f, ParameterRange {});
    program.addParameter(2, "Treble", 0.5f, ParameterRange {});
    program.addMetadata("AmpType", Variant(1));
    return program;
}

const AudioApplicationDescriptor& descriptor()
{
    // The static local is built on the first call and lives until the process ends, so the
    // reference stays valid for every bank built from it.
    static const AudioApplicationDescriptor d(1);
    return d;
}

bool valuesAreNormalised(const Program& program)
{
    // The range test is negated on purpose: a NaN fails both comparisons, so it is rejected here,
    // whereas asking for "below 0 or above 1" would let it through.
    for (int i = 0; i < program.getNumParameters(); ++i)
        if (!(program.getParameterValue(i) >= 0.0f && program.getParameterValue(i) <= 1.0f))
            return false;
    return true;
}

// Goes through real text instead of handing the Variant straight back, so the writer's output must
// also be something the parser accepts.
Variant throughText(const Variant& value)
{
    Variant reread;
    FERROX_FUZZ_CHECK(JSON::parse(JSON::toString(value), reread).ok);
    return reread;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Variant root;

    if (!JSON::parse(fuzz::rawText(data, size), root).ok)
        return 0;

    if (auto program = makeTemplate(); program.readFromJSON(root, nullptr).ok)
    {
        FERROX_FUZZ_CHECK(valuesAreNormalised(program));
        Variant written;
        program.writeToJSON(written);
        auto reread = makeTemplate();
        FERROX_FUZZ_CHECK(reread.readFromJSON(throughText(written), nullptr).ok);
        FERROX_FUZZ_CHECK(valuesAreNormalised(reread));
        Variant rewritten;
        reread.writeToJSON(rewritten);
        // The comparison is with the first save, not with the input: 0.1234567 is saved as
        // 0.123457, which must then save as 0.123457 again.
        FERROX_FUZZ_CHECK(JSON::toString(rewritten) == JSON::toString(written));
    }

    ProgramBank bank("Bank", makeTemplate(), descriptor());

    // The same root is tried as a bank whether or not it was accepted as a program.
    if (bank.readFromJSON(root, nullptr).ok)
    {
        for (int i = 0; i < bank.getNumPrograms(); ++i)
            FERROX_FUZZ_CHECK(valuesAreNormalised(*bank.getProgram(i)));

        Variant written;
        bank.writeToJSON(written);
        ProgramBank reread("Bank", makeTemplate(), descriptor());
        FERROX_FUZZ_CHECK(reread.readFromJSON(throughText(written), nullptr).ok);
        FERROX_FUZZ_CHECK(reread.getNumPrograms() == bank.getNumPrograms());
        Variant rewritten;
        reread.writeToJSON(rewritten);
        FERROX_FUZZ_CHECK(JSON::toString(rewritten) == JSON::toString(written));
    }
    return 0;
}
