/*
 * Lists tone stacks and pedal tone circuits in one table, so a test can loop over them without
 * naming their types. Each row pairs a name and a parameter count with a factory that builds the
 * filter for a sample rate behind the common FilterUnderTest interface. The factories hide that
 * the constructor arguments differ from type to type. No filter is built until a factory is
 * called, and the caller owns what it returns.
 */
#pragma once

#include "models/StackUnderTest.h"
#include "models/pedals/PedalToneCircuits.h"
#include "models/tonestacks/AmpTonestacks.h"
#include "models/tonestacks/BaxandallTonestack.h"
#include "models/tonestacks/FMVTonestack.h"
#include "models/tonestacks/PVTonestack.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ferrox::test
{

/** Every tone stack and pedal tone circuit, by name, with its parameter count. */
struct AnyStack
{
    // Distinct across the table and made of letters and digits alone, so it can also serve as a
    // GoogleTest parameter name.
    std::string name;
    // Written by hand and not asked from the filter, so it has to change together with the type. A
    // loop up to a stale count would miss a parameter or run past the last one.
    int numParameters;
    // The lambdas in the table capture nothing, so a row can be copied and outlive the list it
    // came from.
    std::function<std::unique_ptr<FilterUnderTest>(float sampleRate)> make;
};

// Builds a new vector on each call, so a caller can change or keep its copy without touching
// another's. A test that loops over the result picks up an added row by itself.
inline std::vector<AnyStack> allStacks()
{
    // Some types take a 0.0 ahead of the sample rate and others the rate alone. Both are numbers,
    // so the compiler may not notice a swap. The two M109 rows share one filter type and differ in
    // the components passed in, those of band 0 and band 5.
    return {
        { "FMV", 5, [](float r) { return makeUnderTest<FMVTonestack>(r); } },
        { "Baxandall", 5, [](float r) { return makeUnderTest<BaxandallTonestack>(r); } },
        { "PV", 5, [](float r) { return makeUnderTest<PVTonestack>(r); } },
        { "DiezelHerbertCh2", 4, [](float r) { return makeUnderTest<DiezelHerbertCh2Tonestack>(0.0, r); } },
        { "DriftwoodClean", 4, [](float r) { return makeUnderTest<DriftwoodPurpleNightmareCleanTonestack>(0.0, r); } },
        { "DriftwoodLead", 4, [](float r) { return makeUnderTest<DriftwoodPurpleNightmareLeadTonestack>(0.0, r); } },
        { "RockerverbClean", 2, [](float r) { return makeUnderTest<OrangeRockerverbCleanTonestack>(0.0, r); } },
        { "RockerverbDirty", 4, [](float r) { return makeUnderTest<OrangeRockerverbDirtyTonestack>(0.0, r); } },
        { "SoldanoSLO100", 6, [](float r) { return makeUnderTest<SoldanoSLO100Tonestack>(0.0, r); } },
        { "FenderHotRodDeville", 3, [](float r) { return makeUnderTest<FenderHotRodDevilleTonestack>(0.0, r); } },
        { "FenderTwin", 5, [](float r) { return makeUnderTest<FenderTwinTonestack>(0.0, r); } },
        { "Hiwatt", 5, [](float r) { return makeUnderTest<HiwattCustom100DR103Tonestack>(0.0, r); } },
        { "MarshallJTM45", 3, [](float r) { return makeUnderTest<MarshallJTM45Tonestack>(0.0, r); } },
        { "MarshallSL100", 3, [](float r) { return makeUnderTest<MarshallSL100Tonestack>(0.0, r); } },
        { "MesaOrange", 6, [](float r) { return makeUnderTest<MesaDualRectifier2ChOrangeTonestack>(0.0, r); } },
        { "MesaRed", 5, [](float r) { return makeUnderTest<MesaDualRectifier2ChRedTonestack>(0.0, r); } },
        { "PrecisionDrive", 2, [](float r) { return makeUnderTest<HorizonDevicesPrecisionDriveToneLevelCircuit>(r); } },
        { "PrecisionDriveTracer", 2,
          [](float r) { return makeUnderTest<HorizonDevicesPrecisionDriveToneLevelCircuitNeuralTracer>(r); } },
        { "Klon", 1, [](float r) { return makeUnderTest<KlonCentaurToneFilter>(r); } },
        { "M109Band100", 1,
          [](float r)
          { return makeUnderTest<MXRM109SingleBandFilter>(MXRM109SingleBandFilter::bandComponents(0), r); } },
        { "M109Band3200", 1,
          [](float r)
          { return makeUnderTest<MXRM109SingleBandFilter>(MXRM109SingleBandFilter::bandComponents(5), r); } },
        { "OD808", 2, [](float r) { return makeUnderTest<MaxonOD808ToneLevelOutputBuffer>(r); } },
        { "OD808Tracer", 2, [](float r) { return makeUnderTest<MaxonOD808ToneLevelOutputBufferNeuralTracer>(r); } },
        { "TCIntegratedPreamp", 3, [](float r) { return makeUnderTest<TCIntegratedPreampCompleteCircuitFilter>(r); } },
        { "Tech21BassDriver", 2, [](float r) { return makeUnderTest<Tech21BassDriverDIEqFilter>(r); } },
        { "XoticEqualization", 3, [](float r) { return makeUnderTest<XoticBBPreampEqualizationStage>(r); } },
        { "XoticEqualizationTracer", 3,
          [](float r) { return makeUnderTest<XoticBBPreampEqualizationStageNeuralTracer>(r); } },
        { "XoticPostClipping", 1, [](float r) { return makeUnderTest<XoticBBPreampPostClippingStage>(r); } },
    };
}

} // namespace Ferrox::test
