#pragma once

#include "circuit_pedal/AudioProcessorLite.h"
#include "circuit_pedal/FilterFactorizerWrapper.h"
#include "circuit_pedal/ImpedanceSimulator.h"
#include "circuit_pedal/WayHugeSwollenPickleMKIICircuit.h"
#include "dsp/filters/VicanekFilter.h"

#include <atomic>
#include <cstdint>

namespace FerroxLib
{

/** The complete fuzz pedal, modelled from its circuit: mono in, mono out, nine knobs.

    Each block runs, in order: the input impedance simulator (the pickup loaded by the pedal's input), the
    three-transistor clipping circuit solved sample by sample, the sixth-order tone and volume network as a
    cascade of sections (re-factorised after each tone-knob change, with state hand-over and a 10 ms crossfade for
    large changes), then two matched peaking filters: +2 dB at 5000 Hz (Q 0.4) and one at 690 Hz (Q 0.1) that the
    Crunch knob cuts down to -3.2 dB.

    Parameters (0 to 1, not clamped): 0 "Status" (active from 0.5 up, a NaN bypasses), 1 "Impedance",
    2 "Sustain", 3 "Clip", 4 "Crunch", 5 "Voice", 6 "Filter", 7 "Scoop", 8 "Loudness". Bypassing only re-routes:
    every stage keeps its state and resumes from it.

    Threading: setParameter() runs on one control thread while blocks run. "Status" switches the routing at once;
    Impedance, Sustain, Clip and Crunch are stored as atomics and applied at the start of the next active block
    (pot conductances and filter designs, no allocation); the tone knobs recompute the tone network on the
    control thread and reach the audio thread through the factoriser's hand-over. setSampleRate() and reset() run
    between blocks or on the audio thread; reset clears the circuit and the peaking filters at once and the
    tone cascade at its next block, and keeps the impedance filter's state. Nothing allocates after construction.
*/
class WayHugeSwollenPickleMKII : public AudioProcessorLite<double>
{
public:
    enum Parameter
    {
        Status,
        Impedance,
        Sustain,
        Clip,
        Crunch,
        Voice,
        Filter,
        Scoop,
        Loudness,
        numParameters
    };

    static constexpr double outputPeakHz = 5000.0;
    static constexpr double crunchPeakHz = 690.0;
    static constexpr float crunchCutDb = -3.2f;

    explicit WayHugeSwollenPickleMKII(float sampleRate);
    ~WayHugeSwollenPickleMKII() override;

    /** Out-of-range indexes are ignored. @anyThread (one control thread) */
    void setParameter(int index, float value) noexcept override;

    /** Gives the rate to every stage; the peaking filters are redesigned and the tone network re-factorised even
        for the rate they have. Histories stay. */
    void setSampleRate(float newSampleRate) override;

    void reset() noexcept override;

    /** The active mono block; in place is fine. @realtime */
    void processBlock(const double* in, double* out, int numSamples) noexcept override;

    /** Makes the running state of every stage this model's twin's (the impedance section, the circuit, the tone
        cascade and the peaking filters), as if this model had run the other's blocks; the knobs, the status and
        the hand-overs from the control thread stay. Both models must run at the same rate. No allocation.
        @realtime */
    void copyStateFrom(const WayHugeSwollenPickleMKII& other) noexcept;

    /** True when the two models would make the same output from the same blocks: the same running state
        (bitwise, counters aside), knobs, status and waiting hand-overs. */
    [[nodiscard]] bool hasStateOf(const WayHugeSwollenPickleMKII& other) const noexcept;

    /** reset() and what it keeps: the impedance filter's state, the circuit's solver state as built
        (WayHugeSwollenPickleMKIICircuit::restoreConstructionState()) and the tone cascade's crossfade, waiting set
        and root search (FilterFactorizerWrapper::restart(), at the next block). The model then plays as one just
        built with the same knobs, for a host's reset. @realtime */
    void restoreConstructionState() noexcept;

    /** Takes the hand-overs an active block would take (waiting knobs, tone set and reset) without processing:
        for a model whose state then comes from copyStateFrom(). @realtime */
    void skipBlock() noexcept;

    //==============================================================================
    /** Stage inspection for tests and diagnostics (audio thread, or a quiet model). */
    [[nodiscard]] const WayHugeSwollenPickleMKIICircuit& getCircuit() const noexcept { return circuit; }
    [[nodiscard]] const ImpedanceSimulator<double>& getImpedanceSimulator() const noexcept
    {
        return impedanceSimulator;
    }
    [[nodiscard]] const ToneVolumeFilterFactorizer& getFactorizer() const noexcept { return factorizer; }
    [[nodiscard]] const Ferrox::VicanekFilter<double>& getOutputPeakFilter() const noexcept { return outputPeakFilter; }
    [[nodiscard]] const Ferrox::VicanekFilter<double>& getCrunchPeakFilter() const noexcept { return crunchPeakFilter; }

private:
    void applyPendingParameters() noexcept;
    void applyImpedance(float value) noexcept;
    void applySustain(float value) noexcept;
    void applyClip(float value) noexcept;
    void applyCrunch(float value) noexcept;

    ImpedanceSimulator<double> impedanceSimulator;
    WayHugeSwollenPickleMKIICircuit circuit;
    ToneVolumeFilterFactorizer factorizer;
    Ferrox::VicanekFilter<double> outputPeakFilter;
    Ferrox::VicanekFilter<double> crunchPeakFilter;
    // Bit i: parameter i (1 to 4) waits for the next block.
    std::atomic<std::uint32_t> pendingParameters { 0 };
};

} // namespace FerroxLib
