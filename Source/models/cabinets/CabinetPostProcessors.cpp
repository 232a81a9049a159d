/*
 * Assembles the IR post-processors from concrete cabinet engines, so that callers need only the
 * two factory functions. Ownership of each engine passes to the processor that is returned.
 */
#include "models/cabinets/CabinetPostProcessors.h"

#include "models/cabinets/BuiltInMicrophoneSet.h"
#include "models/cabinets/Orlune.h"
#include "models/cabinets/Orlune4.h"
#include "models/cabinets/Orlune4CabinetHandler.h"
#include "models/cabinets/Talwer.h"

namespace Ferrox
{

std::unique_ptr<BrevantIRPostProcessor<float>> makeBrevantIRPostProcessor(float sampleRate)
{
    return std::make_unique<BrevantIRPostProcessor<float>>(
        std::make_unique<Orlune>(BuiltInMicrophoneSet::makeHandler(), sampleRate), sampleRate);
}

std::unique_ptr<BrevantIRPostProcessorV2<float>> makeBrevantIRPostProcessorV2(float sampleRate)
{
    // Called once per path, so the two paths never share an engine object.
    const auto makePath = [sampleRate]
    {
        auto orlune4 = std::make_unique<Orlune4>(Orlune4CabinetHandler::getInstance().getCurrentHandler(), sampleRate);
        // The range must be narrowed before the move below, which leaves orlune4 null.
        orlune4->setParameterRange(Orlune4::levelParameter, ParameterRange { -36.0f, 0.0f });
        return BrevantIRPostProcessorV2<float>::SlotEngines {
            std::move(orlune4), std::make_unique<Talwer<float, 1, 1>>("External IR Processor", sampleRate)
        };
    };
    auto path1 = makePath();
    auto path2 = makePath();
    return std::make_unique<BrevantIRPostProcessorV2<float>>(std::move(path1), std::move(path2), sampleRate);
}

} // namespace Ferrox
