#pragma once

#include "framework/ProgrammableSpecializedAudioProcessor.h"
#include "models/cabinets/RadialIR4DCabinetProcessor.h"

#include <memory>

/** The processor's view of its amp chain: a programmable processor addressed by tracer parameter index (0 to
    150, 150 being "NoiseGateThreshold") and by the tracer metadata keys, plus the internal cabinet of each of its
    two cabinet slots.

    makeTracerChain() builds the chain the product plays; until the full chain is linked in, a stand-in that
    accepts every parameter and metadata value and passes the signal through serves, so the processor, its tests
    and the deliverables run without it. */
class TracerChain : public Ferrox::ProgrammableSpecializedAudioProcessor<double>
{
public:
    static constexpr int numParameters = 151;
    static constexpr int noiseGateThresholdParameter = 150;

    using Cabinet = Ferrox::RadialIR4DCabinetProcessor::Handler;

    TracerChain(const Ferrox::String& name, float sampleRate);
    ~TracerChain() override;

    /** Installs an internal cabinet for slot 0 or 1; null installs the slot's built-in default.
        @messageThread */
    virtual void setInternalCabinet(int slot, Cabinet cabinet);

    [[nodiscard]] const Cabinet& getInternalCabinet(int slot) const noexcept { return cabinets[slot == 0 ? 0 : 1]; }

protected:
    using ProgrammableSpecializedAudioProcessor<double>::renderMono;
    using ProgrammableSpecializedAudioProcessor<double>::renderStereo;
    void renderMono(const double* in, double* out, int numSamples) noexcept override;
    void renderStereo(const double* inL, const double* inR, double* outL, double* outR,
                      int numSamples) noexcept override;

private:
    Cabinet cabinets[2];
};

/** The amp chain of the product, named "Brevant Tracer", at the given rate. */
[[nodiscard]] std::unique_ptr<TracerChain> makeTracerChain(float sampleRate);
