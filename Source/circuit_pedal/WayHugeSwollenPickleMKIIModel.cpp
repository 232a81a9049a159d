/*
 * Runs a fuzz pedal's signal path block by block: an input impedance filter, a circuit solved
 * sample by sample, a factored tone and volume filter, and two peaking filters. Knob changes
 * arrive through setParameter(), which stores the value at once and then takes one of three
 * routes: the status switch changes the processing state, the circuit knobs only set a bit in a
 * pending mask, and the tone knobs go straight to the factorizer. processBlock() turns the pending
 * bits into resistances and filter gains before it touches audio. Further methods copy, compare,
 * skip or rewind the state of a whole instance.
 */
#include "circuit_pedal/WayHugeSwollenPickleMKIIModel.h"

#include <cmath>
#include <cstring>
#include <type_traits>

namespace FerroxLib
{
namespace
{
struct ParameterDefinition
{
    const char* name;
    float defaultValue;
};

// Rows are looked up by parameter index, so their order must match the index constants of the
// class.
constexpr ParameterDefinition definitions[WayHugeSwollenPickleMKII::numParameters] = {
    { "Status", 1.0f }, { "Impedance", 0.2f }, { "Sustain", 0.5f }, { "Clip", 0.0f },     { "Crunch", 0.5f },
    { "Voice", 0.0f },  { "Filter", 0.5f },    { "Scoop", 0.5f },   { "Loudness", 0.5f },
};

// Bit i stands for parameter i. applyPendingParameters() masks with this, so a bit outside these
// four has no effect.
constexpr std::uint32_t circuitKnobs =
    (1u << WayHugeSwollenPickleMKII::Impedance) | (1u << WayHugeSwollenPickleMKII::Sustain) |
    (1u << WayHugeSwollenPickleMKII::Clip) | (1u << WayHugeSwollenPickleMKII::Crunch);

// The knob is a float: each leg is formed in single precision, then scaled to ohms in double.
double ohms(float kilohms, double offset) noexcept
{
    // The offset keeps a leg above zero at the end of the knob's travel: 0 kilohms with offset 1
    // gives 1 ohm, and 54 kilohms gives 54001.
    return double(kilohms) * 1000.0 + offset;
}

std::unique_ptr<WayHugeSwollenPickleMKIIToneVolumeFilter> makeToneFilter(float sampleRate)
{
    auto filter = std::make_unique<WayHugeSwollenPickleMKIIToneVolumeFilter>(sampleRate);
    // The coefficients are computed here so that the factorizer receives a filter that already has
    // them.
    filter->computeCoefficients();
    return filter;
}

// Pairing in order, ascending modulus, state handed over, linear crossfade when a root moves by 1000 rad/s.
constexpr int pairingMode = 1;
constexpr int rootOrder = 0;
constexpr int stateHandover = 0;
constexpr int crossfadeMode = 1;
constexpr double crossfadeThreshold = 1000.0;
} // namespace

WayHugeSwollenPickleMKII::WayHugeSwollenPickleMKII(float newSampleRate)
    : AudioProcessorLite(newSampleRate, numParameters)
    , impedanceSimulator(newSampleRate)
    , circuit(newSampleRate)
    , factorizer(makeToneFilter(newSampleRate), pairingMode, rootOrder, stateHandover, crossfadeMode,
                 crossfadeThreshold)
    , outputPeakFilter(4, float(outputPeakHz), 0.4f, 2.0f, 0.0f, newSampleRate)
    , crunchPeakFilter(4, float(crunchPeakHz), 0.1f, crunchCutDb, 0.0f, newSampleRate)
{
    for (int i = 0; i < numParameters; ++i)
    {
        auto& entry = parameters[std::size_t(i)];
        entry.index = i;
        entry.name = definitions[i].name;
        entry.defaultValue = definitions[i].defaultValue;
        entry.value.store(definitions[i].defaultValue, std::memory_order_relaxed);
    }

    // Going through setParameter() sends each default down the same route as a later knob change,
    // including the tone knobs' direct route to the factorizer.
    for (int i = 0; i < numParameters; ++i)
        setParameter(i, definitions[i].defaultValue);

    // Without this call the circuit knobs' defaults would wait for the first block. It also
    // replaces the crunch filter's initial gain of crunchCutDb: the default Crunch of 0.5 gives 0
    // dB.
    applyPendingParameters();
}

WayHugeSwollenPickleMKII::~WayHugeSwollenPickleMKII() = default;

//==============================================================================
void WayHugeSwollenPickleMKII::setParameter(int index, float value) noexcept
{
    if (index < 0 || index >= numParameters)
        return;

    // The value must be stored before the pending bit is set below. The release there pairs with
    // the acquire in applyPendingParameters(), so whoever sees the bit also sees this value or a
    // newer one.
    parameters[std::size_t(index)].value.store(value, std::memory_order_relaxed);

    if (index == Status)
    {
        const int newState = value >= 0.5f ? Active : Bypassed;
        // Repeating the current state does nothing, so the process functions are selected again
        // only on a real change.
        if (newState != processingState.load(std::memory_order_relaxed))
        {
            processingState.store(newState, std::memory_order_release);
            selectProcessFunctions();
        }
    }
    else if (index >= Voice)
    {
        // The factorizer counts its parameters from Voice, so Voice becomes 0 and the following
        // index 1.
        factorizer.setParameter(index - Voice, value);
    }
    else
    {
        pendingParameters.fetch_or(1u << index, std::memory_order_release);
    }
}

void WayHugeSwollenPickleMKII::applyPendingParameters() noexcept
{
    // Reading and clearing in one atomic step loses no change: a bit set after the exchange stays
    // for the next call. Several changes to one knob between calls collapse into one update with
    // the latest value.
    const std::uint32_t pending = pendingParameters.exchange(0, std::memory_order_acquire) & circuitKnobs;
    if (pending == 0)
        return;

    const auto valueOf = [this](int index)
    { return parameters[std::size_t(index)].value.load(std::memory_order_relaxed); };

    if ((pending & (1u << Impedance)) != 0)
        applyImpedance(valueOf(Impedance));
    if ((pending & (1u << Sustain)) != 0)
        applySustain(valueOf(Sustain));
    if ((pending & (1u << Clip)) != 0)
        applyClip(valueOf(Clip));
    if ((pending & (1u << Crunch)) != 0)
        applyCrunch(valueOf(Crunch));
}

// At 0 the output gain is 20 log10(0.1) = -20 dB and the peak gain -80 dB; at 1 both are 0 dB. The
// 0.1 keeps the logarithm finite at 0.
void WayHugeSwollenPickleMKII::applyImpedance(float value) noexcept
{
    // Output gain 0.9 v + 0.1, peak gain its fourth power.
    const float c = 20.0f * std::log10(0.9f * value + 0.1f);
    auto& filter = impedanceSimulator.getImpedanceFilter();
    filter.setOutputGainDecibels(c);
    filter.setGainDecibels(4.0f * c);
}

void WayHugeSwollenPickleMKII::applySustain(float value) noexcept
{
    // The two legs move in opposite directions, and the knob covers only 92 % of the track. At
    // 0.5, a is 0.46, so R6 is about 54001 ohms and R7 about 47000; at 1, R6 still keeps about
    // 8001 ohms.
    const float a = 0.92f * value;
    circuit.setResistance(WayHugeSwollenPickleMKIICircuit::R6, ohms((1.0f - a) * 100.0f, 1.0));
    circuit.setResistance(WayHugeSwollenPickleMKIICircuit::R7, ohms(a * 100.0f, 1000.0));
}

// Splits a 500 kilohm track in two: at 0, R9 is 500001 ohms and R10 is 1 ohm, and at 1 they swap.
void WayHugeSwollenPickleMKII::applyClip(float value) noexcept
{
    circuit.setResistance(WayHugeSwollenPickleMKIICircuit::R9, ohms((1.0f - value) * 500.0f, 1.0));
    circuit.setResistance(WayHugeSwollenPickleMKIICircuit::R10, ohms(value * 500.0f, 1.0));
}

void WayHugeSwollenPickleMKII::applyCrunch(float value) noexcept
{
    // The lower half moves R16 slowly (0.2 per unit), the upper half fast and also cuts the 690 Hz peak.
    const float t = value <= 0.5f ? 0.2f * value : 1.8f * (value - 0.5f) + 0.1f;
    // Both halves meet at t = 0.1, so R16 does not jump at mid-travel: 0.5 gives about 47100 ohms,
    // 0.75 gives t = 0.55 and about 258600, and 1 gives about 470100.
    circuit.setResistance(WayHugeSwollenPickleMKIICircuit::R16, ohms(t * 470.0f, 100.0));

    const float cutDb = value <= 0.5f ? 0.0f : (value - 0.5f) * 2.0f * crunchCutDb;
    crunchPeakFilter.setGainDecibels(cutDb);
}

//==============================================================================
namespace
{
using PeakingSection = Ferrox::VicanekFilter<double>;
static_assert(std::is_trivially_copyable_v<PeakingSection>);

// Byte copies, padding included, so that a copied section also compares equal byte for byte.
void copySection(PeakingSection& to, const PeakingSection& from) noexcept
{
    std::memcpy(static_cast<void*>(&to), &from, sizeof(PeakingSection));
}

bool sameSection(const PeakingSection& a, const PeakingSection& b) noexcept
{
    return std::memcmp(&a, &b, sizeof(PeakingSection)) == 0;
}
} // namespace

// Copies only the signal path. Parameter values, pending bits and the processing state stay as
// they were, so hasStateOf() can still be false afterwards if those differ.
void WayHugeSwollenPickleMKII::copyStateFrom(const WayHugeSwollenPickleMKII& other) noexcept
{
    copySection(impedanceSimulator.getImpedanceFilter(), other.impedanceSimulator.getImpedanceFilter());
    circuit.copyStateFrom(other.circuit);
    factorizer.copyStateFrom(other.factorizer);
    copySection(outputPeakFilter, other.outputPeakFilter);
    copySection(crunchPeakFilter, other.crunchPeakFilter);
}

bool WayHugeSwollenPickleMKII::hasStateOf(const WayHugeSwollenPickleMKII& other) const noexcept
{
    for (int i = 0; i < numParameters; ++i)
    {
        const float mine = parameters[std::size_t(i)].value.load(std::memory_order_relaxed);
        const float theirs = other.parameters[std::size_t(i)].value.load(std::memory_order_relaxed);
        // Compares bits, not numbers: 0.0 and -0.0 count as different, while identical NaN
        // patterns count as equal.
        if (std::memcmp(&mine, &theirs, sizeof(float)) != 0)
            return false;
    }

    return getProcessingState() == other.getProcessingState() &&
           pendingParameters.load(std::memory_order_acquire) ==
               other.pendingParameters.load(std::memory_order_acquire) &&
           sameSection(impedanceSimulator.getImpedanceFilter(), other.impedanceSimulator.getImpedanceFilter()) &&
           circuit.hasStateOf(other.circuit) && factorizer.hasStateOf(other.factorizer) &&
           sameSection(outputPeakFilter, other.outputPeakFilter) &&
           sameSection(crunchPeakFilter, other.crunchPeakFilter);
}

void WayHugeSwollenPickleMKII::skipBlock() noexcept
{
    if (isBypassed())
        return;

    // Pending knob changes are dropped, not applied: the stored values remain, but the circuit
    // does not receive them here. A bypassed instance returns earlier and keeps its bits.
    pendingParameters.exchange(0, std::memory_order_acquire);
    factorizer.skipBlock();
}

//==============================================================================
void WayHugeSwollenPickleMKII::setSampleRate(float newSampleRate)
{
    impedanceSimulator.setSampleRate(newSampleRate);
    circuit.setSampleRate(newSampleRate);
    factorizer.setSampleRate(newSampleRate);
    outputPeakFilter.setSampleRate(newSampleRate);
    crunchPeakFilter.setSampleRate(newSampleRate);
}

void WayHugeSwollenPickleMKII::reset() noexcept
{
    impedanceSimulator.reset();
    circuit.restoreInitialState();
    factorizer.reset();
    outputPeakFilter.reset();
    crunchPeakFilter.reset();
}

// Stored parameter values and pending bits are left alone, so a knob change still waiting is
// applied by the next block.
void WayHugeSwollenPickleMKII::restoreConstructionState() noexcept
{
    impedanceSimulator.getImpedanceFilter().reset();
    circuit.restoreConstructionState();
    factorizer.restart();
    outputPeakFilter.reset();
    crunchPeakFilter.reset();
}

void WayHugeSwollenPickleMKII::processBlock(const double* in, double* out, int numSamples) noexcept
{
    // Knobs are applied once per block, so a change takes effect at a block boundary and the
    // resistances stay fixed during the sample loop.
    applyPendingParameters();
    impedanceSimulator.process(in, out, numSamples);

    // The impedance filter has already written its result to out, and from here each stage works
    // in place. Samples must be solved in order, since the circuit carries state from one to the
    // next.
    for (int i = 0; i < numSamples; ++i)
        out[i] = circuit.solveSample(out[i]);

    factorizer.processBlock(out, out, numSamples);

    if (numSamples > 0)
    {
        outputPeakFilter.process(out, out, numSamples);
        crunchPeakFilter.process(out, out, numSamples);
    }
}

} // namespace FerroxLib
