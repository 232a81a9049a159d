#include "models/cabinets/CabinetPostProcessors.h"

#include "models/cabinets/BuiltInMicrophoneSet.h"
#include "models/cabinets/Orlune.h"

namespace Ferrox
{

std::unique_ptr<BrevantIRPostProcessor<float>> makeBrevantIRPostProcessor(float sampleRate)
{
    return std::make_unique<BrevantIRPostProcessor<float>>(
        std::make_unique<Orlune>(BuiltInMicrophoneSet::makeHandler(), sampleRate), sampleRate);
}

} // namespace Ferrox
