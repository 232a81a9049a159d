// MIDI bindings read from JSON: a failed read changes nothing; a successful one yields at least one binding
// unless the lists were empty, and writes and reads back to the same bindings.
#include "FuzzSupport.h"

#include "core/FerroxFile.h"
#include "core/JSON.h"
#include "framework/MidiLearnHandler.h"

namespace
{
using namespace Ferrox;

Program makeProgram()
{
    Program program("Default", 3, "Amp");
    program.addParameter(0, "Gain", 0.5f, ParameterRange {});
    program.addParameter(1, "Bass", 0.5f, ParameterRange {});
    program.addParameter(2, "Tap Tempo", 0.5f, ParameterRange {});
    program.addMetadata("MIDI Bindings", Variant());
    return program;
}

/** A bindings file that is never written: reads do not touch it. */
File unusedFile()
{
    return File(String("${temp}/brevant-fuzz-never-written.bvmb"));
}

int numEntries(const Variant& json)
{
    const auto count = [&json](const char* member)
    {
        const auto& list = json.getObjectReference().getValue(member);
        return list.isArray() ? list.getArrayReference().size() : 0;
    };
    return count("CC") + count("PC");
}

String scopeText(const MidiLearnHandler& handler, bool programScope)
{
    Variant json(Variant::Type::object);
    handler.writeBindingsToJSON(json, programScope);
    return JSON::toString(json);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Variant json;

    if (!JSON::parse(fuzz::rawText(data, size), json).ok)
        return 0;

    Variant known;
    FERROX_FUZZ_CHECK(JSON::parse(R"({ "CC" : [ { "7" : "Gain", "Min" : 0, "Max" : 1 } ],
                                       "PC" : [ { "3" : "Preset - Next", "Min" : 0, "Max" : 1 } ] })",
                                  known)
                          .ok);

    for (const bool programScope : { false, true })
    {
        MidiLearnHandler handler(makeProgram(), unusedFile());
        FERROX_FUZZ_CHECK(handler.readBindingsFromJSON(known, programScope).ok);
        const auto before = scopeText(handler, programScope);

        int skipped = -1;

        if (!handler.readBindingsFromJSON(json, programScope, &skipped).ok)
        {
            FERROX_FUZZ_CHECK(scopeText(handler, programScope) == before);
            continue;
        }

        FERROX_FUZZ_CHECK(skipped >= 0);
        const auto written = scopeText(handler, programScope);
        Variant reread;
        FERROX_FUZZ_CHECK(JSON::parse(written, reread).ok);

        // Only empty lists may read as no binding at all: entries that were all skipped must fail the read.
        if (reread.getObjectReference().isEmpty())
            FERROX_FUZZ_CHECK(numEntries(json) == 0 && skipped == 0);

        // A scope that read as empty writes no member, which reads as "no binding": nothing to compare.
        if (!reread.getObjectReference().isEmpty())
        {
            MidiLearnHandler other(makeProgram(), unusedFile());
            FERROX_FUZZ_CHECK(other.readBindingsFromJSON(reread, programScope).ok);
            FERROX_FUZZ_CHECK(scopeText(other, programScope) == written);
        }
    }
    return 0;
}
