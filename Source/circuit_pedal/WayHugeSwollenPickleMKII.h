#pragma once

#include "circuit_pedal/AudioProcessorLite.h"

#include <memory>

namespace FerroxLib
{
class WayHugeSwollenPickleMKII;
}

namespace Ferrox
{

/** The circuit-modelled fuzz pedal as the product chain holds it: owns one FerroxLib::WayHugeSwollenPickleMKII
    and forwards everything to it, mono in and mono out.

    Parameters 0 to 8 are the model's ("Status", "Impedance", "Sustain", "Clip", "Crunch", "Voice", "Filter",
    "Scoop", "Loudness"); other indexes are dropped. "Status" bypasses inside the model, so processBlock() always
    reaches the model and copies the input while bypassed. The facade's own parameter table and sampleRate keep
    their construction values; a new rate is stored in the model's.

    Threading as the model's: processBlock() on the audio thread, setParameter() on one control thread while
    blocks run, setSampleRate() and reset() between blocks or on the audio thread. Nothing allocates after
    construction.
    @code
    Ferrox::WayHugeSwollenPickleMKII fuzz (44100.0f);
    fuzz.setParameter (2, 0.8f);                   // Sustain
    fuzz.processBlock (buffer, buffer, numSamples); // in place
    @endcode
*/
class WayHugeSwollenPickleMKII : public AudioProcessorLite<double>
{
public:
    static constexpr int numParameters = 9;

    explicit WayHugeSwollenPickleMKII(float sampleRate);
    ~WayHugeSwollenPickleMKII() override;

    /** Stores the rate as the model's and passes it on. */
    void setSampleRate(float newSampleRate) override;

    /** Ignores index < 0 and index >= the model's parameter count; otherwise stores the value in the model's
        table and passes it on. */
    void setParameter(int index, float value) noexcept override;

    void reset() noexcept override;

    /** The model's active processing or its bypass copy, as its "Status" says. @realtime */
    void processBlock(const double* in, double* out, int numSamples) noexcept override;

    [[nodiscard]] FerroxLib::WayHugeSwollenPickleMKII& getModel() noexcept { return *model; }
    [[nodiscard]] const FerroxLib::WayHugeSwollenPickleMKII& getModel() const noexcept { return *model; }

private:
    std::unique_ptr<FerroxLib::WayHugeSwollenPickleMKII> model;
};

} // namespace Ferrox
