#pragma once

#include "dsp/cabinet/BrevantIRPostProcessor.h"

#include <memory>

namespace Ferrox
{

/** The IR post-processor of the trace player and the tracer chain: an Orlune engine on the built-in
    microphone-position set, then the colouring IR. The owner sets the mix. @messageThread */
[[nodiscard]] std::unique_ptr<BrevantIRPostProcessor<float>> makeBrevantIRPostProcessor(float sampleRate);

} // namespace Ferrox
