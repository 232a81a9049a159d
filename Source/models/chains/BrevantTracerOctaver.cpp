#include "models/chains/BrevantTracerOctaver.h"

namespace Ferrox
{

std::unique_ptr<ProgrammableSpecializedAudioProcessor<double>> makeTracerOctaver(float sampleRate)
{
    (void)sampleRate;
    return nullptr;
}

} // namespace Ferrox
