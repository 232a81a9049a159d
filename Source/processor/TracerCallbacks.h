#pragma once

#include "core/FerroxString.h"
#include "core/Variant.h"
#include "framework/ParameterBinder.h"
#include "framework/ProgrammableComponent.h"

#include <functional>

/** The two callbacks through which the tracing manager changes the processor's tracer chain.

    - parameter (index, value): when the tracer binder holds the index as a source, the chain parameter it is
      bound to takes the value through the chain's change protocol; other indices change nothing.
    - metadata (key, value): handed to the processor's tracer metadata setter.

    The callbacks keep references to the binder and the chain, which must outlive them (the processor owns all
    three). They run on the message thread, like every other parameter change of the processor. */
struct TracerCallbacks
{
    using ParameterCallback = std::function<void(int, float)>;
    using MetadataCallback = std::function<void(const Ferrox::String&, const Ferrox::Variant&)>;

    /** Builds both callbacks; metadataSetter receives every metadata change unchanged. */
    TracerCallbacks(const Ferrox::ParameterBinder& binder, Ferrox::ProgrammableComponent& tracerChain,
                    MetadataCallback metadataSetter);

    ParameterCallback parameter;
    MetadataCallback metadata;
};
