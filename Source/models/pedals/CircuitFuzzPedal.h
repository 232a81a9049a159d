#pragma once

#include "circuit_pedal/WayHugeSwollenPickleMKII.h"
#include "models/pedals/FuzzPedalFacade.h"

#include <array>
#include <memory>
#include <vector>

namespace Ferrox
{

/** The amp core's fuzz stomp: the circuit-solved pedal of the pedal library behind the core's facade. Every
    call is forwarded unchanged; threading and allocation as the pedal's (nothing allocates after
    construction but setMaximumBlockSize()).

    The two channels' pedals can be made as a pair (makeChannelPair()). The pair runs in lock-step while both
    models stand in the same state: a right block with the same samples and knobs as the left block before it
    does not run its model, it takes the left's output and then the left's state. The first block that differs
    (other samples or knobs, a second left block before the right one, a call to one pedal only) ends the
    lock-step, and both run by themselves from then on, exactly as unpaired pedals would. Resets, rates and block
    sizes that leave both models in the same state (compared piece by piece) start it again. A mono signal on both
    channels then costs one model. A right pedal whose core skips a block of its twin (followSkippedBlock()) moves
    on as a right block with the left's samples would. */
class CircuitFuzzPedal final : public FuzzPedalFacade
{
public:
    explicit CircuitFuzzPedal(float sampleRate);
    ~CircuitFuzzPedal() override;

    /** The left and the right channel's pedal, in lock-step from the start. */
    static std::array<std::unique_ptr<CircuitFuzzPedal>, 2> makeChannelPair(float sampleRate);

    void setSampleRate(float newRate) override;
    void setMaximumBlockSize(int newSize) override;
    /** Returns the model to the state it was built in, knobs aside (restoreConstructionState()): the impedance
        filter's state goes too. @realtime */
    void reset() noexcept override;
    /** @realtime */
    void processBlock(const double* in, double* out, int numSamples) noexcept override;
    void setParameter(int index, float value) noexcept override;
    /** Takes the other pedal's model state and starts the pair's lock-step again where the two models now
        stand alike. */
    void copyStateFrom(const FuzzPedalFacade& other) noexcept override;
    /** The right pedal of a pair in lock-step. */
    [[nodiscard]] bool canFollowSkippedBlocks() const noexcept override;
    /** The right pedal of a pair in lock-step, given no block of its own: moves on to where the left model
        stands, as a right block with the left's samples would (nothing when the left did not run). */
    void followSkippedBlock() noexcept override;

    [[nodiscard]] WayHugeSwollenPickleMKII& getPedal() noexcept { return pedal; }

    /** True while this pedal's pair runs in lock-step (false for an unpaired pedal). Audio thread, or a quiet
        pedal. */
    [[nodiscard]] bool isInLockStep() const noexcept;

private:
    struct LockStep;

    CircuitFuzzPedal(float sampleRate, std::shared_ptr<LockStep> lockStep, int channel);

    /** After a call that changes the model's state outside of a block. */
    void stateChanged() noexcept;

    WayHugeSwollenPickleMKII pedal;
    std::shared_ptr<LockStep> lockStep;
    int channel = 0;
};

} // namespace Ferrox
