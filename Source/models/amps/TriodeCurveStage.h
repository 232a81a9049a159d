#pragma once

#include "models/amps/CubicCurve.h"

namespace Ferrox
{

/** The constants of one memoryless curve stage: its transfer curve (input volts to output volts), output
    gain, rest value (the curve at 0 V) and output resistance. */
struct TriodeCurveStageParameters
{
    const CubicCurve* transfer;
    double outputGain;
    double restValue;
    double outputResistance;
};

/** A tube stage whose operating point does not move: a transfer curve followed by the 10 Hz coupling
    high-pass and a fixed output gain. Falling curves are gain stages, rising ones cathode followers.
    A plain record owned by value; all operations are @realtime. */
struct TriodeCurveStage
{
    double sampleRate = 44100.0;
    double samplePeriod = 1.0 / 44100.0;
    double previousValue = 0.0;
    double couplingState = 0.0;
    double couplingK = 0.0;
    const TriodeCurveStageParameters* parameters = nullptr;
    CubicCurveView transferCurve; // the parameters' curve, prepared by initialise

    /** Binds the constants (preparing the curve: not on the audio thread) and the rate, then resets. */
    void initialise(const TriodeCurveStageParameters& stageParameters, double rate) noexcept;
    void setSampleRate(double rate) noexcept;

    /** Curve output back at its rest value, coupling state 0: silence in gives 0 out from the first sample. */
    void reset() noexcept;

    [[nodiscard]] double outputResistance() const noexcept { return parameters->outputResistance; }

    [[nodiscard]] double processSample(double x) noexcept
    {
        const double v = transferCurve(x);
        couplingState = couplingK * (couplingState + v - previousValue);
        previousValue = v;
        return couplingState * parameters->outputGain;
    }

    /** n samples from in to out (in place is fine; n <= 0 does nothing). */
    void process(const double* in, double* out, int numSamples) noexcept;
};

/** A curve stage run one sample at a time with its state in locals, for loops that interleave stages: step gives
    what TriodeCurveStage::process gives for that sample, finish stores the state back. @realtime */
class TriodeCurveStageLane
{
public:
    explicit TriodeCurveStageLane(TriodeCurveStage& stageToRun) noexcept
        : stage(stageToRun)
        , transfer(stageToRun.transferCurve)
        , gain(stageToRun.parameters->outputGain)
        , k(stageToRun.couplingK)
        , previous(stageToRun.previousValue)
        , state(stageToRun.couplingState)
    {
    }

    [[nodiscard]] double step(double x) noexcept
    {
        const double v = transfer(x);
        state = k * (state + v - previous);
        previous = v;
        return state * gain;
    }

    void finish() noexcept
    {
        stage.previousValue = previous;
        stage.couplingState = state;
    }

private:
    TriodeCurveStage& stage;
    const CubicCurveView transfer;
    const double gain;
    const double k;
    double previous;
    double state;
};

/** The name the preamp models are declared with. */
using StaticTriodeStage = TriodeCurveStage;

} // namespace Ferrox
