#pragma once

#include "dsp/filters/IIRFilter.h"

namespace Ferrox
{

/**
    Fourth-order filter with the shape of a loudspeaker's impedance: -1.45 dB at DC, a resonance of about
    +6.7 dB near 70 Hz, about 0 dB between 300 Hz and 1 kHz and a rise to about +5.5 dB at 10 kHz. The analog
    prototype is fixed; the bilinear transform redesigns it at every sample-rate change.
*/
template <typename T>
class SpeakerResonanceFilter : public IIRFilter<T, 4, TDFII, 0>
{
public:
    explicit SpeakerResonanceFilter(float sampleRate)
        : IIRFilter<T, 4, TDFII, 0>(sampleRate)
    {
        this->analogNumerator() = { T(-380933.882858662), T(-3345.4420106879443), T(-8.127164004165037),
                                    T(-0.008201245504436263), T(-6.546327052622022e-07) };
        this->analogDenominator() = { T(-450228.51684929966), T(-2426.259410312306), T(-5.113368535823665),
                                      T(-0.008161523760950525), T(-3.2965550730270195e-07) };
        this->updateCoefficients();
    }
};

} // namespace Ferrox
