#pragma once

#include "framework/ProgrammableSpecializedAudioProcessor.h"

#include <memory>

namespace Ferrox
{

/** The tracer chain's octaver pedal (a Droptaver named "Droptaver") at a rate. The chain holds it through its
    base and passes the signal on unchanged where a slot is empty. @messageThread */
[[nodiscard]] std::unique_ptr<ProgrammableSpecializedAudioProcessor<double>> makeTracerOctaver(float sampleRate);

} // namespace Ferrox
