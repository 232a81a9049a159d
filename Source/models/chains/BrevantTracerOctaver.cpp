/*
 * Builds the octaver and returns it with sole ownership, typed as its base class.
 */
#include "models/chains/BrevantTracerOctaver.h"

#include "models/pedals/Droptaver.h"

namespace Ferrox
{

std::unique_ptr<ProgrammableSpecializedAudioProcessor<double>> makeTracerOctaver(float sampleRate)
{
    return std::make_unique<Droptaver>("Droptaver", sampleRate);
}

} // namespace Ferrox
