#pragma once

#include "core/Array.h"

namespace Ferrox
{

/** Second-order equaliser section with matched coefficients, a plain value record (copied bytewise, no heap
    memory, no virtual operations).

    Types 0-4 follow M. Vicanek, "Matched Second Order Digital Filters" (2016): the poles are the
    impulse-invariant images of the analog poles and the numerator is solved in closed form so that the
    magnitude follows the analog prototype without the cramping of the bilinear transform near Nyquist.
    Types 5 and 6 are Vicanek's matched first-order shelves, types 7 and 8 the shelves of the Audio EQ
    Cookbook (R. Bristow-Johnson).

    | type | response                                                          | gain used |
    |------|-------------------------------------------------------------------|-----------|
    | 0    | low-pass (unity at DC, Q at the corner)                           | no        |
    | 1    | high-pass (zero at DC, Q at the corner)                           | no        |
    | 2    | band-pass (zero at DC, unity at the centre)                       | no        |
    | 3    | peaking: G at the centre, poles of quality Q sqrt(G)              | G         |
    | 4    | peaking with symmetric boost and cut: poles of Q for G >= 1, Q G below | G     |
    | 5    | first-order high shelf (1 at DC, G towards Nyquist)               | G         |
    | 6    | first-order low shelf (G at DC, 1 towards Nyquist)                | G         |
    | 7    | cookbook high shelf                                               | G         |
    | 8    | cookbook low shelf                                                | G         |

    Types 0-6 accept frequencies up to 0.7 fs (above Nyquist) and design higher ones at 0.7 fs; types 7 and 8
    limit the frequency to 22000 Hz. Unknown types leave the coefficients as they are.

    Precision is the template argument: `VicanekFilter<double>` designs everything in double precision; the
    `VicanekFilter<float>` build of the single-precision cabinet processors designs the cookbook shelves in
    float. Both keep double coefficients and state and both process float and double buffers.

    Designs and blocks of one filter run one after the other on one thread: a design rewrites the
    coefficients in place. Owners that receive settings from another thread hand them over first.
*/
template <typename Precision>
class VicanekFilter
{
public:
    /** gainDb and outputGainDb become linear factors 10^(dB/20) (in float); mix 1; the filter is designed at
        once. */
    VicanekFilter(int type, float frequencyHz, float q, float gainDb, float outputGainDb, float sampleRate) noexcept;

    /** The default section of an equaliser array: type 3 at 1000 Hz, Q 0.70710677, unity gains; it passes
        the signal unchanged. */
    explicit VicanekFilter(float sampleRate) noexcept;

    //==============================================================================
    /** Setters store the value and redesign; none touches the signal state. @realtime */
    void setSampleRate(float newSampleRate) noexcept;
    void setFrequency(float newFrequencyHz) noexcept;
    void setQ(float newQ) noexcept;
    void setType(int newType) noexcept;
    void setGainDecibels(float newGainDb) noexcept;
    void setOutputGainDecibels(float newOutputGainDb) noexcept;
    /** Wet share: output = (1 - mix) input + mix filtered. Needs no redesign. */
    void setMix(float newMix) noexcept { mix = newMix; }

    [[nodiscard]] float getSampleRate() const noexcept { return sampleRate; }
    [[nodiscard]] float getFrequency() const noexcept { return frequency; }
    [[nodiscard]] float getQ() const noexcept { return q; }
    [[nodiscard]] float getGain() const noexcept { return gain; }
    [[nodiscard]] float getOutputGain() const noexcept { return outputGain; }
    [[nodiscard]] float getMix() const noexcept { return mix; }
    [[nodiscard]] int getType() const noexcept { return type; }

    /** Recomputes a1, a2, b0, b1, b2 from the fields. No allocation. @realtime */
    void computeCoefficients() noexcept;

    //==============================================================================
    /** Filters numSamples samples; in and out may be the same buffer. @realtime */
    void process(const double* in, double* out, int numSamples) noexcept;

    /** The float form: widens each sample, runs the same double recursion and state, and rounds the mixed
        output to float. @realtime */
    void process(const float* in, float* out, int numSamples) noexcept;

    /** Runs numSections sections in series over a block, each exactly as its own process() would: the same
        operations in the same order, so the output is the same to the bit. Sections run two at a time in the
        lanes of a vector, section k on sample i - k, so that each step works on independent samples. in and out
        may be the same buffer. @realtime */
    static void processCascade(VicanekFilter* sections, int numSections, const double* in, double* out,
                               int numSamples) noexcept;

    /** One sample of the double form. @realtime */
    [[nodiscard]] double processSample(double x) noexcept
    {
        const double y = filter(x);
        return static_cast<double>(1.0f - mix) * x + static_cast<double>(mix) * y;
    }

    /** Clears the state; the coefficients stay. @realtime */
    void reset() noexcept { x1 = x2 = y1 = y2 = 0.0; }

    /** Takes over the last two inputs and outputs of another filter (not its design). @realtime */
    void copyStateFrom(const VicanekFilter& other) noexcept
    {
        x1 = other.x1;
        x2 = other.x2;
        y1 = other.y1;
        y2 = other.y2;
    }

    /** The magnitude of the response, mix included, at w radians per sample (0 .. pi). @realtime */
    [[nodiscard]] double getMagnitudeAt(double w) const noexcept;

    /** The largest magnitude of the sections in series, searched on a logarithmic grid from 1 Hz to Nyquist
        (1/32 octave) and finely (1/256 octave) around each section's resonance, where narrow peaks sit. The
        rate is the first section's. A loop that holds such a cascade keeps its gain below 1 by scaling its
        feedback with this. @realtime */
    [[nodiscard]] static double getPeakMagnitude(const VicanekFilter* const* sections, int numSections) noexcept;

    //==============================================================================
    [[nodiscard]] double getA1() const noexcept { return a1; }
    [[nodiscard]] double getA2() const noexcept { return a2; }
    [[nodiscard]] double getB0() const noexcept { return b0; }
    [[nodiscard]] double getB1() const noexcept { return b1; }
    [[nodiscard]] double getB2() const noexcept { return b2; }

private:
    /** The block of a flat, fully wet section: the output is the input, and the state becomes what the
        recursion would hold (the last two inputs, as inputs and as outputs). */
    template <typename Sample>
    void passBlock(const Sample* in, Sample* out, int numSamples) noexcept;

    double filter(double x) noexcept
    {
        const double y = b1 * x1 + b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    float sampleRate;
    float frequency;
    float q;
    float gain;
    float outputGain;
    float mix = 1.0f;
    double a1 = 0.0, a2 = 0.0;
    double b0 = 0.0, b1 = 0.0, b2 = 0.0;
    int type;
    bool flat = false; // a unity-gain peak or shelf: fully wet blocks skip the recursion
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
};

extern template class VicanekFilter<double>;
extern template class VicanekFilter<float>;

/** An array of filters builds its own defaults (truncate, out-of-range reads) as the default section at
    44100 Hz; `Array<VicanekFilter<double>> (count, sampleRate)` makes count default sections at the given rate. */
template <typename Precision>
struct ArrayDefaultElement<VicanekFilter<Precision>>
{
    [[nodiscard]] static VicanekFilter<Precision> make() noexcept { return VicanekFilter<Precision>(44100.0f); }
};

} // namespace Ferrox
