#pragma once

#include "framework/Program.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace Ferrox::juce_ext
{

/** Makes the host parameter of one program parameter: a float over the parameter's range (kinds 0 and 1), or a
    choice over its value texts, either one as a meta parameter when the description says so. @messageThread */
class HostParameterFactory
{
public:
    /** Host parameter `index` of `prototype`, starting at the value of `current` (null: the prototype's
        default). The ID is the parameter's name with its version hint. */
    [[nodiscard]] static std::unique_ptr<juce::AudioProcessorParameter> make(const Program& prototype, int index,
                                                                             const Program* current);
};

} // namespace Ferrox::juce_ext
