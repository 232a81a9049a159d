/*
 * Holds the index and name tables that route values between parameter layouts, and writes them
 * into binders. A table is built on demand from an id, its runs are expanded into single index
 * bindings, and its names are bound to themselves. Many tables share the program's numbering on
 * one side, so renumbering a program parameter means changing every table that mentions it, as
 * source or as target. Nothing is kept between calls.
 */
#include "processor/ProcessorBinders.h"

#include "framework/StateIds.h"
#include "neural_tracer/identifiers/TracerIds.h"

#include <vector>

namespace ProcessorBinders
{
namespace
{
using Runs = std::vector<Run>;
using Names = std::vector<const Ferrox::String*>;
namespace Chain = Ferrox::TracerIds::Chain;

/** Single pairs are runs of one. */
constexpr Run pair(int source, int target)
{
    return { source, target, 1 };
}

struct Table
{
    Runs runs;
    // Held as pointers, so the strings must outlive the table.
    Names names; ///< each bound to the same name
};

Table tableOf(Id id)
{
    switch (id)
    {
        // Targets 85 to 97 and 109 are left out on purpose of this list's ranges: `packToTracer`
        // binds exactly those. Program 162 to 179 is one run to 26 to 43, which carries the values
        // the stomp trace tables write.
        case tracer:
            return { { { 3, 1, 5 },
                       pair(8, 7),
                       pair(9, 8),
                       pair(10, 9),
                       { 151, 10, 5 },
                       { 145, 15, 5 },
                       { 11, 20, 6 },
                       { 162, 26, 18 },
                       { 17, 44, 13 },
                       { 114, 57, 2 },
                       { 123, 59, 10 },
                       { 192, 69, 9 },
                       { 116, 78, 7 },
                       { 30, 98, 5 },
                       { 35, 104, 5 },
                       { 40, 110, 35 } },
                     {} };
        case pingPongDelay:
            return { { pair(75, 0), pair(76, 1), pair(77, 2), pair(78, 3), pair(79, 4), pair(80, 6), pair(81, 8),
                       pair(82, 9), pair(83, 11), pair(84, 12) },
                     {} };
        // Shares sources 75 to 80 with `pingPongDelay` but not the target order: 77 goes to 3 here
        // and to 2 there, so a change to one list can't be copied to the other.
        case multimodeDelay:
            return { { pair(75, 0), pair(76, 2), pair(77, 3), pair(78, 5), pair(79, 4), pair(80, 1), pair(183, 6),
                       pair(184, 7), pair(185, 8) },
                     {} };
        case reverb:
            return { { pair(86, 0), pair(88, 2), pair(87, 3), pair(89, 4), pair(90, 5), pair(91, 8), pair(92, 9),
                       pair(93, 7), pair(94, 6) },
                     {} };
        case chorus:
            return { { pair(96, 0), pair(98, 2), pair(97, 3), pair(99, 4) }, {} };
        // Source 99 lands on 1 here, on 4 in `chorus`; 180 to 182 feed this table alone.
        case multimodeChorus:
            return { { pair(96, 0), pair(98, 2), pair(97, 3), pair(99, 1), pair(180, 4), pair(181, 5), pair(182, 6) },
                     {} };
        case flanger:
            return { { pair(100, 0), pair(102, 3), pair(101, 4), pair(105, 6), pair(103, 5), pair(104, 2) }, {} };
        case phaser:
            return { { pair(106, 0), pair(108, 2), pair(107, 3), pair(109, 4) }, {} };
        case tremolo:
            return { { pair(110, 0), pair(112, 2), pair(111, 3), pair(186, 4), pair(188, 5) }, {} };
        case multimodeTremolo:
            return { { pair(110, 0), pair(112, 1), pair(111, 2), pair(186, 3), pair(187, 4), pair(188, 5), pair(189, 6),
                       pair(190, 7), pair(191, 8) },
                     {} };
        case spaceReverb:
            return { { pair(133, 0), pair(135, 1), pair(134, 2), pair(136, 3), pair(137, 6), pair(138, 23),
                       pair(139, 24), pair(140, 25), pair(141, 26), pair(142, 19), pair(143, 20), pair(144, 21) },
                     {} };
        case doubler:
            return { { pair(156, 0), pair(159, 3), pair(160, 4), pair(158, 2), pair(157, 1), pair(161, 5) }, {} };
        // A run breaks wherever the two numberings drift apart. Pack 53 to 97 maps to program 41
        // to 85, then 98 to 100 jump to 183 to 185, and 101 resumes at 86. Pack 29 to 41 and 175
        // are skipped because they go to the tracer chain through the next table.
        case packToProgram:
            return { { { 2, 3, 8 },     { 10, 11, 6 },   { 16, 17, 13 },   { 42, 30, 5 },    { 47, 35, 5 },
                       pair(52, 40),    { 53, 41, 45 },  { 98, 183, 3 },   pair(101, 86),    pair(102, 87),
                       pair(103, 88),   { 104, 89, 7 },  { 111, 96, 4 },   { 115, 180, 3 },  { 118, 100, 13 },
                       { 131, 186, 6 }, { 138, 114, 2 }, { 140, 116, 7 },  { 147, 123, 10 }, pair(157, 133),
                       pair(158, 134),  pair(159, 135),  { 160, 136, 7 },  pair(167, 143),   pair(168, 144),
                       { 169, 145, 5 }, pair(174, 150),  { 176, 151, 5 },  pair(181, 156),   pair(182, 157),
                       pair(183, 158),  { 184, 159, 2 }, { 186, 161, 19 }, { 205, 192, 9 } },
                     { &StateIds::ReverbAlgorithm, &StateIds::ChorusModel, &StateIds::DelayModel,
                       &StateIds::TremoloModel, &StateIds::AmpType, &StateIds::TracerAmpCabIRMode1,
                       &StateIds::TracerAmpCabIRMode2, &StateIds::TracerAmpInternalCabIR1,
                       &StateIds::TracerAmpInternalCabIR2, &StateIds::TracerAmpExternalCabIR1,
                       &StateIds::TracerAmpExternalCabIR2 } };
        case packToTracer:
            return { { { 29, 85, 13 }, pair(175, 109) },
                     { &Chain::PreampModel, &Chain::TonestackModel, &Chain::PowerampModel, &Chain::PowerampTubes,
                       &Chain::MatchingEq } };
        // Control order differs from program order: control 1 goes to 34, while 2 to 4 go to 31 to
        // 33. Controls 8 to 14 follow on as 41 to 47.
        case ampControl:
            return { { pair(0, 30),
                       pair(1, 34),
                       pair(2, 31),
                       pair(3, 32),
                       pair(4, 33),
                       pair(5, 35),
                       pair(6, 36),
                       pair(7, 39),
                       { 8, 41, 7 } },
                     {} };
        // Gain, Volume, then the three tone controls (treble, bass, middle in the program's order).
        case stompTrace1:
            // The next two tables repeat this shape 6 and 12 places higher. Control 2 reaches
            // program 166, 172 or 178, which the `tracer` run from 162 carries on to 30, 36 or 42.
            return { { pair(0, 163), pair(1, 164), pair(4, 165), pair(2, 166), pair(3, 167) }, {} };
        case stompTrace2:
            return { { pair(0, 169), pair(1, 170), pair(4, 171), pair(2, 172), pair(3, 173) }, {} };
        case stompTrace3:
            return { { pair(0, 175), pair(1, 176), pair(4, 177), pair(2, 178), pair(3, 179) }, {} };
        // Every control shifts up by one, so target 0 stays unbound.
        case previewControl:
            return { { { 0, 1, 15 } }, {} };
        case numBinders:
            break;
    }
    // Reached for `numBinders` or a value outside the enum; the empty table makes `fill` bind
    // nothing.
    return { {}, {} };
}
} // namespace

void fill(Id id, Ferrox::ParameterBinder& binder)
{
    const Table table = tableOf(id);
    // The run { 3, 1, 5 } binds 3 to 1, 4 to 2 and so on up to 7 to 5. Bindings are added without
    // clearing the binder first.
    for (const Run& run : table.runs)
        for (int k = 0; k < run.count; ++k)
            binder.bind(run.source + k, run.target + k);
    for (const Ferrox::String* name : table.names)
        binder.bind(*name, *name);
}

void fillAll(const std::array<Ferrox::ParameterBinder*, numBinders>& binders)
{
    // The position in the array is the id, so the pointers must follow the enum's order and none
    // may be null.
    for (int id = 0; id < numBinders; ++id)
        fill(Id(id), *binders[size_t(id)]);
}

} // namespace ProcessorBinders
