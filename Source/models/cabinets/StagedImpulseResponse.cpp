/*
 * Prepares a cabinet response on the writer's side and hands it to the reader through an exchange
 * of slots. stage() fills the writable slot and publishes it. Both public adopt methods run
 * through adopt(), which acquires the newest slot and swaps its convolver into the cabinet.
 * heldAdopted belongs to the reader side and lets an acquired slot be used at most once.
 */
#include "models/cabinets/StagedImpulseResponse.h"

namespace Ferrox
{

void StagedImpulseResponse::stage(const std::vector<float>& response, int blockSize, float inputGain, const Key& key)
{
    Slot& slot = slots.getWritable();
    if (response.empty())
    {
        std::vector<float> impulse(std::size_t(FFTConvolver<float>::defaultLength), 0.0f);
        impulse[0] = 1.0f;
        slot.convolver.init(impulse.data(), int(impulse.size()), blockSize, 0.0f);
    }
    else
    {
        slot.convolver.init(response.data(), int(response.size()), blockSize,
                            IRCabinetProcessor<float, 1>::trimThreshold);
    }
    slot.key = key;
    slot.inputGain = inputGain;
    // Publishing comes last: from here on the reader may take the slot, so convolver, key and gain
    // must be complete.
    slots.publish();
}

bool StagedImpulseResponse::adoptIfMatching(const Key& position, IRCabinetProcessor<float, 1>& cabinet,
                                            float& inputGain) noexcept
{
    Key adopted;
    return adopt(&position, cabinet, inputGain, adopted);
}

bool StagedImpulseResponse::adoptNewest(IRCabinetProcessor<float, 1>& cabinet, float& inputGain, Key& key) noexcept
{
    return adopt(nullptr, cabinet, inputGain, key);
}

bool StagedImpulseResponse::adopt(const Key* position, IRCabinetProcessor<float, 1>& cabinet, float& inputGain,
                                  Key& key) noexcept
{
    if (slots.hasPending())
    {
        slots.acquire();
        heldAdopted = false;
    }

    Slot& slot = slots.getReadable();
    // A slot with another key stays held and is compared again at the next call.
    if (heldAdopted || (position != nullptr && !(slot.key == *position)))
        return false;

    // A slot built for another block size cannot be swapped in; the engine builds every core again after a
    // block-size change, so it is simply dropped.
    heldAdopted = true;
    if (!cabinet.getConvolver().swapImpulseResponse(slot.convolver))
        return false;
    inputGain = slot.inputGain;
    key = slot.key;
    return true;
}

} // namespace Ferrox
