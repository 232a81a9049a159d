#include "models/pedals/CircuitFuzzPedal.h"

#include "circuit_pedal/WayHugeSwollenPickleMKIIModel.h"

#include <algorithm>
#include <cstring>

namespace Ferrox
{

namespace
{
using Knobs = std::array<float, WayHugeSwollenPickleMKII::numParameters>;

Knobs knobsOf(const FerroxLib::WayHugeSwollenPickleMKII& model) noexcept
{
    Knobs knobs {};
    for (std::size_t i = 0; i < knobs.size(); ++i)
        knobs[i] = model.parameters[i].value.load(std::memory_order_relaxed);
    return knobs;
}

// Bitwise, so that a signed zero or a NaN payload cannot pass for another value.
bool sameSamples(const double* a, const double* b, int numSamples) noexcept
{
    return numSamples <= 0 || std::memcmp(a, b, static_cast<std::size_t>(numSamples) * sizeof(double)) == 0;
}

bool sameKnobs(const Knobs& a, const Knobs& b) noexcept
{
    return std::memcmp(a.data(), b.data(), sizeof(Knobs)) == 0;
}
} // namespace

/** What the two pedals of a pair share. Only the audio thread (or a quiet pair) touches it. */
struct CircuitFuzzPedal::LockStep
{
    std::array<CircuitFuzzPedal*, 2> pedals {};
    bool inStep = true;
    bool pending = false;       // the left model ran a block that the right one has not yet taken
    std::vector<double> input;  // the left's last block, taken before it ran
    std::vector<double> output; // and what it wrote
    int length = 0;
    Knobs knobs {}; // the left's knobs for that block

    FerroxLib::WayHugeSwollenPickleMKII& model(int channel) noexcept
    {
        return pedals[static_cast<std::size_t>(channel)]->pedal.getModel();
    }

    void leave() noexcept
    {
        inStep = false;
        pending = false;
    }
};

CircuitFuzzPedal::CircuitFuzzPedal(float sampleRate)
    : pedal(sampleRate)
{
}

CircuitFuzzPedal::CircuitFuzzPedal(float sampleRate, std::shared_ptr<LockStep> sharedLockStep, int pairChannel)
    : pedal(sampleRate)
    , lockStep(std::move(sharedLockStep))
    , channel(pairChannel)
{
    lockStep->pedals[static_cast<std::size_t>(channel)] = this;
}

CircuitFuzzPedal::~CircuitFuzzPedal()
{
    if (lockStep != nullptr)
    {
        lockStep->pedals[static_cast<std::size_t>(channel)] = nullptr;
        lockStep->leave();
    }
}

std::array<std::unique_ptr<CircuitFuzzPedal>, 2> CircuitFuzzPedal::makeChannelPair(float sampleRate)
{
    auto shared = std::make_shared<LockStep>();
    std::array<std::unique_ptr<CircuitFuzzPedal>, 2> pair;
    for (int ch = 0; ch < 2; ++ch)
        pair[static_cast<std::size_t>(ch)] =
            std::unique_ptr<CircuitFuzzPedal>(new CircuitFuzzPedal(sampleRate, shared, ch));

    // Built alike, they are alike; the copy also makes their bytes compare equal.
    pair[1]->pedal.getModel().copyStateFrom(pair[0]->pedal.getModel());
    return pair;
}

bool CircuitFuzzPedal::isInLockStep() const noexcept
{
    return lockStep != nullptr && lockStep->inStep;
}

void CircuitFuzzPedal::stateChanged() noexcept
{
    if (lockStep == nullptr)
        return;

    auto& step = *lockStep;
    step.leave();
    if (step.pedals[0] != nullptr && step.pedals[1] != nullptr)
        step.inStep = step.model(1).hasStateOf(step.model(0));
}

void CircuitFuzzPedal::setSampleRate(float newRate)
{
    pedal.setSampleRate(newRate);
    stateChanged();
}

void CircuitFuzzPedal::setMaximumBlockSize(int newSize)
{
    pedal.maximumBlockSize = newSize;
    pedal.setMaximumBlockSize(newSize);

    if (lockStep != nullptr && newSize > static_cast<int>(lockStep->input.size()))
    {
        lockStep->input.resize(static_cast<std::size_t>(newSize));
        lockStep->output.resize(static_cast<std::size_t>(newSize));
    }
    stateChanged();
}

void CircuitFuzzPedal::reset() noexcept
{
    // As built: a reset leaves nothing of what played before, the impedance filter's state included.
    pedal.getModel().restoreConstructionState();
    stateChanged();
}

void CircuitFuzzPedal::processBlock(const double* in, double* out, int numSamples) noexcept
{
    if (lockStep == nullptr || !lockStep->inStep)
    {
        pedal.processBlock(in, out, numSamples);
        return;
    }

    auto& step = *lockStep;
    const auto count = static_cast<std::size_t>(std::max(0, numSamples));

    if (channel == 0)
    {
        // A second left block before the right took the first leaves the right model behind for good.
        if (step.pending || count > step.input.size())
        {
            step.leave();
            pedal.processBlock(in, out, numSamples);
            return;
        }
        std::copy(in, in + count, step.input.data()); // before the model runs, as in may be out
        step.knobs = knobsOf(pedal.getModel());
        pedal.processBlock(in, out, numSamples);
        std::copy(out, out + count, step.output.data());
        step.length = numSamples;
        step.pending = true;
        return;
    }

    auto& model = pedal.getModel();
    if (step.pending && step.length == numSamples && sameKnobs(knobsOf(model), step.knobs) &&
        sameSamples(in, step.input.data(), numSamples))
    {
        // The model stood where the left one did before its block: it moves on to where the left one is now.
        std::copy(step.output.data(), step.output.data() + count, out);
        model.skipBlock();
        model.copyStateFrom(step.model(0));
        step.pending = false;
        return;
    }

    // The right model still holds its own state: it goes on from there by itself.
    step.leave();
    pedal.processBlock(in, out, numSamples);
}

void CircuitFuzzPedal::setParameter(int index, float value) noexcept
{
    pedal.setParameter(index, value);
}

void CircuitFuzzPedal::copyStateFrom(const FuzzPedalFacade& other) noexcept
{
    pedal.getModel().copyStateFrom(static_cast<const CircuitFuzzPedal&>(other).pedal.getModel());
    stateChanged();
}

bool CircuitFuzzPedal::canFollowSkippedBlocks() const noexcept
{
    return channel == 1 && isInLockStep();
}

void CircuitFuzzPedal::followSkippedBlock() noexcept
{
    if (!canFollowSkippedBlocks() || !lockStep->pending)
        return;

    auto& model = pedal.getModel();
    model.skipBlock();
    model.copyStateFrom(lockStep->model(0));
    lockStep->pending = false;
}

} // namespace Ferrox
