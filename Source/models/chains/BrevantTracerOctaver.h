#pragma once

#include "framework/ProgrammableSpecializedAudioProcessor.h"

#include <memory>

namespace Ferrox
{

/** The tracer chain's octaver pedal at a rate, or null while the build has none (the chain then passes the
    signal on unchanged). @messageThread */
[[nodiscard]] std::unique_ptr<ProgrammableSpecializedAudioProcessor<double>> makeTracerOctaver(float sampleRate);

} // namespace Ferrox
