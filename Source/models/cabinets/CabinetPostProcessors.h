#pragma once

#include "dsp/cabinet/BrevantIRPostProcessor.h"
#include "dsp/cabinet/BrevantIRPostProcessorV2.h"

#include <memory>

namespace Ferrox
{

/** The IR post-processor of the trace player and the tracer chain: an Orlune engine on the built-in
    microphone-position set, then the colouring IR. The owner sets the mix. @messageThread */
[[nodiscard]] std::unique_ptr<BrevantIRPostProcessor<float>> makeBrevantIRPostProcessor(float sampleRate);

/** The external-cabinet processor of the tracer chain: two paths, each an Orlune4 engine on the process's
    current 4-D set (its "Level" narrowed to -36 .. 0 dB) or a Talwer engine named "External IR Processor".
    @messageThread */
[[nodiscard]] std::unique_ptr<BrevantIRPostProcessorV2<float>> makeBrevantIRPostProcessorV2(float sampleRate);

} // namespace Ferrox
