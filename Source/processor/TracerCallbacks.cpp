/*
 * Each parameter change looks its index up in the binder when it arrives; containsSourceIndex()
 * guards getTargetIndex(), so an unbound index never reaches the chain.
 */
#include "processor/TracerCallbacks.h"

#include <utility>

TracerCallbacks::TracerCallbacks(const Ferrox::ParameterBinder& binder, Ferrox::ProgrammableComponent& tracerChain,
                                 MetadataCallback metadataSetter)
    : parameter([&binder, &tracerChain](int index, float value)
                {
                    if (binder.containsSourceIndex(index))
                        tracerChain.setParameterValue(binder.getTargetIndex(index), value);
                })
    , metadata(std::move(metadataSetter))
{
}
