#pragma once

#include "dsp/processors/AlignedBuffers.h"

#include <vector>

namespace Ferrox
{

/** The design of one 2x half-band stage. */
struct PolyphaseIIRPrototype
{
    /** Transition bandwidth as a fraction of the stage's lower rate (0 < t < 0.5). */
    double transitionBandwidth = 0.01;
    /** Stop-band attenuation in dB; read only when numCoefficients is 0. */
    double stopbandAttenuationDb = 0.0;
    /** All-pass sections per branch; 0 derives the count from the attenuation. */
    int numCoefficients = 0;
};

/**
    Elliptic half-band all-pass coefficients of a prototype: branch A gets the even-numbered coefficients,
    branch B the odd-numbered ones, each list numCoefficients long (or as many as the attenuation needs).
    @messageThread
*/
void designPolyphaseIIRHalfBand(const PolyphaseIIRPrototype& prototype, std::vector<double>& branchA,
                                std::vector<double>& branchB);

/** The all-pass sections per branch that a prototype asks for (derived from the attenuation when 0). */
[[nodiscard]] int getPolyphaseIIRSectionCount(const PolyphaseIIRPrototype& prototype);

/**
    Common part of a 2x polyphase IIR half-band stage: two parallel branches of first-order all-pass
    sections in z^-2,

        H(z) = 0.5 (A(z^2) + z^-1 B(z^2)),   each section (c + z^-2) / (1 + c z^-2),

    with per-channel state for two channels. The latency is the phase delay near DC in samples of the
    stage's higher rate.

    Construction allocates (@messageThread); processing and reset are @realtime.
*/
class PolyphaseIIR2XResampler
{
public:
    static constexpr int maxChannels = 2;

    PolyphaseIIR2XResampler(const double* branchA, const double* branchB, int numSections);
    virtual ~PolyphaseIIR2XResampler();

    PolyphaseIIR2XResampler(const PolyphaseIIR2XResampler&) = delete;
    PolyphaseIIR2XResampler& operator=(const PolyphaseIIR2XResampler&) = delete;

    /** @realtime Zeroes the section states of both channels. */
    virtual void reset() noexcept;

    /** @realtime Channel `to` takes over the section states of channel `from`. */
    virtual void copyChannelState(int from, int to) noexcept;

    /** @realtime Sets every coefficient to 0, which turns each section into a delay of one sample at the
        stage's higher rate. */
    virtual void clearCoefficients() noexcept;

    /** Receives the block size of the stage's lower rate; nothing is sized per block here. */
    virtual void setBlockSize(int numSamples);

    /** Phase delay near DC, in samples of the higher rate. */
    [[nodiscard]] float getLatency() const noexcept { return latency; }
    [[nodiscard]] int getNumSections() const noexcept { return numSections; }

    /** Branch A coefficient of a section (index 2 section) or branch B (index 2 section + 1). */
    [[nodiscard]] double getCoefficient(int section, int branch) const noexcept
    {
        return coefficients[static_cast<size_t>(2 * section + branch)];
    }

    /** Phase delay near DC of the half-band filter made of these branches, in samples of the higher rate. */
    [[nodiscard]] static double computeLatency(const double* branchA, const double* branchB, int numSections);

protected:
    // Per channel, per section and branch (interleaved A, B): previous input and previous output.
    double* inputStates(int channel) noexcept { return states[channel * 2].get(); }
    double* outputStates(int channel) noexcept { return states[channel * 2 + 1].get(); }

    float latency;
    int numSections;
    AlignedBuffer<double> coefficients;
    AlignedBuffer<double> states[2 * maxChannels];
};

/** Doubles the rate: every input sample gives the pair (branch A, branch B), the even and odd samples of
    the oversampled signal. */
class PolyphaseIIR2XUpsampler : public PolyphaseIIR2XResampler
{
public:
    using PolyphaseIIR2XResampler::PolyphaseIIR2XResampler;

    /** @realtime numSamples inputs into 2 x numSamples outputs; channel 0 or 1 selects the state. */
    void process(const double* input, double* output, int numSamples, int channel) noexcept;

    /** @realtime Both channels, the same as process for channel 0 and then for channel 1. */
    void processStereo(const double* inputL, const double* inputR, double* outputL, double* outputR,
                       int numSamples) noexcept;
};

/** Halves the rate: even samples pass branch A, odd samples branch B, and each output adds the halved B
    output of the previous pair to the halved A output of the current pair. */
class PolyphaseIIR2XDownsampler : public PolyphaseIIR2XResampler
{
public:
    using PolyphaseIIR2XResampler::PolyphaseIIR2XResampler;

    void reset() noexcept override;
    void copyChannelState(int from, int to) noexcept override;

    /** @realtime 2 x numSamples inputs into numSamples outputs; channel 0 or 1 selects the state. Input and
        output may be the same buffer. */
    void process(const double* input, double* output, int numSamples, int channel) noexcept;

    /** @realtime Both channels, the same as process for channel 0 and then for channel 1. */
    void processStereo(const double* inputL, const double* inputR, double* outputL, double* outputR,
                       int numSamples) noexcept;

private:
    double previousB[maxChannels] = {};
};

} // namespace Ferrox
